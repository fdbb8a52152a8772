#pragma once
// A main frame that records its calls, and a range given to the current
// daily schedule's empty block as a drawn range gives it: for the schedule
// window's tests and sheet.
#include <memory>
#include <QCoreApplication>
#include "controls/KivMessageBox.h"
#include "core/KivMainFrame.h"
#include "platform/KivMessageTarget.h"
#include "screens/schedule/KivSchedule.h"
#include "screens/schedule/KivScheduleContentObjHolder.h"
#include "screens/schedule/KivSchedulerContentObject.h"

struct FakeFrame : CKivMainFrame {
    void GoHome() override { ++homes; }
    void BackToContentStep() override {}
    void EnableTitleButtons(bool) override {}
    void ShowHelp() override {}
    void OnClose() override {}
    int homes = 0;
};

// The empty block at the end of the current row gets the range; on
// acceptance it shows its buttons and the row appends the next empty block.
inline bool GiveRange(CKivSchedule& window, const TimeRange& range)
{
    CKivScheduleContentObjHolder* row = window.CurrentRow();
    CKivSchedulerContentObject* block = row->GetBlock(row->GetBlockCount() - 1);
    block->SetRange(range);
    if (window.OnValidateTimeBlock(block, 0) != 0) {
        block->SetRange({});
        return false;
    }
    block->ShowButtons(true);
    SendMessage(&window, WM_KIV_APPEND_TIME_BLOCK, 0, 0);
    window.RedrawTimeBar();
    QCoreApplication::sendPostedEvents();
    return true;
}

// Message boxes answered without showing while it lives; their texts are kept.
struct RecordedBoxes {
    RecordedBoxes()
    {
        CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
            messages << box.m_strMessage;
            return answer;
        });
    }
    ~RecordedBoxes() { CKivMessageBox::SetTestHook({}); }
    QStringList messages;
    int answer = IDOK;
};

// A schedule window at the main frame's size, shown, its first messages run.
inline std::unique_ptr<CKivSchedule> OpenScheduleWindow(CKivMainFrame& frame, CKivAppState& state)
{
    auto window = std::make_unique<CKivSchedule>(nullptr, frame, state);
    window->setGeometry(0, 0, 1024, 701);
    window->show();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return window;
}
