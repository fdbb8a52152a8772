#pragma once
// Spy owners and input helpers of the control tests.
#include <functional>
#include <vector>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include "platform/KivMessageTarget.h"

struct SpyMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A parent window that records every message it gets; onMessage (when set)
// runs for each, after the recording.
class SpyOwner : public QWidget, public CKivMessageTarget {
public:
    explicit SpyOwner(QWidget* parent = nullptr) : QWidget(parent) {}
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The messages with this id, in order.
    std::vector<SpyMessage> Of(UINT msg) const;
    int Count(UINT msg) const { return static_cast<int>(Of(msg).size()); }

    std::vector<SpyMessage> messages;
    std::function<void(const SpyMessage&)> onMessage;
};

// Mouse events sent straight to a widget (no window system in between).
void MousePress(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton);
void MouseMove(QWidget* w, QPoint p, Qt::MouseButtons buttons = Qt::NoButton);
void MouseRelease(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton);
void MouseDoubleClick(QWidget* w, QPoint p);
// A left press and release, then the posted messages run.
void MouseClick(QWidget* w, QPoint p);
void Key(QWidget* w, int key, bool press);
// Runs the posted messages and other pending events.
void RunPosted();

// Runs dialog.DoModal with script called once the dialog shows.
template <typename Dialog, typename Script>
int RunWith(Dialog& dialog, Script script)
{
    QTimer::singleShot(0, &dialog, [&dialog, script] { script(dialog); });
    return dialog.DoModal();
}
