/*
 * Turns the blocks laid out in the schedule window into a CKivScheduleProgram and checks the
 * result, along with the checks before Next, the reset and the content handed over by the template
 * step. The fixture opens a window on a fake frame; tests fill it through ranges, the weekday
 * array and sent messages, run the posted work, then read the program or the widgets. Times go in
 * as minutes since midnight and come out as seconds. The program's lists point at objects the
 * blocks and slots still own, so the window has to live as long as a program is read.
 */
#include <gtest/gtest.h>
#include <thread>
#include "ControlsTestSupport.h"
#include "MediaBrowserTestSupport.h"
#include "ScheduleTestSupport.h"
#include "controls/KivTransArrow.h"
#include "core/KivLanguage.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivWindow.h"
#include "screens/schedule/KivDragContentWnd.h"
#include "screens/schedule/KivScheduleContentWndHolder.h"
#include "screens/schedule/KivScheduleTemplateWnd.h"
#include "screens/schedule/KivSchedulerContentWnd.h"

namespace {

// Minutes since midnight, the unit of TimeRange. H(24) is 1440 and stands for midnight at the end
// of the day, which is not the same as H(0).
constexpr int H(int h, int m = 0) { return 60 * h + m; }

class ScheduleProgramTest : public MediaFolderTest {
protected:
    void SetUp() override
    {
        // The window is built on state, which comes from the base class, so the base is set up
        // first.
        MediaFolderTest::SetUp();
        window = OpenScheduleWindow(frame, state);
    }
    void TearDown() override { window.reset(); }

    CKivSchedule& W() { return *window; }
    CKivSchedulerContentObject& Block(int j) { return *W().CurrentRow()->GetBlock(j); }
    // The add tab stands right behind the daily schedules, so its index equals their count: with
    // one daily schedule it is tab 1. The new daily schedule becomes the current one, which
    // changes what CurrentRow and Block refer to.
    void AddDailySchedule()
    {
        const int d = W().GetDailyCount();
        W().GetTabs().SetSelectedIndex(d);
        SendMessage(window.get(), WM_KIV_TAB_SELCHANGE, d, 0);
        RunPosted();
    }
    // Writes the array behind the weekday boxes directly, so a test can set days without clicking.
    // Index 0 is Sunday and 6 is Saturday; giving the same day to two daily schedules is not
    // prevented here.
    void SetDays(int d, std::array<int, 7> days) { W().m_weekdays[static_cast<std::size_t>(d)] = days; }
    // Returns the playlist's answer, where 0 means the source was taken. The carrier may live on
    // the stack because SendMessage returns after the message has been handled.
    LRESULT AddInputSource(int j)
    {
        CKivScheduleTemplateObject source;
        const LRESULT result = SendMessage(Block(j).GetPlaylist(), WM_KIV_ADD_INPUT_SOURCE, KivHandle(&source), 0);
        RunPosted();
        return result;
    }
    LRESULT AddFile(int j, const QString& path, int kind)
    {
        CKivScheduleTemplateObject carrier(path, kind);
        const LRESULT result = SendMessage(Block(j).GetPlaylist(), WM_KIV_ADD_CONTENT, KivHandle(&carrier), 0);
        RunPosted();
        return result;
    }
    // The frame schedules as the program lists them: plain pointers, in the order in which they
    // were written.
    static const std::vector<CKivFrameSchedule*>& Blocks(const CKivScheduleProgram& p)
    {
        return p.m_screen.m_frame.m_frameSchedules;
    }

