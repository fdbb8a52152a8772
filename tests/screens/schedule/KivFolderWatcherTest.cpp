#include <gtest/gtest.h>

#include <cstdio>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include "ControlsTestSupport.h"
#include "MediaBrowserTestSupport.h"
#include "screens/schedule/KivFolderWatcher.h"

namespace {

// Records the watcher's messages and replays them on a copy of the list's
// names, as the strip follows the list.
class WatcherReceiver : public SpyOwner {
public:
    explicit WatcherReceiver(const CKivAppState& state)
    {
        onMessage = [this, &state](const SpyMessage& m) {
            const int i = static_cast<int>(m.wParam);
            const QStringList names = ListedNames(state);
            switch (m.msg) {
            case WM_KIV_MEDIA_FOLDER_RESET: mirror.clear(); break;
            case WM_KIV_MEDIA_ITEM_ADDED: mirror << names.value(i); break;
            case WM_KIV_MEDIA_ITEM_INSERTED: mirror.insert(i, names.value(i)); break;
            case WM_KIV_MEDIA_ITEM_REMOVED: mirror.removeAt(i); break;
            case WM_KIV_MEDIA_ITEM_CHANGED: mirror[i] = names.value(i); break;
            default: break;
            }
        };
    }
    QStringList mirror;
};

class FolderWatcherTest : public MediaFolderTest {
protected:
    void SetUp() override
    {
        MediaFolderTest::SetUp();
        watcher.SetNotifyWindow(&receiver);
    }
    void TearDown() override { watcher.Stop(); }

    // Watches dir and waits for the scan's end.
    void Watch(const QString& folder)
    {
        const int done = receiver.Count(WM_KIV_MEDIA_SCAN_DONE);
        ASSERT_EQ(watcher.WatchFolder(folder, false), 1);
        ASSERT_TRUE(WaitUntil([&] { return receiver.Count(WM_KIV_MEDIA_SCAN_DONE) > done; }));
    }
    bool WaitForNames(const QStringList& names, int ms = 60000)
    {
        return WaitUntil([&] { return ListedNames(state) == names && receiver.mirror == names; }, ms);
    }
    // A file seen while still being written may be renewed once more when
    // closed: withChanged false leaves those renewals out.
    std::vector<std::pair<UINT, int>> MessagesSince(size_t from, bool withChanged = true) const
    {
        std::vector<std::pair<UINT, int>> got;
        for (size_t i = from; i < receiver.messages.size(); ++i) {
            if (withChanged || receiver.messages[i].msg != WM_KIV_MEDIA_ITEM_CHANGED)
                got.emplace_back(receiver.messages[i].msg, int(receiver.messages[i].wParam));
        }
        return got;
    }

