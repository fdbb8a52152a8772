/*
 * Checks buttons that are not widgets: an agent takes the mouse events, finds the button at the
 * point, changes its state bits and has its command id posted to the owner. The fixture supplies a
 * 40 x 30 picture, an owner that records messages and the agent. Tests add buttons, feed the agent
 * events in client coordinates, then compare states, looks and recorded commands. Posted commands
 * show up only after RunPosted, which ClickAt calls.
 */
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include "GuiTestImages.h"
#include "GuiTestWindows.h"
#include "guilib/KivVirtualWindow.h"

using namespace GuiTest;
using V = CKivVirtualWindow;

namespace {

class Windowless : public ::testing::Test {
protected:
    void SetUp() override
    {
        normal = WriteImage("normal.png", Canvas(40, 30));
        owner.show();
    }
    // A 40 x 30 button at (x, 10).
    V* Button(int x, int cmdId, int type = V::TypePush, int state = 0, int group = 0)
    {
        // The 1 x 1 rectangle sets only the position, as the size comes from the picture. Buttons
        // 40 apart therefore touch without a gap.
        auto* button = new V(&owner, normal, normal, normal, RECT{x, 10, x + 1, 11}, cmdId, type, state, group,
                             QString());
        agent.Add(button);
        return button;
    }
    // Sends no mouse move, so a press works without a hover first. Separate points let a test
    // release outside the button.
    void ClickAt(QPoint down, QPoint up)
    {
        agent.OnLButtonDown(0, down);
        agent.OnLButtonUp(0, up);
        RunPosted();
    }
    std::vector<WPARAM> Commands() const
    {
        std::vector<WPARAM> ids;
        for (const Message& m : owner.Of(WM_COMMAND))
            ids.push_back(m.wParam);
        return ids;
    }

    QString normal;
    SpyOwner owner;
    // Declared last, so it is destroyed first, while the owner its buttons point to still exists.
    VWAgentEx agent;
};

} // namespace

TEST_F(Windowless, SizeComesFromTheNormalPicture)
{
    // The picture overrides the 290 x 190 rectangle: 10 + 40 = 50 and 10 + 30 = 40.
    V rectForm(&owner, normal, QString(), QString(), RECT{10, 10, 300, 200}, 1, V::TypePush, 0);
    EXPECT_EQ(rectForm.GetRect(), (RECT{10, 10, 50, 40}));
    V positionForm(&owner, normal, QString(), QString(), 10, 10, 99, 1, V::TypePush, 0);
    EXPECT_EQ(positionForm.GetRect(), (RECT{10, 10, 50, 40}));
    // With no picture to measure, the width is 0 and the height is the 99 passed in, so the bottom
    // is 10 + 99 = 109.
    V missing(&owner, QString("no-such.png"), QString(), QString(), 10, 10, 99, 1, V::TypePush, 0);
    EXPECT_EQ(missing.GetRect(), (RECT{10, 10, 10, 109}));
    const QString parts[9] = {normal, normal, normal};
    // The form with nine parts keeps its rectangle, here 200 x 40, because the parts can be
    // stretched to fit. Its last argument, 7, is not the group id, which stays 0.
    V threePart(&owner, parts, RECT{5, 5, 205, 45}, 1, V::TypePush, 0, 7);
    EXPECT_EQ(threePart.GetRect(), (RECT{5, 5, 205, 45}));
    EXPECT_EQ(threePart.GetGroupID(), 0);
    // A radio button created with the pressed state counts as checked from the start.
    V grouped(&owner, normal, normal, normal, RECT{0, 0, 1, 1}, 1, V::TypeRadio, V::StatePressed, 3, QString());
    EXPECT_TRUE(grouped.GetCheck());
    EXPECT_EQ(grouped.GetGroupID(), 3);
}

TEST_F(Windowless, HoverMovesBetweenNeighboursUnderOneGrab)
{
    V* a = Button(0, 1);
    V* b = Button(40, 2);
    agent.OnMouseMove(0, QPoint(5, 15));
    EXPECT_TRUE(agent.HasCapture());
    EXPECT_EQ(a->GetState(), V::StateHover);
    // x = 45 lies in the second button, which covers 40 to 79. This one move must both clear the
    // old hover and set the new one, and the capture must not be dropped in between.
    agent.OnMouseMove(0, QPoint(45, 15));
    EXPECT_TRUE(agent.HasCapture());
    EXPECT_EQ(a->GetState(), 0);
    EXPECT_EQ(b->GetState(), V::StateHover);
    agent.OnMouseLeave();
    EXPECT_FALSE(agent.HasCapture());
    EXPECT_EQ(b->GetState(), 0);
}