    // Declared before window, so it is destroyed after the window that was given a reference to
    // it.
    FakeFrame frame;
    std::unique_ptr<CKivSchedule> window;
    RecordedBoxes boxes;
};

TEST_F(ScheduleProgramTest, BlocksBecomeFrameSchedulesInDailyScheduleAndKeyOrder)
{
    SetDays(0, {0, 1, 1, 1, 1, 1, 0});
    ASSERT_TRUE(GiveRange(W(), {H(8), H(12)}));
    ASSERT_TRUE(GiveRange(W(), {H(13), H(18)}));
    AddDailySchedule();
    SetDays(1, {1, 0, 0, 0, 0, 0, 1});
    ASSERT_TRUE(GiveRange(W(), {H(10), H(16)}));

    const std::unique_ptr<CKivScheduleProgram> program = W().MakeProgram();
    ASSERT_TRUE(program);
    // The program points at the window's own timer record and holds no copy, so a later change to
    // m_timerInfo shows in the program too.
    EXPECT_EQ(program->m_pOnOffTimer, &W().m_timerInfo);
    EXPECT_TRUE(program->m_hwControls.empty());
    // 8:00 is 480 minutes, so 28800 seconds, and its four hours are 14400. The order is by daily
    // schedule and then by block, not by start time: 36000 stands behind 46800.
    const struct {
        int tab;
        std::int64_t start, duration;
        const char* days;
    } expected[] = {{0, 28800, 14400, "mon,tue,wed,thu,fri"},
                    {0, 46800, 18000, "mon,tue,wed,thu,fri"},
                    {1, 36000, 21600, "sun,sat"}};
    ASSERT_EQ(Blocks(*program).size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const CKivFrameSchedule& b = *Blocks(*program)[i];
        EXPECT_EQ(b.m_nTab, expected[i].tab) << i;
        EXPECT_EQ(b.m_nStartTime, expected[i].start) << i;
        EXPECT_EQ(b.m_nDuration, expected[i].duration) << i;
        EXPECT_EQ(b.m_strWeekdays, QString::fromLatin1(expected[i].days)) << i;
        EXPECT_EQ(b.m_bUsePlaylist, 1) << i;
        EXPECT_TRUE(b.m_playlist.m_contents.empty()) << "a timed empty block is written";
    }
    // Adding the second daily schedule made it current, so block 0 of the current row is the 10:00
    // block, the third in the program.
    EXPECT_EQ(Blocks(*program)[2], W().CurrentRow()->GetBlock(0)->m_pFrameSchedule.get()) << "a reference";
    // The untimed trailing block is left out but gets its days all the same.
    EXPECT_EQ(Block(1).GetDuration(), 0);
    EXPECT_EQ(Block(1).m_pFrameSchedule->m_strWeekdays, QStringLiteral("sun,sat"));
}

TEST_F(ScheduleProgramTest, AnInputSourceAloneIsAHardwareControl)
{
    SetDays(0, {0, 0, 1, 0, 0, 0, 0});
    ASSERT_TRUE(GiveRange(W(), {H(9), H(10)}));
    ASSERT_EQ(AddInputSource(0), 0);
    std::unique_ptr<CKivScheduleProgram> program = W().MakeProgram();
    ASSERT_EQ(program->m_hwControls.size(), 1u);
    const CKivHWControl& control = *program->m_hwControls[0];
    // The slot owns the control and the program merely lists it. The control gets its tab, times
    // and days from the block around it: 9:00 is 32400 seconds and one hour is 3600.
    EXPECT_EQ(&control, Block(0).GetPlaylist()->GetSlot(0)->m_pHWControl.get());
    EXPECT_EQ(control.m_nTab, 0);
    EXPECT_EQ(control.m_nStartTime, 32400);
    EXPECT_EQ(control.m_nDuration, 3600);
    EXPECT_EQ(control.m_strWeekdays, QStringLiteral("tue"));
    EXPECT_TRUE(Blocks(*program).empty());

    ASSERT_EQ(AddFile(0, Picture("p.png"), CKivSchedulerContentWnd::Picture), 0);
    // A program is a picture of the blocks at the time of the call, so it has to be made again
    // after the picture was added.
    program = W().MakeProgram();
    EXPECT_TRUE(program->m_hwControls.empty()) << "with a second slot the block is a frame schedule";
    ASSERT_EQ(Blocks(*program).size(), 1u);
    EXPECT_EQ(Blocks(*program)[0]->m_nStartTime, 32400);
    // The block has two slots but one content: the input source has no entry in the playlist of a
    // frame schedule.
    EXPECT_EQ(Blocks(*program)[0]->m_playlist.m_contents.size(), 1u);
}

// The end is 1440 minutes, so the length is 1440 - 1380 = 60 minutes. An end read as 0:00 would
// give a negative duration.
TEST_F(ScheduleProgramTest, ABlockEndingAtMidnightLastsToTheEndOfTheDay)
{
    ASSERT_TRUE(GiveRange(W(), {H(23), H(24)}));
    const auto program = W().MakeProgram();
    ASSERT_EQ(Blocks(*program).size(), 1u);
    EXPECT_EQ(Blocks(*program)[0]->m_nStartTime, 82800);
    EXPECT_EQ(Blocks(*program)[0]->m_nDuration, 3600);
}

TEST_F(ScheduleProgramTest, TwelveHourInputsGiveTheSameSeconds)
{
    state.m_b24HourClock = 0;
    // The clock setting is changed before the window is made, so that its inputs are built for 12
    // hours.
    window = OpenScheduleWindow(frame, state);
    // These ranges touch the special hours of a 12-hour clock: a start at 12 AM, a block that runs
    // across noon and an end at midnight.
    for (const TimeRange& r : {TimeRange{H(0), H(1, 30)}, TimeRange{H(11, 50), H(12, 10)}, TimeRange{H(22), H(24)}})
        ASSERT_TRUE(GiveRange(W(), r));
    const auto program = W().MakeProgram();
    std::vector<std::pair<std::int64_t, std::int64_t>> written;
    for (const CKivFrameSchedule* b : Blocks(*program))
        written.emplace_back(b->m_nStartTime, b->m_nDuration);
    // 11:50 is 710 minutes, so 42600 seconds, and the 20 minutes across noon are 1200. An error in
    // AM or PM would shift a value by 43200.
    EXPECT_EQ(written, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 5400}, {42600, 1200}, {79200, 7200}}));
}

