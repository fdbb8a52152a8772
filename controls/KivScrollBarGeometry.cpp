/*
 * Turns scroll values into pixels along the bar and back. Nothing is cached: each result is worked
 * out again from info, length and thickness, so changing those fields is enough to move the thumb.
 */
#include "KivScrollBarGeometry.h"

#include <algorithm>

namespace {
constexpr int kMinThumb = 4;
constexpr int kGripReach = 8;
} // namespace

long long CKivScrollBarGeometry::Range() const
{
    // Both ends count, so 0 to 99 is 100 positions. Widening before the subtraction keeps extreme
    // limits from overflowing an int.
    return std::max(0LL, static_cast<long long>(info.nMax) - info.nMin + 1);
}

long long CKivScrollBarGeometry::Page() const
{
    return std::min(static_cast<long long>(info.nPage), Range());
}

int CKivScrollBarGeometry::Track() const
{
    return std::max(0, length - 2 * thickness);
}

int CKivScrollBarGeometry::ThumbLength() const
{
    const int track = Track();
    if (track < kMinThumb || Range() == 0 || FreePositions() == 0)
        return 0;
    // Length 200 and thickness 16 leave a track of 168; a page of 25 in a range of 100 gives a
    // thumb of 42.
    return std::max(kMinThumb, static_cast<int>(Page() * track / Range()));
}

int CKivScrollBarGeometry::MaxPosition() const
{
    return static_cast<int>(info.nMin + FreePositions());
}

int CKivScrollBarGeometry::ThumbStart() const
{
    const int freeRun = Track() - ThumbLength();
    const long long divisor = FreePositions();
    // With nothing to scroll, the zero-length thumb sits mid-track; this also avoids dividing by
    // zero.
    if (divisor == 0)
        return thickness + freeRun / 2;
    // In the same example, position 30 of at most 75 starts the thumb at 16 + 30 * 126 / 75 = 66.
    const int pos = std::clamp(info.nTrackPos == -1 ? info.nPos : info.nTrackPos, info.nMin, MaxPosition());
    return thickness + static_cast<int>((pos - info.nMin) * freeRun / divisor);
}

std::pair<int, int> CKivScrollBarGeometry::Part(int code) const
{
    switch (code) {
    case SB_LINEUP: return {0, thickness};
    case SB_PAGEUP: return {thickness, ThumbStart()};
    case SB_THUMBTRACK: return {ThumbStart(), ThumbEnd()};
    case SB_PAGEDOWN: return {ThumbEnd(), length - thickness};
    case SB_LINEDOWN: return {length - thickness, length};
    default: return {0, 0};
    }
}

int CKivScrollBarGeometry::HitTest(int c) const
{
    if (c < 0)
        return -1;
    const int start = ThumbStart();
    if (ThumbLength() > 0) {
        const int reach = wideThumbGrip ? kGripReach : 0;
        if (c >= start - reach && c < ThumbEnd() + reach)
            return SB_THUMBTRACK;
    }
    // The end zones are not told apart here: beyond the thumb's reach they count as paging too.
    return c < start ? SB_PAGEUP : SB_PAGEDOWN;
}

int CKivScrollBarGeometry::DragPosition(int startPos, int delta) const
{
    const int run = Track() - ThumbLength();
    // Counted from the drag's start, so rounding does not build up: 63 pixels of a 126-pixel run
    // over 75 positions is 37.
    const long long step = run == 0 ? 0 : FreePositions() * delta / run;
    return static_cast<int>(std::clamp<long long>(startPos + step, info.nMin, MaxPosition()));
}
