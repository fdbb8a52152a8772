/*
 * Runs the save question against an in-memory schedule and compares its result and its calls with
 * a table. Q::Run reaches the schedule only through the overridden methods: the fake answers from
 * its flags, and its counters show which steps were taken. A successful save changes those flags,
 * so a new fake is filled from the table row before each run. The whole table is run twice, with
 * the reset argument on and off.
 */
#include <gtest/gtest.h>
#include "platform/KivTypes.h"
#include "screens/schedule/KivSaveQuestion.h"

namespace {

using Q = KivSaveQuestion;

// A schedule whose save writes, fails or is abandoned as the case says.
struct FakeSchedule : Q::Schedule {
    bool holds = false;
    bool saved = false;
    bool hasPath = false;
    int answer = IDOK;
    bool saveAsCancelled = false;
    bool writeFails = false;
    int asked = 0, saveAs = 0, save = 0, resets = 0, weekdayResets = 0;

    bool HoldsSomething() const override { return holds; }
    bool IsSaved() const override { return saved; }
    bool HasFilePath() const override { return hasPath; }
    // The comma operator counts the call first and then returns the preset answer.
    int Ask() override { return ++asked, answer; }
    void SaveAs() override
    {
        ++saveAs;
        // SaveAs returns nothing, so a cancel shows only in the state: saved and hasPath stay as
        // they were.
        if (!saveAsCancelled) {
            hasPath = true;
            Write();
        }
    }
    void Save() override
    {
        ++save;
        Write();
    }
    // A failed write also clears an earlier saved flag.
    void Write() { saved = !writeFails; }
    void ResetAll() override { ++resets; }
    void ResetWeekdays() override { ++weekdayResets; }
};

struct Case {
    // The table rows fill these members by position, so their order must match the columns below.
    bool holds, saved, hasPath;
    int answer;
    bool saveAsCancelled, writeFails;
    int result;
    bool asked, savedAs, resetAll, weekdays;
};

const Case kCases[] = {
    // holds saved path answer   cancel fails  result           asked saveAs reset weekdays
    {false, false, false, IDOK, false, false, Q::NothingToSave, false, false, false, true},
    {true, true, true, IDOK, false, false, Q::NothingToSave, false, false, true, true},
    {true, false, true, IDOK, false, false, Q::Saved, true, false, true, false},
    {true, false, false, IDOK, false, false, Q::Saved, true, true, true, false},
    {true, false, false, IDOK, true, false, Q::Stay, true, true, false, false},  // Save As cancelled
    {true, false, true, IDOK, false, true, Q::Stay, true, false, false, false},  // the write failed
    {true, false, false, IDOK, false, true, Q::Stay, true, true, false, false},
    {true, false, true, IDNO, false, false, Q::Discarded, true, false, true, false},
    {true, false, true, IDCANCEL, false, false, Q::Stay, true, false, false, false},
};

TEST(KivSaveQuestion, ResultsAndResets)
{
    for (const bool reset : {true, false}) {
        int row = 0;
        for (const Case& c : kCases) {
            FakeSchedule s;
            s.holds = c.holds;
            s.saved = c.saved;
            s.hasPath = c.hasPath;
            s.answer = c.answer;
            s.saveAsCancelled = c.saveAsCancelled;
            s.writeFails = c.writeFails;
            EXPECT_EQ(Q::Run(s, reset), c.result) << "row " << row << " reset " << reset;
            EXPECT_EQ(s.asked, c.asked ? 1 : 0) << "row " << row;
            EXPECT_EQ(s.saveAs, c.savedAs ? 1 : 0) << "row " << row;
            EXPECT_EQ(s.resets, c.resetAll && reset ? 1 : 0) << "row " << row << " reset " << reset;
            // A saved schedule left in the window keeps its play days.
            const bool weekdays = c.weekdays && (reset || !c.holds);
            // For row 1, saved and still holding something, this expects one call with reset and
            // none without; row 0 holds nothing and expects one call both times.
            EXPECT_EQ(s.weekdayResets, weekdays ? 1 : 0) << "row " << row << " reset " << reset;
            ++row;
        }
    }
}

} // namespace
