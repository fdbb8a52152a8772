#include "KivWindowTimers.h"

#include <QTimerEvent>

void CKivWindowTimers::SetTimer(UINT id, int milliseconds)
{
    m_timers[id].start(milliseconds, m_pOwner);
}

void CKivWindowTimers::KillTimer(UINT id)
{
    const auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second.stop();
}

bool CKivWindowTimers::IsActive(UINT id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.isActive();
}

UINT CKivWindowTimers::IdOf(const QTimerEvent* event) const
{
    for (const auto& [id, timer] : m_timers)
        if (timer.isActive() && timer.timerId() == event->timerId())
            return id;
    return 0;
}
