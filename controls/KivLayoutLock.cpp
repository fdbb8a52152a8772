/*
 * Undoes late geometry changes of one control by filtering its move and resize events. Each change
 * that is let through becomes the new kept rectangle; a locked one is answered by setting the kept
 * rectangle again.
 */
#include "KivLayoutLock.h"

#include <QMoveEvent>
#include <QResizeEvent>
#include <QWidget>
#include "core/KivAppState.h"

CKivLayoutLock::CKivLayoutLock(QWidget* control, std::function<bool()> live)
    : QObject(control), m_pControl(control), m_live(std::move(live)), m_rcKept(control->geometry())
{
    control->installEventFilter(this);
}

bool CKivLayoutLock::Locked() const
{
    return KivApp().m_bStarted && !m_live();
}

bool CKivLayoutLock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pControl || m_bRestoring)
        return false;
    bool changed = false;
    if (event->type() == QEvent::Move) {
        const auto* move = static_cast<QMoveEvent*>(event);
        changed = move->oldPos() != move->pos();
    } else if (event->type() == QEvent::Resize) {
        // A resize delivered when a hidden control is first shown has no old size.
        changed = static_cast<QResizeEvent*>(event)->oldSize().isValid();
    } else {
        return false;
    }
    if (changed && Locked() && m_pControl->geometry() != m_rcKept) {
        // setGeometry can send move and resize events back into this filter, and the flag lets
        // those pass instead of starting another restore.
        m_bRestoring = true;
        m_pControl->setGeometry(m_rcKept);
        m_bRestoring = false;
        // The control never sees the undone event.
        return true;
    }
    m_rcKept = m_pControl->geometry();
    return false;
}
