#pragma once
// What the publish step asks of the schedule step: the program built from
// the schedule's windows, the USB export kept there, and the reset when the
// user leaves for home. The schedule window implements it. MakeProgram runs
// on the publish worker while the UI thread waits in a modal dialog; the
// others on the UI thread.
#include <memory>
#include <QString>

class CKivScheduleProgram;

class CKivSchedulePublish {
public:
    virtual ~CKivSchedulePublish() = default;

    // The schedule as a program; null when it cannot be built.
    virtual std::unique_ptr<CKivScheduleProgram> MakeProgram() = 0;
    // Writes the schedule onto the drive at root; the result reaches the
    // publish window as WM_KIV_OPERATION_RESULT (code, row). Returns when the
    // export is over; true when the user cancelled its progress dialog.
    virtual bool ExportToUSB(const QString& root, int row) = 0;
    // Empties the whole schedule.
    virtual void ResetAll() = 0;
};
