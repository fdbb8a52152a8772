/*
 * Drives a two-halved spin button next to a line edit, its buddy, and checks the number written
 * there and the WM_VSCROLL reports to the owner. A step reads the buddy's text first, moves by one
 * within 0 to 59, writes the result back and reports it. Clicks, arrow keys in the buddy and the
 * repeat timer all lead to such a step. The fixture builds the spin in Make, so each test calls
 * that first.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include "ControlsTestSupport.h"
#include "controls/KivSpinCtrl.h"
#include "core/KivAppState.h"
#include "platform/KivScroll.h"
#include "platform/KivWindow.h"

namespace {

constexpr DWORD kSpinStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | UDS_WRAP | UDS_SETBUDDYINT |
                             UDS_ALIGNRIGHT | UDS_ARROWKEYS;

class SpinCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(200, 100);
        buddy.setParent(&owner);
        buddy.setGeometry(10, 10, 40, 28);
    }

    // The rectangle is given by its edges, so 50 to 73 and 10 to 38 make a spin of 23 x 28. A
    // further call replaces the spin of the call before.
    CKivSpinCtrl& Make(DWORD style = kSpinStyle, bool live = false)
    {
        spin = std::make_unique<CKivSpinCtrl>(live);
        spin->Create(style, {50, 10, 73, 38}, &owner, 1206);
        spin->LoadSkinImages();
        spin->SetRange(0, 59);
        spin->SetBuddy(&buddy);
        owner.show();
        return *spin;
    }

    // The last position the spin reported to its owner.
    int LastReported() const
    {
        const auto scrolls = owner.Of(WM_VSCROLL);
        return scrolls.empty() ? -1 : HIWORD(scrolls.back().wParam);
    }

    // Members die in reverse order: the spin goes before its buddy and owner, and the installed
    // state outlives them all. The buddy leaves its parent before the owner is destroyed, so it is
    // not deleted twice.
    CKivAppState state;
    CKivAppStateInstall install{state};
    SpyOwner owner;
    QLineEdit buddy;
    std::unique_ptr<CKivSpinCtrl> spin;
};

TEST_F(SpinCtrlTest, HalvesAndTheMiddleRow)
{
    Make();
    EXPECT_EQ(spin->m_imgUp.GetWidth(), 23);
    EXPECT_EQ(spin->m_imgDownHover.GetHeight(), 14);
    struct Case {
        int y;
        bool up, down;
    };
    // Each picture is 14 high, so row 13 is the last of the upper half and row 14 the first of the
    // lower.
    for (const Case& c : {Case{0, true, false}, Case{13, true, false}, Case{14, false, true}, Case{27, false, true}}) {
        MouseMove(spin.get(), QPoint(10, c.y));
        EXPECT_EQ(spin->IsHoverUp(), c.up) << c.y;
        EXPECT_EQ(spin->IsHoverDown(), c.down) << c.y;
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(spin.get(), &leave);
    EXPECT_FALSE(spin->IsHoverUp() || spin->IsHoverDown());
}

TEST_F(SpinCtrlTest, StepsWrapAtBothEndsAndWriteTheBuddy)
{
    Make();
    struct Case {
        QString typed;
        int y; // upper or lower half
        QString after;
    };
    // The cases share one spin and their order matters: "abc" relies on the 59 left by the case
    // before it.
    const Case cases[] = {
        {"58", 5, "59"}, {"59", 5, "0"}, // wraps past the top
        {"0", 20, "59"},                 // and past the bottom
        {"abc", 5, "0"},                 // no number in the buddy: the kept 59 steps and wraps
        {"42", 20, "41"},                // the buddy's number is read first
    };
    for (const Case& c : cases) {
        buddy.setText(c.typed);
        QTest::mouseClick(spin.get(), Qt::LeftButton, {}, QPoint(10, c.y));
        EXPECT_EQ(buddy.text(), c.after) << c.typed.toStdString();
        EXPECT_EQ(LastReported(), c.after.toInt());
    }
    EXPECT_EQ(owner.Of(WM_VSCROLL).back().lParam, KivHandle(spin.get()));
    // A click ends with SB_ENDSCROLL, so the position LastReported found above came from that
    // message.
    EXPECT_EQ(LOWORD(owner.Of(WM_VSCROLL).back().wParam), SB_ENDSCROLL);
}

TEST_F(SpinCtrlTest, WithoutWrapStopsAtTheEnds)
{
    Make(kSpinStyle & ~UDS_WRAP);
    buddy.setText("59");
    QTest::mouseClick(spin.get(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(buddy.text(), "59");
    buddy.setText("0");
    QTest::mouseClick(spin.get(), Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(buddy.text(), "0");
}

// The keys go to the line edit, not to the spin, which has to pick them up there: 10, 11, 10, 9.
TEST_F(SpinCtrlTest, ArrowKeysInTheBuddy)
{
    Make();
    buddy.setText("10");
    Key(&buddy, Qt::Key_Up, true);
    EXPECT_EQ(buddy.text(), "11");
    Key(&buddy, Qt::Key_Down, true);
    Key(&buddy, Qt::Key_Down, true);
    EXPECT_EQ(buddy.text(), "9");
}

// The press steps at once, from 5 to 6, and starts the timer with the first delay. Two timer
// messages, fed in without waiting, give 7 and 8 and switch to the repeat interval. A timer
// message that arrives after the release must not step.
TEST_F(SpinCtrlTest, RepeatsWhileHeld)
{
    Make();
    buddy.setText("5");
    MousePress(spin.get(), QPoint(10, 5));
    EXPECT_EQ(buddy.text(), "6");
    EXPECT_EQ(spin->Timers().Interval(CKivSpinCtrl::kRepeatTimer), CKivSpinCtrl::kFirstRepeatMs);
    spin->OnMessage(WM_TIMER, CKivSpinCtrl::kRepeatTimer, 0);
    spin->OnMessage(WM_TIMER, CKivSpinCtrl::kRepeatTimer, 0);
    EXPECT_EQ(buddy.text(), "8");
    EXPECT_EQ(spin->Timers().Interval(CKivSpinCtrl::kRepeatTimer), CKivSpinCtrl::kRepeatMs);
    MouseRelease(spin.get(), QPoint(10, 5));
    EXPECT_FALSE(spin->Timers().IsActive(CKivSpinCtrl::kRepeatTimer));
    spin->OnMessage(WM_TIMER, CKivSpinCtrl::kRepeatTimer, 0);
    EXPECT_EQ(buddy.text(), "8");
}

// Disabling drops the hover, and enabling does not bring it back by itself although the pointer
// was never moved away.
TEST_F(SpinCtrlTest, DisableThenEnableShowsNoHover)
{
    Make();
    MouseMove(spin.get(), QPoint(10, 3));
    ASSERT_TRUE(spin->IsHoverUp());
    spin->setEnabled(false);
    spin->repaint();
    EXPECT_FALSE(spin->IsHoverUp() || spin->IsHoverDown());
    spin->setEnabled(true);
    spin->repaint();
    EXPECT_FALSE(spin->IsHoverUp() || spin->IsHoverDown());
}

TEST_F(SpinCtrlTest, LockedVersusLiveLayout)
{
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live);
        Make(kSpinStyle, live);
        // Set only after Make, so that the spin gets its first place. From then on a spin that is
        // not live ignores setGeometry.
        state.m_bStarted = true;
        spin->setGeometry(120, 40, 30, 40);
        EXPECT_EQ(spin->geometry(), live ? QRect(120, 40, 30, 40) : QRect(50, 10, 23, 28));
        // Cleared so that the second round creates its spin under the same conditions as the
        // first.
        state.m_bStarted = false;
    }
}

} // namespace
