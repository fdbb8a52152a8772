#pragma once
// Win32-style attributes of child windows: the numeric control id, the style
// bits, the dialog group of a control and the WM_COMMAND notice a control
// gives its owner (its parent). UI thread only.
#include <QObject>
#include "KivMessageTarget.h"

constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CHILD = 0x40000000;

// Button types (style & BS_TYPEMASK) and notices.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr int BN_CLICKED = 0;

// The control id; 0 when none was given.
int KivControlId(const QObject* control);
void KivSetControlId(QObject* control, int id);
// The first direct child of parent with that id, else nullptr.
QObject* KivFindControl(const QObject* parent, int id);

// The style bits kept with the window (0 when none were given).
DWORD KivWindowStyle(const QObject* window);
void KivSetWindowStyle(QObject* window, DWORD style);

// The next sibling of control in its dialog group, in child order: the group
// runs from the last sibling with WS_GROUP at or before control up to the
// next one with WS_GROUP, and the walk wraps from its end to its start.
// control itself when it is alone in its group; nullptr without a parent.
QObject* KivNextDlgGroupItem(const QObject* control);

// WM_COMMAND (control id, code) with the control as lParam, to its parent:
// sent (the handler's result is returned) or posted.
LRESULT KivSendCommand(QObject* control, int code);
bool KivPostCommand(QObject* control, int code);
// The lParam that names a window in a message.
inline LPARAM KivHandle(const QObject* window) { return reinterpret_cast<LPARAM>(window); }
