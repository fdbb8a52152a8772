/*
 * Checks how the video panel takes clips from the file dialog, from drops and from a zone's
 * element, and what it reports to the zone panel. Real clips are encoded with ffmpeg, because the
 * panel probes files before it accepts them. Input goes in as messages or drops; the results are
 * read from the slots, the strip, the tile and the messages recorded by the spy window. A separate
 * test covers the text line with a clip's name, size and date.
 */
#include <gtest/gtest.h>

#include <sys/time.h>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include "KivTestClips.h"
#include "KivTestEnv.h"
#include "MediaTestSupport.h"
#include "core/KivAppState.h"
#include "core/KivSettings.h"
#include "documents/content/KivVideo.h"
#include "documents/media/KivMediaCheck.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/template/KivStackWndVideo.h"

namespace {

// One small clip made once and copied under other names.
const QString& SampleClip()
{
    // The statics are set up once, in this order, since path needs dir and the encoding needs
    // path. made keeps the result, so a failed encoding is reported by each test that calls this,
    // not just by the first.
    static QTemporaryDir dir;
    static const QString path = dir.filePath("sample.mp4");
    static const bool made = KivTestClips::Ffmpeg(KivTestClips::Colour("0x2060C0", "64x48", 0.4) +
                                                  QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", path});
    EXPECT_TRUE(made);
    return path;
}

class VideoPanelTest : public MediaPanelFixture<CKivStackWndVideo, 9001> {
protected:
    QStringList Clips(int n)
    {
        QStringList files;
        for (int i = 0; i < n; ++i) {
            files << dir.filePath(QStringLiteral("clip%1.mp4").arg(i));
            QFile::copy(SampleClip(), files.last());
        }
        return files;
    }
    void AddThroughDialog(const QStringList& files)
    {
        // The dialog hook returns chosen at the moment the panel asks, so it has to be set before
        // the message is sent.
        chosen = files;
        SendMessage(&panel, WM_KIV_STRIP_ADD);
        RunPosted();
    }
};

} // namespace

TEST_F(VideoPanelTest, TwelveClipsFillTenSlotsAndTellTheLimitOnce)
{
    MessageBoxScript boxes;
    const QStringList files = Clips(12);
    AddThroughDialog(files);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].filter.startsWith("Video Files (*.3gpp;*.avi;"));
    EXPECT_EQ(boxes.texts, QStringList{"You can add videos up to 10."});
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(panel.SlotPath(i), files[i]) << i;
        EXPECT_EQ(panel.SlotFailed(i), 0) << i;
    }
    EXPECT_EQ(panel.CurrentSlot(), 9);
    EXPECT_EQ(panel.Strip()->List()->m_nCurrent, 9);
    // 328 is the panel's width from the fixture: the strip has scrolled to its right end, where
    // the clip added last is.
    EXPECT_EQ(panel.Strip()->List()->ScrollX(), panel.Strip()->List()->m_nDisplayWidth - 328);
    // One change notice and one selection stand for the whole batch, not one for each clip.
    EXPECT_EQ(Pairs(WM_KIV_VIDEO_LIST_CHANGED), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(Pairs(WM_KIV_STRIP_SELECT), (std::vector<std::pair<int, int>>{{9, 0}}));
    EXPECT_TRUE(panel.Tile().m_strCaption.startsWith("clip9.mp4    "));
    QString remembered;
    EXPECT_TRUE(ReadSettingString("LastOpenAddVideo", remembered));
    EXPECT_EQ(remembered, dir.path());
}

