/*
 * A real scanner runs over a temporary folder of templates while a receiver on the test's thread
 * collects its messages. Each scan has a generation number, which its messages carry, so late
 * messages of a stopped scan can be told from current ones. The scanner fills the gallery list in
 * the shared state and the receiver reads it, both under the gallery lock. Restart is the usual
 * way in: it stops the old scan, clears what that scan left and returns the number to wait for.
 */
#include <gtest/gtest.h>

#include <map>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "KivContentFixture.h"
#include "core/KivAppState.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"

using namespace KivContentFixture;

namespace {

// A window that keeps the scanner's messages of the current generation and
// counts the done messages of every generation.
class GalleryReceiver : public QObject, public CKivMessageTarget {
public:
    GalleryReceiver(CKivAppState& state, CKivTemplateThumbScanner& scanner)
        : m_state(state), m_scanner(scanner)
    {
    }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Counted before the generation check below, so that the end of a stopped scan is seen
        // too.
        if (msg == WM_KIV_THUMBNAIL_SCAN_DONE)
            ++m_done[lParam];
        // The index in wParam only fits the list of its own generation. After a restart the list
        // has been emptied, and an old index could name a different entry.
        if (msg != WM_KIV_THUMBNAIL_READY || !m_scanner.IsCurrentGeneration(lParam))
            return 0;
        std::lock_guard lock(m_state.m_galleryLock);
        // A current message whose index lies past the end would mean that the list and the
        // messages disagree, so it is counted instead of read.
        if (wParam < m_state.m_galleryItems.size())
            m_captions << m_state.m_galleryItems[wParam]->m_strCaption;
        else
            ++m_stale;
        return 1;
    }

    // Runs the event loop until the scan of generation has reported its end.
    bool WaitForDone(LPARAM generation)
    {
        // The minute is only a limit for a scan that hangs; the loop leaves as soon as the done
        // message arrives.
        QDeadlineTimer deadline(60000);
        while (m_done[generation] == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // One more pass delivers what is still queued, so a second done message for the same scan
        // would be counted as well.
        QCoreApplication::processEvents();
        return m_done[generation] > 0;
    }

    CKivAppState& m_state;
    CKivTemplateThumbScanner& m_scanner;
    QStringList m_captions;
    std::map<LPARAM, int> m_done;
    int m_stale = 0;
};

} // namespace

class TemplateThumbScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>"), S_OK);
        ASSERT_TRUE(QDir().mkpath(Path("sub")));
        // The names differ on purpose: one portrait, one with capitals, one with .lfd in the
        // middle and one in a subfolder.
        for (const char* name : {"lobby_01.lfd", "lobby_portrait_01.lfd", "News_TV_01.lfd", "x.lfd.bak", "a.lfd",
                                 "sub/deep.lfd"})
            MakeTemplate(name, Qt::darkCyan);
        // The template a.lfd is cyan and its picture magenta, so the colour of a thumbnail tells
        // which of the two was used. The capital extension must be found as well.
        MakePicture(Path("a.lfd.PNG"), 64, 36, Qt::magenta);
        auto other = Builder(64, 36).Build();
        // A template of another player type must not appear in any result.
        other->SetPlayerType(QStringLiteral("OTHER"));
        ASSERT_EQ(Write(*other, Path("other.lfd")), S_OK);
        QFile note(Path("note.txt"));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        // The link leads from the subfolder back to its parent. A scan that followed it would meet
        // the same files again and again.
        ASSERT_TRUE(QFile::link(m_dir.path(), Path("sub/loop")));
        m_scanner.m_hNotifyWnd = CKivTargetHandle(&m_receiver);
    }

    void TearDown() override
    {
        // Stop comes first, so no scan is filling the list when it is cleared and the members are
        // destroyed.
        m_scanner.Stop();
        std::lock_guard lock(m_state.m_galleryLock);
        m_state.m_galleryItems.clear();
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    void MakeTemplate(const QString& name, const QColor& color)
    {
        auto content = Builder(640, 360).Color(color).Build();
        ASSERT_EQ(Write(*content, Path(name)), S_OK);
    }

    // Stops, empties the list and starts a scan of the folder, as the gallery does.
    LPARAM Restart(bool portrait, bool inputSourceOnly)
    {
        // Stopping before the list is cleared keeps the old scan from adding entries to the new
        // list.
        m_scanner.Stop();
        {
            std::lock_guard lock(m_state.m_galleryLock);
            m_state.m_galleryItems.clear();
        }
        m_receiver.m_captions.clear();
        m_scanner.m_bPortrait = portrait;
        m_scanner.m_bInputSourceOnly = inputSourceOnly;
        EXPECT_EQ(m_scanner.Start(m_dir.path()), 1);
        // This count runs alongside the scanner's own, which starts at 1 and grows by one with
        // each Start. A test that calls Start directly has to raise it itself.
        return m_generation += 1;
    }

    CKivXmlStore m_store;
    // Members are built in the order written: the install uses the store, the scanner the state,
    // and the receiver both state and scanner. Keep that order when adding members.
    CKivXmlTemplatesInstall m_install{m_store.m_templates};
    QTemporaryDir m_dir;
    CKivAppState m_state;
    CKivTemplateThumbScanner m_scanner{m_state};
    GalleryReceiver m_receiver{m_state, m_scanner};
    LPARAM m_generation = 0;
};

