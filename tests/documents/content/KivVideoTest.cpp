/*
 * Clips and clip zones are tested with a fake probe in place of a real video reader. A clip gets
 * its path through SetFile, which probes at once or, when deferred, leaves that to the first
 * GetThumbnail. The probe's result then decides the preview, the length and the frame size. A zone
 * holds ten such clips and passes file calls on to the current one. The tests count probe calls as
 * well as results, since a needless probe is a fault too.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "core/KivResourceBitmap.h"
#include "documents/content/KivVideo.h"
#include "documents/xml/KivValueText.h"

namespace {

// A probe that answers what the test sets and counts its calls.
struct FakeProbe {
    HRESULT result = S_OK;
    QSize frame{64, 48};
    quint32 seconds = 3;
    int calls = 0;

    // The function holds a pointer to this object, so later changes to result or seconds reach
    // clips already made. The probe has to outlive them.
    KivVideoProbeFn Fn()
    {
        return [this](const QString&, QImage* out, int* w, int* h, quint32* s) {
            ++calls;
            *s = seconds;
            *out = QImage();
            // The size goes out only with E_ABORT, and the picture with everything but E_FAIL. A
            // successful clip therefore has to get its frame size from the picture.
            if (result == E_ABORT) {
                *w = frame.width();
                *h = frame.height();
            }
            if (result != E_FAIL) {
                *out = QImage(frame, QImage::Format_RGB32);
                out->fill(Qt::green);
            }
            return result;
        };
    }
};

class ClipTest : public ::testing::Test {
protected:
    // The file has to exist, as a missing one is never probed. Its content does not matter to the
    // fake.
    QString File(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("clip");
        return path;
    }
    bool ShowsPlaceholder(const CKivXVideo& clip)
    {
        return clip.GetPreviewBitmap() == LoadPngResource(8053);
    }
    QTemporaryDir dir;
    FakeProbe probe;
};

} // namespace

TEST_F(ClipTest, SuccessfulProbeFillsTheClip)
{
    CKivXVideo clip(probe.Fn());
    EXPECT_EQ(clip.IsInfoMissing(), 1);
    EXPECT_EQ(clip.IsInUse(), 0);
    const QString path = File("sea.mp4");
    clip.SetFile(path, 2, false);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(clip.IsInUse(), 1);
    EXPECT_EQ(clip.IsInfoMissing(), 0);
    // The display name is the number given to SetFile, an underscore and the file name without its
    // extension.
    EXPECT_EQ(clip.GetDisplayName(), "2_sea");
    EXPECT_EQ(clip.GetPreviewBitmap().size(), QSize(64, 48));
    EXPECT_EQ(clip.m_nFrameWidth, 64);
    EXPECT_EQ(clip.m_nFrameHeight, 48);
    EXPECT_EQ(clip.GetProbedPlayTime(), 3);
    EXPECT_EQ(clip.GetDuration(), 3);
    EXPECT_EQ(clip.GetProbeSeconds(), 3u);
    EXPECT_EQ(clip.GetFileDate(), FormatDate(QFileInfo(path).lastModified().toSecsSinceEpoch()));
}

TEST_F(ClipTest, FailedProbeShowsThePlaceholderAndKeepsThePath)
{
    // E_ABORT delivers a picture and a size, E_FAIL neither. Both must end the same way, so a
    // picture that comes with a failure is not used.
    for (HRESULT failure : {E_FAIL, E_ABORT}) {
        probe.result = failure;
        CKivXVideo clip(probe.Fn());
        clip.SetFile(File("bad.mp4"), 0, false);
        EXPECT_TRUE(ShowsPlaceholder(clip));
        EXPECT_EQ(clip.GetFilePath(), dir.filePath("bad.mp4"));
        EXPECT_EQ(clip.IsInUse(), 1);
        EXPECT_EQ(clip.IsInfoMissing(), 1);
        EXPECT_EQ(clip.GetDuration(), 0);
        EXPECT_EQ(clip.GetProbeSeconds(), 3u); // as the probe wrote it
    }
}

TEST_F(ClipTest, SameFileFailingKeepsWhatWasProbed)
{
    CKivXVideo clip(probe.Fn());
    const QString path = File("sea.mp4");
    clip.SetFile(path, 0, false);
    probe.result = E_FAIL;
    // Same path as before, so a failure only changes what is shown. Length and frame size from the
    // good probe stay.
    clip.LoadInfo();
    EXPECT_TRUE(ShowsPlaceholder(clip));
    EXPECT_EQ(clip.IsInfoMissing(), 0);
    EXPECT_EQ(clip.GetDuration(), 3);
    EXPECT_EQ(clip.m_nFrameWidth, 64);
    clip.SetFile(path, 0, false); // still failing
    EXPECT_EQ(clip.GetDuration(), 3);
}

TEST_F(ClipTest, OtherFileMissingOrFailingForgetsTheOldInformation)
{
    struct Case {
        bool exists;
        bool placeholder;
    };
    // A missing file is not probed and leaves no preview at all, while one that exists but fails
    // shows the placeholder. The old clip's data is forgotten either way.
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        // Made anew for each case, because the first case leaves the result at E_FAIL.
        FakeProbe local;
        CKivXVideo clip(local.Fn());
        clip.SetFile(File("sea.mp4"), 0, false);
        local.result = E_FAIL;
        const QString other = c.exists ? File("other.mp4") : dir.filePath("missing.mp4");
        clip.SetFile(other, 0, false);
        EXPECT_EQ(clip.IsInfoMissing(), 1) << c.exists;
        EXPECT_EQ(clip.GetProbedPlayTime(), 0);
        EXPECT_EQ(clip.GetDuration(), 0);
        EXPECT_EQ(clip.m_nFrameWidth, 0);
        EXPECT_EQ(clip.m_nFrameHeight, 0);
        EXPECT_EQ(clip.GetFileDate(), "00.00.00");
        EXPECT_EQ(clip.IsInUse(), 1);
        EXPECT_EQ(ShowsPlaceholder(clip), c.placeholder);
        EXPECT_EQ(clip.GetPreviewBitmap().isNull(), !c.placeholder);
    }
}

TEST_F(ClipTest, MissingFileOfANewClipChangesNothingMore)
{
    CKivXVideo clip(probe.Fn());
    clip.SetDuration(9);
    clip.SetFile(dir.filePath("missing.mp4"), 0, false);
    EXPECT_EQ(probe.calls, 0);
    EXPECT_EQ(clip.IsInUse(), 1);
    EXPECT_EQ(clip.IsInfoMissing(), 1);
    // There was no probed information to forget, so the length set by hand stays.
    EXPECT_EQ(clip.GetDuration(), 9);
    EXPECT_TRUE(clip.GetThumbnail().isNull());
}

TEST_F(ClipTest, ResetEmptiesTheSlotButKeepsTheProbeSeconds)
{
    CKivXVideo clip(probe.Fn());
    clip.SetFile(File("sea.mp4"), 0, false);
    // An empty path empties the slot. Frame size, date and preview go, but the length stays at 3
    // along with the probe's seconds.
    clip.SetFile(QString(), 0, false);
    EXPECT_EQ(clip.IsInUse(), 0);
    EXPECT_EQ(clip.IsInfoMissing(), 1);
    EXPECT_EQ(clip.GetFileDate(), "00.00.00");
    EXPECT_EQ(clip.GetProbeSeconds(), 3u);
    EXPECT_EQ(clip.GetDuration(), 3);
    EXPECT_EQ(clip.m_nFrameWidth, 0);
    EXPECT_TRUE(clip.GetFilePath().isEmpty());
    EXPECT_TRUE(clip.GetPreviewBitmap().isNull());
}

TEST_F(ClipTest, DeferredFileOnlyRenames)
{
    CKivXVideo clip(probe.Fn());
    clip.SetFile(File("sea.mp4"), 4, true);
    EXPECT_EQ(probe.calls, 0);
    // A deferred clip is not in use until it is loaded or copied into a slot.
    EXPECT_EQ(clip.IsInUse(), 0);
    EXPECT_EQ(clip.GetDisplayName(), "4_sea");
}

TEST_F(ClipTest, ThumbnailProbesOnce)
{
    CKivXVideo clip(probe.Fn());
    clip.SetFile(File("sea.mp4"), 0, true);
    // This first request makes up for the deferred probe and puts the clip in use; the next one is
    // answered from what was kept.
    EXPECT_EQ(clip.GetThumbnail().size(), QSize(64, 48));
    EXPECT_EQ(clip.IsInUse(), 1);
    clip.GetThumbnail();
    EXPECT_EQ(probe.calls, 1);

    CKivXVideo empty(probe.Fn());
    // Without a path there is nothing to probe, and asking must not mark the slot as used.
    EXPECT_TRUE(empty.GetThumbnail().isNull());
    EXPECT_EQ(empty.IsInUse(), 0);
}

TEST_F(ClipTest, CopyClipFromTakesAClipReadFromAFile)
{
    CKivXVideo read(probe.Fn());
    read.SetType(KIV_ELEMENT_VIDEO);
    read.SetRect(0, 0, 640, 360);
    read.SetDuration(30);
    read.m_nStart = 4;
    read.m_nFrameWidth = 1280;
    read.m_nFrameHeight = 720;
    read.SetFile(File("sea.mp4"), 0, true);

    CKivXVideo clip(probe.Fn());
    clip.CopyClipFrom(&read);
    // Copying takes over length, start and frame size as they were read. A probe here would
    // replace the 30 with the fake's 3.
    EXPECT_EQ(probe.calls, 0);
    EXPECT_EQ(clip.GetRect(), read.GetRect());
    EXPECT_EQ(clip.GetDuration(), 30);
    EXPECT_EQ(clip.m_nStart, 4);
    EXPECT_EQ(clip.m_bIsMutable, 1);
    EXPECT_EQ(clip.m_nFrameWidth, 1280);
    EXPECT_EQ(clip.GetFilePath(), read.GetFilePath());
    EXPECT_EQ(clip.IsInUse(), 1);
    // In use but not yet probed: the copied values stand until the information is really loaded.
    EXPECT_EQ(clip.IsInfoMissing(), 1);
    EXPECT_TRUE(clip.GetPreviewBitmap().isNull());

    CKivElement plain;
    plain.SetDuration(5);
    CKivXVideo other(probe.Fn());
    // A plain element has only the common fields to give, so the length arrives but the slot stays
    // unused.
    other.CopyClipFrom(&plain);
    EXPECT_EQ(other.GetDuration(), 5);
    EXPECT_EQ(other.IsInUse(), 0);
}

TEST_F(ClipTest, CurrentClipAndClipsInUse)
{
    CKivVideo zone(probe.Fn());
    EXPECT_EQ(zone.GetClip(0)->GetTypeWord(), "Video");
    EXPECT_EQ(zone.GetClip(10), nullptr);
    EXPECT_TRUE(zone.SetCurrentClip(9));
    EXPECT_EQ(zone.GetCurrentClip(), 9);
    for (int index : {10, -1}) {
        zone.SetCurrentClip(0);
        // An index outside 0 to 9 is refused, yet the current clip still moves to the last slot.
        // It is set to 0 before each try to make that visible.
        EXPECT_FALSE(zone.SetCurrentClip(index));
        EXPECT_EQ(zone.GetCurrentClip(), 9);
    }
    zone.SetCurrentClip(2);
    EXPECT_FALSE(zone.NextLoadedIndex());
    EXPECT_EQ(zone.GetCurrentClip(), 2);
    // With no clip loaded this gives 0, the same as when slot 0 is loaded, so check CountLoaded to
    // tell them apart.
    EXPECT_EQ(zone.FirstLoadedIndex(), 0);

    zone.SetCurrentClip(4);
    zone.SetFile(File("sea.mp4"), 0, false);
    EXPECT_EQ(zone.GetFilePath(), dir.filePath("sea.mp4"));
    EXPECT_EQ(zone.CountLoaded(), 1);
    EXPECT_EQ(zone.FirstLoadedIndex(), 4);
    // The search wraps around and may come back to where it began, so a single loaded clip is its
    // own successor.
    EXPECT_TRUE(zone.NextLoadedIndex());
    EXPECT_EQ(zone.GetCurrentClip(), 4);
    zone.SetCurrentClip(7);
    // From slot 7 the search runs past 9 and on from 0 until it reaches 4.
    EXPECT_TRUE(zone.NextLoadedIndex());
    EXPECT_EQ(zone.GetCurrentClip(), 4);
}

TEST_F(ClipTest, TotalDurationCountsClipsInUse)
{
    CKivVideo zone(probe.Fn());
    zone.GetClip(1)->SetDuration(100); // not in use
    zone.SetCurrentClip(3);
    zone.SetFile(File("a.mp4"), 0, false);
    probe.seconds = 20;
    zone.SetCurrentClip(8);
    zone.SetFile(File("b.mp4"), 0, false);
    // The clips in slots 3 and 8 give 3 + 20. The 100 in slot 1 does not count, since that slot
    // has no file.
    EXPECT_EQ(zone.GetTotalDuration(), 23);
}

TEST_F(ClipTest, CopyFromAndInitFromReachEveryClip)
{
    CKivXVideo read(probe.Fn());
    read.SetType(KIV_ELEMENT_VIDEO);
    read.SetRect(0, 0, 320, 180);
    read.SetDuration(12);
    read.SetFile(File("sea.mp4"), 0, true);

    CKivVideo zone(probe.Fn());
    EXPECT_EQ(zone.GetType(), KIV_ELEMENT_IMAGE);
    // Rectangle, length and the mutable flag reach all slots, but only one gets the file, so one
    // clip counts as loaded.
    zone.InitFrom(&read);
    EXPECT_EQ(zone.GetType(), KIV_ELEMENT_VIDEO);
    EXPECT_EQ(zone.GetTypeWord(), "Video");
    EXPECT_EQ(zone.GetTypeId(), GetElementTypeId(KIV_ELEMENT_VIDEO));
    EXPECT_EQ(zone.CountLoaded(), 1);
    EXPECT_EQ(zone.GetFilePath(), read.GetFilePath());
    for (int i = 0; i < CKivVideo::kSlots; ++i) {
        EXPECT_EQ(zone.GetClip(i)->GetRect(), read.GetRect()) << i;
        EXPECT_EQ(zone.GetClip(i)->GetDuration(), 12) << i;
        EXPECT_EQ(zone.GetClip(i)->m_bIsMutable, 1) << i;
    }
    EXPECT_EQ(probe.calls, 0);

    CKivVideo empty(probe.Fn());
    // Null is accepted: the zone still becomes a video zone but is not made mutable.
    empty.InitFrom(nullptr);
    EXPECT_EQ(empty.GetTypeWord(), "Video");
    EXPECT_EQ(empty.m_bIsMutable, 0);
}
