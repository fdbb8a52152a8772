#pragma once
// The one object of a type that lower layers reach while its owner has it
// installed. The owner installs it for its lifetime; when the install ends
// the object installed before it is the current one again. Installs nest
// and end in reverse order; they are made before any worker starts and end
// after the workers have stopped.
#include <atomic>

template <class T>
class KivScopedInstall {
public:
    explicit KivScopedInstall(T& object)
        : m_object(&object)
        , m_previous(s_current.exchange(&object))
    {
    }
    ~KivScopedInstall()
    {
        T* self = m_object;
        s_current.compare_exchange_strong(self, m_previous);
    }
    KivScopedInstall(const KivScopedInstall&) = delete;
    KivScopedInstall& operator=(const KivScopedInstall&) = delete;

    // The installed object, or null when none is.
    static T* Current() { return s_current.load(); }

private:
    T* m_object;
    T* m_previous;
    static inline std::atomic<T*> s_current{nullptr};
};
