/*
 * Exercises a popup list through the messages it posts to its owner. Input goes to the list, its
 * viewport or the surrounding frame; the window answers with either a chosen message or a close
 * message, which RunPosted delivers to the spy owner for counting. Row hit testing, width fitting
 * and per-row fonts are checked directly on the same ten-row list built by the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include "ControlsTestSupport.h"
#include "controls/KivCustomScrollBarContainer.h"
#include "controls/KivDropDownListBox.h"
#include "controls/KivListBox.h"

namespace {

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(400, 400);
        owner.show();
        window.Create(QRect(100, 100, 200, 120), &owner);
        window.SetOwner(&owner);
        for (int i = 0; i < 10; ++i)
            list()->AddString(QStringLiteral("Row %1").arg(i));
        window.show();
        RunPosted();
        // Creating and showing the window may already have produced messages; dropping them lets
        // each test count only its own.
        owner.messages.clear();
    }
    CKivDropDownListBox* list() { return window.GetList(); }
    // Mouse events go to the viewport, the child that displays the rows, so their points use the
    // same coordinates as HoverRow.
    QWidget* rows() { return list()->viewport(); }

    SpyOwner owner;
    CKivListBox window;
};

} // namespace

TEST_F(ListBoxTest, ListSitsInsideTheFrameWithTheSkinnedBar)
{
    EXPECT_EQ(window.height(), 121) << "one pixel taller than asked";
    // The frame leaves 7 pixels on each side: 200 - 14 = 186 wide and 121 - 14 = 107 high.
    EXPECT_EQ(window.GetScrollContainer()->geometry(), QRect(7, 7, 186, 107));
    EXPECT_EQ(list()->parentWidget(), window.GetScrollContainer());
    EXPECT_EQ(list()->GetCount(), 10);
    EXPECT_FALSE(window.GetScrollContainer()->VertBar().isHidden()) << "ten rows do not fit";
}

TEST_F(ListBoxTest, EachRoadEndsWithItsOutcome)
{
    struct Road {
        const char* name;
        std::function<void()> act;
        UINT outcome;
    };
    const Road roads[] = {
        {"click on a row",
         [&] {
             // The move comes first because hovering selects the row and the click then takes the
             // current selection. At y 40 this is row 1.
             MouseMove(rows(), QPoint(20, 40));
             MousePress(rows(), QPoint(20, 40));
         },
         WM_KIV_LIST_ITEM_CHOSEN},
        {"Enter released", [&] { Key(list(), Qt::Key_Return, true), Key(list(), Qt::Key_Return, false); },
         WM_KIV_LIST_ITEM_CHOSEN},
        {"Esc released in the list", [&] { Key(list(), Qt::Key_Escape, true), Key(list(), Qt::Key_Escape, false); },
         WM_KIV_LIST_CLOSE},
        {"Esc released in the window", [&] { Key(&window, Qt::Key_Escape, false); }, WM_KIV_LIST_CLOSE},
        {"right click on a row", [&] { MousePress(rows(), QPoint(20, 40), Qt::RightButton); }, WM_KIV_LIST_CLOSE},
        {"right click on the frame", [&] { MousePress(&window, QPoint(2, 2), Qt::RightButton); }, WM_KIV_LIST_CLOSE},
        {"click on the frame", [&] { MousePress(&window, QPoint(2, 60)); }, WM_KIV_LIST_CLOSE},
        {"click outside", [&] { MousePress(&window, QPoint(-30, 300)); }, WM_KIV_LIST_CLOSE},
        {"Alt", [&] { Key(list(), Qt::Key_Alt, true); }, WM_KIV_LIST_CLOSE},
        {"Windows key", [&] { Key(list(), Qt::Key_Meta, true); }, WM_KIV_LIST_CLOSE},
        {"focus lost",
         [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
             QApplication::sendEvent(list(), &out);
         },
         WM_KIV_LIST_CLOSE},
        {"click with no row selected",
         [&] {
             // y 3 is above the first hover border at 6, so the move leaves no row selected and
             // the click closes the list instead of choosing.
             MouseMove(rows(), QPoint(20, 3));
             MousePress(rows(), QPoint(20, 3));
         },
         WM_KIV_LIST_CLOSE},
    };
    for (const Road& road : roads) {
        // Each road starts with row 1 selected, since an earlier one may have moved or cleared the
        // selection.
        list()->SetCurSel(1);
        owner.messages.clear();
        road.act();
        RunPosted();
        const UINT other = road.outcome == WM_KIV_LIST_CLOSE ? WM_KIV_LIST_ITEM_CHOSEN : WM_KIV_LIST_CLOSE;
        // A road may post its outcome more than once, for example by key and by focus change, so
        // the count is a lower bound; the opposite outcome must not appear at all.
        EXPECT_GE(owner.Count(road.outcome), 1) << road.name;
        EXPECT_EQ(owner.Count(other), 0) << road.name;
    }
}

TEST_F(ListBoxTest, ClickChoosesTheHoveredRowAndKeysMoveIt)
{
    // Rows are 28 pixels high and the hover borders start at 6, so y 70 gives (70 - 6) / 28, row
    // 2.
    MouseMove(rows(), QPoint(20, 70));
    EXPECT_EQ(list()->GetCurSel(), 2);
    MousePress(rows(), QPoint(20, 70));
    EXPECT_EQ(list()->GetCurSel(), 2) << "the click keeps the hovered row";
    Key(list(), Qt::Key_Down, true);
    EXPECT_EQ(list()->GetCurSel(), 3);
    Key(list(), Qt::Key_Right, true);
    EXPECT_EQ(list()->GetCurSel(), 3) << "left and right are swallowed";
}

TEST_F(ListBoxTest, HoverRowTrailsTheRowBordersBySixPixels)
{
    // The pairs sit on both sides of each border: 33 is still row 0 and 34 is row 1. Above y 6 an
    // unscrolled list has no row and yields -1.
    const std::pair<int, int> unscrolled[] = {{0, -1}, {5, -1}, {6, 0}, {33, 0}, {34, 1}, {61, 1}, {62, 2}};
    for (const auto& [y, row] : unscrolled)
        EXPECT_EQ(list()->HoverRow(QPoint(10, y)), row) << y;
    // The scroll value counts rows, not pixels. With row 3 on top, y 0 belongs to row 2, which is
    // mostly scrolled out, and y 40 to row 3 + 1 = 4.
    list()->verticalScrollBar()->setValue(3);
    EXPECT_EQ(list()->GetTopIndex(), 3);
    EXPECT_EQ(list()->HoverRow(QPoint(10, 0)), 2);
    EXPECT_EQ(list()->HoverRow(QPoint(10, 6)), 3);
    MouseMove(rows(), QPoint(10, 40));
    EXPECT_EQ(list()->GetCurSel(), 4);
}

TEST_F(ListBoxTest, LongTextWidensTheWindowAndEmptyTextRestoresIt)
{
    ASSERT_EQ(window.GetBaseWidth(), 200);
    window.AddStringFitWidth(QStringLiteral("Short"));
    EXPECT_EQ(window.width(), 200);
    const QString longText(80, QLatin1Char('W'));
    window.AddStringFitWidth(longText);
    const QFontMetrics metrics(list()->GetListFont());
    // The fitted width is the text's advance plus one average character and 13 fixed pixels. It is
    // measured with the list's own font, so the check holds whatever font the machine supplies.
    EXPECT_EQ(window.width(), metrics.horizontalAdvance(longText) + metrics.averageCharWidth() + 8 + 5);
    window.AddStringFitWidth(QStringLiteral("Short"));
    EXPECT_GT(window.width(), 200) << "never narrowed by a shorter text";
    // An empty text serves as the reset: it brings back the base width of 200, which a shorter
    // text does not.
    window.AddStringFitWidth(QString());
    EXPECT_EQ(window.width(), 200);
}

TEST_F(ListBoxTest, FontRowsUseTheirOwnFaceOthersTheListFont)
{
    // Fonts are matched to rows by the order in which they are added, so the first one applies to
    // row 0 although ten rows already exist.
    list()->AddItemFont(QStringLiteral("Liberation Serif"));
    EXPECT_EQ(list()->RowFont(0).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(list()->RowFont(0).pixelSize(), 16);
    EXPECT_EQ(list()->RowFont(1), list()->GetListFont());
    list()->ResetContent();
    list()->AddString(QStringLiteral("again"));
    EXPECT_EQ(list()->RowFont(0), list()->GetListFont()) << "a reset list forgets the fonts";
}

TEST_F(ListBoxTest, NothingIsPostedWithoutAnOwner)
{
    // Clearing the owner silences both a click outside and Esc, even though the window was created
    // with the same widget.
    window.SetOwner(nullptr);
    MousePress(&window, QPoint(-30, 300));
    Key(&window, Qt::Key_Escape, false);
    RunPosted();
    EXPECT_TRUE(owner.messages.empty());
}