    WatcherReceiver receiver{state};
    CKivFolderWatcher watcher{state};
};

QByteArray PngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(FolderWatcherTest, ScanListsThePlayableFilesSortedWithThumbnails)
{
    Picture("b.jpg");
    Picture("A.png");
    Clip("clip.mp4");
    Content("shown.lfd", true);
    Content("fresh.lfd", false);
    Content("other.lfd", true, "OTHER");
    WriteByRename("broken.jpg", "not a picture");
    WriteByRename("note.txt", "text");
    ASSERT_TRUE(QDir().mkdir(Path("folder.jpg")));

    Watch(dir.path());
    const QStringList want{"A.png", "b.jpg", "clip.mp4", "fresh.lfd", "shown.lfd"};
    EXPECT_EQ(ListedNames(state), want);
    EXPECT_EQ(receiver.mirror, want);
    EXPECT_EQ(receiver.messages.front().msg, WM_KIV_MEDIA_FOLDER_RESET);
    const int kinds[] = {2, 2, 4, 1, 1};
    for (size_t i = 0; i < state.m_mediaFolderItems.size(); ++i) {
        const MediaFolderItem& item = *state.m_mediaFolderItems[i];
        EXPECT_EQ(item.m_nKind, kinds[i]) << i;
        EXPECT_EQ(item.m_thumbnail.size(), QSize(124, 70)) << i;
    }
    EXPECT_EQ(state.m_mediaFolderItems[0]->m_strPath, Path("A.png")); // kept as found
    EXPECT_TRUE(QFile::exists(Path("fresh.lfd.png"))); // a preview picture is written
    EXPECT_EQ(watcher.FindItem(Path("B.JPG")), 1);
    EXPECT_EQ(watcher.FindItem(Path("note.txt")), -1);
}

TEST_F(FolderWatcherTest, AddsRemovesAndRenewsAsTheFolderChanges)
{
    Picture("a.jpg");
    Picture("c.jpg");
    Content("shown.lfd", true);
    Watch(dir.path());
    const QRgb before = state.m_mediaFolderItems[2]->m_thumbnail.pixel(62, 35);

    size_t from = receiver.messages.size();
    Picture("b.jpg");
    ASSERT_TRUE(WaitForNames({"a.jpg", "b.jpg", "c.jpg", "shown.lfd"}));
    Picture("z.jpg");
    ASSERT_TRUE(WaitForNames({"a.jpg", "b.jpg", "c.jpg", "shown.lfd", "z.jpg"}));
    ASSERT_TRUE(QFile::remove(Path("a.jpg")));
    ASSERT_TRUE(WaitForNames({"b.jpg", "c.jpg", "shown.lfd", "z.jpg"}));
    const std::vector<std::pair<UINT, int>> want{
        {WM_KIV_MEDIA_ITEM_INSERTED, 1}, {WM_KIV_MEDIA_ITEM_ADDED, 4}, {WM_KIV_MEDIA_ITEM_REMOVED, 0}};
    EXPECT_EQ(MessagesSince(from, false), want);
    EXPECT_EQ(receiver.messages.back().lParam, MediaFolderItem::Image);

    // Rewriting a content's preview picture renews the content's thumbnail.
    from = receiver.messages.size();
    Picture("shown.lfd.png", 320, 180, QColor(10, 10, 250));
    ASSERT_TRUE(WaitUntil([&] { return receiver.messages.size() > from; }));
    EXPECT_EQ(MessagesSince(from), (std::vector<std::pair<UINT, int>>{{WM_KIV_MEDIA_ITEM_CHANGED, 2}}));
    EXPECT_NE(state.m_mediaFolderItems[2]->m_thumbnail.pixel(62, 35), before);
    EXPECT_EQ(ListedNames(state).size(), 4);
}

TEST_F(FolderWatcherTest, RenamesMoveEntriesAndListFilesRenamedFromUnlistedNames)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        Picture(name);
    Watch(dir.path());

    const size_t from = receiver.messages.size();
    ASSERT_TRUE(QFile::rename(Path("b.jpg"), Path("z.jpg")));
    ASSERT_TRUE(WaitForNames({"a.jpg", "c.jpg", "z.jpg"}));
    EXPECT_EQ(MessagesSince(from),
              (std::vector<std::pair<UINT, int>>{{WM_KIV_MEDIA_ITEM_REMOVED, 1}, {WM_KIV_MEDIA_ITEM_INSERTED, 2}}));

    WriteByRename("d.jpg", PngBytes(8, 8));
    ASSERT_TRUE(WaitForNames({"a.jpg", "c.jpg", "d.jpg", "z.jpg"}));
    ASSERT_TRUE(QFile::rename(Path("a.jpg"), Path("a.txt")));
    ASSERT_TRUE(WaitForNames({"c.jpg", "d.jpg", "z.jpg"}));
    ASSERT_EQ(::rename(qPrintable(Path("c.jpg")), qPrintable(Path("z.jpg"))), 0); // over a listed file
    ASSERT_TRUE(WaitForNames({"d.jpg", "z.jpg"}));
}

