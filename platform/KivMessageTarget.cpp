#include "KivMessageTarget.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {

CKivMessageTarget* AsTarget(QObject* object)
{
    return dynamic_cast<CKivMessageTarget*>(object);
}

// Runs fn in the thread of context: directly when that is this thread,
// else through a blocking queued call.
void RunIn(QObject* context, const std::function<void()>& fn)
{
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
    if (!app)
        fn();
    else
        RunIn(app, fn);
}
