#pragma once
// WM_NOTIFY: a control's notice to its owner with a header naming the
// control, and the list-view notice of a row's state change. The structure
// lives only for the sent message. UI thread only.
#include <QPoint>
#include "KivTypes.h"

class QObject;

constexpr UINT WM_NOTIFY = 0x004E;

struct NMHDR {
    QObject* hwndFrom = nullptr;
    UINT idFrom = 0;
    int code = 0;
};

// List-view row states; the state image index sits in bits 12 to 15.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(int index) { return static_cast<UINT>(index) << 12; }
constexpr UINT LVIF_STATE = 0x0008;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int NM_DBLCLK = -3;
constexpr int NM_HOVER = -13;

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    QPoint ptAction;
    LPARAM lParam = 0;
};
