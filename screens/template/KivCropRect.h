#pragma once
// Geometry of the picture tiles: fitting a picture into an area and the crop
// rectangle that the user drags over a fitted picture. Plain code.
#include <QPoint>
#include <QSize>
#include "platform/KivTypes.h"

// The rectangle in which a w x h picture fills area without distortion,
// centred, counted from area's top-left corner as (0, 0). Equal ratios or a
// picture without size give area itself.
RECT FitRectToArea(int w, int h, const RECT& area);

// Crop hit codes.
enum KivCropHit { CROP_NONE = 0, CROP_TOPLEFT = 5, CROP_BOTTOMLEFT = 6, CROP_TOPRIGHT = 7, CROP_BOTTOMRIGHT = 8,
                  CROP_INSIDE = 9 };

// The tile a crop works in: the client area, where the turned picture lies on
// it (picture) and that picture's pixel size (bitmap).
struct KivCropView {
    RECT client;
    RECT picture;
    QSize bitmap;
};

// A clip in picture pixels shown on the tile, and back. TileToImageRect
// starts a crop reaching past the picture's left or top edge at that edge.
RECT ImageToTileRect(const KivCropView& view, const RECT& clip);
RECT TileToImageRect(const KivCropView& view, const RECT& crop);

// The first crop rectangle: the stored clip where it lies on the picture, or
// a zone-shaped rectangle 10 pixels narrower on its long side than the zone
// fitted into the tile, centred.
RECT InitCropRect(const KivCropView& view, const RECT& zone, const RECT& clip);

// The corner box (10 x 10 around each corner) or the inside, outside the
// places of the cancel and save buttons; CROP_NONE elsewhere.
int HitTestCrop(const RECT& crop, QPoint pt);

// Drags corner code of crop to pt, the opposite corner fixed and the width
// aspect times the height. Refused (false, crop unchanged) when pt is off the
// picture, the width would be below 20 or the result would leave the picture.
bool ResizeCrop(RECT& crop, const RECT& picture, int code, QPoint pt, double aspect);

// crop centred on pt and kept on the picture (a crop larger than the picture
// ends at its right or bottom edge); unchanged when pt is off the picture.
RECT MoveCrop(const RECT& crop, const RECT& picture, QPoint pt);

// Point in rectangle, right and bottom exclusive.
inline bool KivPtInRect(const RECT& r, QPoint pt)
{
    return pt.x() >= r.left && pt.x() < r.right && pt.y() >= r.top && pt.y() < r.bottom;
}
