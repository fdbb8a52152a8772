#pragma once
// A main frame that records its calls, and a range given to the current
// daily schedule's empty block as a drawn range gives it: for the schedule
// window's tests and sheet.
#include <memory>
#include <QCoreApplication>
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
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

// Selects tab index as a click does; the last tab adds a daily schedule.
inline void SelectTab(CKivSchedule& window, int index)
{
    window.GetTabs().SetSelectedIndex(index);
    SendMessage(&window, WM_KIV_TAB_SELCHANGE, index, 0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The box of the 24-block limit.
inline QString BlockLimitText()
{
    return GetLangString(4370) + QStringLiteral("(") + GetLangString(4371) + QStringLiteral(" :  24)");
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
