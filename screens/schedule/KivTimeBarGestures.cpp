/*
 * Turns mouse positions on the time bar into cells, snapped rectangles and minute ranges, keeping
 * no state between calls. For an existing selection the mode from HitTest steers Drag, which works
 * from the rectangle at the press. A new selection goes through Grow, whose result has to be
 * passed in again on the next move, and NewRange turns the final cell into minutes. An hour is 40
 * pixels wide; half-hour starts lie at 36, 54, 76 and so on, and snapped ends 2 pixels before a
 * start.
 */
#include "KivTimeBarGestures.h"

#include <algorithm>

namespace {

// The cell of a position r (0 to 39) inside its hour, for a rectangle's edges.
int Bucket(int r)
{
    if (r < 8)
        return 0;
    if (r >= 32)
        return 5;
    return (r - 8) / 6 + 1;
}

// Half-hour position k (0 to 48): 36, 54, 76, 94, ..., 996.
int HalfHour(int k)
{
    return (k % 2 ? 54 : 36) + 40 * (k / 2);
}

int Width(const RECT& r)
{
    return r.right - r.left;
}

} // namespace

int TimeBarGestures::CellAt(int x)
{
    // The last cell of an hour takes the spare pixels: a remainder of 36 to 39 divides to 6 and is
    // held at 5.
    return 6 * ((x - 35) / 40) + std::min(((x - 35) % 40) / 6, 5);
}

int TimeBarGestures::FirstCell(int left)
{
    return 6 * ((left - 34) / 40) + Bucket((left - 34) % 40);
}

int TimeBarGestures::LastCell(int right)
{
    const int q = (right - 34) / 40;
    const int r = (right - 34) % 40;
    // A right edge exactly on the hour belongs to the cell before it: 74 gives q 1, r 0 and so
    // cell 5.
    return r == 0 ? 6 * q - 1 : 6 * q + Bucket(r);
}

int TimeBarGestures::SnapStart(int x, int width)
{
    if (x >= 974)
        return x;
    int k = 0;
    while (k < 48 && HalfHour(k + 1) <= x)
        ++k;
    // Close to the end of the day the start rounds up: x 960 with width 17 reaches 977, so 974 is
    // taken instead of 956.
    if (width + x > 974)
        ++k;
    return HalfHour(k);
}

int TimeBarGestures::SnapEnd(int x)
{
    if (x >= 996)
        return x;
    int k = 0;
    // Stops at the first half hour after x, 996 at the latest: x 60 stops at 76 and returns 74.
    while (HalfHour(k) <= x)
        ++k;
    return HalfHour(k) - 2;
}

int TimeBarGestures::HitTest(const RECT& s, QPoint point)
{
    const int x = point.x() + 3;
    if (x < s.left - 9 || x >= s.right + 9 || point.y() < s.top || point.y() >= s.bottom)
        return None;
    // The left zone is tested first, so it wins where the two zones of a narrow selection meet.
    if (x <= s.left + 6) {
        if ((s.left > 38 && s.left < 45) || s.right == 53)
            return Move;
        return s.right < 53 ? EndEdge : StartEdge;
    }
    if (x >= s.right - 6)
        return EndEdge;
    return Move;
}

int TimeBarGestures::SnapFreeCell(int cell)
{
    switch (cell % 3) {
    case 1: return cell - 1;
    case 2: return cell + 1;
    default: return cell;
    }
}

