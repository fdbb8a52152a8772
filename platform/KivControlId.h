#pragma once
// Numeric control ids of child windows, kept as a property of the widget.
#include <QObject>
#include <QVariant>

class QWidget;

inline constexpr char kKivControlIdProperty[] = "kivControlId";

inline void KivSetControlId(QObject* control, int id)
{
    control->setProperty(kKivControlIdProperty, id);
}

// The control's id; 0 when it has none.
inline int KivControlId(const QObject* control)
{
    return control ? control->property(kKivControlIdProperty).toInt() : 0;
}

// The first descendant widget of parent with that id, or null.
template <class Widget = QWidget>
Widget* KivFindControl(const QObject* parent, int id)
{
    if (!parent)
        return nullptr;
    for (Widget* child : parent->template findChildren<Widget*>())
        if (KivControlId(child) == id)
            return child;
    return nullptr;
}
