/*
 * Checks the numeric edit box: which keys it takes, when it tells its owner to commit, and how its
 * client area and position are kept. Make creates the box in a spy owner with the caret active, so
 * typing works at once. The owner's recorded messages give the commit count and the EN_CHANGE
 * commands. The installed state supplies the started flag, which decides whether the box can still
 * be moved.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include "ControlsTestSupport.h"
#include "controls/KivEditCtrl.h"
#include "core/KivAppState.h"
#include "platform/KivWindow.h"

namespace {

constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_NUMBER | ES_CENTER;

// An owner with one edit box made the way its users make it.
class EditCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { owner.resize(300, 200); }

    // The border and commit mode are set before Create, while the limit, skin and caret flags
    // follow it. A test that needs an inactive caret clears the flag afterwards.
    CKivEditCtrl& Make(int commitMode = 0, DWORD extraStyle = 0)
    {
        edit.m_rcBorder = {0, 0, 40, 28};
        edit.m_bCommitMode = commitMode;
        edit.Create(kEditStyle | extraStyle, {20, 30, 60, 58}, &owner, 1205);
        edit.SetLimitText(3);
        edit.InitSkin();
        edit.SetReadOnly(false);
        edit.m_bCaretInReadOnly = 1;
        edit.m_bCaretActive = 1;
        owner.show();
        return edit;
    }

    void Type(const QString& text, int key = 0)
    {
        // Sent straight to the box, so no keyboard focus is needed. Without a key the event
        // carries Key_unknown and the text alone.
        QKeyEvent e(QEvent::KeyPress, key ? key : Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &e);
    }

    int Commits() const { return owner.Count(WM_KIV_EDIT_COMMIT); }

    CKivAppState state;
    CKivAppStateInstall install{state};
    SpyOwner owner;
    CKivEditCtrl edit;
};

TEST(EditClientRect, MarginsFromTheBarAndTheText)
{
    struct Case {
        RECT window, border;
        int textHeight;
        RECT expected;
    };
    // Left is 11 plus half the width difference: (60 - 40) / 2 + 11 = 21, and (30 - 40) / 2 + 11 =
    // 6. Top is half the spare height rounded down and bottom mirrors it: a text of 19 in 28 gives
    // 4 and 24.
    const Case cases[] = {
        {{0, 0, 40, 28}, {0, 0, 40, 28}, 18, {11, 5, 40, 23}},
        {{0, 0, 40, 28}, {0, 0, 40, 28}, 19, {11, 4, 40, 24}},
        {{0, 0, 40, 28}, {0, 0, 40, 28}, 40, {11, 0, 40, 28}}, // taller than the bar: no wrap-around
        {{0, 0, 60, 28}, {0, 0, 40, 28}, 18, {21, 5, 60, 23}},
        {{0, 0, 30, 28}, {0, 0, 40, 28}, 18, {6, 5, 30, 23}}, // dx rounds toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(KivEditClientRect(c.window, c.border, c.textHeight), c.expected) << c.textHeight;
}

TEST_F(EditCtrlTest, DigitsOnly)
{
    Make();
    edit.setText("1");
    struct Case {
        QString text;
        int key;
        QString after;
    };
    // The cases run in order on the text left by the one before: Backspace turns "12" into "1",
    // and the last digit makes "19".
    const Case cases[] = {
        {"2", Qt::Key_2, "12"},   {"a", Qt::Key_A, "12"},      {" ", Qt::Key_Space, "12"},
        {"-", Qt::Key_Minus, "12"}, {"\x01", Qt::Key_A, "12"}, // Ctrl+A's character
        {"\x16", Qt::Key_V, "12"},  // Ctrl+V's character: no paste
        {"", Qt::Key_Backspace, "1"}, {"9", Qt::Key_9, "19"},
    };
    for (const Case& c : cases) {
        Type(c.text, c.key);
        EXPECT_EQ(edit.text(), c.after) << c.text.toStdString();
    }
}

TEST_F(EditCtrlTest, CommitStateMachine)
{
    Make(1);
    // With the caret inactive in commit mode, neither the digit nor Enter may have an effect.
    edit.m_bCaretActive = 0;
    Type("4", Qt::Key_4);
    Type("\r", Qt::Key_Return);
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(Commits(), 0);

    // The click sends a commit and also activates the caret, so the next digit is accepted.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(20, 14));
    EXPECT_EQ(Commits(), 1);
    EXPECT_EQ(edit.m_bCaretActive, 1);
    Type("4", Qt::Key_4);
    EXPECT_EQ(edit.text(), "4");

    // Enter commits and makes the box inactive again, which is why the 5 that follows is dropped.
    Type("\r", Qt::Key_Return);
    EXPECT_EQ(Commits(), 2);
    EXPECT_EQ(edit.m_bCaretActive, 0);
    EXPECT_FALSE(edit.IsCaretShown());
    Type("5", Qt::Key_5);
    EXPECT_EQ(edit.text(), "4");
}

TEST_F(EditCtrlTest, EnterAndEveryLeaveCommitInPlainMode)
{
    Make();
    Type("\r", Qt::Key_Return);
    EXPECT_EQ(Commits(), 1);
    // Two leaves in a row without a change between them still commit twice, which gives 1 + 2 = 3.
    for (int i = 0; i < 2; ++i) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&edit, &leave);
    }
    EXPECT_EQ(Commits(), 3);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(20, 14));
    EXPECT_EQ(Commits(), 3); // a click commits only in commit mode
}

TEST_F(EditCtrlTest, TextChangesAreCommands)
{
    Make();
    Type("7", Qt::Key_7);
    // Setting the text from code sends EN_CHANGE just as typing does.
    edit.setText("12");
    const auto commands = owner.Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(1205, EN_CHANGE));
    EXPECT_EQ(commands[1].lParam, KivHandle(&edit));
}

TEST_F(EditCtrlTest, ClientAreaKeptWhileDisabledAndAfterStartUp)
{
    Make(0, WS_DISABLED);
    EXPECT_EQ(edit.GetClientRect(), (RECT{0, 0, 40, 28})); // disabled: the whole window
    EXPECT_EQ(edit.m_rcClientCache, RECT{});

    edit.setEnabled(true);
    // Setting the size it already has would cause no resize, so the height is changed and put back
    // to have the client area worked out anew.
    edit.resize(40, 28 + 1);
    edit.resize(40, 28);
    const RECT enabled = edit.GetClientRect();
    EXPECT_EQ(enabled.left, 11);
    // The exact top depends on the height of the font in use, so just its sign is checked.
    EXPECT_GT(enabled.top, 0);
    EXPECT_EQ(edit.m_rcClientCache, enabled);
    EXPECT_EQ(edit.textMargins().top(), enabled.top);
}

// A control made before start-up keeps its place; one with live layout follows.
TEST_F(EditCtrlTest, LockedVersusLiveLayout)
{
    for (const int live : {0, 1}) {
        SCOPED_TRACE(live);
        CKivEditCtrl box;
        box.m_rcBorder = {0, 0, 40, 28};
        box.m_bLiveLayout = live;
        box.Create(kEditStyle, {10, 10, 50, 38}, &owner, 1300);
        owner.show();
        // Raised after Create: the lock applies to moves and resizes made once start-up is over.
        state.m_bStarted = true;
        box.move(100, 120);
        box.resize(80, 28);
        EXPECT_EQ(box.geometry(), live ? QRect(100, 120, 80, 28) : QRect(10, 10, 40, 28));
        // The state is shared by both rounds, and the second box also has to be created before
        // start-up.
        state.m_bStarted = false;
    }
}

} // namespace
