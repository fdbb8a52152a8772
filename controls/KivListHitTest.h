#pragma once
// The item hit test of the program's lists: what a list tells of its items.
#include <QPoint>
#include <QRect>

class CKivItemList {
public:
    virtual ~CKivItemList() = default;
    virtual QRect GetClientRect() const = 0;
    // The first item shown and how many items fit the view fully.
    virtual int GetTopIndex() const = 0;
    virtual int GetCountPerPage() const = 0;
    // The item's bounds in client coordinates; false when there is no such item.
    virtual bool GetItemRect(int index, QRect& rect) const = 0;
};

// The item under point (client coordinates), -1 for none. Tests the items
// shown, including the one after the last fully visible item; a point
// outside the client rectangle hits nothing.
int ListCtrlHitTestItem(const CKivItemList& list, QPoint point);
