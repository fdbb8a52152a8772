#pragma once
// Creation of the library's child windows, as Win32 creates a child control.
#include <QWidget>
#include "platform/KivWindow.h"

// Makes window a child of parent at rect with the control id and style;
// WS_VISIBLE shows it and WS_DISABLED disables it.
inline void KivCreateChild(QWidget* window, QWidget* parent, const RECT& rect, DWORD style, UINT id)
{
    window->setParent(parent);
    window->setGeometry(rect.ToQRect());
    KivSetControlId(window, static_cast<int>(id));
    KivSetWindowStyle(window, style & ~(WS_VISIBLE | WS_DISABLED));
    window->setEnabled(!(style & WS_DISABLED));
    window->setVisible(style & WS_VISIBLE);
}

// The client rectangle of a window.
inline RECT KivClientRect(const QWidget* window)
{
    return RECT{0, 0, window->width(), window->height()};
}
