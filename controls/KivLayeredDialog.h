#pragma once
// Base of the small modal dialogs with a free-form, anti-aliased outline:
// the subclass paints the body (DrawBackground), Qt draws the child
// controls over it, and DrawOverlay paints on a top child that lets every
// click through to the controls below. The dialog fades in when it first
// shows, and dragging its surface moves it. Enter and Esc run the subclass's
// OnOK and OnCancel. UI thread only.
#include <vector>
#include "KivLayeredPanel.h"
#include "KivLayeredWindow.h"
#include "platform/KivWindowTimers.h"

// The opacity steps of the fade-in, from 0 up to 255.
std::vector<int> KivFadeSteps();

class CKivLayeredDialog : public CKivLayeredPanel {
public:
    static constexpr UINT TIMER_FADE = 1;
    static constexpr int kFadeMs = 20;
    static constexpr int kFadeStep = 30;
    static constexpr UINT kAddDeviceTemplate = 1568;

    CKivLayeredDialog(UINT templateId, int width, int height, QWidget* parent);
    ~CKivLayeredDialog() override;

    // Both paint onto a picture of the dialog's size; empty here.
    virtual void DrawBackground(QPainter* graphics);
    virtual void DrawOverlay(QPainter* graphics);
    // Paints the body and the overlay again.
    void RenderLayered();

    int GetAlpha() const { return m_nAlpha; }
    bool IsFading() const { return m_timers.IsActive(TIMER_FADE); }
    UINT GetTemplateId() const { return m_nTemplateId; }
    QWidget* GetOverlay() const { return m_pOverlay; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnOwnerClose(WPARAM) override { OnCancel(); }
    void DrawPicture(QPainter& dc) override { DrawBackground(&dc); }

    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    int m_nWidth;
    int m_nHeight;
    bool m_bDragMove = true;

private:
    void FadeStep();
    void StopFade();

    QWidget* m_pOverlay; // child of the dialog
    int m_nAlpha = 0;
    bool m_bFadeStarted = false;
    UINT m_nTemplateId;
    CKivSurfaceDrag m_drag;
    CKivWindowTimers m_timers{this};
};