TEST_F(TemplateThumbScannerTest, FiltersByNameAndPlayerType)
{
    struct Case {
        bool portrait;
        bool inputSourceOnly;
        QStringList captions;
    };
    // Captions are lower case whatever the file is called, so News_TV_01.lfd appears as
    // news_tv_01.lfd.
    const Case cases[] = {
        {false, false, {"a.lfd", "deep.lfd", "lobby_01.lfd", "news_tv_01.lfd", "x.lfd.bak"}},
        {true, false, {"lobby_portrait_01.lfd"}},
        {false, true, {"news_tv_01.lfd"}},
    };
    for (const Case& c : cases) {
        const LPARAM generation = Restart(c.portrait, c.inputSourceOnly);
        ASSERT_TRUE(m_receiver.WaitForDone(generation));
        QStringList captions = m_receiver.m_captions;
        captions.sort();
        EXPECT_EQ(captions, c.captions);
        // Exactly one done message for each scan, and by then the scanner no longer counts as
        // running.
        EXPECT_EQ(m_receiver.m_done[generation], 1);
        EXPECT_FALSE(m_scanner.IsRunning());
    }
    std::lock_guard lock(m_state.m_galleryLock);
    // Restart empties the list each time, so this sees the entries of the last case only.
    for (const auto& item : m_state.m_galleryItems)
        EXPECT_EQ(item->m_thumbnail.size(), QSize(322, 181));
}

TEST_F(TemplateThumbScannerTest, PictureBesideIsUsedAndOthersAreRendered)
{
    ASSERT_TRUE(m_receiver.WaitForDone(Restart(false, false)));
    std::lock_guard lock(m_state.m_galleryLock);
    ASSERT_EQ(m_state.m_galleryItems.size(), 5u);
    for (const auto& item : m_state.m_galleryItems) {
        const QColor expected = item->m_strCaption == "a.lfd" ? QColor(Qt::magenta) : QColor(Qt::darkCyan);
        // The point lies well inside the 322 by 181 thumbnail, away from its edges.
        EXPECT_EQ(item->m_thumbnail.pixelColor(200, 150), expected) << item->m_strCaption.toStdString();
        // The path keeps the case of the file on disk; only the caption is folded.
        EXPECT_EQ(item->m_strPath.section('/', -1).toLower(), item->m_strCaption);
    }
}

TEST_F(TemplateThumbScannerTest, EntriesComeInCaseFoldedNameOrder)
{
    MakeTemplate("B.lfd", Qt::darkCyan);
    MakeTemplate("sub/Alpha.lfd", Qt::darkCyan);
    ASSERT_TRUE(m_receiver.WaitForDone(Restart(false, false)));
    // Folders are sorted in among the files by name. The contents of "sub" therefore come after
    // news_tv_01 and before x.lfd.bak, in their own order. Without case folding, B.lfd would come
    // before a.lfd.
    EXPECT_EQ(m_receiver.m_captions,
              (QStringList{"a.lfd", "b.lfd", "lobby_01.lfd", "news_tv_01.lfd", "alpha.lfd", "deep.lfd", "x.lfd.bak"}));
}

TEST_F(TemplateThumbScannerTest, MadeThumbnailsAreKeptUntilTheirFileChanges)
{
    QTemporaryDir cache;
    m_scanner.m_strCacheFolder = cache.path();
    // Takes the gallery lock itself, so it must be called without holding it. An absent caption
    // gives an invalid colour, which equals none of the expected ones.
    const auto colourOf = [this](const QString& caption) {
        std::lock_guard lock(m_state.m_galleryLock);
        for (const auto& item : m_state.m_galleryItems)
            if (item->m_strCaption == caption)
                return item->m_thumbnail.pixelColor(200, 150);
        return QColor();
    };
    ASSERT_TRUE(m_receiver.WaitForDone(Restart(false, false)));
    // Four rendered, one picture scaled to the thumbnail size.
    QStringList kept = QDir(cache.path()).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 5);

    // Kept thumbnails stand in for the renders: painted over, they show so.
    for (const QString& name : kept) {
        // Same size as a real thumbnail, so that only the colour differs.
        QImage painted(322, 181, QImage::Format_RGB888);
        painted.fill(Qt::green);
        ASSERT_TRUE(painted.save(QDir(cache.path()).filePath(name)));
    }
    ASSERT_TRUE(m_receiver.WaitForDone(Restart(false, false)));
    EXPECT_EQ(colourOf("lobby_01.lfd"), QColor(Qt::green));
    EXPECT_EQ(colourOf("a.lfd"), QColor(Qt::green));

    // A changed template is rendered again.
    MakeTemplate("lobby_01.lfd", Qt::darkRed);
    // The time is moved ahead because a rewrite soon after the first one could otherwise carry the
    // same time stamp and look unchanged.
    QFile(Path("lobby_01.lfd")).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    ASSERT_TRUE(m_receiver.WaitForDone(Restart(false, false)));
    EXPECT_EQ(colourOf("lobby_01.lfd"), QColor(Qt::darkRed));
    EXPECT_EQ(colourOf("deep.lfd"), QColor(Qt::green));

    // One that is no longer of this player is left out, kept thumbnail or not.
    auto other = Builder(64, 36).Build();
    other->SetPlayerType(QStringLiteral("OTHER"));
    // The green thumbnail kept for deep.lfd must not bring it back, so the player type has to be
    // known even when nothing is rendered.
    ASSERT_EQ(Write(*other, Path("sub/deep.lfd")), S_OK);
    QFile(Path("sub/deep.lfd")).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    ASSERT_TRUE(m_receiver.WaitForDone(Restart(false, false)));
    EXPECT_FALSE(m_receiver.m_captions.contains("deep.lfd"));
}