TEST_F(Windowless, PushReleasedOutsidePostsNothing)
{
    V* push = Button(0, 11);
    agent.OnMouseMove(0, QPoint(5, 15));
    // The press is abandoned by the release at (100, 100): no command is posted, and the hover
    // from the move before is gone as well.
    ClickAt(QPoint(5, 15), QPoint(100, 100));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(push->GetState(), 0);
    EXPECT_FALSE(agent.IsClicked());
    ClickAt(QPoint(5, 15), QPoint(6, 16));
    EXPECT_EQ(Commands(), std::vector<WPARAM>{11});
    EXPECT_EQ(push->GetState(), 0);
}

// Steps run in order on the same four buttons, so each row starts from the checks the row before
// left. A check box toggles on each click released inside. A radio click moves the check within
// group 5 and posts only when the check really moves.
TEST_F(Windowless, CheckAndRadioClicks)
{
    V* check = Button(0, 1, V::TypeCheck);
    V* r1 = Button(40, 2, V::TypeRadio, V::StatePressed, 5);
    V* r2 = Button(80, 3, V::TypeRadio, 0, 5);
    V* r3 = Button(120, 4, V::TypeRadio, 0, 5);
    V* otherGroup = Button(160, 5, V::TypeRadio, V::StatePressed, 6);
    const QPoint in[] = {{5, 15}, {45, 15}, {85, 15}, {125, 15}};
    const QPoint out(300, 300);
    struct Step {
        int button;
        bool releasedInside;
        std::vector<bool> checks; // check, r1, r2, r3 afterwards
        bool posted;
    };
    const Step steps[] = {
        {0, true, {true, true, false, false}, true},
        {0, false, {true, true, false, false}, false}, // the old check look comes back
        {0, true, {false, true, false, false}, true},
        {2, true, {false, false, true, false}, true},
        {2, true, {false, false, true, false}, false}, // already checked
        {2, false, {false, false, true, false}, false}, // a checked radio released outside stays checked
        {3, false, {false, false, true, false}, false},
    };
    V* buttons[] = {check, r1, r2, r3};
    for (const Step& s : steps) {
        // Cleared for each step, so the count below covers this step alone.
        owner.messages.clear();
        ClickAt(in[s.button], s.releasedInside ? in[s.button] + QPoint(1, 1) : out);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(buttons[i]->GetCheck(), s.checks[i]) << &s - steps << " button " << i;
            // The check and the pressed bit must agree, or a button would be drawn differently
            // from what it reports.
            EXPECT_EQ((buttons[i]->GetState() & V::StatePressed) != 0, s.checks[i]) << &s - steps << " look " << i;
        }
        EXPECT_EQ(owner.messages.size(), s.posted ? 1u : 0u) << &s - steps;
    }
    // Belongs to group 6, so the changes in group 5 must not touch it.
    EXPECT_TRUE(otherGroup->GetCheck());
}

TEST_F(Windowless, DisabledButtonTakesNoInputAndLooksDisabled)
{
    V* button = Button(0, 1);
    button->SetTextColor(RGB(255, 255, 255));
    button->SetHoverTextColor(RGB(0, 0, 0));
    agent.EnableButton(0, false);
    agent.OnMouseMove(0, QPoint(5, 15));
    EXPECT_FALSE(agent.HasCapture());
    EXPECT_FALSE(agent.OnLButtonDown(0, QPoint(5, 15)));
    // Disabled text is a fixed grey of 200, neither of the two colours set above, and the icon
    // uses frame 3.
    const V::Look look = button->ChooseLook();
    EXPECT_EQ(look.skin, 0);
    EXPECT_EQ(look.iconFrame, 3);
    EXPECT_EQ(look.textColor, RGB(200, 200, 200));
}