TEST_F(VideoPanelTest, RefusedAndSilentClipsByTheirCheck)
{
    const QString big = dir.filePath("big.mp4");
    // yuv420p stores colour at half width and height, so the test picture needs even sides.
    ASSERT_TRUE(KivTestClips::Ffmpeg(KivTestClips::Colour("0x000000", "1922x1080", 0.2, 5) +
                                     QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", big}));
    const QString audio = dir.filePath("sound.mp4");
    ASSERT_TRUE(KivTestClips::Ffmpeg({"-f", "lavfi", "-i", "sine=d=0.5", "-c:a", "aac", audio}));
    // 70 + 4 = 74 characters, longer than the 60 the message shows before its dots, while
    // sound.mp4 appears in full.
    const QString text = dir.filePath(QString(70, QLatin1Char('x')) + ".txt");
    MessageBoxScript boxes;
    panel.OnDropFiles({big, audio, text});
    ASSERT_EQ(boxes.texts.size(), 3);
    EXPECT_EQ(boxes.texts[0], FormatVideoResolutionError(1922, 1080));
    // A file without a picture to probe is no clip.
    EXPECT_EQ(boxes.texts[1], "sound.mp4\nThis file format is not supported.");
    EXPECT_EQ(boxes.texts[2], QString(60, QLatin1Char('x')) + "...\nThis file format is not supported.");
    EXPECT_EQ(panel.SlotPath(0), "DEFAULT_VIDEO");
    panel.grab();
}

TEST_F(VideoPanelTest, DeletingSlotTwoOfFiveThenTheLastEmptiesTheTile)
{
    const QStringList files = Clips(5);
    panel.OnDropFiles(files);
    SendMessage(&panel, WM_KIV_STRIP_SELECT, 2);
    // Drops the notices of the setup, so the pairs below come from the delete alone.
    zonePanel.messages.clear();
    EXPECT_TRUE(panel.Tile().m_buttons.IsVisible(0)); // delete offered while a clip shows
    MessageBoxScript yes(IDOK);
    SendMessage(&panel.Tile(), WM_COMMAND, CKivTemplateMediaObject::CMD_DELETE);
    RunPosted();
    EXPECT_EQ(Pairs(WM_KIV_VIDEO_REMOVED), (std::vector<std::pair<int, int>>{{2, 0}}));
    // The clips behind the gap move down one slot each, lowest first: 3 goes to 2, then 4 to 3.
    // That leaves slot 4 empty, and the current slot returns to 0 without a selection message.
    EXPECT_EQ(Pairs(WM_KIV_VIDEO_SWAPPED), (std::vector<std::pair<int, int>>{{3, 2}, {4, 3}}));
    EXPECT_EQ(zonePanel.Count(WM_KIV_STRIP_SELECT), 0);
    EXPECT_EQ(panel.CurrentSlot(), 0);
    EXPECT_EQ(panel.SlotPath(2), files[3]);
    EXPECT_EQ(panel.SlotPath(4), "DEFAULT_VIDEO");
    EXPECT_EQ(panel.Strip()->List()->m_nCount, 4);
    EXPECT_TRUE(panel.Tile().m_strCaption.startsWith("clip0.mp4"));

    // The box script is still in scope and confirms these deletes too. Four clips are left, so
    // four rounds empty the strip.
    for (int left = 4; left > 0; --left) {
        SendMessage(&panel.Tile(), WM_COMMAND, CKivTemplateMediaObject::CMD_DELETE);
        RunPosted();
    }
    EXPECT_EQ(panel.Strip()->List()->m_nCount, 0);
    EXPECT_TRUE(panel.Tile().IsEmptyState());
    EXPECT_TRUE(panel.Tile().m_strCaption.isEmpty());
    EXPECT_FALSE(panel.Tile().m_buttons.IsVisible(0));
}

TEST(VideoInfoLine, SizeAndDateOfTheFileOrZeros)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 10.5 * 1024 * 1024 = 11010048, so the line counts a megabyte as 1024 * 1024 bytes.
    ASSERT_TRUE(file.resize(11010048)); // 10.5 MB, sparse
    file.close();
    const QDateTime written(QDate(2014, 5, 3), QTime(12, 0));
    // The first entry is the access time, the second the modification time.
    const timeval times[2] = {{written.toSecsSinceEpoch(), 0}, {written.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), times), 0);
    const QFontMetrics metrics(QFont("Liberation Sans", 12));
    EXPECT_EQ(KivVideoInfoLine(path, 145, metrics), "clip.mp4    10.50 MB   2014.05.03");
    EXPECT_EQ(KivVideoInfoLine(dir.filePath("gone.mp4"), 145, metrics), "gone.mp4    0.00 MB   00.00.00");
    const QString longName = dir.filePath(QString(40, QLatin1Char('w')) + ".mp4");
    EXPECT_TRUE(KivVideoInfoLine(longName, 145, metrics).startsWith(QString(3, QLatin1Char('w'))));
    // The limit of 145 pixels holds for the name alone. Four spaces follow the name but only three
    // part size and date, so section 0 is exactly the shortened name.
    EXPECT_LE(metrics.horizontalAdvance(KivVideoInfoLine(longName, 145, metrics).section("    ", 0, 0)), 145);
}

TEST_F(VideoPanelTest, ClipsReadFromAFileAreProbedBeforeTheyAreMarked)
{
    const QStringList files = Clips(2);
    CKivVideo element;
    for (int i = 0; i < 2; ++i) {
        CKivXVideo read; // as a load leaves it: not probed
        read.SetType(KIV_ELEMENT_VIDEO);
        read.SetFile(files[i], 0, true);
        element.GetClip(i)->CopyClipFrom(&read);
    }
    panel.LoadFromElement(&element);
    EXPECT_EQ(panel.Strip()->List()->m_nCount, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(panel.SlotFailed(i), 0) << i;
}

TEST_F(VideoPanelTest, LoadsAndSavesTheZonesClips)
{
    const QStringList files = Clips(2);
    CKivVideo element;
    for (int i = 0; i < 2; ++i) {
        // SetFile works on the current clip, so the index is set first.
        element.SetCurrentClip(i);
        element.SetFile(files[i], 0, false);
    }
    // Moves the element to an empty clip, so that slot 0 being current after the load cannot come
    // from the element's own index.
    element.SetCurrentClip(7);
    panel.LoadFromElement(&element);
    EXPECT_EQ(panel.CurrentSlot(), 0);
    EXPECT_EQ(panel.Strip()->List()->m_nCount, 2);
    EXPECT_EQ(Pairs(WM_KIV_STRIP_SELECT), (std::vector<std::pair<int, int>>{{0, 0}}));
    // Loading changes the element's current clip, here from 7 to 9. Code that goes on using the
    // element must set the index again, as is done for saved below.
    EXPECT_EQ(element.GetCurrentClip(), 9);
    CKivVideo saved;
    panel.SaveToElement(&saved);
    EXPECT_EQ(saved.CountLoaded(), 2);
    saved.SetCurrentClip(1);
    EXPECT_EQ(saved.GetFilePath(), files[1]);
}
