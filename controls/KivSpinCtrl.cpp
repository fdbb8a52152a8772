/*
 * Turns mouse presses, timer ticks of a held half and arrow keys in the buddy into steps of one.
 * All three end in Step, which reads the position with GetPos, moves it, stores it with SetPos and
 * tells the parent through Notify. m_nHeldDelta joins press, timer and release: it is non-zero
 * while a half is held, and both release and disabling end the hold by clearing it.
 */
#include "KivSpinCtrl.h"

#include <algorithm>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include "controls/KivLayoutLock.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivMemDC.h"
#include "platform/KivScroll.h"

CKivSpinCtrl::CKivSpinCtrl(bool liveLayout) : m_bLiveLayout(liveLayout)
{
    // The lambda reads m_bLiveLayout at the time it is called, so a later change of that field
    // counts.
    new CKivLayoutLock(this, [this] { return m_bLiveLayout; });
    // Without tracking, Qt sends move events only while a button is down, and the hover pictures
    // would not show.
    setMouseTracking(true);
}

void CKivSpinCtrl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    KivCreateChild(this, parent, rect, style, id);
}

void CKivSpinCtrl::LoadSkinImages()
{
    m_imgUp.LoadResImage(206);
    m_imgUpHover.LoadResImage(248);
    m_imgDown.LoadResImage(205);
    m_imgDownHover.LoadResImage(247);
}

// Keeps the bounds in the order given, because Step takes its direction from it.
void CKivSpinCtrl::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
}

void CKivSpinCtrl::SetBuddy(QLineEdit* buddy)
{
    // The former buddy must lose the filter first. A null buddy just detaches.
    if (m_pBuddy)
        m_pBuddy->removeEventFilter(this);
    m_pBuddy = buddy;
    if (m_pBuddy)
        m_pBuddy->installEventFilter(this);
}

void CKivSpinCtrl::SetPos(int pos)
{
    // std::clamp needs its low bound first, so a reversed range is sorted here.
    m_nPos = std::clamp(pos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    if (m_pBuddy && (KivWindowStyle(this) & UDS_SETBUDDYINT))
        m_pBuddy->setText(QString::number(m_nPos));
}

// Text that is no number or lies outside the range is passed over: with 1 to 10, a typed 50 gives
// m_nPos.
int CKivSpinCtrl::GetPos() const
{
    if (m_pBuddy && (KivWindowStyle(this) & UDS_SETBUDDYINT)) {
        bool ok = false;
        const int typed = m_pBuddy->text().toInt(&ok);
        if (ok && typed >= std::min(m_nLower, m_nUpper) && typed <= std::max(m_nLower, m_nUpper))
            return typed;
    }
    return m_nPos;
}

void CKivSpinCtrl::Step(int delta)
{
    // Up moves towards the upper bound, whichever way round the range is given.
    const int direction = m_nUpper >= m_nLower ? delta : -delta;
    const int low = std::min(m_nLower, m_nUpper);
    const int high = std::max(m_nLower, m_nUpper);
    // With 0 to 23, stepping up from 23 gives 24, which becomes 0 with UDS_WRAP and 23 without.
    // With lower 10 and upper 0, up goes from 5 to 4.
    int pos = GetPos() + direction;
    if (pos > high)
        pos = (KivWindowStyle(this) & UDS_WRAP) ? low : high;
    else if (pos < low)
        pos = (KivWindowStyle(this) & UDS_WRAP) ? high : low;
    SetPos(pos);
    // Sent after SetPos, so a handler that asks for the position gets the new one. It is also sent
    // when the step was held at an end.
    Notify(SB_THUMBPOSITION, m_nPos);
}

void CKivSpinCtrl::Notify(int code, int pos)
{
    SendMessage(parentWidget(), WM_VSCROLL, MAKEWPARAM(code, pos), KivHandle(this));
}

LRESULT CKivSpinCtrl::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    // A tick that arrives after the hold has ended does nothing. Setting the timer again replaces
    // the long first wait with the short one.
    if (msg == WM_TIMER && wParam == kRepeatTimer && m_nHeldDelta != 0) {
        Step(m_nHeldDelta);
        m_timers.SetTimer(kRepeatTimer, kRepeatMs);
    }
    return 0;
}

void CKivSpinCtrl::timerEvent(QTimerEvent* e)
{
    if (const UINT id = m_timers.IdOf(e))
        OnMessage(WM_TIMER, id, 0);
    else
        QWidget::timerEvent(e);
}

void CKivSpinCtrl::paintEvent(QPaintEvent*)
{
    QPainter target(this);
    CKivMemDC dc(&target, KivClientRect(this));
    const int w = width();
    // One picture's height places both halves, while the mouse code splits at height() / 2. The
    // two agree when the control is twice as tall as the picture.
    const int h = m_imgUpHover.GetHeight();
    if (isEnabled()) {
        dc.fillRect(rect(), ColorFromColorref(kBackColor));
        (m_bHoverUp ? m_imgUpHover : m_imgUp).DrawImage(&dc, 0, 0, w, h);
        (m_bHoverDown ? m_imgDownHover : m_imgDown).DrawImage(&dc, 0, h, w, h);
    } else {
        m_bHoverUp = m_bHoverDown = false;
        dc.fillRect(rect(), ColorFromColorref(kDisabledColor));
        m_imgUp.DrawWithOpacity(&dc, 0, 0, w, h, kDisabledAlpha);
        m_imgDown.DrawWithOpacity(&dc, 0, h, w, h, kDisabledAlpha);
    }
}

void CKivSpinCtrl::HoverAt(QPoint p)
{
    // The upper half ends above the middle row, which belongs to the lower half.
    const QRect upper(0, 0, width(), height() / 2);
    m_bHoverUp = upper.contains(p);
    m_bHoverDown = !m_bHoverUp;
    update();
}

void CKivSpinCtrl::ClearHover()
{
    m_bHoverUp = m_bHoverDown = false;
    update();
}

void CKivSpinCtrl::mouseMoveEvent(QMouseEvent* e)
{
    HoverAt(e->position().toPoint());
}

void CKivSpinCtrl::leaveEvent(QEvent*)
{
    ClearHover();
}

void CKivSpinCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_nHeldDelta = e->position().y() < height() / 2 ? 1 : -1;
    Step(m_nHeldDelta);
    m_timers.SetTimer(kRepeatTimer, kFirstRepeatMs);
}

// QWidget's own handler would call mousePressEvent and step once more.
void CKivSpinCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept(); // the second press of a double click has already stepped
}

void CKivSpinCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    // Disabling the control may have ended the hold already; then no SB_ENDSCROLL is sent.
    if (e->button() != Qt::LeftButton || m_nHeldDelta == 0)
        return;
    m_nHeldDelta = 0;
    m_timers.KillTimer(kRepeatTimer);
    Notify(SB_ENDSCROLL, m_nPos);
}

void CKivSpinCtrl::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        // A disabled widget gets no mouse release from Qt, so the hold has to end here.
        m_bHoverUp = m_bHoverDown = false;
        m_nHeldDelta = 0;
        m_timers.KillTimer(kRepeatTimer);
        update();
    }
    QWidget::changeEvent(e);
}

bool CKivSpinCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: a buddy being destroyed is no longer a QLineEdit.
    if (event->type() == QEvent::KeyPress && watched == m_pBuddy && isEnabled() &&
        (KivWindowStyle(this) & UDS_ARROWKEYS)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return false;
}
