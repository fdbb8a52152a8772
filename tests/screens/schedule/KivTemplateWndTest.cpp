/*
 * Builds the panel over a folder of media files and checks that its strip of tiles follows the
 * list in the shared state. Each test makes its files first and then calls Open, which returns
 * once the first scan has ended. Changes made on disk after that reach the strip by watching, so
 * the tests wait on a count or on names before they compare. Clicks, wheel turns and moves are
 * simulated, and hooks stand in for the folder dialog and the drag, so their answers arrive within
 * the click or press itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>
#include "ControlsTestSupport.h"
#include "MediaBrowserTestSupport.h"
#include "core/KivSettings.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/schedule/KivDragSource.h"
#include "screens/schedule/KivScheduleTemplateWnd.h"
#include "screens/schedule/KivTemplateWnd.h"

namespace {

class TemplateWndTest : public MediaFolderTest {
protected:
    void TearDown() override
    {
        // The tests' hooks capture their local variables by reference, so a hook left in place
        // would reach into a finished test.
        KivSetFileDialogHook({});
        CKivDragSource::SetDragHook({});
    }

    // The panel on the expander, showing folder, its scan ended.
    void Open(const QString& folder)
    {
        // Written before the panel is created, because the folder reaches it through this setting
        // and not as an argument.
        WriteSettingString("LastOpenTemplateFile", folder);
        owner.resize(1024, 160);
        panel = std::make_unique<CKivTemplateWnd>(state, &owner);
        panel->Create({0, 0, 1024, 143});
        owner.show();
        // A failed ASSERT leaves only Open, a void function; the calling test would go on with an
        // unfinished strip.
        ASSERT_TRUE(WaitUntil([&] { return Strip()->IsScanDone(); }));
    }
    CKivScheduleTemplateWnd* Strip() const { return panel->Strip(); }
    void ClickFilter(int id) { MouseClick(static_cast<QWidget*>(KivFindControl(panel.get(), id)), {5, 10}); }
    // Each tile shows its list entry, under id 5101 + its index.
    void ExpectStripEqualsList()
    {
        // The counts must match first, since the loop uses one index for both the tiles and the
        // list.
        ASSERT_EQ(Strip()->TileCount(), int(state.m_mediaFolderItems.size()));
        for (int i = 0; i < Strip()->TileCount(); ++i) {
            CKivScheduleTemplateObject* tile = Strip()->Tile(i);
            ASSERT_NE(tile, nullptr) << i;
            EXPECT_EQ(tile->GetPath(), state.m_mediaFolderItems[i]->m_strPath) << i;
            EXPECT_EQ(KivControlId(tile), 5101 + i);
        }
    }
    // Left edges in index order with filtered tiles left out. isVisibleTo asks about visibility
    // relative to the strip, so the answer does not depend on the owner window being on screen.
    std::vector<int> VisibleTileXs() const
    {
        std::vector<int> xs;
        for (int i = 0; i < Strip()->TileCount(); ++i) {
            if (Strip()->Tile(i)->isVisibleTo(Strip()))
                xs.push_back(Strip()->Tile(i)->x());
        }
        return xs;
    }

    // Declared before panel so that it is destroyed after it: the panel is built with a pointer to
    // this owner.
    SpyOwner owner;
    std::unique_ptr<CKivTemplateWnd> panel;
};

} // namespace

TEST_F(TemplateWndTest, FiltersShowTheirKindsClosedUpFromTheLeft)
{
    Picture("a.jpg");
    Clip("b.mp4");
    Content("c.lfd", true);
    Clip("d.mp4");
    Open(dir.path());
    EXPECT_EQ(Strip()->VisibleCount(), 4);

    // All the filters start switched on, so each click takes one kind away. Without templates and
    // images, tiles 1 and 3 remain and close up to x 0 and 113, one tile step apart; their indexes
    // stay as they were.
    ClickFilter(CKivTemplateWnd::IDC_FILTER_TEMPLATES);
    ClickFilter(CKivTemplateWnd::IDC_FILTER_IMAGES);
    EXPECT_EQ(Strip()->VisibleCount(), 2);
    EXPECT_EQ(VisibleTileXs(), (std::vector<int>{0, 113}));
    EXPECT_TRUE(Strip()->Tile(1)->isVisibleTo(Strip()));
    EXPECT_TRUE(Strip()->Tile(3)->isVisibleTo(Strip()));

    ClickFilter(CKivTemplateWnd::IDC_FILTER_VIDEOS);
    EXPECT_EQ(Strip()->VisibleCount(), 0);
    // Filtering everything out is not the same as an empty folder: the files are still there, so
    // the text stays away.
    EXPECT_FALSE(Strip()->ShowsEmptyText());
}

TEST_F(TemplateWndTest, SevenTilesFitEightWidenTheScrollRangeAndTheWheelScrolls)
{
    for (int i = 0; i < 7; ++i)
        Picture(QString("p%1.jpg").arg(i));
    Open(dir.path());
    // Seven tiles of 113 px make 791, which fits, and the scroll width stays at 804. The eighth
    // brings the content to 904, and from there the scroll width follows the content.
    EXPECT_EQ(Strip()->ContentWidth(), 791);
    EXPECT_FALSE(Strip()->IsOverflow());
    EXPECT_EQ(Strip()->ScrollWidth(), 804);

    Picture("p7.jpg");
    ASSERT_TRUE(WaitUntil([&] { return Strip()->TileCount() == 8; }));
    EXPECT_EQ(Strip()->ContentWidth(), 904);
    EXPECT_TRUE(Strip()->IsOverflow());
    EXPECT_EQ(Strip()->ScrollWidth(), 904);

    // Past the strip's own width the wheel scrolls it.
    Picture("p8.jpg");
    Picture("p9.jpg");
    ASSERT_TRUE(WaitUntil([&] { return Strip()->TileCount() == 10; }));
    // One wheel notch is 120, and negative turns towards the user. sendEvent delivers it before
    // returning, so the new position can be read at once. The ten tiles are 1130 px wide by now.
    QWheelEvent wheel(QPointF(50, 40), Strip()->mapToGlobal(QPointF(50, 40)), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Strip(), &wheel);
    EXPECT_GT(Strip()->ScrollX(), 0);
    // Tile 0 starts at x 0, so its position is the negated scroll offset.
    EXPECT_EQ(Strip()->Tile(0)->x(), -Strip()->ScrollX());
}

TEST_F(TemplateWndTest, AnEmptyFolderShowsItsTextOnlyOnceScanned)
{
    Open(dir.path());
    EXPECT_TRUE(Strip()->ShowsEmptyText());
    // This folder is never created; its scan still has to end, and it then counts as empty.
    const QString missing = Path("missing");
    panel->SetFolder(missing);
    // Read straight after SetFolder, while the new scan is still running. The text shown for the
    // previous folder must be gone by then.
    EXPECT_FALSE(Strip()->ShowsEmptyText());
    ASSERT_TRUE(WaitUntil([&] { return Strip()->IsScanDone(); }));
    EXPECT_TRUE(Strip()->ShowsEmptyText());
}

TEST_F(TemplateWndTest, RenamedAndAddedFilesKeepTheStripEqualToTheList)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        Picture(name);
    Open(dir.path());
    ASSERT_TRUE(QFile::rename(Path("b.jpg"), Path("z.jpg")));
    // A rename leaves three entries, so a count could not tell when it has arrived; the names can.
    // z.jpg now sorts last.
    ASSERT_TRUE(WaitUntil([&] { return ListedNames(state) == QStringList{"a.jpg", "c.jpg", "z.jpg"}; }));
    ExpectStripEqualsList();
    Picture("b2.jpg");
    ASSERT_TRUE(WaitUntil([&] { return Strip()->TileCount() == 4; }));
    ExpectStripEqualsList();
    EXPECT_EQ(VisibleTileXs(), (std::vector<int>{0, 113, 226, 339}));
    // Taking away the first file lowers the index of those after it, so the ids must run from 5101
    // again without a gap.
    ASSERT_TRUE(QFile::remove(Path("a.jpg")));
    ASSERT_TRUE(WaitUntil([&] { return Strip()->TileCount() == 3; }));
    ExpectStripEqualsList();
}

TEST_F(TemplateWndTest, SetAndResetFolderChangeNothingUntilAFolderIsChosen)
{
    Picture("a.jpg");
    const QString other = Path("other");
    ASSERT_TRUE(QDir().mkdir(other));
    Open(dir.path());
    // Kept only to compare addresses: the same tile afterwards shows that the strip was not
    // rebuilt.
    const CKivScheduleTemplateObject* tile = Strip()->Tile(0);

    // Three calls without effect: the folder already shown, an empty path, and a step back with no
    // earlier folder to return to.
    panel->SetFolder(dir.path());
    panel->SetFolder(QString());
    panel->ResetFolder(0);
    EXPECT_EQ(panel->CurrentFolder(), dir.path());
    EXPECT_EQ(Strip()->Tile(0), tile);
    EXPECT_TRUE(Strip()->IsScanDone());

    std::vector<KivFileDialogRequest> requests;
    // Answers in place of the dialog with the folder to choose, and keeps the request so that its
    // mode and starting folder can be checked after the click.
    KivSetFileDialogHook([&](const KivFileDialogRequest& r) {
        requests.push_back(r);
        return QStringList{other};
    });
    MouseClick(static_cast<QWidget*>(KivFindControl(panel.get(), CKivTemplateWnd::IDC_OPEN_FOLDER)), {20, 20});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, KivFileDialogRequest::Folder);
    EXPECT_EQ(requests[0].initialFolder, dir.path());
    EXPECT_EQ(panel->CurrentFolder(), other);
    EXPECT_EQ(panel->FolderName(), "other");
    ASSERT_TRUE(WaitUntil([&] { return Strip()->IsScanDone(); }));
    EXPECT_EQ(Strip()->TileCount(), 0);
    panel->ResetFolder(2); // the folder watched on: no new scan, the empty text stays
    EXPECT_TRUE(Strip()->ShowsEmptyText());

    panel->SetFolder(dir.path());
    // The subfolder "other" lies in this folder as well but gets no tile, so the count is 1.
    ASSERT_TRUE(WaitUntil([&] { return Strip()->TileCount() == 1; }));
    // The folder before this one was "other": 0 goes back to it, and 1 then returns to dir.
    panel->ResetFolder(0);
    EXPECT_EQ(panel->CurrentFolder(), other);
    panel->ResetFolder(1);
    EXPECT_EQ(panel->CurrentFolder(), dir.path());
}

TEST_F(TemplateWndTest, LongNamesAreShortenedBeforeTheirExtension)
{
    // Measured with the font from the shared state, so that the result can be compared with the
    // tile's own name below.
    const QFontMetrics metrics(state.m_font12);
    const QString shortened = KivShortenTileName("a_rather_long_holiday_picture_name.jpg", 103, metrics);
    EXPECT_TRUE(shortened.endsWith(".jpg")) << shortened.toStdString();
    EXPECT_TRUE(shortened.contains("...")) << shortened.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shortened), 103);
    EXPECT_EQ(KivShortenTileName("short.jpg", 103, metrics), "short.jpg");
    // With no extension to keep, the dots end the name. Four in a row would mean that one too many
    // was added.
    const QString noDot = KivShortenTileName("averyveryverylongnamewithoutanydot", 103, metrics);
    EXPECT_TRUE(noDot.startsWith("averyvery") && noDot.endsWith("...") && noDot.size() <= 18 && !noDot.contains("....")) << noDot.toStdString();

    Picture("a_rather_long_holiday_picture_name.jpg");
    Open(dir.path());
    // grab paints the tile, so the name is read after a paint has taken place.
    Strip()->Tile(0)->grab();
    EXPECT_EQ(Strip()->Tile(0)->DisplayName(), shortened);
}

TEST_F(TemplateWndTest, ADraggedTileIsNamedByItsIdWhileItLives)
{
    Picture("a.jpg");
    Open(dir.path());
    CKivScheduleTemplateObject* tile = Strip()->Tile(0);
    QByteArray payload;
    bool framed = false;
    // Runs inside the press, the one moment when the frame is shown; the flag is saved here
    // because the frame is gone once MousePress returns.
    CKivDragSource::SetDragHook([&](const QMimeData& data) {
        payload = data.data(KIV_TILE_MIME_TYPE);
        framed = tile->IsDragFrameShown();
        EXPECT_EQ(CKivScheduleTemplateObject::FromDragData(&data), tile);
        return Qt::MoveAction;
    });
    MousePress(tile, {40, 30});
    EXPECT_TRUE(framed);
    EXPECT_FALSE(tile->IsDragFrameShown());

    QMimeData foreign;
    // The id belongs to a living tile but stands behind another prefix, so the id alone must not
    // be enough to find it.
    foreign.setData(KIV_TILE_MIME_TYPE, "1:" + QByteArray::number(tile->DragId()));
    EXPECT_EQ(CKivScheduleTemplateObject::FromDragData(&foreign), nullptr);
    QMimeData dead;
    // The payload is a copy of the bytes and outlives its tile. After WatchFolder the tile pointer
    // must not be followed any more.
    dead.setData(KIV_TILE_MIME_TYPE, payload);
    panel->Watcher().WatchFolder(dir.path(), true); // every tile made anew
    EXPECT_EQ(CKivScheduleTemplateObject::FromDragData(&dead), nullptr);
}

TEST_F(TemplateWndTest, TheFolderNameShowsAsATipAndCloseAsksTheOwnerToCollapse)
{
    Open(dir.path());
    MouseMove(panel.get(), {200, 15});
    ASSERT_TRUE(WaitUntil([&] { return !panel->ShownTip().isEmpty(); }, 2000));
    EXPECT_EQ(panel->ShownTip(), panel->FolderName());
    // Away from the folder name the tip has to clear again, also after a wait.
    MouseMove(panel.get(), {600, 100});
    ASSERT_TRUE(WaitUntil([&] { return panel->ShownTip().isEmpty(); }, 2000));

    panel->ShowFilterControls(true);
    // Passing true takes the filter away, so the flag works the opposite way to what the method's
    // name suggests.
    EXPECT_FALSE(KivFindControl(panel.get(), CKivTemplateWnd::IDC_FILTER_IMAGES)->property("visible").toBool());
    panel->ShowFilterControls(false);
    MouseClick(static_cast<QWidget*>(KivFindControl(panel.get(), CKivTemplateWnd::IDC_CLOSE)), {100, 10});
    // The panel does not collapse itself; it sends the owner one message for the click.
    EXPECT_EQ(owner.Count(WM_KIV_BROWSER_COLLAPSE), 1);
}
