/*
 * Drives a check box with mouse and key events and counts the WM_COMMAND notices its owner
 * receives. Notices are posted, so each test calls RunPosted before it counts them.
 */
#include <gtest/gtest.h>

#include "GuiTestWindows.h"
#include "guilib/KivCheckBox.h"
#include "platform/KivWindow.h"

using namespace GuiTest;

namespace {

class CheckBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 200, 31}, &owner, 55);
        box.SetCheckboxProperties(7004, 7005, "Monday", 0, 0, 6);
        owner.show();
    }
    size_t Notices() const { return owner.Of(WM_COMMAND).size(); }

    // The order matters: box is destroyed before owner, and a parent widget deletes the children
    // it still has.
    SpyOwner owner;
    CKivCheckBox box;
};

} // namespace

TEST_F(CheckBox, EachClickAndSpaceReleaseTogglesAndPostsOneNotice)
{
    Press(&box, QPoint(5, 5));
    EXPECT_EQ(Notices(), 0u); // posted, not sent
    RunPosted();
    EXPECT_TRUE(box.GetCheck());
    ASSERT_EQ(Notices(), 1u);
    // The low word is the control id given to Create, the high word the notice code 0.
    EXPECT_EQ(owner.messages[0].wParam, MAKEWPARAM(55, 0));
    EXPECT_EQ(owner.messages[0].lParam, KivHandle(&box));
    Press(&box, QPoint(5, 5));
    Key(&box, Qt::Key_Space, QEvent::KeyRelease);
    Key(&box, Qt::Key_A, QEvent::KeyRelease);
    RunPosted();
    // Press, press and Space give on, off, on; the A key adds neither a toggle nor a notice.
    EXPECT_TRUE(box.GetCheck());
    EXPECT_EQ(Notices(), 3u);
}

TEST_F(CheckBox, RadioModeKeepsItsStateButStillTells)
{
    box.SetRadioBtn(true);
    Press(&box, QPoint(5, 5));
    Key(&box, Qt::Key_Space, QEvent::KeyRelease);
    RunPosted();
    EXPECT_FALSE(box.GetCheck());
    EXPECT_EQ(Notices(), 2u);
}

TEST_F(CheckBox, SetCheckIsSilent)
{
    box.SetCheck(true);
    box.SetSelected(false);
    box.SetSelected(true);
    RunPosted();
    EXPECT_TRUE(box.GetSelected());
    EXPECT_EQ(Notices(), 0u);
}
