#pragma once
// What the time blocks, their inputs and rows ask of the schedule window
// besides its messages. The schedule window implements it and hands it down
// through the pane and the row. UI thread only, unless said otherwise.
#include <QObject>

class CKivAppState;

class CKivScheduleServices {
public:
    virtual ~CKivScheduleServices() = default;

    // The window the nested windows send their messages to.
    virtual QObject* ScheduleWindow() = 0;
    // Suspends (1) or resumes (0) validation of the current day's time inputs.
    virtual void SetTimeBlocksState(int suspended) = 0;
    virtual void RedrawTimeBar() = 0;
    // Blocks over all daily schedules; includeNew false leaves out the block being filled.
    virtual int CountTimeBlocks(bool includeNew) = 0;
    // The 24-block box; any thread.
    virtual void ShowTimeBlockLimit() = 0;
    // Mode 1: contents of every playlist; otherwise time blocks.
    virtual int CountContents(int mode) = 0;
    virtual void SetTimeBarSelection(int startMinutes, int endMinutes) = 0;
    // Set while a block is copied or files are added in a batch; any thread.
    virtual void SetBatchAdd(bool batch) = 0;
    virtual bool IsBatchAdd() = 0;
    // Set while a schedule is loaded; any thread.
    virtual bool IsLoading() = 0;
    // The schedule has changes to save.
    virtual void MarkChanged() = 0;
    virtual CKivAppState& AppState() = 0;
};
