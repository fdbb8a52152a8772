#pragma once
// The hover notice of a window that tracks the pointer: the first move starts
// tracking, and the hover time later onHover runs with the last point seen;
// the next move starts tracking again. UI thread only.
#include <functional>
#include <QPoint>
#include <QTimer>

class CKivHoverTracker {
public:
    CKivHoverTracker(int milliseconds, std::function<void()> onHover);

    // The pointer moved to p (the window's coordinates).
    void Moved(QPoint p);
    // Tracking ends without a notice.
    void Stop();
    // Where the pointer was last seen.
    QPoint Point() const { return m_point; }

private:
    QTimer m_timer;
    QPoint m_point;
    bool m_bTracking = false;
    std::function<void()> m_onHover;
};
