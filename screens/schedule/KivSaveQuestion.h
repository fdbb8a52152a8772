#pragma once
// The question asked before a schedule is discarded (Home, New, Back, Open,
// Import, closing the program): nothing to ask when it holds nothing or is
// saved; otherwise Yes saves, No discards and Cancel stays. A save that did
// not write (Save As cancelled, or the write failed) keeps the schedule as
// it is. No window: the schedule answers through Schedule.
class KivSaveQuestion {
public:
    enum Result { NothingToSave = 0, Saved = 1, Stay = 2, Discarded = 7 };

    class Schedule {
    public:
        virtual ~Schedule() = default;
        virtual bool HoldsSomething() const = 0;
        virtual bool IsSaved() const = 0;
        virtual bool HasFilePath() const = 0;
        // Text 4120 with Yes, No and Cancel: IDOK, IDNO or IDCANCEL.
        virtual int Ask() = 0;
        // Each returns once the save ran or was abandoned.
        virtual void SaveAs() = 0;
        virtual void Save() = 0;
        virtual void ResetAll() = 0;
        // The weekday choice and the browser as for a new schedule.
        virtual void ResetWeekdays() = 0;
    };

    // reset: the schedule is reset after Yes, No and when already saved.
    static int Run(Schedule& schedule, bool reset);
};
