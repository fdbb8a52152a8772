#pragma once
// A small button with a per-pixel-alpha skin (normal, hover, pressed) that
// floats over its owner: a translucent child of the owner, placed by the
// caller in screen coordinates. A left press sends WM_KIV_ARROW_CLICKED
// (wParam the arrow) to the notify window at once; the release does nothing.
// UI thread only.
#include <QPointer>
#include <QWidget>
#include "guilib/KivSkinImage.h"
#include "platform/KivTypes.h"

class CKivTransArrow : public QWidget {
public:
    CKivTransArrow(UINT normal, UINT hover, UINT pressed);
    ~CKivTransArrow() override;

    // Makes the arrow a child of owner; rect in screen coordinates.
    void Create(QWidget* owner, const QRect& rect);
    void SetNotifyWindow(QObject* window) { m_pNotify = window; }
    // rect in screen coordinates.
    void MoveWindow(const QRect& rect);

    bool IsHover() const { return m_bHover; }
    bool IsPressed() const { return m_bPressed; }
    // The skin painted now: hover wins over pressed.
    UINT ShownSkin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    UINT m_nNormal, m_nHover, m_nPressed;
    CKivSkinImage m_normal, m_hover, m_pressed;
    bool m_bHover = false;
    bool m_bPressed = false;
    QPointer<QObject> m_pNotify;
};
