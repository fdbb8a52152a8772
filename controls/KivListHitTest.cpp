/*
 * Finds the item at a point by testing the bounds the list reports, so no item height is assumed.
 */
#include "KivListHitTest.h"

int ListCtrlHitTestItem(const CKivItemList& list, QPoint point)
{
    if (!list.GetClientRect().contains(point))
        return -1;
    const int first = list.GetTopIndex();
    const int last = first + list.GetCountPerPage();
    for (int i = first; i <= last; ++i) {
        QRect rect;
        if (list.GetItemRect(i, rect) && rect.contains(point))
            return i;
    }
    return -1;
}
