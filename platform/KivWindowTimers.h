#pragma once
// The timers of one window, kept by the numeric ids the window gives them.
// The owner forwards its timerEvent to IdOf. UI thread only.
#include <map>
#include <QBasicTimer>
#include "KivTypes.h"

class QObject;
class QTimerEvent;

class CKivWindowTimers {
public:
    explicit CKivWindowTimers(QObject* owner) : m_pOwner(owner) {}

    // Starts the timer; a running one of that id starts again from now.
    void SetTimer(UINT id, int milliseconds);
    void KillTimer(UINT id);
    bool IsActive(UINT id) const;
    // The interval of a running timer; 0 when it is not running.
    int Interval(UINT id) const;
    // The id of one of this table's timers, else 0.
    UINT IdOf(const QTimerEvent* event) const;

private:
    QObject* m_pOwner;
    struct Entry {
        QBasicTimer timer;
        int milliseconds = 0;
    };
    std::map<UINT, Entry> m_timers;
};
