/*
 * Places the canvas and its buttons, maps content rectangles onto it, fits pictures, finds the
 * zone under a point and picks tip ids and text sizes. The functions keep no state and work only
 * from their arguments.
 */
#include "KivCanvasGeometry.h"

#include <cmath>
#include "documents/content/KivElement.h"

namespace {

// Right and bottom edges are outside, so zones that share an edge never both claim a point on it.
bool PtInRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

RECT Box(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

} // namespace

CanvasLayout CanvasLayoutFor(int portrait)
{
    if (portrait)
        return {1, {232, 55, 474, 486}, Box(484, 415, 165, 39), Box(484, 454, 165, 39)};
    return {0, {45, 61, 640, 395}, Box(315, 402, 165, 39), Box(480, 402, 165, 39)};
}

RECT ContentToCanvasRect(const RECT& content, const RECT& canvas, int displayWidth, int displayHeight)
{
    const float sx = static_cast<float>(canvas.Width()) / static_cast<float>(displayWidth);
    const float sy = static_cast<float>(canvas.Height()) / static_cast<float>(displayHeight);
    // The origin is added before truncation. With a 1920-wide display on the landscape canvas, 595
    // wide from 45, x = 100 gives 75.99 and so 75. The display sizes must not be zero.
    auto map = [](int v, float s, int origin) { return static_cast<int>(static_cast<float>(v) * s + static_cast<float>(origin)); };
    return {map(content.left, sx, canvas.left), map(content.top, sy, canvas.top), map(content.right, sx, canvas.left),
            map(content.bottom, sy, canvas.top)};
}

RECT FitPictureRect(const RECT& zone, int pictureWidth, int pictureHeight)
{
    const int zw = zone.Width();
    const int zh = zone.Height();
    if (pictureWidth <= 0 || pictureHeight <= 0 || zw <= 0 || zh <= 0)
        return zone;
    // Cross-multiplied ratio comparison: W/H against w/h.
    const long long lhs = static_cast<long long>(zw) * pictureHeight;
    // Widened to 64 bits so the products cannot overflow; whole numbers also make the equal-ratio
    // test exact.
    const long long rhs = static_cast<long long>(pictureWidth) * zh;
    // The zone is relatively wider, so height limits: a 100x100 picture in a 200x100 zone is 100
    // wide, 50 in from the left.
    if (lhs > rhs) {
        const int w = static_cast<int>(static_cast<long long>(pictureWidth) * zh / pictureHeight);
        const int x = zone.left + (zw - w) / 2;
        return {x, zone.top, x + w, zone.bottom};
    }
    if (lhs < rhs) {
        const int h = static_cast<int>(static_cast<long long>(pictureHeight) * zw / pictureWidth);
        const int y = zone.top + (zh - h) / 2;
        return {zone.left, y, zone.right, y + h};
    }
    return zone;
}

int HitTestZone(const std::map<int, RECT>& zoneRects, int x, int y)
{
    // The map is ordered by index, so walking it backwards makes the highest index win where zones
    // overlap.
    for (auto it = zoneRects.rbegin(); it != zoneRects.rend(); ++it) {
        if (PtInRect(it->second, x, y))
            return it->first;
    }
    return -1;
}

int ZoneTipTextId(const CKivElement* element)
{
    if (!element)
        return 0;
    switch (element->GetType()) {
    case KIV_ELEMENT_INPUTSOURCE:
        return 4042;
    case KIV_ELEMENT_VIDEO:
        return 4040;
    case KIV_ELEMENT_IMAGE:
        return element->m_bIsMutable ? 4040 : 4058;
    case KIV_ELEMENT_TEXT:
        return 4264;
    default:
        return 0;
    }
}

int TextSizeBoxValue(int size, float dpiScale, float zoom)
{
    const double unit = static_cast<double>(dpiScale) * static_cast<double>(18.6f) * static_cast<double>(zoom);
    // Adding 0.5 before truncating rounds positive sizes to nearest: at scale and zoom 1, 105 /
    // 18.6 is 5.65 and gives 6. Neither scale nor zoom may be zero.
    return static_cast<int>(std::trunc(static_cast<double>(size) / unit + 0.5));
}
