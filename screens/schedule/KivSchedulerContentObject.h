#pragma once
// One time block of a daily schedule: a 296 x 320 window in the block row
// with its start and end inputs (AM/PM lists in 12-hour mode), its playlist
// panel in a scroll container, and delete and copy buttons. It owns the
// block's model. The time rules are the schedule window's; the block asks
// for them with WM_KIV_TIME_CHANGED. UI thread only.
#include <memory>
#include <QString>
#include <QWidget>
#include "KivTimeBlockRules.h"
#include "guilib/KivSkinButton.h"
#include "guilib/KivSkinImage.h"
#include "platform/KivHoverTracker.h"
#include "platform/KivMessageTarget.h"

class CKivComboBox;
class CKivCustomScrollBarContainer;
class CKivEditDuration;
class CKivFrameSchedule;
class CKivLabelPainter;
class CKivScheduleContentWndHolder;
class CKivScheduleServices;
class CKivWndPainter;

// The file's path in the Contents folder under the Documents product folder
// (both made when missing). A name that is not one plain file name, or a
// path that cannot be built, gives an empty path and *ok false.
QString GetContentsPath(const QString& name, bool* ok);

class CKivSchedulerContentObject : public QWidget, public CKivMessageTarget {
public:
    enum {
        IDC_START_HOURS = 6002,
        IDC_START_MINUTES = 6003,
        IDC_END_HOURS = 6004,
        IDC_END_MINUTES = 6005,
        IDC_DELETE = 6006,
        IDC_COPY = 6007,
        IDC_START_AMPM = 6008,
        IDC_END_AMPM = 6009,
        IDC_PLAYLIST = 6501,
    };
    static constexpr int kWidth = 296;
    static constexpr int kHeight = 320;

    CKivSchedulerContentObject(int index, CKivScheduleServices& services, bool clock24);
    ~CKivSchedulerContentObject() override;

    // Builds the block as a child of the row.
    bool Create(QWidget* row, const RECT& rect, UINT id);

    // The 24-hour hour and minute texts of the start or the end.
    void GetBlockTime(QString& hours, QString& minutes, bool start) const;
    // Writes a 24-hour time into the inputs; 1 when an AM/PM list switched.
    int SetBlockTime(const QString& hours, const QString& minutes, bool start, bool allowAm);
    TimeRange GetRange() const;
    void SetRange(const TimeRange& range);
    // End minus start in minutes; 0 for an empty block.
    int GetDuration() const { return GetRange().Length(); }

    // The colour of m_nColor on the frame and the inputs, or the neutral look.
    void ApplyColour();
    void ApplyNeutralLook();
    void EnableTimeInputs(bool enable);
    void ShowButtons(bool show);
    void RefreshControls();
    // The other of the list's two items; an enabled list also remembers it.
    void ToggleListSelection(CKivComboBox* list);
    // Back to the empty block: 00:00 to 00:00, no buttons, inputs disabled, no slots.
    void MakeEmpty();

    bool Is24HourClock() const { return m_b24HourClock; }
    CKivScheduleServices& Services() { return m_services; }
    CKivScheduleContentWndHolder* GetPlaylist() const { return m_pPlaylist; }
    QString ToolTipText(int id) const;
    // The label tip at p: "Start Time", "End Time" or empty; nothing outside the labels' row.
    std::optional<QString> LabelTipAt(QPoint p) const;

    CKivEditDuration* m_pStartHours = nullptr;
    CKivEditDuration* m_pStartMinutes = nullptr;
    CKivEditDuration* m_pEndHours = nullptr;
    CKivEditDuration* m_pEndMinutes = nullptr;
    CKivComboBox* m_pStartAmPm = nullptr; // the AM/PM lists: on a 12-hour clock only
    CKivComboBox* m_pEndAmPm = nullptr;
    std::unique_ptr<CKivWndPainter> m_pColourFrame;
    std::unique_ptr<CKivWndPainter> m_pColourFill;
    std::unique_ptr<CKivFrameSchedule> m_pFrameSchedule;
    int m_nColor = 0;
    int m_nIndex;
    CKivSkinButton m_btnDelete;
    CKivSkinButton m_btnCopy;
    int m_bEndIs24 = 0;
    int m_nLength = -1;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void CreateInputs();
    void CreateLists();
    void CreateButtons();
    static constexpr int kNeutralLook = -1;
    void ApplyLook(int look);
    void OnDelete();
    void OnCopy();
    void OnAmPmChanged(CKivComboBox* list);
    void OnLabelHover();
    int ListSelection(const CKivComboBox* list) const;
    void ShowMessage(int textId);
    std::array<CKivEditDuration*, 4> Inputs() const;

    CKivScheduleServices& m_services;
    bool m_b24HourClock;
    std::unique_ptr<CKivLabelPainter> m_pLabelPainter;
    std::unique_ptr<CKivWndPainter> m_pEdgePainter;
    std::unique_ptr<CKivWndPainter> m_pCaptionPainter;
    std::unique_ptr<CKivWndPainter> m_pStatusPainter;
    std::unique_ptr<CKivWndPainter> m_pBackPainter;
    CKivSkinImage m_colon;
    CKivSkinImage m_range;
    CKivScheduleContentWndHolder* m_pPlaylist = nullptr;
    CKivCustomScrollBarContainer* m_pScroller = nullptr;
    CKivHoverTracker m_hover;
    QString m_strTip;
    int m_nLook = -2; // the colour the painters show, kNeutralLook, or none yet
};
