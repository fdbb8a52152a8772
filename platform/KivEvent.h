#pragma once
// A manual-reset event: once set it stays set until reset.
#include <chrono>
#include <condition_variable>
#include <mutex>

class CKivEvent {
public:
    void Set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bSet = true;
        }
        m_changed.notify_all();
    }
    void Reset()
    {
        std::lock_guard lock(m_mutex);
        m_bSet = false;
    }
    bool IsSet() const
    {
        std::lock_guard lock(m_mutex);
        return m_bSet;
    }
    void Wait() const
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_bSet; });
    }
    // True when the event was set within the time.
    bool WaitFor(std::chrono::milliseconds time) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, time, [this] { return m_bSet; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_bSet = false;
};