TEST_F(Windowless, LookByState)
{
    V button(&owner, normal, normal, normal, RECT{}, 1, V::TypePush, 0);
    button.SetTextColor(RGB(255, 255, 255));
    button.SetHoverTextColor(RGB(9, 9, 9));
    struct Case {
        bool hoverLook;
        int state, skin, frame;
        COLORREF colour;
    };
    // Disabled wins over pressed, and pressed wins over hover, also for the text colour. With the
    // hover look off, pressed moves to skin 1 and disabled has no skin, given as -1.
    const Case cases[] = {
        {true, 0, 0, 0, RGB(255, 255, 255)},
        {true, V::StateHover, 1, 1, RGB(9, 9, 9)},
        {true, V::StatePressed | V::StateHover, 2, 2, RGB(255, 255, 255)},
        {true, V::StateDisabled | V::StatePressed, 0, 3, RGB(200, 200, 200)},
        {false, V::StatePressed, 1, 1, RGB(255, 255, 255)},
        {false, V::StateHover, 0, 0, RGB(9, 9, 9)},
        {false, V::StateDisabled, -1, 0, RGB(200, 200, 200)},
    };
    for (const Case& c : cases) {
        button.SetHover(c.hoverLook);
        button.SetState(-1, c.state);
        const V::Look look = button.ChooseLook();
        EXPECT_EQ(look.skin, c.skin) << &c - cases;
        EXPECT_EQ(look.iconFrame, c.frame) << &c - cases;
        EXPECT_EQ(look.textColor, c.colour) << &c - cases;
    }
}

TEST_F(Windowless, GridSkipsHiddenButtons)
{
    for (int i = 0; i < 6; ++i)
        Button(0, i + 1);
    agent.SetVisible(2, false);
    // The 300 x 100 area in 2 rows and 3 columns gives cells of 100 x 50. Hidden button 2 takes no
    // cell and stays at (0, 10), so button 3 gets the third cell at (220, 30). Buttons move to the
    // cell's corner but keep their own size.
    agent.SetGridLayout(RECT{20, 30, 320, 130}, 2, 3);
    const QPoint expected[] = {{20, 30}, {120, 30}, {0, 10}, {220, 30}, {20, 80}, {120, 80}};
    for (int i = 0; i < 6; ++i) {
        const RECT r = agent.GetButtonRect(i);
        EXPECT_EQ(QPoint(r.left, r.top), expected[i]) << i;
        EXPECT_EQ(r.Width(), 40);
    }
}

// The single button has index 0. Setters must ignore other indexes, negative ones included, and
// getters answer false, null or an empty rectangle.
TEST_F(Windowless, OutOfRangeIndexesDoNothing)
{
    Button(0, 1);
    agent.SetCheck(5, 1);
    agent.SetVisible(-1, false);
    agent.EnableButton(1, false);
    agent.MoveButton(9, 1, 1);
    agent.Remove(3);
    EXPECT_EQ(agent.GetButtonCount(), 1);
    EXPECT_FALSE(agent.IsCheck(5));
    EXPECT_FALSE(agent.IsVisible(5));
    EXPECT_EQ(agent.GetButton(5), nullptr);
    EXPECT_EQ(agent.GetButtonRect(5), RECT{});
    EXPECT_EQ(agent.GetButton(0, 42), nullptr);
}

TEST_F(Windowless, RemovingThePressedButtonForgetsIt)
{
    Button(0, 1);
    agent.OnLButtonDown(0, QPoint(5, 15));
    // The agent still remembers this button as pressed; it must drop that reference, or the
    // release below would act on a removed button.
    agent.Remove(0);
    EXPECT_FALSE(agent.IsClicked());
    EXPECT_FALSE(agent.OnLButtonUp(0, QPoint(5, 15)));
}

TEST_F(Windowless, TooltipFollowsItsButton)
{
    auto* button = new V(&owner, normal, normal, normal, RECT{0, 0, 1, 1}, 8, V::TypePush, 0, "Rotate");
    agent.Add(button);
    // The button now covers 100 to 140 by 50 to 80, so (110, 60) hits it while its old place at
    // (5, 5) no longer does.
    agent.MoveButton(0, 100, 50);
    QHelpEvent over(QEvent::ToolTip, QPoint(110, 60), owner.mapToGlobal(QPoint(110, 60)));
    EXPECT_TRUE(agent.PreTranslateMessage(&over));
    EXPECT_EQ(QToolTip::text(), "Rotate");
    QHelpEvent away(QEvent::ToolTip, QPoint(5, 5), owner.mapToGlobal(QPoint(5, 5)));
    agent.PreTranslateMessage(&away);
    // Qt may hide a tooltip after a short delay, hence the wait instead of a direct check.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

TEST(WindowlessFont, ByLanguageId)
{
    struct Case {
        int language;
        const char* face;
        int size;
    };
    for (const Case c : {Case{30, "Tahoma", 14}, Case{34, "Arial", 12}, Case{63, "Arial", 12},
                         Case{9, "Malgun Gothic", 12}}) {
        // family() returns the requested name, so the faces need not be installed. pixelSize()
        // would be -1 for a font sized in points.
        const QFont font = V::TextFont(c.language);
        EXPECT_EQ(font.family(), c.face) << c.language;
        EXPECT_EQ(font.pixelSize(), c.size) << c.language;
    }
}
