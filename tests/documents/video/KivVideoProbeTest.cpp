/*
 * Checks the probe that takes one picture and the length from a video file and says whether its
 * size is within the limit. Probe fills every output with a value the function would not give, so
 * a test can tell an output that was left alone from one that was written. The result code decides
 * what to expect: S_OK brings a frame and leaves width and height untouched, E_ABORT means too
 * large and fills them in, and E_FAIL brings no frame and 0 seconds. GetVideoFileInfo is checked
 * beside it where the two differ.
 */
#include <gtest/gtest.h>

#include <thread>
#include <QFile>
#include <QTemporaryDir>
#include "KivTestClips.h"
#include "KivTestMemory.h"
#include "documents/video/KivVideoProbe.h"

namespace {

using KivTestClips::Colour;
using KivTestClips::Ffmpeg;

constexpr int kUntouched = -7;

struct Probed {
    HRESULT hr = S_OK;
    QImage frame;
    int width = kUntouched;
    int height = kUntouched;
    quint32 seconds = 99;
};

Probed Probe(const QString& path)
{
    Probed p;
    p.hr = ProbeVideo(path, &p.frame, &p.width, &p.height, &p.seconds);
    return p;
}

class VideoProbeTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    // A clip of one colour, coded with the codec into the named file.
    bool Solid(const QString& name, QSize size, double seconds, const QStringList& codec)
    {
        return KivTestClips::MakeSolid(Path(name), size.width(), size.height(), seconds, codec);
    }
    QTemporaryDir dir;
};

// With yuv420p the encoder needs even sides, so the clips with an odd width or height use kFfv1
// instead.
const QStringList kH264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
const QStringList kFfv1{"-c:v", "ffv1"};

} // namespace

TEST_F(VideoProbeTest, FrameAtAThirdAndWholeSeconds)
{
    ASSERT_TRUE(KivTestClips::MakeRedGreenBlue(Path("rgb.mp4")));
    // A third of 3 seconds is 1.0 s, exactly where green begins; a frame taken even slightly too
    // early would be red.
    const Probed p = Probe(Path("rgb.mp4"));
    EXPECT_EQ(p.hr, S_OK);
    ASSERT_EQ(p.frame.size(), QSize(64, 48));
    const QRgb centre = p.frame.pixel(32, 24);
    EXPECT_GT(qGreen(centre), 200);
    EXPECT_LT(qRed(centre), 60);
    EXPECT_EQ(p.seconds, 3u);
    EXPECT_EQ(p.width, kUntouched);
    EXPECT_EQ(p.height, kUntouched);
}

TEST_F(VideoProbeTest, SizeLimitOfTheDisplays)
{
    struct Case {
        const char* name;
        QSize size;
        double seconds;
        QStringList codec;
        HRESULT hr;
        QSize frame;
        quint32 wholeSeconds;
    };
    // The limit is met from both sides: 1920 x 1080 passes, while one pixel more in either
    // direction gives E_ABORT. Seconds are cut down, not rounded, so 1.5 gives 1 and 0.5 gives 0.
    const Case cases[] = {
        {"tall.mp4", {1920, 1088}, 1.5, kH264, S_OK, {1920, 1088}, 1}, // reported 1080 high
        {"full.mp4", {1920, 1080}, 0.5, kH264, S_OK, {1920, 1080}, 0},
        {"wide.mkv", {1921, 1080}, 0.3, kFfv1, E_ABORT, {1921, 1080}, 0},
        {"high.mkv", {1920, 1081}, 0.3, kFfv1, E_ABORT, {1920, 1081}, 0},
        {"uhd.mp4", {3840, 2160}, 1.2, kH264, E_ABORT, {3840, 2160}, 1},
        {"huge.mkv", {8200, 16}, 0.3, kFfv1, E_ABORT, {8200, 16}, 0}, // no frame over 8192 a side
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Solid(c.name, c.size, c.seconds, c.codec)) << c.name;
        const Probed p = Probe(Path(c.name));
        EXPECT_EQ(p.hr, c.hr) << c.name;
        // Only the 8200 wide clip has no frame, yet its size and length are still expected to be
        // reported.
        const bool framed = c.frame.width() <= 8192;
        EXPECT_EQ(p.frame.isNull(), !framed) << c.name;
        if (framed) {
            EXPECT_EQ(p.frame.size(), c.frame) << c.name; // E_ABORT still gives the frame
        }
        EXPECT_EQ(p.seconds, c.wholeSeconds) << c.name;
        if (c.hr == E_ABORT) {
            EXPECT_EQ(QSize(p.width, p.height), c.frame) << c.name;
        } else {
            EXPECT_EQ(p.width, kUntouched) << c.name;
        }
    }
    QSize size;
    quint32 ms = 0;
    // The same 1088 line clip is reported as 1080 high here, and its length comes in milliseconds,
    // not whole seconds.
    EXPECT_FALSE(GetVideoFileInfo(Path("tall.mp4"), &size, &ms).isNull());
    EXPECT_EQ(size, QSize(1920, 1080));
    EXPECT_EQ(ms, 1500u);
}

