#pragma once
// The modal busy window: a turning wheel of 18 pictures and one line of text
// on a 400 x 91 per-pixel-alpha panel. Enter, Esc, clicks and the window
// system's close leave it open; only its owner's WM_CLOSE (any wParam) ends
// it, and DoModal then gives IDOK.
//
// DoModal runs on the UI thread (the owner starts its worker first);
// SetMessage may be called from any thread while it runs.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <QString>
#include "KivLayeredPanel.h"
#include "guilib/KivSkinImage.h"
#include "platform/KivTypes.h"
#include "platform/KivWindowTimers.h"

class CKivWndPainter;

// Where the text goes: beside the wheel, further right without it, or the
// wide box (whatever the wheel).
RECT KivSpinnerTextBox(bool noWheel, bool wideText);

class CKivCircularProgress : public CKivLayeredPanel {
public:
    static constexpr UINT TIMER_WHEEL = 0x2000;
    static constexpr int kWheelMs = 50;
    static constexpr int kFrames = 18;
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 91;

    CKivCircularProgress();
    ~CKivCircularProgress() override;

    void SetMessage(const QString& text, int noWheel, int wideText);
    QString GetMessage() const;
    int GetFrameIndex() const { return m_nFrame; }
    bool IsWheelTurning() const { return m_timers.IsActive(TIMER_WHEEL); }
    bool IsNoWheel() const { return m_bNoWheel; }
    bool IsWideText() const { return m_bWideText; }

    // F1 on the program's dialogs: the help of the step on screen, through
    // the main window; nothing without one.
    static bool OnHelpInfo();

protected:
    void OnInitDialog() override;
    void OnOwnerClose(WPARAM wParam) override;
    void DrawPicture(QPainter& dc) override;
    void OnOK() override { EndIfAllowed(IDOK); }
    void OnCancel() override { EndIfAllowed(IDCANCEL); }
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    mutable std::mutex m_messageLock;
    QString m_strMessage;
    std::unique_ptr<CKivWndPainter> m_pBackground;
    int m_nFrame = 0;
    std::array<CKivSkinImage, kFrames> m_frames;
    std::atomic<int> m_bNoWheel{0};
    std::atomic<int> m_bWideText{0};
    CKivWindowTimers m_timers{this};
};
