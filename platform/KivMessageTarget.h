#pragma once
// Private window messages between windows and workers.
//
// A receiver is a QObject that also derives from CKivMessageTarget. Its
// OnMessage runs on the thread the QObject lives on (the UI thread for
// windows). PostMessage may be called from any thread; SendMessage and
// RunOnUiThread block a worker until the handler has run.
#include <functional>
#include <QObject>
#include "KivMessages.h"

class CKivMessageTarget {
public:
    virtual ~CKivMessageTarget();
    virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// Queues the message; dropped when the target is gone before it runs.
// Returns false when the target is null or no receiver.
bool PostMessage(QObject* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Runs the handler at once on the target's thread and returns its result;
// 0 when the target is null or no receiver.
LRESULT SendMessage(QObject* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Runs fn on the application's main thread and waits for it.
void RunOnUiThread(const std::function<void()>& fn);