TEST_F(FolderWatcherTest, SwitchingFolderDuringAScanEndsWithTheNewFolder)
{
    for (int i = 0; i < 200; ++i)
        WriteByRename(QString("p%1.png").arg(i, 3, 10, QChar('0')), PngBytes(64, 36));
    const QString second = Path("second");
    ASSERT_TRUE(QDir().mkdir(second));
    QFile::copy(Path("p000.png"), second + "/x.png");
    QFile::copy(Path("p001.png"), second + "/y.png");

    ASSERT_EQ(watcher.WatchFolder(dir.path(), false), 1);
    ASSERT_TRUE(WaitUntil([&] { return !state.m_mediaFolderItems.empty(); }));
    ASSERT_EQ(watcher.WatchFolder(second, false), 1);
    ASSERT_TRUE(WaitForNames({"x.png", "y.png"}));
    ASSERT_TRUE(WaitUntil([&] { return !watcher.IsScanning(); }));

    Picture("late.jpg");
    QFile::copy(Path("p002.png"), second + "/w.png");
    ASSERT_TRUE(WaitForNames({"w.png", "x.png", "y.png"}));
}

TEST_F(FolderWatcherTest, FilesAddedDuringTheScanAreListedOnce)
{
    QStringList names;
    for (int i = 0; i < 150; ++i) {
        names << QString("m%1.png").arg(i, 3, 10, QChar('0'));
        WriteByRename(names.last(), PngBytes(64, 36));
    }
    ASSERT_EQ(watcher.WatchFolder(dir.path(), false), 1);
    ASSERT_TRUE(WaitUntil([&] { return !state.m_mediaFolderItems.empty(); }));
    ASSERT_TRUE(watcher.IsScanning());
    WriteByRename("a_late.png", PngBytes(8, 8));
    WriteByRename("z_late.png", PngBytes(8, 8));
    Picture("m100.png", 32, 32); // rewritten before or after the scan reached it
    names << "z_late.png";
    names.prepend("a_late.png");
    ASSERT_TRUE(WaitUntil([&] { return receiver.Count(WM_KIV_MEDIA_SCAN_DONE) == 1; }));
    EXPECT_TRUE(WaitForNames(names));
}

TEST_F(FolderWatcherTest, TheSameFolderIsRescannedOnlyWhenForced)
{
    Picture("a.jpg");
    Watch(dir.path());
    EXPECT_EQ(watcher.WatchFolder(dir.path(), false), 0);
    EXPECT_EQ(receiver.Count(WM_KIV_MEDIA_FOLDER_RESET), 1);

    ASSERT_EQ(watcher.WatchFolder(dir.path(), true), 1);
    ASSERT_TRUE(WaitUntil([&] { return receiver.Count(WM_KIV_MEDIA_SCAN_DONE) == 2; }));
    EXPECT_EQ(receiver.Count(WM_KIV_MEDIA_FOLDER_RESET), 2);
    EXPECT_EQ(ListedNames(state), QStringList{"a.jpg"});
}

TEST_F(FolderWatcherTest, AChangeQueueOverflowRescansTheFolder)
{
    Watch(dir.path());
    // Three changes per file while the UI thread is busy here: more than the kernel queues.
    const QByteArray png = PngBytes(2, 2);
    QStringList pictures;
    for (int i = 0; i < 10000; ++i) {
        const bool picture = i % 10 == 0;
        const QString name = QString("f%1.%2").arg(i, 5, 10, QChar('0')).arg(picture ? "png" : "dat");
        WriteByRename(name, picture ? png : QByteArray("x"));
        if (picture)
            pictures << name;
    }
    ASSERT_TRUE(WaitUntil([&] { return ListedNames(state) == pictures && !watcher.IsScanning(); }, 240000));
    EXPECT_GE(receiver.Count(WM_KIV_MEDIA_FOLDER_RESET), 2);
    EXPECT_EQ(receiver.mirror, pictures);
}

TEST(FitThumbnailRect, KeepsThePictureShapeCentredInTheThumbnail)
{
    struct Case {
        int w, h;
        RECT want;
    };
    const Case cases[] = {
        {1920, 1080, {0, 0, 124, 69}}, {1080, 1920, {42, 0, 81, 70}}, {124, 70, {0, 0, 124, 70}},
        {0, 0, {0, 0, 0, 0}},          {300, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const RECT got = FitThumbnailRect(c.w, c.h);
        EXPECT_TRUE(got.left == c.want.left && got.top == c.want.top && got.right == c.want.right
                    && got.bottom == c.want.bottom)
            << c.w << " x " << c.h << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}
