#pragma once
// What one USB export of the schedule window carries from its first phase
// to its second and to the result handler. The progress dialog's bar and
// cancel flag are what the copies and the content exports move and poll.
// The first phase writes the program and names while the UI thread waits
// in the busy spinner; the second phase reads them while it waits in the
// progress dialog; the byte counters move on the copying thread only.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <QString>
#include "controls/KivProgressDialog.h"
#include "documents/content/KivContentExportState.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivFileCopy.h"

// The copy a stick export makes of each file (KivCopyFile unless tests give another).
using KivCopyFunction = std::function<int(const QString& source, const QString& target, const KivCopyProgress&)>;

class CKivScheduleExportState : public CKivContentExportState {
public:
    explicit CKivScheduleExportState(CKivProgressDialog& dialog) : m_dialog(dialog) {}

    bool IsCancelled() const override { return m_dialog.IsCancelled(); }
    void SetProgress(double percent) override { m_dialog.SetProgress(percent); }

    // The box text of a failed media copy or content export (codes 2 and 3),
    // left by the second phase for the result handler.
    void SetFailureText(const QString& text)
    {
        std::lock_guard lock(m_failureLock);
        m_strFailure = text;
    }
    QString TakeFailureText()
    {
        std::lock_guard lock(m_failureLock);
        return std::exchange(m_strFailure, QString());
    }

    QString m_strTargetDrive; // the stick's mount point
    std::unique_ptr<CKivScheduleProgram> m_pProgram;
    QString m_strScheduleFile; // the program's name and ".sch"
    QString m_strWorkingCopy; // the .sch as written before it is copied
    std::atomic<int> m_bFirstPhaseFailed{0};
    int m_nPhase = 0; // 1 or 2: the phase the last result came from (UI thread)
    KivCopyFunction m_copyFile = KivCopyFile;

private:
    CKivProgressDialog& m_dialog;
    std::mutex m_failureLock;
    QString m_strFailure;
};
