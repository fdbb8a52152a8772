#pragma once
// Where the parts of a skinned scroll bar lie along its axis: an end zone of
// thickness T at each end, the track between them and the thumb on it.
// Coordinates run from 0 to the bar's length L. The page is taken clamped
// into the range, so an oversized page or an empty range shows no thumb.
#include <utility>
#include "platform/KivScroll.h"

struct CKivScrollBarGeometry {
    int thickness = 0;
    int length = 10;
    bool wideThumbGrip = false;
    // nTrackPos -1: not tracking, the thumb follows nPos.
    ScrollInfo info{SIF_ALL, 0, 0, 0, 0, -1};

    int Track() const;
    int ThumbLength() const;
    int ThumbStart() const;
    int ThumbEnd() const { return ThumbStart() + ThumbLength(); }
    // The last position the thumb can take.
    int MaxPosition() const;
    // [start, end) of the part with this scroll code (line, page or thumb).
    std::pair<int, int> Part(int code) const;
    // The part under axis coordinate c: SB_THUMBTRACK, SB_PAGEUP, SB_PAGEDOWN, or -1.
    int HitTest(int c) const;
    // The position for the thumb dragged delta pixels from where it was at startPos.
    int DragPosition(int startPos, int delta) const;

private:
    long long Range() const;
    long long Page() const;
    // Positions the thumb can move over: the range less the page.
    long long FreePositions() const { return Range() - Page(); }
};
