#pragma once
// Private window messages between windows and workers.
//
// A receiver is a QObject that also derives from CKivMessageTarget. Its
// OnMessage runs on the thread the QObject lives on (the UI thread for
// windows). SendMessage and RunOnUiThread block a worker until the handler
// has run. A worker that may outlive its window talks to it through a
// CKivTargetHandle, never through the window's pointer.
#include <functional>
#include <memory>
#include <QObject>
#include "KivMessages.h"

class CKivMessageTarget {
public:
    virtual ~CKivMessageTarget();
    virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// Queues the message; dropped when the target is gone before it runs.
// Returns false when the target is null or no receiver. The target must be
// alive during the call: from a worker, post through a CKivTargetHandle.
bool PostMessage(QObject* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Runs the handler at once on the target's thread and returns its result;
// 0 when the target is null or no receiver.
LRESULT SendMessage(QObject* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Runs fn on the application's main thread and waits for it.
void RunOnUiThread(const std::function<void()>& fn);

// A window's address for workers. Made from a live receiver; copies share
// one state and may be used from any thread. Once the receiver is destroyed
// a post through the handle is dropped (false) and a send returns 0; a
// message queued before that is dropped with the receiver.
class CKivTargetHandle {
public:
    CKivTargetHandle() = default; // no target
    explicit CKivTargetHandle(QObject* target);

    bool IsAlive() const;
    bool Post(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Runs the handler on the receiver's thread and waits for its result.
    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
