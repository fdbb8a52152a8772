/*
 * Converts between picture pixels and tile pixels and computes the crop rectangle as it is
 * created, hit, resized and moved. InitCropRect gives the first crop, HitTestCrop turns a mouse
 * point into a code, and that code selects the corner for ResizeCrop, while MoveCrop handles a
 * drag of the whole rectangle. TileToImageRect finally turns the result into a clip in picture
 * pixels. The functions keep no state, so the caller holds the crop between mouse events.
 */
#include "KivCropRect.h"

#include <cmath>

RECT FitRectToArea(int w, int h, const RECT& area)
{
    const double r = static_cast<double>(w) / h;
    const int aw = area.Width();
    const int ah = area.Height();
    const double q = static_cast<double>(aw) / ah;
    // A 0 x 0 picture makes the ratio 0 / 0, which is NaN and would fail every comparison below.
    if (std::isnan(r) || std::isnan(q) || r == q)
        return area;
    // A narrower picture takes the full height: 100 x 100 in 400 x 200 has r = 1 and q = 2, so fw
    // = 200, x0 = 100 and the result is {100, 0, 300, 200}.
    if (r < q) {
        const int fw = static_cast<int>(r / q * aw);
        const int x0 = static_cast<int>((aw - fw) * 0.5);
        return {x0, 0, x0 + fw, ah};
    }
    // A wider picture takes the full width: 400 x 100 in the same area gives fh = 100 and y0 = 50.
    const int fh = static_cast<int>(q / r * ah);
    const int y0 = static_cast<int>((ah - fh) * 0.5);
    return {0, y0, aw, y0 + fh};
}

namespace {

struct Scale {
    float sx;
    float sy;
};

// Tile pixels per picture pixel. The bitmap size is a divisor, so callers must rule out an empty
// one first.
Scale PictureScale(const KivCropView& view)
{
    return {static_cast<float>(view.picture.Width()) / static_cast<float>(view.bitmap.width()),
            static_cast<float>(view.picture.Height()) / static_cast<float>(view.bitmap.height())};
}

int NonNegative(float v)
{
    const int i = static_cast<int>(v);
    return i < 0 ? 0 : i;
}

} // namespace

// With a 400 x 400 bitmap shown at {100, 0, 300, 200} the scale is 0.5, and the clip {100, 100,
// 300, 300} becomes {150, 50, 250, 150}. Fractions are cut off, so a clip edge at 101 comes back
// from TileToImageRect as 100.
RECT ImageToTileRect(const KivCropView& view, const RECT& clip)
{
    if (view.bitmap.isEmpty())
        return view.picture;
    const Scale s = PictureScale(view);
    const RECT& p = view.picture;
    return {p.left + static_cast<int>(clip.left * s.sx), p.top + static_cast<int>(clip.top * s.sy),
            p.left + static_cast<int>(clip.right * s.sx), p.top + static_cast<int>(clip.bottom * s.sy)};
}

RECT TileToImageRect(const KivCropView& view, const RECT& crop)
{
    // An empty picture rectangle must be caught too: its scale would be 0, and the code below
    // divides by it.
    if (view.bitmap.isEmpty() || view.picture.IsEmpty())
        return {};
    const Scale s = PictureScale(view);
    const int ox = view.picture.left - view.client.left;
    const int oy = view.picture.top - view.client.top;
    return {NonNegative((crop.left - ox) / s.sx), NonNegative((crop.top - oy) / s.sy),
            NonNegative((crop.right - ox) / s.sx), NonNegative((crop.bottom - oy) / s.sy)};
}

