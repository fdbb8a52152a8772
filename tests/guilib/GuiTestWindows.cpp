/*
 * Turns short test calls into Qt events sent straight to a widget, and looks up what the owner
 * window recorded. Sent events are handled before the call returns; messages a control posts
 * arrive only once RunPosted has run the queue.
 */
#include "GuiTestWindows.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace GuiTest {

std::vector<Message> SpyOwner::Of(UINT msg) const
{
    std::vector<Message> found;
    for (const Message& m : messages) {
        if (m.msg == msg)
            found.push_back(m);
    }
    return found;
}

void RunPosted()
{
    QCoreApplication::processEvents();
}

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

void Press(QWidget* w, QPoint p)
{
    Mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
}

void Release(QWidget* w, QPoint p)
{
    // Qt's button set describes the state after the event, so a release names the left button but
    // holds none.
    Mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

void DoubleClick(QWidget* w, QPoint p)
{
    // Qt delivers the second press of a double click as MouseButtonDblClick, so the widget sees
    // press, release, double click, release.
    Press(w, p);
    Release(w, p);
    Mouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    Release(w, p);
}

void Move(QWidget* w, QPoint p, bool held)
{
    // No button causes a move; only the held set tells a drag from a hover.
    Mouse(w, QEvent::MouseMove, p, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
}

void Click(QWidget* w, QPoint p)
{
    Press(w, p);
    Release(w, p);
}

void Leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

void Key(QWidget* w, int key, QEvent::Type type, const QString& text)
{
    QKeyEvent event(type, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace GuiTest
