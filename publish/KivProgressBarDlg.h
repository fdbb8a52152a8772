#pragma once
// The modal window of a publish or version check: shows a CKivProgressBar
// (its texts, bars and flags, written by the workers) on a 360 x 229
// per-pixel-alpha panel with a turning wheel, one or two bars, and a Cancel
// button that becomes OK once the run has finished. Three forms: one
// display, several displays (m_multiDevice), version check (m_versionCheck).
//
// Enter does nothing (the worker still uses the dialog); Esc and Cancel set
// the cancelled flag and end it (the version check asks first); a worker's
// WM_CLOSE (1) ends it without the flag; the window system's close cancels
// and asks the main window to close. UI thread only.
#include <array>
#include <memory>
#include "controls/KivLayeredPanel.h"
#include "guilib/KivSkinImage.h"
#include "guilib/KivVirtualWindow.h"
#include "platform/KivTypes.h"
#include "platform/KivWindowTimers.h"

class CKivProgressBar;
class CKivWndPainter;

class CKivProgressBarDlg : public CKivLayeredPanel {
public:
    enum { IDC_OK_BUTTON = 10001, IDC_CANCEL_BUTTON = 10002 };
    static constexpr UINT TIMER_WHEEL = 0x1000;
    static constexpr UINT TIMER_FINISHED = 0x1001;
    static constexpr int kWheelMs = 25;
    static constexpr int kFinishedPauseMs = 2000;
    static constexpr int kFrames = 18;
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 229;

    CKivProgressBarDlg(CKivProgressBar& progress, QWidget* parent = nullptr);
    ~CKivProgressBarDlg() override;

    // The version check's question; true on Yes.
    bool ConfirmCancel(QWidget* parent);

    RECT GetUpperFill() const;
    RECT GetLowerFill() const;
    int GetFrameIndex() const { return m_frameIndex; }
    bool IsFinishedShown() const { return m_completedShown; }
    CKivVirtualWindow* GetOkButton() const { return m_pOk; }
    CKivVirtualWindow* GetCancelButton() const { return m_pCancel; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnInitDialog() override;
    void OnOwnerClose(WPARAM wParam) override;
    void DrawPicture(QPainter& dc) override;
    void OnOK() override {}
    void OnCancel() override { Cancel(false); }
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void LayoutControls();
    void Cancel(bool logIt);
    void End(int result);
    void ShowFinished();
    void DrawBars(QPainter& dc);
    void DrawVersionCheck(QPainter& dc);
    CKivVirtualWindow* MakeButton(int id, int textId);

    CKivProgressBar& m_progress;
    int m_frameIndex = 0;
    std::array<CKivSkinImage, kFrames> m_frames;
    std::unique_ptr<CKivWndPainter> m_pBackground;
    std::unique_ptr<CKivWndPainter> m_pTrack;
    std::unique_ptr<CKivWndPainter> m_pFill;
    CKivVirtualWindow* m_pOk = nullptr; // owned by m_buttons
    CKivVirtualWindow* m_pCancel = nullptr;
    VWAgentEx m_buttons;
    bool m_completedShown = false;
    CKivWindowTimers m_timers{this};
};