RECT InitCropRect(const KivCropView& view, const RECT& zone, const RECT& clip)
{
    if (!clip.IsEmpty())
        return ImageToTileRect(view, clip);
    const int zw = zone.Width();
    const int zh = zone.Height();
    // Only the size of the fitted rectangle is used, since the crop is centred separately below. A
    // 200 x 100 zone in a 328 x 242 tile fits at width 328, so w = 318 and h = 159, and the result
    // is {5, 42, 323, 200}.
    const RECT f = FitRectToArea(zw, zh, view.client);
    int w;
    int h;
    if (zw > zh) {
        w = f.Width() - 10;
        h = static_cast<int>(static_cast<float>(zh) / static_cast<float>(zw) * static_cast<float>(w));
    } else {
        h = f.Height() - 10;
        // A zone without height would divide by zero here, so it gets no width.
        w = zh == 0 ? 0 : static_cast<int>(static_cast<float>(zw) / static_cast<float>(zh) * static_cast<float>(h));
    }
    const int cx = view.client.Width() / 2;
    const int cy = view.client.Height() / 2;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

int HitTestCrop(const RECT& c, QPoint pt)
{
    // Corners are tested before the inside because each box reaches 5 pixels into the crop; the
    // other order would make that part start a move.
    auto box = [](int x, int y) { return RECT{x - 5, y - 5, x + 5, y + 5}; };
    if (KivPtInRect(box(c.left, c.top), pt))
        return CROP_TOPLEFT;
    if (KivPtInRect(box(c.right, c.top), pt))
        return CROP_TOPRIGHT;
    if (KivPtInRect(box(c.left, c.bottom), pt))
        return CROP_BOTTOMLEFT;
    if (KivPtInRect(box(c.right, c.bottom), pt))
        return CROP_BOTTOMRIGHT;
    if (KivPtInRect(c, pt) && !KivPtInRect({258, 9, 279, 29}, pt) && !KivPtInRect({281, 9, 302, 29}, pt))
        return CROP_INSIDE;
    return CROP_NONE;
}

// Only the height follows the mouse; the width is computed from it and pt.x() serves just the test
// against the picture. With aspect 2, dragging the bottom right corner of {50, 50, 150, 100} to y
// = 130 gives h = 80, w = 160 and {50, 50, 210, 130}.
bool ResizeCrop(RECT& crop, const RECT& picture, int code, QPoint pt, double aspect)
{
    if (!KivPtInRect(picture, pt))
        return false;
    const RECT& c = crop;
    const int y = pt.y();
    const bool top = code == CROP_TOPLEFT || code == CROP_TOPRIGHT;
    const int h = top ? c.bottom - y : y - c.top;
    const int w = static_cast<int>(aspect * h);
    // Also refuses a drag past the fixed corner, where the height and so the width turn negative.
    if (w < 20)
        return false;
    // Built apart from crop, so a refusal further down leaves the caller's rectangle as it was.
    RECT n;
    switch (code) {
    case CROP_TOPLEFT: n = {c.right - w, y, c.right, c.bottom}; break;
    case CROP_BOTTOMLEFT: n = {c.right - w, c.top, c.right, y}; break;
    case CROP_TOPRIGHT: n = {c.left, y, c.left + w, c.bottom}; break;
    case CROP_BOTTOMRIGHT: n = {c.left, c.top, c.left + w, y}; break;
    default: return false;
    }
    if (n.left < picture.left || n.top < picture.top || n.right > picture.right || n.bottom > picture.bottom)
        return false;
    crop = n;
    return true;
}

RECT MoveCrop(const RECT& crop, const RECT& p, QPoint pt)
{
    if (!KivPtInRect(p, pt))
        return crop;
    const int cw = crop.Width();
    const int ch = crop.Height();
    RECT n{pt.x() - cw / 2, pt.y() - ch / 2, pt.x() + cw / 2, pt.y() + ch / 2};
    // Each correction sets both edges, so the crop is shifted and not shrunk: a 100-pixel-wide
    // crop centred at x = 20 would start at -30 and is placed at 0 to 100 instead.
    if (n.left < p.left) {
        n.left = p.left;
        n.right = p.left + cw;
    }
    if (n.right > p.right) {
        n.left = p.right - cw;
        n.right = p.right;
    }
    if (n.top <= p.top) {
        n.top = p.top;
        n.bottom = p.top + ch;
    }
    if (n.bottom >= p.bottom) {
        n.bottom = p.bottom;
        n.top = p.bottom - ch;
    }
    return n;
}
