#pragma once
// Geometry of the customisation canvas: its layouts, the content-to-canvas
// scaling, zone hit testing and picture fitting. Plain functions.
#include <map>
#include <vector>
#include "platform/KivTypes.h"

class CKivElement;

struct CanvasLayout {
    int portrait = 0; // 1 when the display height is at least its width
    RECT canvas;
    RECT editBackgroundButton;
    RECT previewButton;
};

// Landscape or portrait placement of the canvas and its two buttons.
CanvasLayout CanvasLayoutFor(int portrait);

// Content rectangle to canvas pixels, each value truncated toward zero.
RECT ContentToCanvasRect(const RECT& content, const RECT& canvas, int displayWidth, int displayHeight);

// The picture's rectangle fitted into the zone with its aspect kept, centred;
// the zone itself without a picture or when the ratios are equal.
RECT FitPictureRect(const RECT& zone, int pictureWidth, int pictureHeight);

// The zone with the highest index whose rectangle holds the point; -1 none.
int HitTestZone(const std::map<int, RECT>& zoneRects, int x, int y);

// The tip text id of a zone's element; 0 for none.
int ZoneTipTextId(const CKivElement* element);

// The text panel's size box value for a markup size S at a DPI scale and editor zoom.
int TextSizeBoxValue(int size, float dpiScale, float zoom);
