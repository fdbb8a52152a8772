/*
 * Maps the window's own timer ids to Qt timers; a stopped timer keeps its entry, so lookups test
 * for activity as well as presence.
 */
#include "KivWindowTimers.h"

#include <QTimerEvent>

void CKivWindowTimers::SetTimer(UINT id, int milliseconds)
{
    Entry& entry = m_timers[id];
    entry.milliseconds = milliseconds;
    entry.timer.start(milliseconds, m_pOwner);
}

void CKivWindowTimers::KillTimer(UINT id)
{
    const auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second.timer.stop();
}

bool CKivWindowTimers::IsActive(UINT id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.timer.isActive();
}

int CKivWindowTimers::Interval(UINT id) const
{
    // An active id has an entry, so at() cannot throw here.
    return IsActive(id) ? m_timers.at(id).milliseconds : 0;
}

UINT CKivWindowTimers::IdOf(const QTimerEvent* event) const
{
    // Translates Qt's timer id back to the window's, skipping stopped entries.
    for (const auto& [id, entry] : m_timers)
        if (entry.timer.isActive() && entry.timer.timerId() == event->timerId())
            return id;
    return 0;
}
