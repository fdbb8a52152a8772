/*
 * Keeps each control's id and style bits as dynamic properties on the QObject itself, so they go
 * away with it and one never set reads as 0. The group walk relies on those style bits, and the
 * command notices on the id and the parent.
 */
#include "KivWindow.h"

#include <QVariant>

namespace {

const char* const kIdProperty = "kivControlId";
const char* const kStyleProperty = "kivWindowStyle";

bool StartsGroup(const QObject* window)
{
    return KivWindowStyle(window) & WS_GROUP;
}

} // namespace

int KivControlId(const QObject* control)
{
    return control ? control->property(kIdProperty).toInt() : 0;
}

void KivSetControlId(QObject* control, int id)
{
    control->setProperty(kIdProperty, id);
}

QObject* KivFindControl(const QObject* parent, int id)
{
    if (!parent)
        return nullptr;
    for (QObject* child : parent->children()) {
        // An id of 0 matches the first child that was given none.
        if (KivControlId(child) == id)
            return child;
    }
    return nullptr;
}

DWORD KivWindowStyle(const QObject* window)
{
    return window ? window->property(kStyleProperty).toUInt() : 0;
}

void KivSetWindowStyle(QObject* window, DWORD style)
{
    window->setProperty(kStyleProperty, static_cast<uint>(style));
}

QObject* KivNextDlgGroupItem(const QObject* control)
{
    if (!control || !control->parent())
        return nullptr;
    const QObjectList& siblings = control->parent()->children();
    const qsizetype at = siblings.indexOf(const_cast<QObject*>(control));
    qsizetype first = at;
    // Stops at the first child even if it lacks WS_GROUP, so leading siblings form a group too.
    while (first > 0 && !StartsGroup(siblings[first]))
        --first;
    const qsizetype next = at + 1;
    if (next < siblings.size() && !StartsGroup(siblings[next]))
        return siblings[next];
    // With children A (WS_GROUP), B, C (WS_GROUP), B wraps to A because C starts another group.
    return siblings[first];
}

LRESULT KivSendCommand(QObject* control, int code)
{
    return SendMessage(control->parent(), WM_COMMAND, MAKEWPARAM(KivControlId(control), code), KivHandle(control));
}

bool KivPostCommand(QObject* control, int code)
{
    return PostMessage(control->parent(), WM_COMMAND, MAKEWPARAM(KivControlId(control), code), KivHandle(control));
}
