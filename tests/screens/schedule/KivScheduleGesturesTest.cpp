/*
 * Presses, drags and releases the mouse on the time bar of a schedule window and checks which
 * ranges the blocks of the current row then hold. Every test starts with a fresh home folder and
 * window; the Drag helper sends press, move and release and runs posted messages, after which
 * block ranges, the selection rectangle and the recorded message boxes are compared. The x
 * positions follow one scale: 10:00 lies at 436 and an hour is 40 px wide, which puts midnight at
 * 36.
 */
#include <gtest/gtest.h>
#include <QTest>
#include "ControlsTestSupport.h"
#include "KivTestEnv.h"
#include "ScheduleTestSupport.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "screens/schedule/KivTimeBarGestures.h"

namespace {

// Minutes since midnight, so H(11, 30) is 690.
constexpr int H(int h, int m = 0) { return 60 * h + m; }
constexpr int kY = 160;

class KivScheduleGesturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        window = OpenScheduleWindow(frame, state);
    }

    // A move is sent even when x0 equals x1, so Click is a drag of zero length.
    void Drag(int x0, int x1)
    {
        MousePress(window.get(), {x0, kY});
        MouseMove(window.get(), {x1, kY}, Qt::LeftButton);
        MouseRelease(window.get(), {x1, kY});
        RunPosted();
    }
    void Click(int x) { Drag(x, x); }
    CKivScheduleContentObjHolder& Row() { return *window->CurrentRow(); }
    TimeRange Block(int i) { return Row().GetBlock(i)->GetRange(); }
    // A negative day stands for the current tab. A hidden selection is a rectangle with all four
    // edges at zero.
    bool NoSelection(int d = -1) const
    {
        const RECT& r = window->GetTimeSelection(d < 0 ? window->GetCurrentTab() : d);
        return r.left == 0 && r.right == 0 && r.top == 0 && r.bottom == 0;
    }

    // Members are destroyed in reverse order, so the window goes before the frame and state it was
    // opened with. The messages reference must be declared after boxes, which it refers into.
    CKivAppState state;
    CKivAppStateInstall install{state};
    FakeFrame frame;
    std::unique_ptr<CKivSchedule> window;
    RecordedBoxes boxes;
    QStringList& messages = boxes.messages;
};

TEST_F(KivScheduleGesturesTest, DrawingANewRangeGivesTheEmptyBlockItsTime)
{
    // The length follows the distance dragged, not the point of release: 442 to 482 is 40 px, so
    // one hour is added to the 10:00 anchor although 482 lies past 11:00. 45 px is 67.5 minutes
    // and is rounded up to 90.
    struct Case {
        int x0, x1;
        TimeRange range;
    } const cases[] = {
        {436, 476, {H(10), H(11)}},         // 10:00, 40 px right
        {436, 481, {H(10), H(11, 30)}},     // 45 px
        {442, 482, {H(10), H(11)}},         // pressed at 10:10: anchored at 10:00
        {448, 488, {H(10, 30), H(11, 30)}}, // pressed at 10:20: anchored at 10:30
        {436, 396, {H(9), H(10)}},          // leftwards
    };
    for (const Case& c : cases) {
        // Each case needs a new window, because the first block would still hold the range drawn
        // before. The recorded boxes are kept, so a message from one case also fails the later
        // ones.
        SetUp();
        Drag(c.x0, c.x1);
        EXPECT_EQ(Block(0), c.range) << c.x0 << " -> " << c.x1;
        EXPECT_EQ(Row().GetBlockCount(), 2) << "the next empty block is appended";
        EXPECT_TRUE(NoSelection());
        EXPECT_FALSE(window->IsCreatingRange());
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('|'));
    }
}

