#pragma once
// The window of the "Schedule Content" step. Made once, hidden, by the
// main frame. UI thread only.
#include <QWidget>
#include "guilib/KivSkinButton.h"
#include <QStringList>
#include "core/KivScheduleStep.h"
#include "platform/KivMessageTarget.h"

class CKivMainFrame;

class CKivSchedule : public QWidget, public CKivMessageTarget, public CKivScheduleStep {
public:
    enum { IDC_HOME = 7006, IDC_BACK = 7019 };
    // How the step was entered.
    enum EntryMode { FromHome = 0, FromContentCreation = 1 };

    CKivSchedule(QWidget* parent, CKivMainFrame& frame);

    // 0: remembers whether the scroll arrows show and hides them; 1: shows
    // them again as remembered.
    void SaveScrollArrowState(int mode) override;
    // The Back button shows only when the step was entered from content creation.
    void SetBackVisible(bool visible) override { m_bBackVisible = visible; }
    bool IsBackVisible() const { return m_bBackVisible; }

    // The content hand-over; the block, strip and media browser come with the schedule step.
    void AddContentToFirstBlock(const QString& path) override { m_firstBlockContents << path; }
    void SetMediaFolder(const QString& folder) override;
    void ResetMediaFolder(int mode) override { m_nMediaFolderReset = mode; }
    int GetEntryMode() const override { return m_nEntryMode; }
    void SetEntryMode(int mode) override { m_nEntryMode = mode; }

    int m_nEntryMode = FromHome;
    QStringList m_firstBlockContents;
    QString m_strMediaFolder;
    int m_nMediaFolderReset = -1; // the last ResetMediaFolder mode, -1 none

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CKivMainFrame& m_frame;
    CKivSkinButton m_btnHome;
    bool m_bBackVisible = false;
};