TEST_F(VideoProbeTest, TwoAudioTracksStillProbe)
{
    // The tracks are mapped by hand because ffmpeg would otherwise keep just one audio stream, and
    // the clip would not test what it is for.
    ASSERT_TRUE(Ffmpeg(Colour("0x00FF00", "64x48", 2) +
                       QStringList{"-f", "lavfi", "-i", "sine=f=440:d=2", "-f", "lavfi", "-i", "sine=f=880:d=2",
                                   "-map", "0:v", "-map", "1:a", "-map", "2:a"} +
                       kH264 + QStringList{"-c:a", "aac", Path("two.mp4")}));
    const Probed p = Probe(Path("two.mp4"));
    EXPECT_EQ(p.hr, S_OK);
    EXPECT_EQ(p.frame.size(), QSize(64, 48));
    EXPECT_EQ(p.seconds, 2u);
}

TEST_F(VideoProbeTest, NoVideoGivesNoFrameAndTouchesNoOutput)
{
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "sine=d=2", "-c:a", "aac", Path("audio.m4a")}));
    // The picture is marked as attached, that is, as cover art. It is stored as a video stream,
    // and the probe must not take it for a film.
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "sine=d=2", "-f", "lavfi", "-i", "color=c=red:s=32x32:d=0.1", "-map", "0",
                        "-map", "1", "-c:a", "libmp3lame", "-c:v", "mjpeg", "-frames:v", "1", "-disposition:v",
                        "attached_pic", "-id3v2_version", "3", Path("cover.mp3")}));
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=32x24", "-frames:v", "1", Path("still.png")}));
    ASSERT_TRUE(KivTestClips::MakeRedGreenBlue(Path("rgb.mp4")));
    {
        QFile whole(Path("rgb.mp4"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(Path("cut.mp4"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // ffmpeg puts the index of an MP4 at its end unless told otherwise, so the first half of
        // the file has none. The block around these files closes them, which gets the written
        // bytes to disk before the probes start.
        cut.write(whole.read(whole.size() / 2));
        QFile text(Path("text.mp4"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("no video in here\n");
    }
    for (const char* name : {"audio.m4a", "cover.mp3", "still.png", "cut.mp4", "text.mp4", "missing.mp4"}) {
        const Probed p = Probe(Path(name));
        EXPECT_EQ(p.hr, E_FAIL) << name;
        EXPECT_TRUE(p.frame.isNull()) << name;
        EXPECT_EQ(p.width, kUntouched) << name;
        EXPECT_EQ(p.height, kUntouched) << name;
        EXPECT_EQ(p.seconds, 0u) << name;
    }
    EXPECT_EQ(Probe(QString()).hr, E_FAIL);
    QSize size(5, 5);
    quint32 ms = 77;
    EXPECT_TRUE(GetVideoFileInfo(Path("audio.m4a"), &size, &ms).isNull());
    // Unlike the probe, which sets the seconds to 0 on failure, this function leaves both outputs
    // as they were.
    EXPECT_EQ(size, QSize(5, 5));
    EXPECT_EQ(ms, 77u);
}

TEST_F(VideoProbeTest, ProbesOnTwoThreadsAtOnce)
{
    ASSERT_TRUE(KivTestClips::MakeRedGreenBlue(Path("rgb.mp4")));
    ASSERT_TRUE(Solid("uhd.mp4", {3840, 2160}, 0.5, kH264));
    Probed small;
    Probed large;
    // Each thread writes to a result of its own, and both are joined before any result is read.
    // The small clip is probed three times to make an overlap with the large one likelier.
    std::thread first([&] {
        for (int i = 0; i < 3; ++i)
            small = Probe(Path("rgb.mp4"));
    });
    std::thread second([&] { large = Probe(Path("uhd.mp4")); });
    first.join();
    second.join();
    EXPECT_EQ(small.hr, S_OK);
    EXPECT_EQ(small.frame.size(), QSize(64, 48));
    EXPECT_EQ(large.hr, E_ABORT);
    EXPECT_EQ(large.frame.size(), QSize(3840, 2160));
}

TEST_F(VideoProbeTest, AProbeKeepsNothingOnceItReturns)
{
    ASSERT_TRUE(Solid("720p.mp4", {1280, 720}, 2, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    // This result is dropped at once, so its frame is not part of the count taken next.
    Probe(Path("720p.mp4")); // the libraries' tables, made once
    const std::size_t before = KivAllocatedBytes();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Probe(Path("720p.mp4")).hr, S_OK);
    const std::size_t after = KivAllocatedBytes();
    // One 1280 x 720 frame at 4 bytes a pixel is 3686400 bytes, far over the 65536 allowed, so
    // even a single frame kept from the three probes would show.
    EXPECT_LT(after, before + 64 * 1024) << (after - before) << " bytes kept";
}
