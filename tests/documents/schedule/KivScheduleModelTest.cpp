/*
 * Fixes the starting values of the schedule model and the rules for who owns its objects. A
 * program refers to blocks, contents and controls by plain pointers: those put in from outside are
 * left alone when it is destroyed, while those it made itself belong to it until they are
 * released. The last test builds such a program and checks the order in which its contents are
 * walked and the limit on the number of blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include "documents/schedule/KivScheduleFiles.h"
#include "documents/schedule/KivScheduleProgram.h"

TEST(ScheduleModelTest, NewProgram)
{
    // Const, so the values are checked as constructed and through const access. Node ids start at
    // -1, whereas indexes, positions and flags start at 0, which keeps an unset id apart from a
    // real 0.
    const CKivScheduleProgram program;
    EXPECT_TRUE(program.GetProgramId().isEmpty());
    EXPECT_TRUE(program.GetProgramName().isEmpty());
    EXPECT_EQ(program.m_nVersion, 1);
    EXPECT_EQ(program.m_bMusicWithContent, 0);
    EXPECT_EQ(program.m_nNodeId, -1);
    EXPECT_TRUE(program.m_hwControls.empty());
    // A new program has no timer at all, not one with default values, so code that reads the timer
    // must expect null.
    EXPECT_EQ(program.m_pOnOffTimer, nullptr);
    EXPECT_TRUE(program.m_backgroundMusic.GetFilePath().isEmpty());
    EXPECT_EQ(program.m_backgroundMusic.m_nNodeId, -1);

    const CKivScheduleScreen& screen = program.m_screen;
    EXPECT_EQ(screen.m_nScreenIndex, 0);
    EXPECT_EQ(screen.m_nNodeId, -1);

    const CKivFrame& frame = screen.m_frame;
    EXPECT_TRUE(frame.m_strName.isEmpty());
    EXPECT_EQ(frame.m_nX, 0);
    EXPECT_EQ(frame.m_nY, 0);
    // A new frame is 100 by 100 at the origin and is not marked as the main frame.
    EXPECT_EQ(frame.m_nWidth, 100);
    EXPECT_EQ(frame.m_nHeight, 100);
    EXPECT_EQ(frame.m_nFrameIndex, 0);
    EXPECT_TRUE(frame.m_frameSchedules.empty());
    EXPECT_EQ(frame.m_bMainFrame, 0);
    EXPECT_EQ(frame.m_nNodeId, -1);
    EXPECT_TRUE(frame.m_defaultContent.GetContentId().isEmpty());
}

TEST(ScheduleModelTest, NewFrameScheduleAndPlaylist)
{
    const CKivFrameSchedule block;
    // An unrestricted block has wide date bounds in place of empty strings. Both are in year,
    // month, day order with fixed width, so they sort correctly even when compared as text.
    EXPECT_EQ(block.m_strStartDate, "1000-01-01");
    EXPECT_EQ(block.m_strStopDate, "2999-12-31");
    EXPECT_EQ(block.m_nStartTime, 0);
    EXPECT_EQ(block.m_nDuration, 0);
    EXPECT_EQ(block.m_nPriority, 0);
    EXPECT_EQ(block.m_bUsePlaylist, 0);
    EXPECT_EQ(block.m_nRepeatType, 0);
    EXPECT_EQ(block.m_nNodeId, -1);
    // Weekdays start empty here, unlike in a hardware control, which starts with all seven.
    EXPECT_TRUE(block.m_strWeekdays.isEmpty());
    EXPECT_EQ(block.m_nRepeatNodeId, -1);
    EXPECT_EQ(block.m_nTab, 0);

    const CKivSchedulePlaylist& playlist = block.m_playlist;
    EXPECT_TRUE(playlist.m_strName.isEmpty());
    EXPECT_EQ(playlist.m_bShuffle, 0);
    EXPECT_TRUE(playlist.m_contents.empty());
    EXPECT_EQ(playlist.m_nNodeId, -1);

    const CKivScheduleContent content;
    EXPECT_TRUE(content.GetContentId().isEmpty());
    EXPECT_EQ(content.m_nDuration, 0);
    EXPECT_EQ(content.m_nNodeId, -1);
    EXPECT_TRUE(content.m_file.m_strFileID.isEmpty());
    EXPECT_EQ(content.m_file.m_nFileSize, 0);
}

TEST(ScheduleModelTest, NewHardwareControl)
{
    const CKivHWControl control;
    EXPECT_EQ(control.m_nTab, 0);
    // The days are in lower case and begin with Monday; the on/off timer below has its own
    // spelling and begins with Sunday, so the two lists cannot be compared as text.
    EXPECT_EQ(control.m_strWeekdays, "mon,tue,wed,thu,fri,sat,sun");
    EXPECT_EQ(control.m_nStartTime, 0);
    EXPECT_EQ(control.m_nDuration, 0);
    EXPECT_EQ(control.m_nNodeId, -1);

    const CKivControlItem& item = control.m_controlItem;
    EXPECT_EQ(item.GetInputSource(), "TV");
    // The volume starts at -1 and not 0, so a volume nobody has set differs from silence.
    EXPECT_EQ(item.m_nVolume, -1);
    EXPECT_EQ(item.m_nNodeId, -1);
    // The last of the six settings starts at -1, the others at 0. std::equal compares exactly six
    // values, so the array in the item must hold at least that many.
    const int dtv[6] = {0, 0, 0, 0, 0, -1};
    EXPECT_TRUE(std::equal(std::begin(dtv), std::end(dtv), std::begin(item.m_dtv.m_nSettings)));
}

TEST(ScheduleModelTest, NewOnOffTimer)
{
    const OnOffTimerInfo timer;
    EXPECT_EQ(timer.m_bUse, 0);
    EXPECT_EQ(timer.m_strDays, "Sun,Mon,Tue,Wed,Thu,Fri,Sat");
    EXPECT_EQ(timer.m_nOnTime, 28800);
    EXPECT_EQ(timer.m_nOffTime, 79200);
    EXPECT_EQ(timer.m_nNodeId, -1);
}

// The windows own the blocks, slots and timer; the program only refers to them.
TEST(ScheduleModelTest, DestroyingAProgramLeavesTheObjectsItListsIntact)
{
    // These live on the stack and outlast the program made in the inner scope. If its destructor
    // deleted what it lists, it would free stack memory.
    OnOffTimerInfo timer;
    CKivFrameSchedule block;
    CKivScheduleContent content;
    CKivHWControl control;
    content.m_nDuration = 15;
    block.m_playlist.m_contents.push_back(&content);
    control.m_controlItem.SetInputSource("HDMI1");
    {
        auto program = std::make_unique<CKivScheduleProgram>();
        program->m_pOnOffTimer = &timer;
        program->m_screen.m_frame.m_frameSchedules.push_back(&block);
        program->m_hwControls.push_back(&control);
        EXPECT_EQ(program->m_screen.m_frame.m_frameSchedules.front()->m_playlist.m_contents.front(), &content);
    }
    // Reads through the pointers again after the program has gone: the block still lists its
    // content, and the values set before are unchanged.
    ASSERT_EQ(block.m_playlist.m_contents.size(), 1u);
    EXPECT_EQ(block.m_playlist.m_contents.front()->m_nDuration, 15);
    EXPECT_EQ(control.m_controlItem.GetInputSource(), "HDMI1");
    EXPECT_EQ(timer.m_nOnTime, 28800);
}

// What a read made outlives the program once handed over, and is handed over once.
TEST(ScheduleModelTest, ReleasedObjectsOutliveTheProgram)
{
    // Declared outside the scope, so that the released objects stay alive when the program in it
    // is destroyed.
    std::unique_ptr<CKivFrameSchedule> block;
    std::unique_ptr<CKivScheduleContent> content;
    std::unique_ptr<CKivHWControl> control;
    {
        CKivScheduleProgram program;
        // The Make calls return plain pointers to objects the program still owns. The matching
        // Release call passes that ownership to the caller as a unique_ptr to the same object, not
        // to a copy.
        CKivFrameSchedule* madeBlock = program.MakeFrameSchedule();
        CKivScheduleContent* madeContent = program.MakeContent();
        CKivHWControl* madeControl = program.MakeHWControl();
        madeContent->m_nDuration = 15;
        block = program.ReleaseFrameSchedule(madeBlock);
        content = program.ReleaseContent(madeContent);
        control = program.ReleaseHWControl(madeControl);
        EXPECT_EQ(block.get(), madeBlock);
        EXPECT_EQ(program.ReleaseContent(madeContent), nullptr) << "given away already";
        CKivScheduleContent foreign;
        // An object the program did not make is refused with null. Wrapping it in a unique_ptr
        // would lead to deleting an object on the stack.
        EXPECT_EQ(program.ReleaseContent(&foreign), nullptr);
    }
    EXPECT_EQ(content->m_nDuration, 15);
    ASSERT_NE(control, nullptr);
}

// The entries whose files go with a program: block by block, a block without
// a playlist by the frame's own content; none beyond 24 blocks with the
// input-source blocks counted in.
TEST(ScheduleModelTest, ScheduleEntriesInWalkOrder)
{
    CKivScheduleProgram program;
    CKivFrame& frame = program.m_screen.m_frame;
    std::vector<const CKivScheduleContent*> expected;
    for (int b = 0; b < 3; ++b) {
        CKivFrameSchedule* block = program.MakeFrameSchedule();
        // The middle block has its playlist switched off yet still gets two contents, which must
        // be passed over. In their place the walk gives the frame's default content once, so the
        // five entries are two, one and two.
        block->m_bUsePlaylist = b == 1 ? 0 : 1;
        for (int k = 0; k < 2; ++k) {
            CKivScheduleContent* entry = program.MakeContent();
            block->m_playlist.m_contents.push_back(entry);
            if (b != 1)
                expected.push_back(entry);
        }
        if (b == 1)
            expected.push_back(&frame.m_defaultContent);
        frame.m_frameSchedules.push_back(block);
    }
    std::vector<const CKivScheduleContent*> got;
    std::vector<bool> own;
    for (const KivScheduleEntry& entry : ScheduleEntries(program)) {
        got.push_back(entry.content);
        // The flag is true just for the entry that is the frame's default content, the third of
        // the five.
        own.push_back(entry.own);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(own, (std::vector<bool>{false, false, true, false, false}));

    // Three blocks and 21 controls make 24, the most allowed, and controls add no entries, so
    // there are still five. One more control makes 25, and then the whole list is empty instead of
    // being cut at 24.
    for (int k = 0; k < 21; ++k)
        program.m_hwControls.push_back(program.MakeHWControl());
    EXPECT_EQ(BlockCount(program), 24);
    EXPECT_EQ(ScheduleEntries(program).size(), 5u);
    program.m_hwControls.push_back(program.MakeHWControl());
    EXPECT_TRUE(ScheduleEntries(program).empty());
}