TEST_F(KivScheduleGesturesTest, PressesThatStartNothing)
{
    // These positions lie 7 to 11 px left of midnight.
    for (int x = 25; x <= 29; ++x) {
        MousePress(window.get(), {x, kY});
        EXPECT_FALSE(window->IsCreatingRange()) << x;
        MouseRelease(window.get(), {x, kY});
    }
    MousePress(window.get(), {436, 150});
    EXPECT_FALSE(window->IsCreatingRange()) << "above the bar";
    MouseRelease(window.get(), {436, 150});

    // A press and release in place makes an empty range: no block gets it.
    Click(436);
    EXPECT_EQ(Block(0), TimeRange{});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(KivScheduleGesturesTest, AClickShowsTheSelectionAndASecondHidesIt)
{
    ASSERT_TRUE(GiveRange(*window, {H(10), H(11)}));
    Click(450);
    const RECT& shown = window->GetTimeSelection(0);
    EXPECT_EQ(shown.left, 436);
    // 11:00 falls at 476 on the scale; the selection ends 2 px before it.
    EXPECT_EQ(shown.right, 474);
    EXPECT_EQ(window->m_bSelectionShown, 1);
    Click(450);
    EXPECT_TRUE(NoSelection());
    EXPECT_EQ(Block(0), (TimeRange{H(10), H(11)}));
}

TEST_F(KivScheduleGesturesTest, DraggingABlockAndItsEdges)
{
    ASSERT_TRUE(GiveRange(*window, {H(10), H(11)}));
    // The cases build on one another, so their order matters. After the second the block runs from
    // 10:30 to 11:30, or 456 to about 494, so a press at 490 now takes the end edge, while the
    // same press moved the whole block when it ran from 11:00 to 12:00.
    struct Case {
        int x0, x1;
        TimeRange range;
    } const cases[] = {
        {450, 490, {H(11), H(12)}},        // moved an hour
        {490, 470, {H(10, 30), H(11, 30)}}, // moved back half an hour
        {490, 508, {H(10, 30), H(12)}},     // end edge
        {456, 438, {H(10), H(12)}},         // start edge
        {438, 400, {H(9), H(12)}},          // to the half hour below
    };
    for (const Case& c : cases) {
        Drag(c.x0, c.x1);
        EXPECT_EQ(Block(0), c.range) << c.x0 << " -> " << c.x1;
        EXPECT_TRUE(NoSelection()) << "a drag that changes the selection hides it";
    }
    EXPECT_EQ(Row().GetBlockCount(), 2);
}

TEST_F(KivScheduleGesturesTest, AnEndDraggedBelowHalfAnHourGivesHalfAnHour)
{
    ASSERT_TRUE(GiveRange(*window, {H(10), H(11)}));
    Click(450);
    MousePress(window.get(), {450, kY}); // the second press hides the selection
    EXPECT_EQ(window->m_bSelectionShown, 0);
    MouseRelease(window.get(), {450, kY});
    // 472 is within reach of the end edge at 474. 437 is only 1.5 minutes after the 10:00 start,
    // so the shortest length decides the result.
    Drag(472, 437);
    EXPECT_EQ(Block(0), (TimeRange{H(10), H(10, 30)}));
}

TEST_F(KivScheduleGesturesTest, AMoveThatCoversABlockIsUndone)
{
    ASSERT_TRUE(GiveRange(*window, {H(10), H(11)}));
    ASSERT_TRUE(GiveRange(*window, {H(12), H(13)}));
    // 80 px is two hours, which would put the first block exactly on the second.
    Drag(450, 530);
    EXPECT_EQ(messages, QStringList{GetLangString(4259)});
    EXPECT_EQ(Block(0), (TimeRange{H(10), H(11)}));
    EXPECT_EQ(Block(1), (TimeRange{H(12), H(13)}));
    const RECT& sel = window->GetTimeSelection(0);
    EXPECT_EQ(sel.left, 436) << "the selection is put back";
    EXPECT_EQ(sel.right, 474);
}

TEST_F(KivScheduleGesturesTest, TwentyFourBlocksStartNoRange)
{
    // The blocks fill 00:00 to 12:00, so the press at 700, about 16:36, falls on free time and it
    // is their number that stops the new range.
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(GiveRange(*window, {30 * i, 30 * i + 30})) << i;
    MousePress(window.get(), {700, kY});
    EXPECT_FALSE(window->IsCreatingRange());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(GetLangString(4370)));
    MouseRelease(window.get(), {700, kY});
}

TEST_F(KivScheduleGesturesTest, LeavingTheWindowClearsEverySelection)
{
    ASSERT_TRUE(GiveRange(*window, {H(10), H(11)}));
    Click(450);
    window->SetTimeBarSelection(H(1), H(2));
    ASSERT_FALSE(NoSelection(0));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.get(), &leave);
    for (int d = 0; d < 7; ++d)
        EXPECT_TRUE(NoSelection(d)) << d;
    EXPECT_FALSE(window->IsDraggingSelection());
}

} // namespace
