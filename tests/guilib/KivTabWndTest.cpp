/*
 * Drives a tab strip with synthetic pointer events and checks its geometry, selection, hover,
 * delete buttons and tooltips. The fixture creates the strip under a spy owner window, which
 * records what the strip posts. Posted messages wait in the queue, so a test calls RunPosted,
 * directly or through ClickTab, before it reads them.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QToolTip>
#include "GuiTestWindows.h"
#include "guilib/KivSkinButton.h"
#include "guilib/KivTabWnd.h"
#include "platform/KivWindow.h"

using namespace GuiTest;

namespace {

// Together with the gap this gives a pitch of 146, so tab 2 spans 292 to 432.
constexpr int kWidth = 140;
constexpr int kGap = 6;

class TabStrip : public ::testing::Test {
protected:
    // A strip of count tabs at (4, 91), image mode or text mode.
    void Make(int count, bool imageMode)
    {
        strip = imageMode ? std::make_unique<CKivTabWnd>(322, 341, 340, 1908, 1909, 1917)
                          : std::make_unique<CKivTabWnd>();
        strip->InitTabControl(QPoint(0, 0), kWidth, kGap, 1880, 1880, 1880, 1882, 1882, 1882, 1881, 1881, 1881);
        strip->SetNotifyHandle(&owner, WM_KIV_TAB_SELCHANGE);
        // The rectangle is empty because the strip takes its size from its tabs; only the corner
        // (4, 91) counts.
        strip->Create(WS_CHILD | WS_VISIBLE, RECT{4, 91, 4, 91}, &owner, 7022);
        for (int i = 0; i < count; ++i)
            strip->AddTabElement(QString("Daily Schedule %1").arg(i + 1));
        // Selecting in code posts nothing, so a test starts with no selection message recorded.
        strip->SetSelectedIndex(0);
        owner.show();
    }
    // The tab must exist, as the result of GetTabRect is not checked here. Tab 1 spans 146 to 286
    // and 0 to 33, which gives (216, 16).
    QPoint Centre(int tab) const
    {
        RECT r;
        strip->GetTabRect(tab, r);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void ClickTab(int tab)
    {
        Move(strip.get(), Centre(tab));
        Click(strip.get(), Centre(tab));
        RunPosted();
    }
    // Pairs are (new index, old index), oldest first. They add up over the whole test, since
    // nothing here clears the owner's messages.
    std::vector<std::pair<WPARAM, LPARAM>> Selections() const
    {
        std::vector<std::pair<WPARAM, LPARAM>> found;
        for (const Message& m : owner.Of(WM_KIV_TAB_SELCHANGE))
            found.emplace_back(m.wParam, m.lParam);
        return found;
    }

    // Declared before the strip so that it is destroyed after it; the strip is created as its
    // child.
    SpyOwner owner;
    std::unique_ptr<CKivTabWnd> strip;
};

using Posted = std::vector<std::pair<WPARAM, LPARAM>>;

} // namespace

TEST_F(TabStrip, TabsLineUpAndSizeTheWindow)
{
    Make(3, false);
    RECT r;
    ASSERT_TRUE(strip->GetTabRect(2, r));
    EXPECT_EQ(r, (RECT{2 * (kWidth + kGap), 0, 2 * (kWidth + kGap) + kWidth, 33}));
    // Index 3 is one past the end. The failed call must leave r alone, because the size check
    // below still reads tab 2's right edge, 432.
    EXPECT_FALSE(strip->GetTabRect(3, r));
    EXPECT_EQ(strip->size(), QSize(r.right, 33));
    EXPECT_EQ(strip->pos(), QPoint(4, 91));
}

TEST_F(TabStrip, ClickSelectsAndPostsNewAndOld)
{
    Make(3, false);
    ClickTab(2);
    EXPECT_EQ(strip->GetSelectedIndex(), 2);
    ClickTab(2); // already selected
    // Disabling the tab keeps the third click from selecting or posting, so three clicks yield the
    // single pair {2, 0}.
    strip->DisableTab({1});
    ClickTab(1);
    EXPECT_EQ(Selections(), (Posted{{2, 0}}));
    EXPECT_EQ(strip->GetSelectedIndex(), 2);
    EXPECT_EQ(strip->GetHoverIndex(), -1);
}

TEST_F(TabStrip, HoverNeedsTheTabAndLeavesWithThePointer)
{
    Make(3, false);
    Move(strip.get(), Centre(1));
    EXPECT_EQ(strip->GetHoverIndex(), 1);
    Move(strip.get(), Centre(2)); // clears the first hover on this move ...
    EXPECT_EQ(strip->GetHoverIndex(), -1);
    Move(strip.get(), Centre(2)); // ... and takes the next one on the next
    EXPECT_EQ(strip->GetHoverIndex(), 2);
    Leave(strip.get());
    EXPECT_EQ(strip->GetHoverIndex(), -1);
    Move(strip.get(), Centre(0)); // the selected tab is never hovered
    EXPECT_EQ(strip->GetHoverIndex(), -1);
}

TEST_F(TabStrip, SelectingInCodePostsOnlyThroughModifyTabSelect)
{
    Make(3, false);
    strip->SetSelectedIndex(2);
    RunPosted();
    EXPECT_TRUE(Selections().empty());
    strip->SetSelectedIndex(0);
    // Posts the pair it is given without moving the selection, which is why index 0 is still
    // selected at the end.
    strip->ModifyTabSelect(1, 0);
    RunPosted();
    EXPECT_EQ(Selections(), (Posted{{1, 0}}));
    EXPECT_EQ(strip->GetSelectedIndex(), 0);
}

TEST_F(TabStrip, DeleteRemovesTheLastTabUntilNoneIsLeft)
{
    Make(4, true);
    strip->ModifyTabElement("First", 0);
    strip->DelTabElement(0);
    EXPECT_EQ(strip->GetTabCount(), 3);
    RECT last = strip->GetLastTabRect();
    EXPECT_EQ(last.left, 2 * (kWidth + kGap));
    EXPECT_EQ(strip->width(), last.right);
    // Three tabs remain, so the fourth call runs on an empty strip and must be harmless.
    for (int i = 0; i < 4; ++i)
        strip->DelTabElement(0);
    EXPECT_EQ(strip->GetTabCount(), 0);
    EXPECT_EQ(strip->size(), QSize(0, 0));
}

// The rows pin down the rule: the tab must be selected, there must be at least three tabs, and it
// must not be the last one. A strip of seven is the exception, where the last tab, index 6, shows
// the button too.
TEST(TabStripRule, DeleteButtonVisibility)
{
    struct Case {
        int index, selected, count;
        bool shown;
    };
    const Case cases[] = {
        {1, 1, 4, true},  {0, 1, 4, false}, {0, 0, 2, false}, {1, 1, 2, false},
        {3, 3, 4, false}, {6, 6, 7, true},  {0, 0, 3, true},  {0, -1, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKivTabWnd::DeleteButtonShown(c.index, c.selected, c.count), c.shown) << &c - cases;
}

TEST_F(TabStrip, SelectedTabsDeleteButtonPostsTheDeleteMessage)
{
    Make(4, true);
    ClickTab(1);
    std::vector<CKivSkinButton*> buttons;
    // The control id picks out the delete buttons, and the cast relies on it.
    for (QObject* child : strip->children()) {
        if (KivControlId(child) == static_cast<int>(CKivTabWnd::kDeleteButtonId))
            buttons.push_back(static_cast<CKivSkinButton*>(child));
    }
    ASSERT_EQ(buttons.size(), 4u);
    // The button sits at (115, 10) inside its tab, so for tab 1 its left edge is 146 + 115 = 261.
    EXPECT_EQ(buttons[1]->geometry(), QRect(kWidth + kGap + 115, 10, 15, 15));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(buttons[i]->isVisibleTo(strip.get()), i == 1) << i;
    Click(buttons[1], QPoint(7, 7));
    RunPosted();
    ASSERT_EQ(owner.Of(WM_KIV_TAB_DELETE).size(), 1u);
    // Tab 1 is selected, yet wParam is 0: the message does not carry the tab's index.
    EXPECT_EQ(owner.Of(WM_KIV_TAB_DELETE)[0].wParam, 0u);
}

TEST_F(TabStrip, TooltipForWideTitlesAndTheAddTab)
{
    Make(3, true);
    strip->EnabletoolTip("Add daily schedule");
    strip->ModifyTabElement("Short", 0);
    strip->ModifyTabElement("A very long daily schedule title here", 1);
    EXPECT_TRUE(strip->ToolTipAt(Centre(0)).isEmpty());
    EXPECT_EQ(strip->ToolTipAt(Centre(1)), "A very long daily schedule title here");
    // The last tab shows the text given to EnabletoolTip instead of its own title.
    EXPECT_EQ(strip->ToolTipAt(Centre(2)), "Add daily schedule");
    EXPECT_TRUE(strip->ToolTipAt(QPoint(-5, -5)).isEmpty());

    Move(strip.get(), Centre(2));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), "Add daily schedule");
    Leave(strip.get());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}
