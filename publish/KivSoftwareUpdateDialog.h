#pragma once
// The software update progress dialog (template 1509, 420 x 277): the
// server, computer and display pictures with the two arrows of the
// download and transfer legs, a status line, a detail line (its whole text
// in a tooltip while downloading), the bar with its percentage, and Cancel,
// or OK once the update is complete. It shows a CKivSoftwareUpdateProgressBar
// that the update worker writes.
//
// Closing before completion (WM_CLOSE, Enter, Esc, the close mark, Cancel)
// asks text 4303 first, and only Yes cancels (IDCANCEL, cancel flag set).
// WM_CLOSE with wParam 1 from the worker ends it unasked: IDOK once
// completed, else IDCANCEL. UI thread only.
#include <memory>
#include <QString>
#include "controls/KivLayeredPanel.h"
#include "guilib/KivSkinImage.h"
#include "guilib/KivVirtualWindow.h"
#include "platform/KivHoverTracker.h"
#include "platform/KivTypes.h"
#include "platform/KivWindowTimers.h"

class CKivSoftwareUpdateProgressBar;
class CKivWndPainter;

// The text cut and followed by "..." until it is at most width pixels wide in font.
QString KivTruncateWithEllipsis(const QString& text, const QFont& font, int width);

class CKivSoftwareUpdateDialog : public CKivLayeredPanel {
public:
    enum { IDC_OK = 10001, IDC_CANCEL = 10002, IDC_CANCEL_ALT = 10003 };
    static constexpr UINT kTemplate = 1509;
    static constexpr UINT TIMER_REFRESH = 0x1000;
    static constexpr int kRefreshMs = 500;
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 277;
    static constexpr RECT kDetailArea{40, 161, 390, 179};
    static constexpr int kDetailWidth = 330;

    CKivSoftwareUpdateDialog(CKivSoftwareUpdateProgressBar& state, QWidget* parent);
    ~CKivSoftwareUpdateDialog() override;

    // The Yes/No question 4303; Yes ends the dialog with IDCANCEL, logs and sets the cancel flag.
    void ConfirmCancel();
    // The window's close: IDOK once completed, else ConfirmCancel.
    void OnClose();

    bool IsRefreshTimerActive() const { return m_timers.IsActive(TIMER_REFRESH); }
    const CKivVirtualWindow* OkButton() const { return m_pOk; }
    const CKivVirtualWindow* CancelButton() const { return m_pCancel; }
    // The detail line as drawn.
    QString DrawnDetailText() const;
    // The tooltip's text while it shows, else empty.
    QString DetailTooltip() const { return m_tooltip; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnInitDialog() override;
    void OnOwnerClose(WPARAM wParam) override;
    void DrawPicture(QPainter& dc) override;
    void OnOK() override { OnClose(); }
    void OnCancel() override { ConfirmCancel(); }
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void LayoutControls();
    // Buttons and timer follow the state after the worker changed it.
    void Refresh();
    void ShowDetailTooltip(QPoint point);
    void HideDetailTooltip();
    void End(int result);

    CKivSoftwareUpdateProgressBar& m_state;
    QString m_labels[3]; // server, computer, display
    CKivSkinImage m_arrows[3]; // idle, running, done
    CKivSkinImage m_server;
    CKivSkinImage m_computer;
    CKivSkinImage m_display;
    std::unique_ptr<CKivWndPainter> m_pBackground;
    std::unique_ptr<CKivWndPainter> m_pBarBack;
    std::unique_ptr<CKivWndPainter> m_pBarFill;
    CKivVirtualWindow* m_pOk = nullptr; // owned by m_buttons
    CKivVirtualWindow* m_pCancel = nullptr;
    VWAgentEx m_buttons;
    CKivWindowTimers m_timers{this};
    CKivHoverTracker m_hover;
    QString m_tooltip;
};
