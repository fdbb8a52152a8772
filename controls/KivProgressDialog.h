#pragma once
// The modal progress window of a long copy: a message, a 217-pixel bar, the
// percentage and a Cancel button on a 360 x 164 per-pixel-alpha panel.
//
// Cancel, Esc and the window system's close set the cancelled flag, which
// the owner's workers poll; the dialog stays until the owner ends it with
// WM_CLOSE (wParam 1). Any other WM_CLOSE is taken as the user's request to
// stop and to close the program: cancelled is set and the main window is
// asked to close, which it does once this dialog has ended.
//
// UI thread, except SetProgress and IsCancelled (any thread).
#include <atomic>
#include <memory>
#include <mutex>
#include <QString>
#include "KivLayeredPanel.h"
#include "guilib/KivVirtualWindow.h"
#include "platform/KivTypes.h"
#include "platform/KivWindowTimers.h"

class CKivWndPainter;

// The value kept for a SetProgress call and the width of the bar's fill.
struct KivProgressValue {
    double percent;
    int fill; // 0 to 217; 1 to 9 become 10 so that any progress shows
};
// Above 100 counts as 100 unless keep is set; below 0 counts as 0.
KivProgressValue KivProgressFor(double percent, bool keep);
// "%d%%" of the truncated percent.
QString KivProgressText(double percent);

class CKivProgressDialog : public CKivLayeredPanel {
public:
    enum { IDC_CANCEL_BUTTON = 5001 };
    static constexpr UINT TIMER_REFRESH = 0x1000;
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 164;
    static constexpr RECT kBarFrame{48, 73, 265, 82};

    CKivProgressDialog();
    ~CKivProgressDialog() override;

    void SetMessage(const QString& text) { m_strMessage = text; }
    void SetProgress(double percent, bool keep = false);
    double GetPercent() const;
    RECT GetBarFill() const;
    bool IsCancelled() const { return m_bCancelled; }
    void SetCancelled(bool cancelled) { m_bCancelled = cancelled; }
    bool IsCancelEnabled() const;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnInitDialog() override;
    void OnOwnerClose(WPARAM wParam) override;
    void DrawPicture(QPainter& dc) override;
    void OnOK() override { EndIfAllowed(IDOK); }
    // Esc: the operation is asked to stop; the dialog stays.
    void OnCancel() override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Sets cancelled; the Cancel button goes grey, the dialog stays.
    void Cancel();
    void RequestProgramClose();
    void DrawBackground(QPainter& dc);

    QString m_strMessage;
    mutable std::mutex m_progressLock; // m_dPercent and m_barFill
    RECT m_barFill{48, 73, 48, 82};
    double m_dPercent = 0;
    std::unique_ptr<CKivWndPainter> m_pBackground;
    std::unique_ptr<CKivWndPainter> m_pBarFrame;
    std::unique_ptr<CKivWndPainter> m_pBarFill;
    CKivVirtualWindow* m_pCancel = nullptr; // owned by m_buttons
    VWAgentEx m_buttons;
    std::atomic<bool> m_bCancelled{false};
    CKivWindowTimers m_timers{this};
    static constexpr int kRefreshMs = 10;
};
