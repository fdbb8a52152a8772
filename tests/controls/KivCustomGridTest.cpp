/*
 * Checks the custom grid in its two kinds, check boxes and radio buttons: clicks, Shift ranges,
 * select-all, scrolling, column dividers, hover and fonts. Make builds the grid in a spy owner,
 * which records two streams: the list's LVN_ITEMCHANGED notices, kept in notices, and the grid's
 * own check messages, read through Checks. Tests act through points computed from the row height
 * and column widths, then compare the check states with both streams.
 */
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include "ControlsTestSupport.h"
#include "KivTestEnv.h"
#include "controls/KivEditCtrl.h"
#include "platform/KivRegistry.h"
#include "controls/KivCustomGridControl.h"
#include "platform/KivNotify.h"
#include "platform/KivScroll.h"
#include "platform/KivWindow.h"

namespace {

// One LVN_ITEMCHANGED, copied out while the owner handles it because the message carries just a
// pointer to the structure.
struct Notice {
    int row;
    UINT oldState, newState;
};

// The publish screen's grid: (507, 214) to (953, 523), columns 44, 260, 142.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(1000, 600);
        owner.onMessage = [this](const SpyMessage& m) {
            // Other messages use lParam differently, so it is read as a structure for WM_NOTIFY
            // alone.
            if (m.msg == WM_NOTIFY) {
                const auto* nm = reinterpret_cast<const NMLISTVIEW*>(m.lParam);
                if (nm->hdr.code == LVN_ITEMCHANGED)
                    notices.push_back({nm->iItem, nm->uOldState, nm->uNewState});
            }
        };
    }

    // multi selects check boxes with a select-all box in the header; otherwise the grid is a radio
    // list with at most one check.
    CCustomGridControl& Make(bool multi, int rows)
    {
        grid = std::make_unique<CCustomGridControl>(multi, !multi);
        grid->Create(WS_CHILD | WS_VISIBLE, {507, 214, 953, 523}, &owner, multi ? 2000 : 2001);
        grid->InitGrid();
        // The widths add up to 44 + 260 + 142 = 446, the grid's own width of 953 - 507, so nothing
        // needs to scroll sideways at first.
        grid->AddColumn("", 44);
        grid->AddColumn("Signage TVs", 260);
        grid->AddColumn("Status", 142);
        grid->PrepareHeader();
        grid->m_pNotifyOwner = &owner;
        grid->m_bLockColumns = true;
        grid->m_header.m_bArrowCursorOnly = true;
        for (int i = 0; i < rows; ++i) {
            grid->InsertItem(i, "");
            grid->SetItemText(i, 1, QStringLiteral("Display %1").arg(i));
        }
        owner.show();
        // Inserting rows and showing the owner may have produced notices; a test should see its
        // own alone.
        notices.clear();
        return *grid;
    }

    // Rows are 50 high and x 150 falls in column 1. With top row 0, row 2 gives (150, 125). The
    // row must not lie above the top row.
    QPoint RowPoint(int row) const { return QPoint(150, (row - grid->GetTopRow()) * 50 + 25); }
    void Click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, RowPoint(row));
    }
    // What the window system delivers for a double click.
    void DoubleClick(int row)
    {
        QWidget* view = grid->viewport();
        MousePress(view, RowPoint(row));
        MouseRelease(view, RowPoint(row));
        MousePress(view, RowPoint(row));
        MouseDoubleClick(view, RowPoint(row));
        MouseRelease(view, RowPoint(row));
    }
    // x selects the header item: 20 is in the check column, 0 to 44, and 200 in column 1, 44 to
    // 304.
    void HeaderClick(int x) { QTest::mouseClick(&grid->m_header, Qt::LeftButton, {}, QPoint(x, 26)); }

    // (wParam, lParam) of the grid's check notices, in order.
    std::vector<std::pair<int, int>> Checks() const
    {
        // A row click in a check-box grid gives (new state, row), so (1, 5) means row 5 was
        // checked. Select-all gives (checked rows, rows), as in (3, 3) and (0, 3). A radio grid
        // gives (0, row) even when the row becomes checked.
        std::vector<std::pair<int, int>> found;
        for (const SpyMessage& m : owner.Of(WM_KIV_GRID_CHECK_CHANGED))
            found.emplace_back(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
        return found;
    }
    std::vector<bool> Checked() const
    {
        std::vector<bool> states;
        for (int i = 0; i < grid->GetItemCount(); ++i)
            states.push_back(grid->GetCheck(i));
        return states;
    }

    // The owner is declared before the grid, so it is still there when the grid is destroyed.
    SpyOwner owner;
    std::unique_ptr<CCustomGridControl> grid;
    std::vector<Notice> notices;
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(GridTest, ShiftChecksFromTheCurrentRow)
{
    Make(true, 7);
    // Checks row 3 from code, which sends no check notice and does not make the row current; the
    // range below starts at row 2.
    grid->SetCheck(3, true);
    Click(2);
    EXPECT_EQ(grid->GetCurrentRow(), 2);
    Click(5, Qt::ShiftModifier);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, true, true, true, true, false}));
    EXPECT_EQ(grid->GetKeptCheckedCount(), 4); // row 3 was already counted
    EXPECT_EQ(grid->GetAnchorRow(), 5);
    EXPECT_EQ(grid->GetCurrentRow(), 5);
    EXPECT_EQ(grid->GetItemState(5, LVIS_SELECTED), LVIS_SELECTED); // one selected row in the list
    EXPECT_EQ(grid->GetItemState(2, LVIS_SELECTED), 0u);
    // The Shift click changes several rows but sends one notice, for the row clicked.
    EXPECT_EQ(Checks(), (Pairs{{1, 2}, {1, 5}}));

    Click(4, Qt::ShiftModifier); // a checked row: the range from 5 to 4 is unchecked
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, true, true, false, false, false}));
    // Unchecking drops the anchor, while the checking click before it had set the anchor to its
    // row.
    EXPECT_EQ(grid->GetAnchorRow(), -1);
}