TEST_F(ScheduleProgramTest, AWorkerBuildsTheProgramOnTheUiThread)
{
    ASSERT_TRUE(GiveRange(W(), {H(6), H(7)}));
    std::unique_ptr<CKivScheduleProgram> program;
    bool done = false;
    std::thread worker([&] {
        program = W().MakeProgram();
        done = true;
    });
    // The UI thread has to keep handling messages here, as the worker's call waits for it to build
    // the program. Joining the worker first would leave both threads waiting for one another.
    EXPECT_TRUE(WaitUntil([&] { return done; }));
    worker.join();
    ASSERT_TRUE(program);
    EXPECT_EQ(Blocks(*program).size(), 1u);
}

TEST_F(ScheduleProgramTest, WeekdayStringsAreWrittenAndAppliedByToken)
{
    SetDays(0, {1, 1, 0, 1, 0, 0, 0});
    EXPECT_EQ(W().MakeWeekdayString(0), QStringLiteral("sun,mon,wed"));
    // An empty initializer sets the seven days to 0, and a daily schedule without days gives an
    // empty string.
    SetDays(0, {});
    EXPECT_EQ(W().MakeWeekdayString(0), QString());
    // Applying a string sets the days it finds and clears none, so Friday and Saturday are still
    // set after the second call has added Monday.
    W().ApplyWeekdayString(0, QStringLiteral("fri,sat"));
    W().ApplyWeekdayString(0, QStringLiteral("xmon,Tue")); // a substring counts; case does
    EXPECT_EQ(W().m_weekdays[0], (std::array<int, 7>{0, 1, 0, 0, 0, 1, 1}));
    EXPECT_TRUE(W().GetWeekdayBox(5).GetCheck());
}

