/*
 * Delays a callback with a single-shot timer that later moves do not restart, so a pointer that
 * keeps moving still gets its notice.
 */
#include "KivHoverTracker.h"

CKivHoverTracker::CKivHoverTracker(int milliseconds, std::function<void()> onHover) : m_onHover(std::move(onHover))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(milliseconds);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        m_onHover();
        // Cleared after the callback, so a Moved made inside it starts no timer.
        m_bTracking = false;
    });
}

void CKivHoverTracker::Moved(QPoint p)
{
    m_point = p;
    if (!m_bTracking) {
        m_bTracking = true;
        m_timer.start();
    }
}

void CKivHoverTracker::Stop()
{
    m_bTracking = false;
    m_timer.stop();
}
