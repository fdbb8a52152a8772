#pragma once
// What the template step asks of the schedule step when it hands a content
// over. The schedule window implements it. UI thread only.
#include <QString>

class CKivScheduleStep {
public:
    virtual ~CKivScheduleStep() = default;

    // Adds the content file as a slot of the first time block, set to 08:00-22:00.
    virtual void AddContentToFirstBlock(const QString& path) = 0;
    // 0 remembers and hides the scroll arrows, 1 shows them again.
    virtual void SaveScrollArrowState(int mode) = 0;
    // The media browser shows and watches folder (ignored when empty or unchanged).
    virtual void SetMediaFolder(const QString& folder) = 0;
    // 1: the folder of the last opened template (else the sample pictures); 0: the default folder.
    virtual void ResetMediaFolder(int mode) = 0;
    virtual int GetEntryMode() const = 0;
    virtual void SetEntryMode(int mode) = 0;
    virtual void SetBackVisible(bool visible) = 0;
};
