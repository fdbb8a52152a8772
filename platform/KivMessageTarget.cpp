/*
 * Carries messages to receivers on their own threads, either queued or with a wait for the answer.
 * The free functions take a bare object pointer and look up its receiver by a cast. The handle
 * keeps that lookup in a shared state instead, which the target's destroyed signal clears under a
 * mutex; posts and sends check it under the same mutex. Queued handle messages look the receiver
 * up again when they run.
 */
#include "KivMessageTarget.h"

#include <condition_variable>
#include <mutex>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {

CKivMessageTarget* AsTarget(QObject* object)
{
    // A cast across two unrelated base classes, which needs the run-time type; it gives null for
    // an object that is no receiver.
    return dynamic_cast<CKivMessageTarget*>(object);
}

// Runs fn in the thread of context: directly when that is this thread,
// else through a blocking queued call.
void RunIn(QObject* context, const std::function<void()>& fn)
{
    // A blocking queued call to the current thread would wait for itself for ever, hence the
    // direct call.
    if (context->thread() == QThread::currentThread())
        fn();
    else
        QMetaObject::invokeMethod(context, fn, Qt::BlockingQueuedConnection);
}

} // namespace

CKivMessageTarget::~CKivMessageTarget() = default;

bool PostMessage(QObject* target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!target || !AsTarget(target))
        return false;
    // The queued functor is bound to target: Qt drops it when target is destroyed.
    return QMetaObject::invokeMethod(
        target, [target, msg, wParam, lParam] { AsTarget(target)->OnMessage(msg, wParam, lParam); },
        Qt::QueuedConnection);
}

LRESULT SendMessage(QObject* target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CKivMessageTarget* receiver = target ? AsTarget(target) : nullptr;
    if (!receiver)
        return 0;
    LRESULT result = 0;
    RunIn(target, [&] { result = receiver->OnMessage(msg, wParam, lParam); });
    return result;
}

void RunOnUiThread(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no main thread to switch to, so fn runs on the
    // caller's thread.
    if (!app)
        fn();
    else
        RunIn(app, fn);
}

// Shared by the handle's copies, the destroyed connection and the queued functors, so it outlives
// the target for as long as one of them holds it.
struct CKivTargetHandle::State {
    std::mutex mutex;
    // Both null once the target is destroyed.
    QObject* object = nullptr;
    CKivMessageTarget* receiver = nullptr;
    // Signalled when a send is answered or the target is destroyed.
    std::condition_variable answered;

    CKivMessageTarget* Receiver()
    {
        std::lock_guard lock(mutex);
        return receiver;
    }
};

CKivTargetHandle::CKivTargetHandle(QObject* target)
{
    CKivMessageTarget* receiver = target ? AsTarget(target) : nullptr;
    if (!receiver)
        return;
    m_state = std::make_shared<State>();
    m_state->object = target;
    m_state->receiver = receiver;
    // A direct connection: it runs in the target's destructor, so a worker
    // that holds the lock while posting keeps the object alive meanwhile.
    QObject::connect(target, &QObject::destroyed, [state = m_state] {
        {
            std::lock_guard lock(state->mutex);
            state->object = nullptr;
            state->receiver = nullptr;
        }
        state->answered.notify_all();
    });
}

bool CKivTargetHandle::IsAlive() const
{
    // The answer describes one moment: the target may go right after it, so Post and Send make
    // their own check.
    return m_state && m_state->Receiver();
}

bool CKivTargetHandle::Post(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    if (!m_state->object)
        return false;
    return QMetaObject::invokeMethod(
        m_state->object,
        [state = m_state, msg, wParam, lParam] {
            if (CKivMessageTarget* receiver = state->Receiver())
                receiver->OnMessage(msg, wParam, lParam);
        },
        Qt::QueuedConnection);
}

LRESULT CKivTargetHandle::Send(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    if (!m_state)
        return 0;
    struct Call {
        bool done = false;
        LRESULT result = 0;
    };
    // Shared with the queued functor because Send may return early when the target is destroyed,
    // while the functor still writes its answer.
    auto call = std::make_shared<Call>();
    std::unique_lock lock(m_state->mutex);
    if (!m_state->object)
        return 0;
    if (m_state->object->thread() == QThread::currentThread()) {
        CKivMessageTarget* receiver = m_state->receiver;
        // The handler runs unlocked: it may use the same handle, and this mutex cannot be locked
        // twice by one thread.
        lock.unlock();
        return receiver->OnMessage(msg, wParam, lParam);
    }
    const bool queued = QMetaObject::invokeMethod(
        m_state->object,
        [state = m_state, call, msg, wParam, lParam] {
            CKivMessageTarget* receiver = state->Receiver();
            const LRESULT result = receiver ? receiver->OnMessage(msg, wParam, lParam) : 0;
            {
                std::lock_guard answerLock(state->mutex);
                call->done = true;
                call->result = result;
            }
            state->answered.notify_all();
        },
        Qt::QueuedConnection);
    if (!queued)
        return 0;
    // Waiting releases the mutex, which the functor needs for its answer. Sends through copies of
    // a handle share this condition, so a wake-up may belong to another call; done tells them
    // apart. If the target goes before the answer, result is still 0.
    m_state->answered.wait(lock, [&] { return call->done || !m_state->object; });
    return call->result;
}
