/*
 * Plays small generated contents in a real modal preview and checks what it shows, which clips it
 * plays and what it leaves behind. A test builds the content, the fixture hands it to a recording
 * preview, and a timer polls the test's condition inside the modal loop and then closes the
 * preview. Clip ends and failures are noted as messages pass through, so the order of the playlist
 * can be compared afterwards. The content must outlive the preview, which writes the starting
 * indexes back into it when destroyed.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "KivContentFixture.h"
#include "KivTestClips.h"
#include "KivTestMemory.h"
#include "PreviewTestSupport.h"
#include "controls/KivTransArrow.h"
#include "core/KivAppState.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivVideo.h"
#include "platform/KivDelay.h"
#include "screens/preview/KivPreviewDlg.h"

namespace {

using KivContentFixture::Builder;

// Records the current clip at each clip end or failure it is told of.
class RecordingPreview : public CPreviewDlg {
public:
    using CPreviewDlg::CPreviewDlg;
    std::vector<int> clipsAtEnd;
    struct Failure {
        int clip;
        qint64 ms; // since the preview was made
    };
    std::vector<Failure> failures;
    // Runs parallel to clipsAtEnd: the same position in both belongs to the same clip end.
    std::vector<qint64> endTimes;
    // Supplied by the fixture's Make, and needed before the first clip message arrives.
    std::function<int()> currentClip;
    QElapsedTimer made = [] { QElapsedTimer t; t.start(); return t; }();

    // Notes the clip before the base class handles the message, because that handling may move the
    // playlist on and the index would then name the next clip.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_KIV_CLIP_FINISHED) {
            clipsAtEnd.push_back(currentClip());
            endTimes.push_back(made.elapsed());
        }
        if (msg == WM_KIV_CLIP_FAILED)
            failures.push_back({currentClip(), made.elapsed()});
        return CPreviewDlg::OnMessage(msg, wParam, lParam);
    }
};

void PressKey(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }

class PreviewDlgTest : public ::testing::Test {
protected:
    QString Picture(const QString& name, QColor colour)
    {
        return KivContentFixture::MakePicture(dir.filePath(name), 64, 36, colour);
    }
    QString Clip(const QString& name, QColor colour) { return KivContentFixture::MakeClip(dir.filePath(name), colour); }
    // Writes plain text under a clip's name, so the file exists but can't be played. It is closed
    // on return, which puts the bytes on disk before the preview opens it.
    QString Broken(const QString& name)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("no clip");
        return file.fileName();
    }
    // Gives null when the zone holds another kind of element. The content must have been built by
    // then.
    CKivVideo* Video(int zone) const { return dynamic_cast<CKivVideo*>(content->GetLocalPage().GetZone(zone)); }
    CKivImage* Image(int zone) const { return dynamic_cast<CKivImage*>(content->GetLocalPage().GetZone(zone)); }
    // Hands over a raw pointer to the current content, so build the content first; a content built
    // later would not reach this preview.
    void Make(QSize screen = {960, 540})
    {
        preview = std::make_unique<RecordingPreview>(&opener);
        preview->m_pContent = content.get();
        preview->currentClip = [this] { return Video(0) ? Video(0)->GetCurrentClip() : -1; };
        preview->SetScreenSize(screen);
    }
    // Runs the preview modally until done() holds (or 20 s pass), then closes
    // it with close. The check runs on a timer, outside any posted event, so
    // the preview's own messages keep flowing meanwhile.
    int Run(const std::function<bool()>& done,
            const std::function<void(CPreviewDlg&)>& close = [](CPreviewDlg& p) { PressKey(&p, Qt::Key_Escape); })
    {
        // Tests that need another screen size, or changes before the run, call Make themselves.
        if (!preview)
            Make();
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Stays false after a timeout, which is how a test tells a met condition from a
            // preview that was merely closed after 20 seconds.
            finished = done();
            if (finished || elapsed.elapsed() > 20000) {
                // Stopped before closing, so that close runs once even if the modal loop handles
                // further timer events.
                poll.stop();
                close(*preview);
            }
        });
        poll.start();
        return preview->DoModal();
    }
    bool Playing() const { return preview->GetGraph() && preview->GetGraph()->IsPlaying(); }

    CKivAppState state;
    // Refers to the state above and so comes after it, to be destroyed first.
    CKivAppStateInstall install{state};
    QTemporaryDir dir;
    QWidget opener;
    std::unique_ptr<CKivContent> content;
    // Declared after the content so that it is destroyed before it: the preview still puts the
    // indexes back at that point.
    std::unique_ptr<RecordingPreview> preview;
    bool finished = false;
};

} // namespace

TEST_F(PreviewDlgTest, APortraitContentIsPillarBoxedInTheGlobalColourWithTheCloseButtonTopRight)
{
    content = Builder(1080, 1920)
                  .Color(QColor(10, 200, 30))
                  .Pictures({0, 0, 1080, 960}, {Picture("a.png", Qt::red)})
                  .Build();
    Make({1920, 1080});
    QImage shown;
    EXPECT_EQ(Run([&] {
                  shown = preview->grab().toImage();
                  return true;
              }),
              QDialog::Rejected);
    // The width is 1080 x 1080 / 1920 = 607.5, cut to 607. The left edge is (1920 - 607) / 2 = 656
    // and the right edge 656 + 607 = 1263. The zone covers the upper half of the content, hence
    // 540 below.
    EXPECT_EQ(preview->GetDisplayRect(), (RECT{656, 0, 1263, 1080}));
    EXPECT_EQ(preview->GetZoneRect(0), (RECT{656, 0, 1263, 540}));
    EXPECT_EQ(preview->size(), QSize(1920, 1080));
    EXPECT_EQ(preview->GetCloseButton()->geometry(), QRect(1889, 5, 28, 27));
    // Column 300 lies in the left bar and column 1600 in the right one.
    EXPECT_EQ(QColor(shown.pixel(300, 500)), QColor(10, 200, 30));
    EXPECT_EQ(QColor(shown.pixel(1600, 500)), QColor(10, 200, 30));
    EXPECT_EQ(QColor(shown.pixel(900, 300)).red(), 255) << "the picture fills its zone";
}

TEST_F(PreviewDlgTest, ThreeClipsPlayInTurnAndWrapWithOneEndEach)
{
    content = Builder(1920, 1080)
                  .Clips({0, 0, 960, 540}, {Clip("1.mp4", Qt::red), Clip("2.mp4", Qt::green), Clip("3.mp4", Qt::blue)})
                  .Build();
    // Starts from the last clip to show that the preview begins at the first one regardless, and
    // to have an index worth restoring.
    Video(0)->SetCurrentClip(2);
    // The fourth end is that of the first clip in its second round. Waiting for Playing() as well
    // lets the second clip start, which is why the current index is 1 afterwards.
    Run([&] { return preview->clipsAtEnd.size() == 4 && Playing(); });
    EXPECT_TRUE(finished);
    EXPECT_EQ(preview->clipsAtEnd, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(Video(0)->GetCurrentClip(), 1);
    EXPECT_EQ(preview->GetPlayResult(), 1);
    preview.reset();
    EXPECT_EQ(Video(0)->GetCurrentClip(), 2) << "put back when the preview goes";
}

TEST_F(PreviewDlgTest, OneClipPlaysAgainAfterEachEnd)
{
    content = Builder(1920, 1080).Clips({0, 0, 960, 540}, {Clip("1.mp4", Qt::red)}).Build();
    // Two ends alone would not show a restart after the second; the graph has to be playing again
    // too.
    Run([&] { return preview->clipsAtEnd.size() == 2 && Playing(); });
    EXPECT_TRUE(finished);
    EXPECT_EQ(preview->clipsAtEnd, (std::vector<int>{0, 0}));
    EXPECT_EQ(Video(0)->GetCurrentClip(), 0);
    EXPECT_TRUE(preview->IsVideoReady());
    EXPECT_EQ(preview->GetPlayResult(), 1);
}

TEST_F(PreviewDlgTest, WhenEveryClipFailsInARowThePlaceholderStaysWithoutRetrying)
{
    const QString broken = Broken("broken.mp4");
    // One clip, and two that fail in turn (one of them missing).
    for (const QStringList& clips : {QStringList{broken}, QStringList{dir.filePath("missing.mp4"), broken}}) {
        SCOPED_TRACE(clips.size());
        content = Builder(1920, 1080).Clips({0, 0, 960, 540}, clips).Build();
        Make();
        QElapsedTimer timer;
        QImage shown;
        Run([&] {
            // The clock starts once every clip has failed. The preview then runs on for more than
            // 300 ms, time in which a retry would add another failure to the list.
            if (preview->failures.size() < static_cast<std::size_t>(clips.size()))
                return false;
            if (!timer.isValid())
                timer.start();
            shown = preview->grab().toImage();
            return timer.elapsed() > 300;
        });
        EXPECT_TRUE(finished);
        ASSERT_EQ(preview->failures.size(), static_cast<std::size_t>(clips.size())) << "each once, then no retry";
        EXPECT_EQ(preview->failures.back().clip, static_cast<int>(clips.size()) - 1);
        EXPECT_TRUE(preview->clipsAtEnd.empty());
        // The preview counts as ready even though nothing could be played; the play result is what
        // tells the two apart.
        EXPECT_TRUE(preview->IsVideoReady());
        EXPECT_EQ(preview->GetPlayResult(), 0);
        EXPECT_FALSE(Playing());
        const RECT zone = preview->GetZoneRect(0);
        // Sampled three pixels inside the zone's corner, away from its edge.
        EXPECT_NE(QColor(shown.pixel(zone.left + 3, zone.top + 3)), QColor(Qt::black)) << "the placeholder, not black";
        preview.reset();
    }
}

TEST_F(PreviewDlgTest, AClipThatCannotPlayShowsThePlaceholderForTwoSecondsAndThePlaylistGoesOn)
{
    KivDelay::SetScale(0.25); // two seconds become half a second
    content = Builder(1920, 1080)
                  .Clips({0, 0, 960, 540}, {Clip("1.mp4", Qt::red), Broken("2.mp4"), Clip("3.mp4", Qt::blue)})
                  .Build();
    Make();
    QImage waiting;
    Run([&] {
        // Taken again at each poll while the failed clip is current, so the last picture before
        // the playlist goes on is the one checked.
        if (preview->failures.size() == 1 && Video(0)->GetCurrentClip() == 1)
            waiting = preview->grab().toImage();
        return preview->clipsAtEnd.size() == 2 && Video(0)->GetCurrentClip() == 0 && Playing();
    });
    // The scale is shared by the whole process, so it is set back for the tests that follow,
    // before an assertion can leave this one.
    KivDelay::SetScale(0);
    EXPECT_TRUE(finished);
    EXPECT_EQ(preview->clipsAtEnd, (std::vector<int>{0, 2}));
    ASSERT_EQ(preview->failures.size(), 1u);
    // The broken clip appears among the failures and not among the ends: clip 1 here, clips 0 and
    // 2 there.
    EXPECT_EQ(preview->failures[0].clip, 1);
    EXPECT_EQ(preview->GetPlayResult(), 1) << "the first clip plays again";
    // The third clip starts once the placeholder has shown, and plays its second.
    EXPECT_GE(preview->endTimes[1] - preview->failures[0].ms, 500 + 900);
    const RECT zone = preview->GetZoneRect(0);
    ASSERT_FALSE(waiting.isNull());
    EXPECT_NE(QColor(waiting.pixel(zone.left + 3, zone.top + 3)), QColor(Qt::black)) << "the placeholder meanwhile";
}

TEST_F(PreviewDlgTest, AVideoZoneThatStartsLaterNeverPlays)
{
    content = Builder(1920, 1080).Clips({0, 0, 960, 540}, {Clip("1.mp4", Qt::red)}).Build();
    // Changed before Run makes the preview, so the preview sees the late start from the beginning.
    Video(0)->m_nStart = 5;
    QElapsedTimer timer;
    timer.start();
    Run([&] { return timer.elapsed() > 500; });
    EXPECT_TRUE(preview->IsVideoReady());
    EXPECT_FALSE(preview->IsVideoStarted());
    EXPECT_FALSE(Playing());
}

TEST_F(PreviewDlgTest, EveryWayOfClosingStopsBothThreadsAndThePreviewPutsTheIndexesBack)
{
    // Closing by button or Esc rejects the dialog, while Enter and the end message accept it.
    const struct {
        const char* name;
        std::function<void(CPreviewDlg&)> close;
        int result;
    } cases[] = {
        {"close button", [](CPreviewDlg& p) { QTest::mouseClick(p.GetCloseButton(), Qt::LeftButton); }, QDialog::Rejected},
        {"Esc", [](CPreviewDlg& p) { PressKey(&p, Qt::Key_Escape); }, QDialog::Rejected},
        {"Enter", [](CPreviewDlg& p) { PressKey(&p, Qt::Key_Return); }, QDialog::Accepted},
        {"end message", [](CPreviewDlg& p) { PostMessage(&p, WM_KIV_PREVIEW_END); }, QDialog::Accepted},
    };
    const QString clip = Clip("1.mp4", Qt::red);
    const QStringList pictures{Picture("a.png", Qt::red), Picture("b.png", Qt::green), Picture("c.png", Qt::blue)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        content = Builder(1920, 1080).Clips({0, 0, 960, 540}, {clip}).Pictures({960, 0, 1920, 540}, pictures).Build();
        // The preview sets this to 0 on starting, so finding 2 at the end proves that it was put
        // back.
        Image(1)->SetCurrentIndex(2);
        Make();
        // The preview starts at the first picture.
        EXPECT_EQ(Run([&] { return Playing() && Image(1)->GetCurrentIndex() == 0; }, c.close), c.result);
        EXPECT_TRUE(finished);
        SpinUntil([&] { return !preview->isVisible(); }, 1000);
        // Checked while the preview still exists, so it is the closing that must have stopped the
        // ticker and the playback, not the destructor.
        EXPECT_FALSE(preview->GetTicker().IsRunning());
        EXPECT_FALSE(Playing());
        preview.reset();
        EXPECT_EQ(Image(1)->GetCurrentIndex(), 2);
    }
}

TEST_F(PreviewDlgTest, WithoutAContentThePreviewEndsAtOnce)
{
    Make();
    // DoModal is called directly because no condition has to be awaited: the preview must return
    // without being closed.
    EXPECT_EQ(preview->DoModal(), QDialog::Accepted);
}

TEST_F(PreviewDlgTest, AFinishedPreviewKeepsNothing)
{
    const QString clip = dir.filePath("720p.mp4");
    ASSERT_TRUE(KivTestClips::MakeSolid(clip, 1280, 720, 1, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    const auto preview1 = [&] {
        content = Builder(1920, 1080).Clips({0, 0, 960, 540}, {clip}).Build();
        Make();
        Run([&] { return preview->clipsAtEnd.size() == 1 && Playing(); });
        EXPECT_TRUE(finished);
        // The preview goes first, as it still points into the content.
        preview.reset();
        content.reset();
    };
    preview1(); // what Qt and the libraries make once
    const std::size_t before = KivAllocatedBytes();
    preview1();
    const std::size_t after = KivAllocatedBytes();
    // The limit is well below one decoded frame: 1280 x 720 x 1.5 = 1,382,400 bytes against
    // 262,144, so even a single frame kept would show.
    EXPECT_LT(after, before + 256 * 1024) << (after - before) << " bytes kept";
}
