/*
 * Plays short generated clips through the playback graph into a window that logs its messages. The
 * graph posts an event to the window, the window's handler passes it back through OnGraphEvent,
 * and the result is a message that the clip finished or failed. A test must therefore install that
 * handler and call InitRenderer before Play. What is on show is read by letting the graph paint
 * into an image.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include "KivRecordingOutput.h"
#include "KivTestClips.h"
#include "core/KivFolders.h"
#include "core/KivLog.h"
#include "PreviewTestSupport.h"
#include "screens/preview/KivVideoPlaybackGraph.h"

namespace {

// The same size as the clip, so no scaling is involved, and with room around it in the 200 x 100
// window to see whether anything is painted outside.
const QRect kVideo(40, 30, 64, 36);

class VideoPlaybackGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        ASSERT_TRUE(KivTestClips::MakeSolid(Path("clip.mp4"), 64, 36, 1, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // The window as its paint handler would draw it.
    QImage Painted() const
    {
        QImage image(window.size(), QImage::Format_RGB32);
        // A pixel the graph leaves alone therefore reads as black, which the tests take to mean
        // that nothing was shown.
        image.fill(Qt::black);
        QPainter painter(&image);
        graph->Repaint(painter);
        return image;
    }

    QTemporaryDir dir;
    MessageLog window;
    // Declared after the window so that it is destroyed first, joining its thread while the window
    // it reports to still exists.
    std::unique_ptr<VideoPlaybackGraph> graph = std::make_unique<VideoPlaybackGraph>();
};

// Encoding and colour conversion shift the values a little, so a difference of up to 11 per
// channel is accepted. Black is far outside: its blue is off by 192.
bool IsClipColour(QRgb p) { return qAbs(qRed(p) - 0x20) < 12 && qAbs(qGreen(p) - 0x40) < 12 && qAbs(qBlue(p) - 0xC0) < 12; }

} // namespace

TEST_F(VideoPlaybackGraphTest, AClipShowsItsFramesAndEachEndIsReportedOnce)
{
    EXPECT_EQ(graph->OnGraphEvent(), 0) << "no renderer yet";
    EXPECT_EQ(graph->InitRenderer(nullptr, kVideo), E_POINTER);
    // The preview's loop: each end builds a new graph on the clip again.
    int plays = 0;
    window.onMessage = [&](UINT msg, WPARAM) {
        if (msg == WM_KIV_GRAPH_EVENT)
            graph->OnGraphEvent();
        // The counter moves only on a finished message. The first end makes it 1 and starts a new
        // graph, the second makes it 2 and starts nothing, so the count settles at two.
        if (msg == WM_KIV_CLIP_FINISHED && ++plays < 2) {
            graph = std::make_unique<VideoPlaybackGraph>();
            ASSERT_EQ(graph->InitRenderer(&window, kVideo), S_OK);
            ASSERT_EQ(graph->Play(Path("clip.mp4")), 1);
        }
    };
    ASSERT_EQ(graph->InitRenderer(&window, kVideo), S_OK);
    ASSERT_EQ(graph->Play(Path("clip.mp4")), 1);
    EXPECT_EQ(graph->File(), Path("clip.mp4"));

    ASSERT_TRUE(SpinUntil([&] { return IsClipColour(Painted().pixel(kVideo.center())); }));
    const QImage painted = Painted();
    EXPECT_EQ(painted.pixel(kVideo.left() - 1, kVideo.top()), qRgb(0, 0, 0)) << "only the rectangle";
    // QRect's bottomRight is the last pixel inside, here (103, 65), so this checks that the
    // picture reaches its far corner.
    EXPECT_TRUE(IsClipColour(painted.pixel(kVideo.bottomRight())));

    ASSERT_TRUE(SpinUntil([&] { return window.Count(WM_KIV_CLIP_FINISHED) == 2; }));
    SpinUntil([] { return false; }, 300);
    EXPECT_EQ(window.Count(WM_KIV_CLIP_FINISHED), 2);
    // Stopped and rewound: it plays again from the start.
    EXPECT_EQ(graph->Play(Path("clip.mp4")), 1);
    ASSERT_TRUE(SpinUntil([&] { return window.Count(WM_KIV_CLIP_FINISHED) == 3; }));
    graph.reset(); // joins
}

TEST_F(VideoPlaybackGraphTest, AFileThatCannotPlayIsReportedOnceAndShowsNothing)
{
    QFile text(Path("broken.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a clip");
    text.close();
    // A sound file that can be decoded but has no picture must count as a failure as well.
    ASSERT_TRUE(KivTestClips::Ffmpeg({"-f", "lavfi", "-i", "sine=d=1", "-c:a", "aac", Path("audio.m4a")}));
    EXPECT_EQ(graph->Play(Path("clip.mp4")), 0) << "no renderer yet";
    window.onMessage = [&](UINT msg, WPARAM) {
        if (msg == WM_KIV_GRAPH_EVENT)
            graph->OnGraphEvent();
    };
    for (const QString& name : {QString("broken.mp4"), QString("missing.mp4"), QString("audio.m4a")}) {
        SCOPED_TRACE(name.toStdString());
        // Cleared for each file, so that the counts below belong to this file alone.
        window.messages.clear();
        ASSERT_EQ(graph->InitRenderer(&window, kVideo), S_OK);
        EXPECT_EQ(graph->Play(Path(name)), 1) << "opened on the player's thread";
        ASSERT_TRUE(SpinUntil([&] { return window.Count(WM_KIV_CLIP_FAILED) == 1; }));
        // Leaves time for a second report to turn up before the count is checked.
        SpinUntil([] { return false; }, 200);
        EXPECT_EQ(window.Count(WM_KIV_CLIP_FAILED), 1);
        EXPECT_EQ(window.Count(WM_KIV_CLIP_FINISHED), 0);
        EXPECT_FALSE(graph->IsPlaying());
        EXPECT_EQ(Painted().pixel(kVideo.center()), qRgb(0, 0, 0));
    }
}

TEST_F(VideoPlaybackGraphTest, SoundThatNoOutputTakesIsLoggedOnceAndThePicturePlays)
{
    KivLog::ResetPath();
    ASSERT_TRUE(KivTestClips::MakeCountedTone(Path("tone.mkv"), 0.5, 0.5));
    for (int play = 0; play < 2; ++play) {
        // The factory offers no sound output. A new graph is made for each play, so logging just
        // once has to hold across graphs and not merely within one.
        graph = std::make_unique<VideoPlaybackGraph>([] { return CKivRecordingOutput::None(); });
        window.messages.clear();
        window.onMessage = [&](UINT msg, WPARAM) {
            if (msg == WM_KIV_GRAPH_EVENT)
                graph->OnGraphEvent();
        };
        ASSERT_EQ(graph->InitRenderer(&window, kVideo), S_OK);
        ASSERT_EQ(graph->Play(Path("tone.mkv")), 1);
        ASSERT_TRUE(SpinUntil([&] { return window.Count(WM_KIV_CLIP_FINISHED) == 1; })) << play;
        EXPECT_EQ(window.Count(WM_KIV_CLIP_FAILED), 0);
    }
    // Read after both plays, so a second entry from the second graph would be counted.
    QFile log(GetDocumentsTempFolder() + "/Brenwick.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("No sound output"), 1);
}
