/*
 * Tests a split button whose main part issues one command and whose arrow opens a list of others.
 * Clicks are simulated by sending the control the WM_COMMAND its child buttons would send, and
 * list choices by a key in the list. The control then posts a command to its owner, so RunPosted
 * has to run before Commands() is read.
 */
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "controls/KivDropDownListBox.h"
#include "controls/KivSaveButtonControl.h"
#include "core/KivLanguage.h"
#include "platform/KivWindow.h"

namespace {

class SplitButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(400, 300);
        // The rectangle is 130 by 41, which the buttons later share as 99 + 31 pixels in width.
        save.Create(RECT{10, 10, 140, 51}, &owner, 9400);
        owner.show();
        RunPosted();
    }
    // Returns the posted ids in order of arrival. They must carry a zero lParam, unlike a child's
    // own click, which carries its handle.
    std::vector<WPARAM> Commands() const
    {
        std::vector<WPARAM> ids;
        for (const SpyMessage& m : owner.Of(WM_COMMAND)) {
            EXPECT_EQ(m.lParam, 0);
            ids.push_back(m.wParam);
        }
        return ids;
    }
    void PressMain()
    {
        SendMessage(&save, WM_COMMAND, MAKEWPARAM(CKivSaveButtonControl::kMainButtonId, BN_CLICKED),
                    KivHandle(&save.GetMainButton()));
        RunPosted();
    }
    void EnterInList()
    {
        // The key release alone is enough: the list makes its choice on release, not on press.
        Key(save.GetMenuList().GetList(), Qt::Key_Return, false);
        RunPosted();
    }

    SpyOwner owner;
    CKivSaveButtonControl save;
};

} // namespace

TEST_F(SplitButtonTest, ButtonsAndCaption)
{
    EXPECT_EQ(save.GetMainButton().geometry(), QRect(0, 0, 99, 41));
    EXPECT_EQ(save.GetArrowButton().geometry(), QRect(99, 0, 31, 41));
    EXPECT_EQ(save.GetMainButton().GetWindowText(), GetLangString(4152));
    EXPECT_EQ(KivControlId(&save.GetMainButton()), CKivSaveButtonControl::kMainButtonId);
}

TEST_F(SplitButtonTest, ListOpensBelowWhenItFitsElseAbove)
{
    save.AddMenuItem(QStringLiteral("Save"), 1001);
    save.AddMenuItem(QStringLiteral("Save As"), 1002);
    const QPoint corner = save.mapToGlobal(QPoint(0, 0));
    const int h = save.GetMenuList().height();
    // The work area starts 300 above the control, so it extends 41 + h + 1 pixels below the
    // control's top. That is the least that counts as room. The second area is one pixel shorter
    // and sends the list above, although the list overlaps the control by 5 and would need only 36
    // + h.
    save.SetWorkArea([&] { return QRect(corner.x() - 100, corner.y() - 300, 800, 41 + h + 301); });
    save.ShowMenu(true);
    EXPECT_TRUE(save.GetMenuList().isVisible());
    EXPECT_EQ(save.GetMenuList().pos(), corner + QPoint(5, 41 - 5));
    EXPECT_EQ(save.GetMenuList().GetList()->GetCurSel(), 0);
    save.ShowMenu(false);
    EXPECT_FALSE(save.GetMenuList().isVisible());

    save.SetWorkArea([&] { return QRect(corner.x() - 100, corner.y() - 300, 800, 41 + h + 300); });
    // Moves off the first row so that the next opening has something to reset.
    save.GetMenuList().GetList()->SetCurSel(1);
    save.ShowMenu(true);
    EXPECT_EQ(save.GetMenuList().pos(), corner - QPoint(0, h)) << "its bottom meets the control's top";
    EXPECT_EQ(save.GetMenuList().GetList()->GetCurSel(), 0) << "always opens on the first row";
}

TEST_F(SplitButtonTest, ArrowOpensAndRowsPostTheirCommands)
{
    save.AddMenuItem(QStringLiteral("Save"), 1001);
    save.AddMenuItem(QStringLiteral("Save As"), 1002);
    // The arrow click is accepted with a zero lParam, so the control recognises it by id and code
    // and needs no handle.
    SendMessage(&save, WM_COMMAND, MAKEWPARAM(CKivSaveButtonControl::kArrowButtonId, BN_CLICKED), 0);
    ASSERT_TRUE(save.GetMenuList().isVisible());
    save.GetMenuList().GetList()->SetCurSel(1);
    EnterInList();
    EXPECT_FALSE(save.GetMenuList().isVisible());
    // The main button issues its caption's command whatever row came before.
    PressMain();
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{1002, 1001}));
}

TEST_F(SplitButtonTest, SecondRowWithTheSameTextReplacesTheCommand)
{
    // Commands are looked up by row text, so the later id 1005 wins for both rows and for the main
    // button, whose caption is the same text.
    save.AddMenuItem(QStringLiteral("Save"), 1001);
    save.AddMenuItem(QStringLiteral("Save"), 1005);
    PressMain();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{1005});
}

// With no rows at all nothing goes out, not even command 0, which a list that has rows does post
// for an unknown choice.
TEST_F(SplitButtonTest, WithoutRowsNothingIsPosted)
{
    PressMain();
    save.ShowMenu(true);
    EnterInList();
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SplitButtonTest, UnknownOrNoRowPostsCommandZero)
{
    save.AddMenuItem(QStringLiteral("Save"), 1001);
    // Added straight to the list, past AddMenuItem, so the row has a text but no command behind
    // it.
    save.GetMenuList().GetList()->AddString(QStringLiteral("Not a command"));
    save.ShowMenu(true);
    save.GetMenuList().GetList()->SetCurSel(1);
    EnterInList();
    // Enter closed the list, so it is opened again. The selection is cleared after that, because
    // opening selects the first row.
    save.ShowMenu(true);
    save.GetMenuList().GetList()->SetCurSel(-1);
    EnterInList();
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{0, 0}));
}

TEST_F(SplitButtonTest, CloseHidesTheList)
{
    save.AddMenuItem(QStringLiteral("Save"), 1001);
    save.ShowMenu(true);
    Key(save.GetMenuList().GetList(), Qt::Key_Escape, false);
    RunPosted();
    EXPECT_FALSE(save.GetMenuList().isVisible());
    EXPECT_TRUE(Commands().empty());
}

TEST(SplitButtons, TooltipsByKind)
{
    QWidget owner;
    CKivSaveButtonControl save;
    save.Create(RECT{0, 0, 130, 41}, &owner, 1);
    EXPECT_EQ(save.GetMainButton().toolTip(), GetLangString(4094));
    EXPECT_EQ(save.GetArrowButton().toolTip(), GetLangString(4094));
    // Switching the kind must also renew the tip of a button that already exists.
    save.SetTemplateTips(false);
    EXPECT_EQ(save.GetMainButton().toolTip(), GetLangString(4153));
    CKivOpenButtonControl open;
    open.Create(RECT{0, 50, 130, 91}, &owner, 2);
    EXPECT_EQ(open.GetMainButton().GetWindowText(), GetLangString(4115));
    EXPECT_EQ(open.GetArrowButton().toolTip(), GetLangString(4280));
}