TEST_F(ScheduleProgramTest, NextNeedsPlayDaysFirstThenContent)
{
    ASSERT_EQ(AddInputSource(0), 0);
    AddDailySchedule();
    AddDailySchedule();
    // Daily schedules 2 and 3 lack both days and content, yet a single box about the days appears:
    // the content check waits until the days are in order. The first one starts with its days set
    // and is not named.
    EXPECT_FALSE(W().ValidateDailySchedules());
    const QString names = QStringLiteral("Daily Schedule 2,Daily Schedule 3");
    ASSERT_EQ(boxes.messages, QStringList{GetLangString(4348) + QStringLiteral("\n\n") + names});
    SetDays(0, {1, 1, 1, 1, 1, 0, 0});
    SetDays(1, {0, 0, 0, 0, 0, 1, 0});
    SetDays(2, {0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(W().ListDailySchedulesWithoutDays(), QString());
    EXPECT_EQ(W().ListDailySchedulesWithoutContent(), names);
    boxes.messages.clear();
    // Next runs the same checks. The days are now complete, so this time the box is about content.
    SendMessage(window.get(), WM_COMMAND, CKivSchedule::IDC_NEXT, 0);
    EXPECT_EQ(boxes.messages, QStringList{GetLangString(4374) + QStringLiteral("\n\n") + names});
    EXPECT_TRUE(W().isVisible()) << "a refused check stays in the step";
    // An input source alone counts as content, which is why the first daily schedule was never
    // listed.
    EXPECT_TRUE(W().DailyScheduleHasContent(0));
}

TEST_F(ScheduleProgramTest, ResetAllLeavesANewSchedule)
{
    ASSERT_TRUE(GiveRange(W(), {H(8), H(9)}));
    ASSERT_EQ(AddInputSource(0), 0);
    AddDailySchedule();
    // Four timed blocks and the empty one behind them make five, more than the window can show at
    // once, so the right arrow appears and the reset has something to hide.
    for (int h = 10; h < 14; ++h)
        ASSERT_TRUE(GiveRange(W(), {H(h), H(h + 1)}));
    ASSERT_TRUE(W().GetRightArrow()->isVisibleTo(window.get()));
    SendMessage(window.get(), WM_KIV_BROWSER_EXPANDED, 0, 1);
    W().m_timerInfo = {1, QStringLiteral("Mon"), 100, 200, 7};
    W().m_strFilePath = QStringLiteral("/tmp/x.sch");
    W().m_pProgram = W().MakeProgram();

    W().ResetAll();
    RunPosted();
    EXPECT_EQ(W().GetDailyCount(), 1);
    // One daily schedule and the add tab.
    EXPECT_EQ(W().GetTabs().GetTabCount(), 2);
    EXPECT_EQ(W().GetTabs().GetTabTitle(0), QStringLiteral("Daily Schedule 1"));
    EXPECT_EQ(W().GetTabs().GetTabTitle(1), GetLangString(4330));
    EXPECT_EQ(W().GetTabs().GetSelectedIndex(), 0);
    ASSERT_NE(W().CurrentRow(), nullptr);
    EXPECT_EQ(W().CurrentRow()->GetBlockCount(), 1);
    EXPECT_EQ(Block(0).GetDuration(), 0);
    EXPECT_EQ(Block(0).GetPlaylist()->GetSlotCount(), 0);
    EXPECT_TRUE(W().GetPane(0)->isVisible());
    EXPECT_TRUE(W().GetRightArrow()->isHidden());
    EXPECT_TRUE(W().GetLeftArrow()->isHidden());
    for (int k = 0; k < 7; ++k) {
        EXPECT_TRUE(W().GetWeekdayBox(k).GetCheck()) << k;
        EXPECT_TRUE(W().GetWeekdayBox(k).isEnabled()) << k;
        EXPECT_TRUE(W().GetWeekdayBox(k).isVisible()) << k;
    }
    EXPECT_EQ(W().MakeWeekdayString(0), QStringLiteral("sun,mon,tue,wed,thu,fri,sat"));
    EXPECT_FALSE(W().IsBrowserOpen());
    EXPECT_TRUE(W().GetBackdrop()->isHidden());
    for (int id : {CKivSchedule::IDC_NEW, CKivSchedule::IDC_NEXT})
        EXPECT_FALSE(qobject_cast<QWidget*>(KivFindControl(window.get(), id))->isEnabled()) << id;
    EXPECT_EQ(W().m_timerInfo.m_bUse, 0);
    // The reset puts the timer at 8:00 and 22:00, which are 28800 and 79200 seconds, and switches
    // it off.
    EXPECT_EQ(W().m_timerInfo.m_nOnTime, 28800);
    EXPECT_EQ(W().m_timerInfo.m_nOffTime, 79200);
    EXPECT_EQ(W().m_timerInfo.m_strDays, QStringLiteral("Mon")) << "the days are not the reset's";
    EXPECT_EQ(W().GetTimerIcon(), 1658u);
    EXPECT_TRUE(W().m_strFilePath.isEmpty());
    // The kept program points at frame schedules of blocks that the reset removes, so it may not
    // outlive them.
    EXPECT_FALSE(W().m_pProgram);
    EXPECT_TRUE(W().MakeProgram()->m_screen.m_frame.m_frameSchedules.empty());
    // The reset window works as a new one.
    ASSERT_TRUE(GiveRange(W(), {H(1), H(2)}));
    EXPECT_EQ(W().CurrentRow()->GetBlockCount(), 2);
}

TEST_F(ScheduleProgramTest, AContentFromTheTemplateStepPlaysFromEightToTen)
{
    const QString path = Content("a.lfd", false);
    W().AddContentToFirstBlock(path);
    RunPosted();
    ASSERT_EQ(Block(0).GetPlaylist()->GetSlotCount(), 1);
    EXPECT_EQ(Block(0).GetPlaylist()->GetSlot(0)->GetPath(), path);
    // Ten is ten in the evening here: the block runs from 480 to 1320 minutes.
    EXPECT_EQ(Block(0).GetRange(), (TimeRange{H(8), H(22)}));
    EXPECT_EQ(W().CurrentRow()->GetBlockCount(), 2) << "the next empty block follows";
    EXPECT_TRUE(boxes.messages.isEmpty());

    // The second content becomes another slot of the same block. The row does not grow, since
    // block 1 is still the empty block at its end.
    W().AddContentToFirstBlock(Content("b.lfd", false));
    RunPosted();
    EXPECT_EQ(Block(0).GetPlaylist()->GetSlotCount(), 2);
    EXPECT_EQ(W().CurrentRow()->GetBlockCount(), 2);
    EXPECT_EQ(Block(0).m_pFrameSchedule->m_playlist.m_contents.size(), 2u);
}

// The main frame makes its step windows hidden; the template step's content
// reaches the schedule window before it is first shown.
TEST_F(ScheduleProgramTest, AContentGivenBeforeTheWindowIsShownLeavesTheAddAreaShownUnderIt)
{
    window.reset();
    // Made by hand because the content has to arrive before show() is called.
    window = std::make_unique<CKivSchedule>(nullptr, frame, state);
    window->setGeometry(0, 0, 1024, 701);
    W().AddContentToFirstBlock(Content("a.lfd", false));
    window->show();
    RunPosted();

    CKivScheduleContentWndHolder* playlist = Block(0).GetPlaylist();
    ASSERT_EQ(playlist->GetSlotCount(), 1);
    const QWidget* add = playlist->GetArea(CKivScheduleContentWndHolder::IDC_ADD_AREA);
    EXPECT_TRUE(add->isVisible());
    // isVisible stays true for a child that is covered or clipped away, so the visible region is
    // checked as well.
    EXPECT_FALSE(add->visibleRegion().isEmpty());
    // One slot moves the add area down by one slot pitch from its top at 13.
    EXPECT_EQ(add->geometry(), QRect(10, 13 + CKivScheduleContentWndHolder::kSlotPitch, 259, 70));
    EXPECT_FALSE(add->geometry().intersects(playlist->GetSlot(0)->geometry()));
    for (int id : {CKivScheduleContentWndHolder::IDC_CONTENT_AREA, CKivScheduleContentWndHolder::IDC_INPUT_AREA})
        EXPECT_FALSE(playlist->GetArea(id)->isVisible()) << id;
    // The next empty block offers its areas, not the add area.
    CKivScheduleContentWndHolder* next = Block(1).GetPlaylist();
    EXPECT_FALSE(next->GetArea(CKivScheduleContentWndHolder::IDC_ADD_AREA)->isVisible());
    EXPECT_TRUE(next->GetArea(CKivScheduleContentWndHolder::IDC_CONTENT_AREA)->isVisible());
}

TEST_F(ScheduleProgramTest, ARefusedEightToTenKeepsTheFirstBlocksTimes)
{
    ASSERT_TRUE(GiveRange(W(), {H(1), H(2)}));
    ASSERT_TRUE(GiveRange(W(), {H(10), H(11)})); // 08:00-22:00 would cover it
    // The range 8:00 to 22:00 would swallow the block at 10:00, so it is refused with a box. The
    // content is kept all the same, and the first block stays at 1:00 to 2:00.
    W().AddContentToFirstBlock(Content("a.lfd", false));
    RunPosted();
    EXPECT_EQ(Block(0).GetPlaylist()->GetSlotCount(), 1);
    EXPECT_EQ(Block(0).GetRange(), (TimeRange{H(1), H(2)}));
    EXPECT_EQ(Block(1).GetRange(), (TimeRange{H(10), H(11)}));
    EXPECT_EQ(boxes.messages, QStringList{GetLangString(4259)});

    // A file that is not a content adds nothing and leaves the times alone.
    boxes.messages.clear();
    W().AddContentToFirstBlock(Content("c.lfd", false, QStringLiteral("OTHER")));
    RunPosted();
    EXPECT_EQ(Block(0).GetPlaylist()->GetSlotCount(), 1);
    EXPECT_EQ(Block(0).GetRange(), (TimeRange{H(1), H(2)}));
}

TEST(FrameScheduleOrder, SortsByStartKeepingEqualStartsInOrder)
{
    CKivScheduleProgram program;
    std::vector<CKivFrameSchedule*> made;
    // The two starts of 300 show whether equal starts keep their order, and -5 shows that a
    // negative start goes before 0.
    for (std::int64_t start : {300, 100, 300, 0, -5}) {
        CKivFrameSchedule* block = program.MakeFrameSchedule();
        block->m_nStartTime = start;
        made.push_back(block);
        // Making a frame schedule does not list it, so the test adds it to the frame itself.
        program.m_screen.m_frame.m_frameSchedules.push_back(block);
    }
    SortFrameSchedules(program);
    EXPECT_EQ(program.m_screen.m_frame.m_frameSchedules,
              (std::vector<CKivFrameSchedule*>{made[4], made[3], made[1], made[0], made[2]}));
    // The predicate has to be false for equal starts: the standard sorts require a strict order.
    EXPECT_FALSE(FrameScheduleOrderPredicate(made[0], made[2]));
}

} // namespace