RECT TimeBarGestures::Drag(int mode, RECT s, const RECT& press, int dx)
{
    const int w = Width(press);
    switch (mode) {
    case Move:
        s.left = press.left + dx;
        s.right = press.right + dx;
        // Both limits shift the whole rectangle, so the width from the press is kept.
        if (s.left < kDragLeft) {
            s.left = kDragLeft;
            s.right = s.left + w;
        }
        if (s.right > kDragRight) {
            s.right = kDragRight;
            s.left = s.right - w;
        }
        s.left = SnapStart(s.left, Width(s));
        s.right = s.left + w;
        // Snapping can round the start up, so the right limit is checked again.
        if (s.right > kDragRight) {
            s.right = kDragRight;
            s.left = s.right - w;
        }
        break;
    case EndEdge:
        if (s.right <= s.left)
            s.right = s.left + 2;
        s.right = std::min(press.right + dx, kDragRight);
        // Keeps at least half an hour: with left at 76 a short drag gives 93, which snaps to 92.
        if (s.right - s.left <= 19)
            s.right = std::min(s.left + 17, kDragRight);
        s.right = SnapEnd(s.right);
        break;
    case StartEdge:
        if (s.left >= s.right)
            s.left = s.right - 2;
        s.left = std::max(press.left + dx, kDragLeft);
        if (s.right - s.left <= 19)
            s.left = s.right - 17;
        s.left = SnapStart(s.left, Width(s));
        break;
    default: break;
    }
    return s;
}

void TimeBarGestures::MakeEmptyRange(int x, RECT& selection, RECT& press)
{
    selection = {x, kTop, x, kBottom};
    press = {x, kTop, x - 6, kBottom};
}

TimeBarGestures::Growth TimeBarGestures::Grow(Growth g, int dx)
{
    RECT& s = g.selection;
    if (dx > 0) {
        if (s.left == s.right) {
            if (g.anchor >= TimeBlockRules::kDayEnd)
                g.anchor -= 10;
            MakeEmptyRange(TimeBlockRules::RangeStartX(g.anchor), s, g.press);
        } else if (s.left > s.right) {
            MakeEmptyRange(s.left, s, g.press);
        }
        // press.right lies 6 pixels before the start, so from x 36 a dx of 5 gives 30 + 5 + 17 =
        // 52, the end of one half hour.
        s.right = g.press.right + dx;
        const int q = dx % 40;
        if (q >= 1 && q <= 19)
            s.right += 22 - q;
        else if (q >= 20)
            s.right += 40 - q;
    } else if (dx < 0) {
        if (s.left == s.right) {
            // Growing backwards anchors on the cell before the press; NewRange adds these 10
            // minutes back.
            if (g.anchor > 10)
                g.anchor -= 10;
            MakeEmptyRange(TimeBlockRules::RangeStartX(g.anchor), s, g.press);
        } else if (s.right > s.left) {
            MakeEmptyRange(s.left, s, g.press);
        }
        if (g.press.right < s.right)
            g.press.right = g.anchor % 60 >= 50 ? 40 * ((g.anchor + 10) / 60) + 35 : s.right + 6;
        s.right = g.press.right + dx;
        const int q = -dx % 40;
        if (q >= 1 && q <= 19)
            s.right += q - 18;
        else if (q >= 20)
            s.right += q - 40;
        s.right = std::max(s.right, kDragLeft);
    }
    s.right = std::min(s.right, kDragRight);
    g.mode = s.right < s.left ? StartEdge : s.right > s.left ? EndEdge : None;
    return g;
}

TimeRange TimeBarGestures::NewRange(int anchor, int mode, int last)
{
    last = std::max(last, 0);
    int end = 10 * (last + 1);
    if (mode == StartEdge) {
        anchor += 10;
        end = 10 * last;
        // The length is rounded up by moving the anchor, not the end: anchor 110 and last 10
        // become 120 and 100, and rem 20 moves the anchor to 130.
        const int rem = (anchor - end) % 30;
        if (rem != 0)
            anchor = anchor - rem + 30;
    } else if (mode == EndEdge) {
        end = std::min(end, TimeBlockRules::kDayEnd);
        const int rem = (end - anchor) % 30;
        if (rem != 0)
            anchor = anchor + rem - 30;
    }
    anchor = std::max(anchor, 0);
    return {std::min(anchor, end), std::max(anchor, end)};
}
