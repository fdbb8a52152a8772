/*
 * Works the schedule window as a user would: tabs for daily schedules, weekday boxes, typed times,
 * and the buttons that copy, delete, swap and scroll blocks. A hook records message boxes and
 * answers them, so a refusal is checked by its text and by the row staying as it was. A test opens
 * the window itself, after changing state where it needs to, and calls RunPosted after actions
 * that leave posted work. A row ends in an empty block; giving that block a time brings up the
 * next one, until the row is full. The last test checks how content paths are built.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>
#include "ControlsTestSupport.h"
#include "KivTestEnv.h"
#include "ScheduleTestSupport.h"
#include "controls/KivComboBox.h"
#include "controls/KivMessageBox.h"
#include "controls/KivTransArrow.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivTextUtil.h"
#include "platform/KivWindow.h"
#include "screens/schedule/KivEditDuration.h"
#include "screens/schedule/KivScheduleContentObjHolder.h"
#include "screens/schedule/KivScheduleContentWndHolder.h"
#include "screens/schedule/KivScheduleTemplateWnd.h"
#include "screens/schedule/KivSchedulerContentObject.h"
#include "screens/schedule/KivTimeCtrl.h"
#include "screens/schedule/KivTwelveHourClock.h"

namespace {

// Minutes since midnight, the unit in which ranges are given and compared; H(24) is the end of the
// day.
constexpr int H(int h, int m = 0) { return 60 * h + m; }

// SetUp opens no window, so that a test can first choose the clock or the publish window in state.
class KivScheduleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        // The hook is shared by the whole process and holds a pointer to this fixture, so TearDown
        // has to remove it. Returning answer closes a box without a click.
        CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
            messages << box.m_strMessage;
            return answer;
        });
    }
    void TearDown() override
    {
        CKivMessageBox::SetTestHook({});
    }

    // The size is fixed because the tests count in pixels: how far the row scrolls and where the
    // add tab falls both depend on a width of 1024.
    CKivSchedule& Open()
    {
        window = std::make_unique<CKivSchedule>(nullptr, frame, state);
        window->setGeometry(0, 0, 1024, 701);
        window->show();
        RunPosted();
        return *window;
    }

    // An index equal to the number of daily schedules is the add tab, and selecting it makes a new
    // daily schedule. A lower index just switches.
    void SelectTab(int index)
    {
        window->GetTabs().SetSelectedIndex(index);
        SendMessage(window.get(), WM_KIV_TAB_SELCHANGE, index, 0);
        RunPosted();
    }

    void ClickBox(int k)
    {
        MouseClick(&window->GetWeekdayBox(k), QPoint(5, 5));
    }

    CKivScheduleContentObjHolder& Row() { return *window->CurrentRow(); }

    // The titles in tab order, with the add tab last.
    QStringList Titles() const
    {
        QStringList titles;
        for (int i = 0; i < window->GetTabs().GetTabCount(); ++i)
            titles << window->GetTabs().GetTabTitle(i);
        return titles;
    }
    // The titles for count daily schedules: the number, counted from 1, replaces the # in the
    // text, and the add tab's title follows. Expected(2) has three entries.
    static QStringList Expected(int count)
    {
        QStringList titles;
        for (int d = 0; d < count; ++d)
            titles << GetLangString(4329).replace(QLatin1Char('#'), QString::number(d + 1));
        return titles << GetLangString(4330);
    }

    CKivAppState state;
    // Members are destroyed in reverse order: the window goes first, then the frame, then the
    // installed state and last the state itself.
    CKivAppStateInstall install{state};
    FakeFrame frame;
    std::unique_ptr<CKivSchedule> window;
    QStringList messages;
    // Confirms by default, so a test has to set this just for a refusal.
    int answer = IDOK;
};

TEST_F(KivScheduleTest, NewWindow)
{
    CKivSchedule& s = Open();
    EXPECT_EQ(s.GetDailyCount(), 1);
    EXPECT_EQ(Titles(), Expected(1));
    for (int k = 0; k < 7; ++k) {
        EXPECT_TRUE(s.GetWeekdayBox(k).GetCheck()) << k;
        EXPECT_TRUE(s.GetWeekdayBox(k).isEnabled()) << k;
        EXPECT_EQ(s.m_weekdays[0][static_cast<std::size_t>(k)], 1);
    }
    EXPECT_FALSE(qobject_cast<QWidget*>(KivFindControl(&s, CKivSchedule::IDC_NEW))->isEnabled());
    EXPECT_FALSE(qobject_cast<QWidget*>(KivFindControl(&s, CKivSchedule::IDC_NEXT))->isEnabled());
    EXPECT_FALSE(s.IsBackVisible());
    EXPECT_FALSE(s.IsBrowserOpen());
    // A new row has one block without a time, which waits for its range.
    EXPECT_EQ(Row().GetBlockCount(), 1);
    EXPECT_EQ(Row().GetBlock(0)->m_nColor, 0);
    EXPECT_EQ(Row().GetSwapButtonCount(), 0);
    EXPECT_FALSE(CKivTabWnd::DeleteButtonShown(0, 0, 2)); // one daily schedule: no delete button
}

TEST_F(KivScheduleTest, AddingTwoDailySchedulesAndTheWeekdayRule)
{
    CKivSchedule& s = Open();
    SelectTab(1);
    SelectTab(2);
    EXPECT_EQ(s.GetDailyCount(), 3);
    EXPECT_EQ(Titles(), Expected(3));
    EXPECT_EQ(s.GetCurrentTab(), 2);
    // The first daily schedule holds the seven days from the start, so there are none left for the
    // new ones.
    EXPECT_EQ(s.m_weekdays[1], (std::array<int, 7>{}));
    EXPECT_EQ(s.m_weekdays[2], (std::array<int, 7>{}));
    SendMessage(&s, WM_KIV_SELECT_DAILY_SCHEDULE, 0, 1);
    RunPosted();
    EXPECT_EQ(s.GetCurrentTab(), 1);
    EXPECT_TRUE(s.GetPane(1)->isVisible());
    EXPECT_FALSE(s.GetPane(2)->isVisible());
    for (int k = 0; k < 7; ++k) {
        // A day that another daily schedule holds is shown ticked but locked. The user first has
        // to free it there.
        EXPECT_TRUE(s.GetWeekdayBox(k).GetCheck());
        EXPECT_FALSE(s.GetWeekdayBox(k).isEnabled()) << "held by Daily Schedule 1";
    }

    // Sunday moves from the first daily schedule to the second.
    SelectTab(0);
    s.m_bSaved = 1;
    ClickBox(0);
    // Unticking frees the day without giving it to anyone. Just the click in the second daily
    // schedule takes it, and after that the first one shows it locked.
    EXPECT_EQ(s.m_weekdays[0][0], 0);
    EXPECT_EQ(s.m_bSaved, 0) << "a changed play day is kept";
    SelectTab(1);
    EXPECT_TRUE(s.GetWeekdayBox(0).isEnabled());
    ClickBox(0);
    EXPECT_EQ(s.m_weekdays[1][0], 1);
    EXPECT_EQ(s.m_weekdays[0][0], 0);
    SelectTab(0);
    EXPECT_FALSE(s.GetWeekdayBox(0).isEnabled());
    EXPECT_TRUE(s.GetWeekdayBox(0).GetCheck());
}

TEST_F(KivScheduleTest, DeletingTheMiddleAndTheLastDailySchedule)
{
    CKivSchedule& s = Open();
    SelectTab(1);
    SelectTab(2);
    // Daily Schedule 1 keeps Sunday to Friday, the third takes Saturday.
    SelectTab(0);
    ClickBox(6);
    SelectTab(2);
    ClickBox(6);
    ASSERT_EQ(s.m_weekdays[2][6], 1);
    // Kept to show that the row object itself moves up, and is not built anew.
    CKivScheduleContentObjHolder* third = s.GetRow(2);
    SelectTab(1);
    // The message carries no index: the current daily schedule is the one deleted, after the user
    // confirms.
    SendMessage(&s, WM_KIV_TAB_DELETE, 0, 0);
    RunPosted();
    EXPECT_EQ(messages.value(0), GetLangString(4342));
    EXPECT_EQ(s.GetDailyCount(), 2);
    EXPECT_EQ(Titles(), Expected(2));
    EXPECT_EQ(s.GetRow(1), third) << "the former third moves into place";
    // The days move along with the row, so Saturday goes from index 2 to index 1 and the place
    // left behind is cleared.
    EXPECT_EQ(s.m_weekdays[1][6], 1);
    EXPECT_EQ(s.m_weekdays[2], (std::array<int, 7>{}));

    // The last in tab order: the one before it becomes current, its days are freed.
    SelectTab(1);
    SendMessage(&s, WM_KIV_TAB_DELETE, 0, 0);
    RunPosted();
    EXPECT_EQ(s.GetDailyCount(), 1);
    EXPECT_EQ(Titles(), Expected(1));
    EXPECT_EQ(s.GetCurrentTab(), 0);
    EXPECT_EQ(s.m_weekdays[1], (std::array<int, 7>{}));
    // The first daily schedule gave up Saturday earlier and the one that took it is gone, so the
    // box is free and unticked.
    EXPECT_FALSE(s.GetWeekdayBox(6).GetCheck());
    EXPECT_TRUE(s.GetWeekdayBox(6).isEnabled());
    EXPECT_TRUE(s.GetPane(0)->isVisible());

    // A No keeps it.
    SelectTab(1);
    answer = IDCANCEL;
    SendMessage(&s, WM_KIV_TAB_DELETE, 0, 0);
    EXPECT_EQ(s.GetDailyCount(), 2);
}

TEST_F(KivScheduleTest, NoEighthDailySchedule)
{
    CKivSchedule& s = Open();
    // Tabs 1 to 6 are the add tab at the moment of their selection, which brings the count from
    // one to seven, one for each weekday.
    for (int d = 1; d < 7; ++d)
        SelectTab(d);
    EXPECT_EQ(s.GetDailyCount(), 7);
    RECT add;
    ASSERT_TRUE(s.GetTabs().GetTabRect(7, add));
    EXPECT_EQ(add.left + 4, 1026) << "the add tab starts beyond the window";
    // With seven daily schedules the add tab makes nothing, and the selection returns to the last
    // real one, index 6. The eight tabs are the seven and the add tab.
    SelectTab(7);
    EXPECT_EQ(s.GetDailyCount(), 7);
    EXPECT_EQ(s.GetTabs().GetTabCount(), 8);
    EXPECT_EQ(s.GetTabs().GetSelectedIndex(), 6);
}

TEST_F(KivScheduleTest, ContentLimitQuery)
{
    CKivSchedule& s = Open();
    EXPECT_EQ(SendMessage(&s, WM_KIV_ADD_CONTENTS_QUERY, 200, 0), 0);
    // 200 contents pass and 201 are refused with 2 and a box that names the limit.
    EXPECT_EQ(SendMessage(&s, WM_KIV_ADD_CONTENTS_QUERY, 201, 0), 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], ReplaceCountPlaceholder(GetLangString(4144), 200));
    // A batch still gets the refusal but no box of its own, so adding many files does not show one
    // box after another.
    s.m_bBatchAdd = 1;
    EXPECT_EQ(SendMessage(&s, WM_KIV_ADD_CONTENTS_QUERY, 201, 0), 2);
    EXPECT_EQ(messages.size(), 1) << "none while a batch adds";
}

TEST_F(KivScheduleTest, RangesColourTheBarAndEnableNewAndNext)
{
    CKivSchedule& s = Open();
    ASSERT_TRUE(GiveRange(s, {0, H(24)}));
    // The bar has 144 cells of ten minutes, 1440 in all. A range has one picture for its first
    // cell, another for its last and a third for those between, so the full day shows them at 0,
    // 143 and 1.
    EXPECT_EQ(s.GetTimeCellIds()[0], 1111u);
    EXPECT_EQ(s.GetTimeCellIds()[1], 1113u);
    EXPECT_EQ(s.GetTimeCellIds()[143], 1112u);
    EXPECT_EQ(Row().GetBlockCount(), 2);
    EXPECT_TRUE(Row().GetBlock(0)->m_btnDelete.isVisibleTo(Row().GetBlock(0)));
    EXPECT_FALSE(Row().GetBlock(1)->m_btnDelete.isVisibleTo(Row().GetBlock(1)));
    EXPECT_TRUE(Row().GetBlock(0)->m_pStartHours->isEnabled());
    // The empty block still appears when the day is used up, but its inputs are locked.
    EXPECT_FALSE(Row().GetBlock(1)->m_pStartHours->isEnabled());
    EXPECT_TRUE(qobject_cast<QWidget*>(KivFindControl(&s, CKivSchedule::IDC_NEXT))->isEnabled());
    EXPECT_EQ(SendMessage(&s, WM_KIV_DAY_FULL_QUERY, 0, 0), 1);
}

TEST_F(KivScheduleTest, DayFullIgnoresEmptyBlocks)
{
    CKivSchedule& s = Open();
    EXPECT_EQ(SendMessage(&s, WM_KIV_DAY_FULL_QUERY, 0, 0), 0);
    // A block that ends at 23:20 leaves the day open, one that ends at 23:30 makes it full. The
    // empty block at the end of the row has no time and does not affect the answer.
    ASSERT_TRUE(GiveRange(s, {H(22), H(23, 20)}));
    EXPECT_EQ(SendMessage(&s, WM_KIV_DAY_FULL_QUERY, 0, 0), 0);
    ASSERT_TRUE(GiveRange(s, {H(23, 20), H(23, 30)}));
    EXPECT_EQ(SendMessage(&s, WM_KIV_DAY_FULL_QUERY, 0, 0), 1);
}

TEST_F(KivScheduleTest, RefusedRangeLeavesTheRowAndShowsWhy)
{
    CKivSchedule& s = Open();
    ASSERT_TRUE(GiveRange(s, {H(8), H(10)}));
    ASSERT_TRUE(GiveRange(s, {H(12), H(13)}));
    // The range goes to the empty third block. 9:00 to 14:00 overlaps both timed blocks, so it is
    // refused and the third block stays without a time.
    EXPECT_FALSE(GiveRange(s, {H(9), H(14)}));
    EXPECT_EQ(Row().GetBlock(0)->GetRange(), (TimeRange{H(8), H(10)}));
    EXPECT_EQ(Row().GetBlock(1)->GetRange(), (TimeRange{H(12), H(13)}));
    EXPECT_EQ(Row().GetBlock(2)->GetRange(), (TimeRange{}));
    EXPECT_EQ(messages, QStringList{GetLangString(4259)});
}

TEST_F(KivScheduleTest, ResizeMessage)
{
    CKivSchedule& s = Open();
    ASSERT_TRUE(GiveRange(s, {H(9), H(10)}));
    CKivSchedulerContentObject* block = Row().GetBlock(0);
    // The last argument is a length in minutes. 20 is answered with 1; 90 is taken with 0 and
    // keeps the start, so the end becomes 9:00 + 90 = 10:30.
    EXPECT_EQ(SendMessage(&s, WM_KIV_TIME_CHANGED, KivHandle(block), 20), 1);
    EXPECT_EQ(SendMessage(&s, WM_KIV_TIME_CHANGED, KivHandle(block), 90), 0);
    EXPECT_EQ(block->GetRange(), (TimeRange{H(9), H(10, 30)}));
    EXPECT_EQ(block->m_nLength, 90);
}

class KivScheduleInputTest : public KivScheduleTest {
protected:
    // Enters the field, types the keys and leaves it.
    void Type(CKivEditDuration* input, const QString& keys)
    {
        CKivTimeCtrl* field = input->GetField();
        field->setFocus();
        // Selecting the old text first makes the keys replace it and not add to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, keys);
        // Leaving the field is what has the typed time checked, so the focus is moved to the
        // window.
        window->setFocus();
        RunPosted();
    }
    void SetUp() override
    {
        KivScheduleTest::SetUp();
        Open();
        QApplication::setActiveWindow(window.get());
        // Key focus needs an active window, so the tests wait for it before they type.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->setFocusPolicy(Qt::StrongFocus);
    }
};

TEST_F(KivScheduleInputTest, TypedEndPushesTheNextBlockOrIsRefused)
{
    ASSERT_TRUE(GiveRange(*window, {H(9), H(10)}));
    ASSERT_TRUE(GiveRange(*window, {H(10), H(11)}));
    CKivSchedulerContentObject* a = Row().GetBlock(0);
    // An end of 11:00 covers the next block: refused, the input gets its old text back.
    Type(a->m_pEndHours, QStringLiteral("11"));
    EXPECT_EQ(messages, QStringList{GetLangString(4259)});
    EXPECT_EQ(a->m_pEndHours->GetField()->text(), QStringLiteral("10"));
    EXPECT_EQ(Row().GetBlock(1)->GetRange(), (TimeRange{H(10), H(11)}));

    // An end of 10:30 falls inside the next block, which gives way: its start moves to 10:30 and
    // its end stays at 11:00. An end of 11:00 would have left it no time at all, hence the refusal
    // above.
    Type(a->m_pEndMinutes, QStringLiteral("30"));
    EXPECT_EQ(a->GetRange(), (TimeRange{H(9), H(10, 30)}));
    EXPECT_EQ(Row().GetBlock(1)->GetRange(), (TimeRange{H(10, 30), H(11)}));
}

TEST_F(KivScheduleInputTest, EndNotAfterStartShowsTheStopTimeBox)
{
    ASSERT_TRUE(GiveRange(*window, {H(9), H(10)}));
    CKivSchedulerContentObject* a = Row().GetBlock(0);
    // An end equal to the start would give a block of no length. The box differs from the one for
    // overlapping blocks.
    Type(a->m_pEndHours, QStringLiteral("09"));
    EXPECT_EQ(messages, QStringList{GetLangString(4353)});
    EXPECT_EQ(a->m_pEndHours->GetField()->text(), QStringLiteral("10"));
    EXPECT_EQ(a->GetRange(), (TimeRange{H(9), H(10)}));
}

TEST_F(KivScheduleInputTest, OnlyDigitsReachTheField)
{
    ASSERT_TRUE(GiveRange(*window, {H(9), H(10)}));
    CKivTimeCtrl* field = Row().GetBlock(0)->m_pEndHours->GetField();
    // Letters are tried both ways, pasted and typed, since a check on keys alone would let the
    // clipboard through.
    QApplication::clipboard()->setText(QStringLiteral("ab"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("10"));
}

TEST_F(KivScheduleInputTest, EnterValidatesAtOnce)
{
    ASSERT_TRUE(GiveRange(*window, {H(9), H(10)}));
    CKivSchedulerContentObject* a = Row().GetBlock(0);
    CKivTimeCtrl* field = a->m_pEndHours->GetField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12"));
    // The field keeps the focus: Enter alone has the time checked and the bar repainted.
    QTest::keyClick(field, Qt::Key_Return);
    RunPosted();
    EXPECT_EQ(a->GetRange(), (TimeRange{H(9), H(12)}));
    // There are six cells to an hour, so cell 66 begins at 11:00, which is now in the middle of
    // the range from 9:00 to 12:00.
    EXPECT_EQ(window->GetTimeCellIds()[6 * 11], 1113u);
}

TEST_F(KivScheduleTest, TwelveHourStartSwitchesTheListAndSwitchesBackWhenRefused)
{
    state.m_b24HourClock = 0;
    CKivSchedule& s = Open();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    ASSERT_TRUE(GiveRange(s, {H(9), H(14)}));
    CKivSchedulerContentObject* a = Row().GetBlock(0);
    EXPECT_EQ(a->m_pStartAmPm->GetCurSel(), KivTwelveHourClock::AM);
    EXPECT_EQ(a->m_pEndHours->GetField()->text(), QStringLiteral("02"));
    EXPECT_EQ(a->m_pEndAmPm->GetCurSel(), KivTwelveHourClock::PM);

    CKivTimeCtrl* field = a->m_pStartHours->GetField();
    field->setFocus();
    field->selectAll();
    // An hour above 12 is read on the 24-hour clock: 13 becomes 01 and the list moves from AM to
    // PM.
    QTest::keyClicks(field, QStringLiteral("13"));
    s.setFocus();
    RunPosted();
    EXPECT_EQ(a->GetRange(), (TimeRange{H(13), H(14)}));
    EXPECT_EQ(field->text(), QStringLiteral("01"));
    EXPECT_EQ(a->m_pStartAmPm->GetCurSel(), KivTwelveHourClock::PM);

    // 3 PM is after the end: refused, back to 1 PM.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("3"));
    s.setFocus();
    RunPosted();
    EXPECT_EQ(a->GetRange(), (TimeRange{H(13), H(14)}));
    EXPECT_EQ(field->text(), QStringLiteral("01"));
    EXPECT_EQ(messages, QStringList{GetLangString(4353)});
}

TEST_F(KivScheduleTest, TwelveHourEndOfMidnight)
{
    state.m_b24HourClock = 0;
    CKivSchedule& s = Open();
    ASSERT_TRUE(GiveRange(s, {H(22), H(24)}));
    CKivSchedulerContentObject* a = Row().GetBlock(0);
    EXPECT_EQ(a->m_pEndHours->GetField()->text(), QStringLiteral("12"));
    EXPECT_EQ(a->m_pEndAmPm->GetCurSel(), KivTwelveHourClock::AM);
    // 12:00 AM can mean either end of the day, so this flag records that the end is 1440 and not
    // 0. Without it the block would run from 22:00 to 0:00.
    EXPECT_EQ(a->m_bEndIs24, 1);
    EXPECT_EQ(a->GetRange(), (TimeRange{H(22), H(24)}));
    // A new block reads 12:00 AM to 12:00 AM, which is 00:00 to 00:00.
    CKivSchedulerContentObject* empty = Row().GetBlock(1);
    EXPECT_EQ(empty->m_pStartHours->GetField()->text(), QStringLiteral("12"));
    EXPECT_EQ(empty->m_pStartAmPm->GetCurSel(), KivTwelveHourClock::AM);
    EXPECT_EQ(empty->GetRange(), (TimeRange{}));
}

TEST_F(KivScheduleTest, RowKeysPoolAndSwapButtonsAfterDeletes)
{
    CKivSchedule& s = Open();
    ASSERT_TRUE(GiveRange(s, {H(1), H(2)}));
    EXPECT_EQ(Row().GetSwapButtonCount(), 0) << "two blocks";
    ASSERT_TRUE(GiveRange(s, {H(3), H(4)}));
    // Swap buttons stand between timed blocks, so there is one fewer than there are timed blocks.
    // The empty block at the end gets none.
    EXPECT_EQ(Row().GetSwapButtonCount(), 1);
    ASSERT_TRUE(GiveRange(s, {H(5), H(6)}));
    ASSERT_EQ(Row().GetBlockCount(), 4);
    ASSERT_EQ(Row().GetSwapButtonCount(), 2);
    EXPECT_EQ(Row().GetSwapButton(0)->pos(), QPoint(316, 160));

    CKivSchedulerContentObject* middle = Row().GetBlock(1);
    QTest::mouseClick(&middle->m_btnDelete, Qt::LeftButton, {}, QPoint(5, 5));
    RunPosted();
    EXPECT_EQ(messages.value(0), GetLangString(4139));
    ASSERT_EQ(Row().GetBlockCount(), 3);
    EXPECT_EQ(Row().GetSwapButtonCount(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Row().GetBlock(i)->m_nIndex, i);
        // Position and control number are given out again after a delete, so the block that moved
        // up to place 1 is now 7502. Code that finds a block by its number has to reckon with
        // that.
        EXPECT_EQ(KivControlId(Row().GetBlock(i)), 7501 + i);
    }
    EXPECT_EQ(Row().GetBlock(1)->GetRange(), (TimeRange{H(5), H(6)}));
    // The four blocks took the colours 0 to 3, and the deleted one had 1. At the back of the pool
    // it is used again last, and the next block gets 4.
    EXPECT_EQ(Row().GetColourPool().back(), 1) << "the freed colour goes to the back";
    EXPECT_EQ(Row().GetColourPool().front(), 4);

    // Two blocks have no swap button to remove.
    QTest::mouseClick(&Row().GetBlock(0)->m_btnDelete, Qt::LeftButton, {}, QPoint(5, 5));
    // Block 0 is looked up again, because the first click removed the block that stood there. The
    // empty block is the one that remains.
    QTest::mouseClick(&Row().GetBlock(0)->m_btnDelete, Qt::LeftButton, {}, QPoint(5, 5));
    RunPosted();
    EXPECT_EQ(Row().GetBlockCount(), 1);
    EXPECT_EQ(Row().GetSwapButtonCount(), 0);
}

TEST_F(KivScheduleTest, SwapTradesTheTimesOfNeighbours)
{
    CKivSchedule& s = Open();
    ASSERT_TRUE(GiveRange(s, {H(9), H(10)}));
    ASSERT_TRUE(GiveRange(s, {H(10), H(12)}));
    // Taken before the swap, since the order in the row may change while the objects stay the
    // same.
    CKivSchedulerContentObject* a = Row().GetBlock(0);
    CKivSchedulerContentObject* b = Row().GetBlock(1);
    const int colourA = a->m_nColor;
    QTest::mouseClick(Row().GetSwapButton(0), Qt::LeftButton, {}, QPoint(5, 5));
    RunPosted();
    // The two exchange their whole ranges, lengths included. Colour stays with the block, so it
    // follows the content and not the time.
    EXPECT_EQ(a->GetRange(), (TimeRange{H(10), H(12)}));
    EXPECT_EQ(b->GetRange(), (TimeRange{H(9), H(10)}));
    EXPECT_EQ(a->m_nColor, colourA);
    EXPECT_EQ(b->x(), 20) << "the earlier block is placed first";
}

TEST_F(KivScheduleTest, ArrowClickScrollsOnePitchAndStopsAtTheEnd)
{
    CKivSchedule& s = Open();
    for (int h = 0; h < 4; ++h)
        ASSERT_TRUE(GiveRange(s, {H(2 * h), H(2 * h + 1)}));
    ASSERT_EQ(Row().GetBlockCount(), 5);
    EXPECT_TRUE(s.GetRightArrow()->isVisibleTo(&s));
    EXPECT_FALSE(s.GetLeftArrow()->isVisibleTo(&s));

    // The arrow that was clicked is passed in the message, which tells the window the direction.
    SendMessage(&s, WM_KIV_ARROW_CLICKED, reinterpret_cast<WPARAM>(s.GetRightArrow()), 0);
    std::vector<int> steps;
    // The scroll timer is stepped by hand, so the test needs no waiting. The row stops its timer
    // on reaching the target, which ends the loop.
    for (int offset = 0; Row().IsScrolling(CKivScheduleContentObjHolder::TIMER_SCROLL_RIGHT);) {
        Row().OnScrollTimer(CKivScheduleContentObjHolder::TIMER_SCROLL_RIGHT);
        steps.push_back(Row().GetScrollOffset() - offset);
        offset = Row().GetScrollOffset();
    }
    // Nine steps of 33 make 297, and the last is cut to 19 so that the row stops at exactly 316,
    // the distance from one block to the next.
    EXPECT_EQ(steps, (std::vector<int>{33, 33, 33, 33, 33, 33, 33, 33, 33, 19}));
    EXPECT_EQ(Row().GetBlock(0)->x(), 20 - 316);
    EXPECT_TRUE(s.GetLeftArrow()->isVisibleTo(&s));

    // The next click stops with the end of the row 10 pixels inside the view.
    SendMessage(&s, WM_KIV_ARROW_CLICKED, reinterpret_cast<WPARAM>(s.GetRightArrow()), 0);
    while (Row().IsScrolling(CKivScheduleContentObjHolder::TIMER_SCROLL_RIGHT))
        Row().OnScrollTimer(CKivScheduleContentObjHolder::TIMER_SCROLL_RIGHT);
    EXPECT_EQ(Row().GetViewRight(), Row().GetContentWidth() - 10);
    EXPECT_FALSE(s.GetRightArrow()->isVisibleTo(&s));

    SendMessage(&s, WM_COMMAND, CKivSchedule::IDC_SCROLL_LEFT, 0);
    while (Row().IsScrolling(CKivScheduleContentObjHolder::TIMER_SCROLL_LEFT))
        Row().OnScrollTimer(CKivScheduleContentObjHolder::TIMER_SCROLL_LEFT);
    // The two clicks to the right moved the row further than one block, so a single step back does
    // not reach the start.
    EXPECT_GT(Row().GetScrollOffset(), 0);
}

TEST_F(KivScheduleTest, DuplicateAt2310IsRefused)
{
    CKivSchedule& s = Open();
    ASSERT_TRUE(GiveRange(s, {H(22), H(23, 10)}));
    CKivSchedulerContentObject* a = Row().GetBlock(0);
    // A copy begins where the latest block ends. From 23:10 a copy of one hour would run to 24:10,
    // past the end of the day.
    QTest::mouseClick(&a->m_btnCopy, Qt::LeftButton, {}, QPoint(5, 5));
    RunPosted();
    EXPECT_EQ(messages, QStringList{GetLangString(4223)});
    EXPECT_EQ(Row().GetBlockCount(), 2);
    EXPECT_EQ(Row().GetBlock(1)->GetRange(), (TimeRange{}));
    // The batch flag has to be down again after a refusal too, or later content limit boxes would
    // stay away.
    EXPECT_EQ(s.m_bBatchAdd, 0);
}

TEST_F(KivScheduleTest, DuplicateCopiesTheRangeAfterTheLatestEnd)
{
    CKivSchedule& s = Open();
    ASSERT_TRUE(GiveRange(s, {H(8), H(9, 30)}));
    QTest::mouseClick(&Row().GetBlock(0)->m_btnCopy, Qt::LeftButton, {}, QPoint(5, 5));
    RunPosted();
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(Row().GetBlockCount(), 3);
    // The copy starts at 9:30 and lasts 60 minutes, not the 90 of its source.
    EXPECT_EQ(Row().GetBlock(1)->GetRange(), (TimeRange{H(9, 30), H(10, 30)}));
    EXPECT_EQ(s.GetTimeSelection(0).left, TimeBlockRules::RangeStartX(H(9, 30)));
}

TEST_F(KivScheduleTest, TwentyFourBlocksFillTheRowAndStopTheCopy)
{
    CKivSchedule& s = Open();
    // Each range is ten minutes short of the hour, so the blocks do not touch. After 23 of them
    // the row has 24 blocks, the last one empty.
    for (int h = 0; h < 23; ++h)
        ASSERT_TRUE(GiveRange(s, {H(h), H(h, 50)})) << h;
    EXPECT_EQ(Row().GetBlockCount(), 24);
    EXPECT_EQ(s.CountTimeBlocks(true), 23) << "the empty block is not counted";
    // This fills the empty block, and as 24 is the most a row takes, no new one follows. A copy
    // then has no place to go.
    ASSERT_TRUE(GiveRange(s, {H(23), H(23, 50)}));
    EXPECT_EQ(Row().GetBlockCount(), 24) << "no 25th block";
    EXPECT_EQ(Row().GetSwapButtonCount(), 23);
    EXPECT_EQ(s.CountTimeBlocks(true), 24);
    QTest::mouseClick(&Row().GetBlock(0)->m_btnCopy, Qt::LeftButton, {}, QPoint(5, 5));
    RunPosted();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], GetLangString(4370) + QStringLiteral("(") + GetLangString(4371) + QStringLiteral(" :  24)"));
}

TEST_F(KivScheduleTest, LabelTipAndButtonTips)
{
    Open();
    const CKivSchedulerContentObject* block = Row().GetBlock(0);
    EXPECT_EQ(block->LabelTipAt({60, 35}), GetLangString(4126));
    EXPECT_EQ(block->LabelTipAt({200, 35}), GetLangString(4127));
    // Three answers are told apart: a text, an empty text between the two labels, and no value at
    // all further down.
    EXPECT_EQ(block->LabelTipAt({120, 35}), QString());
    EXPECT_FALSE(block->LabelTipAt({120, 80}).has_value());
    EXPECT_EQ(block->ToolTipText(CKivSchedulerContentObject::IDC_DELETE), GetLangString(4143));
    EXPECT_EQ(CKivSchedule::ToolTipText(CKivSchedule::IDC_TIMER), GetLangString(4275));
    EXPECT_TRUE(CKivSchedule::ToolTipText(CKivSchedule::IDC_TABS).isEmpty());
}

TEST_F(KivScheduleTest, BrowserOpenAndClosed)
{
    CKivSchedule& s = Open();
    auto panel = std::make_unique<QWidget>();
    // The expander takes over the panel, so a plain pointer is kept for the checks.
    QWidget* browser = panel.get();
    s.GetExpander()->SetBrowserPanel(std::move(panel));
    EXPECT_EQ(KivFindControl(s.GetExpander(), CKivExpanderWnd::IDC_BROWSER), browser);
    EXPECT_FALSE(browser->isVisible());
    SendMessage(s.GetExpander(), WM_COMMAND, CKivExpanderWnd::IDC_TOGGLE, 0);
    EXPECT_TRUE(s.IsBrowserOpen());
    EXPECT_TRUE(browser->isVisible());
    // The open browser costs the pane 12 pixels, 338 less 326, and hides the weekday boxes;
    // closing it has to undo both.
    EXPECT_EQ(s.GetPane(0)->height(), 326);
    EXPECT_TRUE(s.GetBackdrop()->isVisible());
    EXPECT_FALSE(s.GetWeekdayBox(0).isVisible());
    SendMessage(s.GetExpander(), WM_KIV_BROWSER_COLLAPSE, 0, 0);
    EXPECT_FALSE(s.IsBrowserOpen());
    EXPECT_EQ(s.GetPane(0)->height(), 338);
    EXPECT_FALSE(s.GetBackdrop()->isVisible());
    EXPECT_TRUE(s.GetWeekdayBox(0).isVisible());
}

TEST_F(KivScheduleTest, NextShowsThePublishStepAndHomeGoesHome)
{
    SpyOwner publish;
    state.m_pExportWnd = &publish;
    CKivSchedule& s = Open();
    // Enough blocks to bring up the right arrow, whose state is to be remembered across the change
    // of step.
    for (int h = 0; h < 4; ++h)
        ASSERT_TRUE(GiveRange(s, {H(2 * h), H(2 * h + 1)}));
    ASSERT_TRUE(s.GetRightArrow()->isVisibleTo(&s));
    CKivScheduleTemplateObject source;
    // Next refuses a daily schedule without content, so one input source is added to get through.
    ASSERT_EQ(SendMessage(Row().GetBlock(0)->GetPlaylist(), WM_KIV_ADD_INPUT_SOURCE, KivHandle(&source), 0), 0);
    SendMessage(&s, WM_COMMAND, CKivSchedule::IDC_NEXT, 0);
    RunPosted();
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(s.GetRightArrow()->isHidden());
    EXPECT_EQ(publish.Count(WM_KIV_EXPORT_REFRESH), 1);
    EXPECT_TRUE(publish.isVisible());
    // This call finds the arrows already hidden and must not remember that as their state, or the
    // restoring call with 1 would bring nothing back.
    s.SaveScrollArrowState(0); // the frame's Home hides them once more
    s.show();
    s.SaveScrollArrowState(1);
    EXPECT_TRUE(s.GetRightArrow()->isVisibleTo(&s)) << "shown again as remembered";
    answer = IDNO; // the unsaved schedule is discarded
    SendMessage(&s, WM_COMMAND, CKivSchedule::IDC_HOME, 0);
    EXPECT_EQ(frame.homes, 1);
}

TEST(GetContentsPath, BuildsOnlyPlainNames)
{
    KivTestEnv::ResetHome();
    const QString contents = GetDocumentsProductFolder() + QStringLiteral("/Contents");
    bool ok = false;
    // An empty name gives the folder itself, which is created if need be.
    EXPECT_EQ(GetContentsPath(QString(), &ok), contents);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(QDir(contents).exists());
    EXPECT_EQ(GetContentsPath(QStringLiteral("a.lfd"), &ok), contents + QStringLiteral("/a.lfd"));
    EXPECT_TRUE(ok);
    // Refused are names that contain either kind of slash, the two dot names that stand for
    // folders, and a name of 300 characters.
    for (const QString& bad : {QStringLiteral("../a.lfd"), QStringLiteral("a/b.png"), QStringLiteral("a\\b.png"),
                               QStringLiteral("."), QStringLiteral(".."), QString(300, QLatin1Char('x'))}) {
        // Set to true first, so that a call which left the flag alone would be noticed.
        ok = true;
        EXPECT_TRUE(GetContentsPath(bad, &ok).isEmpty()) << qPrintable(bad);
        EXPECT_FALSE(ok) << qPrintable(bad);
    }
}

} // namespace
