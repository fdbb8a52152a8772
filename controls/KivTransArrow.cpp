/*
 * Keeps hover and pressed flags from the mouse events and paints the skin they select. A move sets
 * one flag and clears the other, and leaving clears both.
 */
#include "KivTransArrow.h"

#include <QMouseEvent>
#include <QPainter>
#include "platform/KivMessageTarget.h"

CKivTransArrow::CKivTransArrow(UINT normal, UINT hover, UINT pressed)
    : m_nNormal(normal), m_nHover(hover), m_nPressed(pressed)
{
    m_normal.LoadResImage(normal);
    m_hover.LoadResImage(hover);
    m_pressed.LoadResImage(pressed);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
}

CKivTransArrow::~CKivTransArrow() = default;

void CKivTransArrow::Create(QWidget* owner, const QRect& rect)
{
    // The parent comes first, since MoveWindow maps through it. Qt hides a widget whose parent
    // changes, so it must be shown afterwards.
    setParent(owner);
    MoveWindow(rect);
}

void CKivTransArrow::MoveWindow(const QRect& rect)
{
    // With the owner's origin at (100, 50) on screen, (130, 70) becomes (30, 20).
    const QPoint topLeft = parentWidget() ? parentWidget()->mapFromGlobal(rect.topLeft()) : rect.topLeft();
    setGeometry(QRect(topLeft, rect.size()));
    raise();
}

UINT CKivTransArrow::ShownSkin() const
{
    return m_bHover ? m_nHover : m_bPressed ? m_nPressed : m_nNormal;
}

void CKivTransArrow::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    // Must choose in the same order as ShownSkin.
    CKivSkinImage& skin = m_bHover ? m_hover : m_bPressed ? m_pressed : m_normal;
    skin.DrawImage(&dc, 0, 0);
}

void CKivTransArrow::mouseMoveEvent(QMouseEvent* event)
{
    // Only the left button alone counts as pressed.
    const bool leftOnly = event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    m_bPressed = leftOnly;
    m_bHover = !leftOnly;
    update();
}

void CKivTransArrow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bHover = false;
    m_bPressed = true;
    update();
    // Sent last, so no member is used after the handler has run.
    SendMessage(m_pNotify, WM_KIV_ARROW_CLICKED, reinterpret_cast<WPARAM>(this), 0);
}

void CKivTransArrow::leaveEvent(QEvent*)
{
    m_bHover = false;
    m_bPressed = false;
    update();
}