TEST_F(TemplateThumbScannerTest, PicturesOfThumbnailSizeAreTakenAsTheyAre)
{
    QTemporaryDir cache;
    m_scanner.m_strCacheFolder = cache.path();
    MakePicture(Path("lobby_01.lfd.png"), 322, 181, Qt::yellow);
    ASSERT_TRUE(m_receiver.WaitForDone(Restart(false, false)));
    // Five entries are listed, but only the three renders and the scaled picture of a.lfd are
    // kept.
    EXPECT_EQ(QDir(cache.path()).entryList(QDir::Files).size(), 4); // not lobby_01's
}

TEST_F(TemplateThumbScannerTest, StopsMidScanAfterTheEndAndAcrossRestarts)
{
    // More files make it likely that the scan is still busy when Stop is called.
    for (int i = 0; i < 40; ++i)
        MakeTemplate(QStringLiteral("sub/many_%1.lfd").arg(i), Qt::darkBlue);

    const LPARAM stopped = Restart(false, false);
    m_scanner.Stop();
    EXPECT_FALSE(m_scanner.IsRunning());
    // A stopped scan still owes its done message, or a window waiting for it would wait forever.
    ASSERT_TRUE(m_receiver.WaitForDone(stopped));

    const LPARAM finished = Restart(false, false);
    ASSERT_TRUE(m_receiver.WaitForDone(finished));
    // Stopping a finished scan, even twice, must not add a done message. The count at the end of
    // the test checks this.
    m_scanner.Stop();
    m_scanner.Stop();

    LPARAM last = 0;
    for (int i = 0; i < 15; ++i) {
        // Each round breaks off the scan before it and switches the filter, with a short turn of
        // the event loop in between to mix old and new messages.
        last = Restart(i % 2 == 1, false);
        QCoreApplication::processEvents();
    }
    m_receiver.m_captions.clear();
    m_scanner.Stop();
    ASSERT_TRUE(m_receiver.WaitForDone(last));
    // Covers the two scans above and all fifteen restarts: none may lose its done message or send
    // it twice.
    for (LPARAM generation = 1; generation <= last; ++generation)
        EXPECT_EQ(m_receiver.m_done[generation], 1) << generation;
    EXPECT_EQ(m_receiver.m_stale, 0);
}

TEST_F(TemplateThumbScannerTest, LastRestartFillsTheListWithItsOwnEntriesOnly)
{
    for (int i = 0; i < 10; ++i) {
        // These scans alternate between portrait and landscape, so a leftover portrait entry would
        // show in the final list.
        Restart(i % 2 == 0, false);
        QCoreApplication::processEvents();
    }
    const LPARAM last = Restart(false, false);
    ASSERT_TRUE(m_receiver.WaitForDone(last));
    QStringList captions = m_receiver.m_captions;
    captions.sort();
    EXPECT_EQ(captions, QStringList({"a.lfd", "deep.lfd", "lobby_01.lfd", "news_tv_01.lfd", "x.lfd.bak"}));
    std::lock_guard lock(m_state.m_galleryLock);
    EXPECT_EQ(m_state.m_galleryItems.size(), 5u);
}

TEST_F(TemplateThumbScannerTest, MissingOrEmptyFolderEndsWithItsDoneMessage)
{
    for (const QString& folder : {Path("missing"), QString()}) {
        m_scanner.m_strFolder.clear();
        // Start succeeds even when there is nothing to scan; the caller only learns of it from a
        // done message without entries before it.
        ASSERT_EQ(m_scanner.Start(folder), 1);
        // Start was called without Restart, so the generation is counted here.
        ASSERT_TRUE(m_receiver.WaitForDone(++m_generation));
        EXPECT_TRUE(m_receiver.m_captions.isEmpty());
    }
}
