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

// Holds back the painting of a window and its children for a scope, as
// WM_SETREDRAW does. A window held back already, by an outer scope or its
// parent, is left to that one, so nested scopes do not paint it early.
class CKivRedrawOff {
public:
    explicit CKivRedrawOff(QWidget* window) : m_pWindow(window->updatesEnabled() ? window : nullptr)
    {
        if (m_pWindow)
            m_pWindow->setUpdatesEnabled(false);
    }
    ~CKivRedrawOff()
    {
        if (m_pWindow)
            m_pWindow->setUpdatesEnabled(true);
    }
    CKivRedrawOff(const CKivRedrawOff&) = delete;
    CKivRedrawOff& operator=(const CKivRedrawOff&) = delete;

private:
    QWidget* m_pWindow;
};

// The client rectangle of a window.
inline RECT KivClientRect(const QWidget* window)
{
    return RECT{0, 0, window->width(), window->height()};
}
