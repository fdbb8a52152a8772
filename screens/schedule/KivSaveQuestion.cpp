/*
 * Asks only when the schedule holds something unsaved; the other routes end in NothingToSave,
 * after a full reset or at least fresh weekdays, unless a saved schedule is to stay.
 */
#include "KivSaveQuestion.h"

#include "platform/KivTypes.h"

int KivSaveQuestion::Run(Schedule& schedule, bool reset)
{
    if (schedule.HoldsSomething() && !schedule.IsSaved()) {
        switch (schedule.Ask()) {
        case IDOK:
            if (schedule.HasFilePath())
                schedule.Save();
            else
                schedule.SaveAs();
            // Save and SaveAs return nothing, so success is read back from the schedule before
            // ResetAll could discard it.
            if (!schedule.HasFilePath() || !schedule.IsSaved())
                return Stay;
            if (reset)
                schedule.ResetAll();
            return Saved;
        case IDNO:
            if (reset)
                schedule.ResetAll();
            return Discarded;
        default: return Stay;
        }
    }
    // A saved schedule that stays in the window keeps its play days.
    if (schedule.HoldsSomething()) {
        if (!reset)
            return NothingToSave;
        schedule.ResetAll();
    }
    schedule.ResetWeekdays();
    return NothingToSave;
}
