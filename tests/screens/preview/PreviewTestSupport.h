#pragma once
// A window that records the private messages it is sent.
#include <functional>
#include <utility>
#include <vector>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include "platform/KivMessageTarget.h"

class MessageLog : public QWidget, public CKivMessageTarget {
public:
    std::vector<std::pair<UINT, WPARAM>> messages;
    // Runs before a message is recorded.
    std::function<void(UINT, WPARAM)> onMessage;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM) override
    {
        if (onMessage)
            onMessage(msg, wParam);
        messages.emplace_back(msg, wParam);
        return 0;
    }
    int Count(UINT msg) const
    {
        int count = 0;
        for (const auto& [m, w] : messages)
            count += m == msg;
        return count;
    }
    std::vector<WPARAM> Zones(UINT msg) const
    {
        std::vector<WPARAM> zones;
        for (const auto& [m, w] : messages) {
            if (m == msg)
                zones.push_back(w);
        }
        return zones;
    }
};

// Runs the event loop until done() holds or ms pass; done() at the end.
inline bool SpinUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}