TEST_F(GridTest, ShiftWithoutCurrentRowChecksOneRow)
{
    // Nothing is current yet, so there is no start for a range and the clicked row stands alone.
    Make(true, 5);
    Click(3, Qt::ShiftModifier);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(GridTest, RadioKeepsAndMovesTheCheck)
{
    Make(false, 4);
    Click(1);
    // A second click on the checked radio row must leave it checked, yet it is still notified.
    Click(1);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false, false}));
    Click(3);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(grid->GetAnchorRow(), 3);
    EXPECT_EQ(Checks(), (Pairs{{0, 1}, {0, 1}, {0, 3}}));
    DoubleClick(2);
    EXPECT_EQ(grid->GetCheckedCount(), 1); // its first click moves the check; the double click flips nothing
    HeaderClick(20);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, true, false})); // no select-all box
}

TEST_F(GridTest, DoubleClickChecksAndUnchecks)
{
    Make(true, 3);
    // The first press and release check the row and the double-click event unchecks it again,
    // which gives two notices.
    DoubleClick(2);
    EXPECT_FALSE(grid->GetCheck(2));
    EXPECT_EQ(Checks(), (Pairs{{1, 2}, {0, 2}}));
}

TEST_F(GridTest, SelectAllBothWays)
{
    Make(true, 3);
    // Starts with one row of three checked: a partly checked grid is filled by the first header
    // click, and the second click clears it.
    grid->SetCheck(1, true);
    HeaderClick(20);
    EXPECT_EQ(Checked(), (std::vector<bool>{true, true, true}));
    // Image 1 is the header's checked box and image 0 the unchecked one; it has to follow the
    // rows.
    EXPECT_EQ(grid->m_header.GetItem(0).image, 1);
    EXPECT_EQ(grid->GetCurrentRow(), -1);
    HeaderClick(20);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(grid->m_header.GetItem(0).image, 0);
    EXPECT_EQ(Checks(), (Pairs{{3, 3}, {0, 3}}));
    HeaderClick(200); // another column: nothing
    EXPECT_EQ(grid->GetCheckedCount(), 0);
}

TEST_F(GridTest, SelectAllWithOneRowMakesItCurrent)
{
    Make(true, 1);
    HeaderClick(20);
    EXPECT_TRUE(grid->GetCheck(0));
    // With a single row, select-all makes it current, while with three rows the current row
    // becomes -1.
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    EXPECT_EQ(Checks(), (Pairs{{1, 1}}));
}

