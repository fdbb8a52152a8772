/*
 * Builds mouse and key events by hand and delivers them with sendEvent, so the widget's handler
 * has finished when a helper returns. Messages the handler posts wait for RunPosted, which
 * MouseClick calls itself.
 */
#include "ControlsTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

LRESULT SpyOwner::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    messages.push_back({msg, wParam, lParam});
    // The reference points into messages, so a callback must not use it after causing another
    // message, which may move the vector's storage.
    if (onMessage)
        onMessage(messages.back());
    return 0;
}

std::vector<SpyMessage> SpyOwner::Of(UINT msg) const
{
    std::vector<SpyMessage> found;
    for (const SpyMessage& m : messages) {
        if (m.msg == msg)
            found.push_back(m);
    }
    return found;
}

namespace {

// button is the one that changed and buttons those held afterwards: a left press passes left for
// both, a release passes left and none.
void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

void MousePress(QWidget* w, QPoint p, Qt::MouseButton button)
{
    SendMouse(w, QEvent::MouseButtonPress, p, button, button);
}

void MouseMove(QWidget* w, QPoint p, Qt::MouseButtons buttons)
{
    SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, buttons);
}

void MouseRelease(QWidget* w, QPoint p, Qt::MouseButton button)
{
    SendMouse(w, QEvent::MouseButtonRelease, p, button, Qt::NoButton);
}

void MouseDoubleClick(QWidget* w, QPoint p)
{
    SendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
}

void MouseClick(QWidget* w, QPoint p)
{
    MousePress(w, p);
    MouseRelease(w, p);
    RunPosted();
}

void Key(QWidget* w, int key, bool press)
{
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The fixed number of passes also ends when messages keep posting new ones.
void RunPosted()
{
    // Posted messages may post further ones (a list tells its window, which tells its owner).
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}
