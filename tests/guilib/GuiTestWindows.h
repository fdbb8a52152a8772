#pragma once
// A spy owner window that records the messages its controls give it, and
// mouse and key events sent straight to a widget.
#include <vector>
#include <QKeyEvent>
#include <QWidget>
#include "platform/KivMessageTarget.h"

namespace GuiTest {

struct Message {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class SpyOwner : public QWidget, public CKivMessageTarget {
public:
    SpyOwner() { resize(600, 300); }
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back({msg, wParam, lParam});
        return 0;
    }
    // The messages with that id.
    std::vector<Message> Of(UINT msg) const;
    std::vector<Message> messages;
    int keysSeen = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keysSeen; }
};

// Runs the queued (posted) messages.
void RunPosted();

void Press(QWidget* w, QPoint p);
void Release(QWidget* w, QPoint p);
void DoubleClick(QWidget* w, QPoint p);
// A move with the left button held when held is true.
void Move(QWidget* w, QPoint p, bool held = false);
void Click(QWidget* w, QPoint p);
void Leave(QWidget* w);
void Key(QWidget* w, int key, QEvent::Type type = QEvent::KeyPress, const QString& text = QString());

} // namespace GuiTest