TEST_F(GridTest, EveryStateChangeIsNotified)
{
    Make(true, 3);
    Click(1);
    // The press selects and focuses the row; the click then checks it.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].row, 1);
    EXPECT_EQ(notices[0].newState & (LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    // The mask separates the check picture from the selection and focus bits. State image 1 is
    // unchecked and 2 is checked.
    EXPECT_EQ(notices[1].oldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(notices[1].newState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    notices.clear();
    Click(2);
    // Row 1 loses selection and focus, row 2 gains them, row 2 is checked.
    EXPECT_EQ(notices.size(), 3u);
    notices.clear();
    HeaderClick(20);
    // Row 2 is already checked, so setting it again must not send a notice with equal states.
    for (const Notice& n : notices)
        EXPECT_NE(n.oldState, n.newState);
    EXPECT_GE(notices.size(), 2u); // rows 0 and 1 checked (2 already was), selection moved
}

TEST_F(GridTest, ClickItemAndCounts)
{
    Make(false, 3);
    grid->ClickItem(0);
    EXPECT_TRUE(grid->GetCheck(0));
    EXPECT_EQ(grid->GetCheckedCount(), 1);
    EXPECT_FALSE(grid->AreAllChecked());
    grid->SetItemData(0, QByteArray("device"));
    // Row 1 was given no data and must return null, not an empty value.
    ASSERT_NE(grid->GetItemData(0), nullptr);
    EXPECT_EQ(grid->GetItemData(1), nullptr);
    // This removes the rows as well as their data, and the kept count of checked rows must drop to
    // 0 with them.
    grid->FreeItemData();
    EXPECT_EQ(grid->GetItemCount(), 0);
    EXPECT_EQ(grid->GetKeptCheckedCount(), 0);
    // No row is unchecked in an empty grid, but it must still not count as fully checked.
    EXPECT_FALSE(grid->AreAllChecked()); // empty
    EXPECT_EQ(grid->GetCheckedCount(), 0);
}

TEST(GridEmptyText, SplitAfterTheFirstDot)
{
    // In each case the first pair holds the input in its first string, and its second string is
    // not used. The second pair is the expected split: the dot stays with the first part, the
    // space after it goes to the second, and a text without a dot goes wholly into the second.
    const std::pair<QString, QString> cases[][2] = {
        {{"No displays found. Check your network status.", ""}, {"No displays found.", " Check your network status."}},
        {{"No dot here", ""}, {"", "No dot here"}},
        {{"One.", ""}, {"One.", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KivSplitEmptyText(c[0].first), c[1]);
}

TEST_F(GridTest, CheckColumnAndHeaderItemZeroStayWhenScrolled)
{
    Make(true, 8);
    // Unlocked and widened, the columns take 44 + 700 + 142 = 886, more than the grid's 446, so
    // there is room to scroll. The 8 rows take 400, more than its height of 309.
    grid->m_bLockColumns = false;
    grid->SetColumnWidth(1, 700);
    const int top = grid->GetTopRow();
    // One line to the right is 150 pixels, which puts column 1 at 44 - 150 = -106. Column 0 and
    // its header item must stay at 0 so the check boxes remain in view.
    grid->OnMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    EXPECT_EQ(grid->GetDrawnColumnLeft(0), 0);
    EXPECT_EQ(grid->m_header.GetDrawnItemRect(0).x(), 0);
    EXPECT_EQ(grid->GetDrawnColumnLeft(1), 44 - 150);
    EXPECT_EQ(grid->m_header.GetDrawnItemRect(1).x(), 44 - 150);
    EXPECT_EQ(grid->GetTopRow(), top); // no vertical movement
    grid->OnMessage(WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), 0);
    EXPECT_EQ(grid->GetDrawnColumnLeft(1), 44);

    grid->OnMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2), 0);
    EXPECT_EQ(grid->GetTopRow(), 2); // the row the thumb shows
    // y 10 is in the first visible row, so hit testing has to add the top row.
    EXPECT_EQ(grid->HitTestRow(QPoint(100, 10)), 2);
}

TEST_F(GridTest, KeysMoveNothing)
{
    Make(true, 8);
    Click(1);
    notices.clear();
    const int top = grid->GetTopRow();
    // Keys that would normally move or toggle a list row. They go to both the grid and its
    // viewport, since either could receive them.
    for (const int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Home}) {
        QTest::keyClick(grid.get(), static_cast<Qt::Key>(key));
        QTest::keyClick(grid->viewport(), static_cast<Qt::Key>(key));
    }
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(grid->GetTopRow(), top);
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    EXPECT_EQ(grid->GetCheckedCount(), 1);
}

TEST_F(GridTest, DividersLockedOrRefused)
{
    Make(true, 2);
    // The right edge of column 1 at x 304, where its divider is grabbed.
    const int divider1 = 44 + 260;
    // A full drag on the header at half height; the release has to end the tracking.
    auto drag = [this](int from, int to) {
        QTest::mousePress(&grid->m_header, Qt::LeftButton, {}, QPoint(from, 26));
        QTest::mouseMove(&grid->m_header, QPoint(to, 26));
        QTest::mouseRelease(&grid->m_header, Qt::LeftButton, {}, QPoint(to, 26));
    };
    drag(divider1, divider1 + 40);
    EXPECT_EQ(grid->GetColumnWidth(1), 260); // locked
    EXPECT_FALSE(grid->IsTracking());

    // Locking is now off, so what still refuses to move is the check column's own rule.
    grid->m_bLockColumns = false;
    drag(44, 80);
    EXPECT_EQ(grid->GetColumnWidth(0), 44); // the check column's divider never moves
    drag(divider1, divider1 + 40);
    // 260 plus the 40 dragged.
    EXPECT_EQ(grid->GetColumnWidth(1), 300);
    EXPECT_FALSE(grid->IsTracking());
    // Column 1 now ends at 344. Press, release, double click and release there is what a header
    // normally takes as a request to fit the column to its text.
    MousePress(&grid->m_header, QPoint(44 + 300, 26));
    MouseRelease(&grid->m_header, QPoint(44 + 300, 26));
    MouseDoubleClick(&grid->m_header, QPoint(44 + 300, 26));
    MouseRelease(&grid->m_header, QPoint(44 + 300, 26));
    EXPECT_EQ(grid->GetColumnWidth(1), 300); // no auto-size
    ASSERT_EQ(grid->m_header.GetToolRects().size(), 3u);
    EXPECT_EQ(grid->m_header.GetToolRects()[2].x(), 44 + 300); // tooltips follow the widths
}

TEST_F(GridTest, HeaderCursorOverDividers)
{
    Make(true, 1);
    struct Case {
        bool arrowOnly;
        int x;
        Qt::CursorShape shape;
    };
    // x 304 and 446 are the right edges of columns 1 and 2; 20 and 200 lie inside a column.
    const Case cases[] = {
        {true, 304, Qt::ArrowCursor},   {true, 446, Qt::ArrowCursor},
        {false, 304, Qt::SplitHCursor}, {false, 446, Qt::SplitHCursor},
        {false, 44, Qt::ArrowCursor},   // the check column's divider
        {false, 20, Qt::ArrowCursor},   {false, 200, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        grid->m_header.m_bArrowCursorOnly = c.arrowOnly;
        MouseMove(&grid->m_header, QPoint(c.x, 26));
        EXPECT_EQ(grid->m_header.cursor().shape(), c.shape) << c.arrowOnly << " " << c.x;
    }
}

TEST_F(GridTest, HeaderTooltipsShowTheCaptions)
{
    Make(true, 1);
    QWidget* header = &grid->m_header;
    // x 100 lies in column 1 and x 400 in column 2, which runs from 304 to 446.
    for (const auto& [x, caption] : {std::pair{100, "Signage TVs"}, std::pair{400, "Status"}}) {
        QHelpEvent help(QEvent::ToolTip, QPoint(x, 26), header->mapToGlobal(QPoint(x, 26)));
        QApplication::sendEvent(header, &help);
        EXPECT_EQ(QToolTip::text(), caption);
    }
    // The tooltip is shared by the whole application, so it is hidden before other tests run.
    QToolTip::hideText();
}

TEST_F(GridTest, HoverFollowsTheMouse)
{
    Make(true, 3);
    MouseMove(grid->viewport(), RowPoint(2));
    EXPECT_EQ(grid->GetHoverRow(), 2);
    // Three rows end at y 150, so y 290 is in the empty area.
    MouseMove(grid->viewport(), QPoint(150, 290));
    EXPECT_EQ(grid->GetHoverRow(), -1); // below the rows
    MouseMove(grid->viewport(), RowPoint(0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid->viewport(), &leave);
    EXPECT_EQ(grid->GetHoverRow(), -1);
}

// Thai, Ukrainian and any other language (Locale low word) choose the faces and the Thai size.
TEST(ControlFonts, ByLanguage)
{
    struct Case {
        DWORD locale;
        QString face;
        int rowPixels;
    };
    // The row font alone changes size, 14 for Thai and 12 otherwise; the header and the edit box
    // stay at 14 for the three languages.
    for (const Case& c : {Case{30, "Tahoma", 14}, Case{34, "Arial", 12}, Case{9, "Malgun Gothic", 12}}) {
        SCOPED_TRACE(c.locale);
        KivTestEnv::ResetHome();
        // Written before the controls are built, because the test expects them to have the right
        // fonts without a later refresh.
        ASSERT_TRUE(KivRegistry::WriteDword(KivHive::ClassesRoot, kSettingsKey, "Locale", c.locale));
        CCustomGridControl grid(true, false);
        grid.PrepareHeader();
        EXPECT_EQ(grid.m_fontNormal.family(), c.face);
        EXPECT_EQ(grid.m_fontNormal.pixelSize(), c.rowPixels);
        EXPECT_EQ(grid.m_fontBold.weight(), QFont::Bold);
        EXPECT_EQ(grid.m_header.m_font.family(), c.face);
        EXPECT_EQ(grid.m_header.m_font.pixelSize(), 14);
        CKivEditCtrl edit;
        EXPECT_EQ(edit.m_font.family(), c.face);
        EXPECT_EQ(edit.m_font.pixelSize(), 14);
    }
    // Removes the value so that later tests do not start with the last language.
    KivRegistry::DeleteValue(KivHive::ClassesRoot, kSettingsKey, "Locale");
}

} // namespace
