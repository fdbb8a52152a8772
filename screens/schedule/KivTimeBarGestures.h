#pragma once
// The arithmetic of the mouse on the 24-hour time bar: the cell under a
// point, the cells a selection covers, half-hour snapping, which part of
// a selection a point grabs, and where a dragged or growing selection goes.
// Positions are the schedule window's x; cells are 10 minutes, 0 to 143.
// No window.
#include "KivTimeBlockRules.h"

class TimeBarGestures {
public:
    static constexpr int kDragLeft = 34;
    static constexpr int kDragRight = 994;
    static constexpr int kTop = 154;
    static constexpr int kBottom = 177;
    enum Mode { None = 0, StartEdge = 1, EndEdge = 2, Move = 3 };

    // The cell under x; negative left of the bar.
    static int CellAt(int x);
    // The first and last cells of a selection's left and right.
    static int FirstCell(int left);
    static int LastCell(int right);
    // Half-hour snapping of a dragged start (width: the selection's) and end.
    static int SnapStart(int x, int width);
    static int SnapEnd(int x);
    // What a press at x grabs of the selection (Mode); None outside it.
    static int HitTest(const RECT& selection, QPoint point);
    // A free cell snaps to the nearest half hour.
    static int SnapFreeCell(int cell);

    // The selection while a selected block is dragged dx from the press.
    static RECT Drag(int mode, RECT selection, const RECT& press, int dx);

    // A new range grown dx from the press; the anchor and the two
    // rectangles change with it, and the mode follows the direction.
    struct Growth {
        int anchor;
        RECT selection;
        RECT press;
        int mode;
    };
    static Growth Grow(Growth g, int dx);
    // The rectangles of an empty new range at x.
    static void MakeEmptyRange(int x, RECT& selection, RECT& press);

    // The range a new selection gives at its release (last: the last cell
    // of its right), whole half hours from the anchor.
    static TimeRange NewRange(int anchor, int mode, int last);
};
