/*
 * Checks the rectangle arithmetic behind cropping: fitting a picture into a tile, telling which
 * part of a crop a point hits, resizing and moving the crop, choosing its first position, and
 * converting between tile and image pixels. The functions are called directly with plain values,
 * so no window is involved. Tables of input and wanted result drive the first four tests and are
 * compared exactly, while the conversions of clips allow for the coarser tile pixels.
 */
#include <gtest/gtest.h>

#include "screens/template/KivCropRect.h"

// Kept at global scope because gtest finds a printer by argument-dependent lookup, which would not
// look into the unnamed namespace.
static std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

const RECT kTile{0, 0, 327, 242};

} // namespace

TEST(CropRect, FitRectToArea)
{
    struct Case {
        int w, h;
        RECT area, want;
    };
    // The tighter side fills the area and the other follows with its fraction cut, then is
    // centred: 1920 x 1080 in 328 x 242 gives a height of 328 * 1080 / 1920 = 184, top (242 - 184)
    // / 2 = 29 and bottom 213. An empty bitmap gives back the whole area.
    const Case cases[] = {
        {1920, 1080, {0, 0, 328, 242}, {0, 29, 328, 213}},
        {600, 800, {0, 0, 328, 242}, {73, 0, 254, 242}},
        {328, 241, {0, 0, 325, 242}, {0, 2, 325, 240}},
        {200, 100, {0, 0, 200, 100}, {0, 0, 200, 100}}, // equal ratios
        {0, 0, {0, 0, 327, 242}, {0, 0, 327, 242}},     // no bitmap
        {100, 50, {0, 0, 0, 0}, {0, 0, 0, 0}},          // no area
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRectToArea(c.w, c.h, c.area), c.want) << c.w << "x" << c.h << " in " << c.area;
}

TEST(CropRect, HitTestCropCornersInsideAndButtonBoxes)
{
    const RECT crop{40, 30, 300, 200};
    struct Case {
        QPoint pt;
        int want;
    };
    // A corner takes in (35, 25), 5 pixels before it, but no longer (45, 35), 5 pixels after it.
    // Corners win over the inside: (299, 199) lies within the crop and still reports the bottom
    // right.
    const Case cases[] = {
        {{40, 30}, CROP_TOPLEFT},     {{35, 25}, CROP_TOPLEFT},      {{45, 35}, CROP_INSIDE},
        {{300, 30}, CROP_TOPRIGHT},   {{40, 200}, CROP_BOTTOMLEFT},  {{304, 204}, CROP_BOTTOMRIGHT},
        {{150, 100}, CROP_INSIDE},    {{260, 10}, CROP_NONE},        {{290, 20}, CROP_NONE},
 {{280, 35}, CROP_INSIDE},      {{10, 10}, CROP_NONE},
        {{299, 199}, CROP_BOTTOMRIGHT}, {{306, 100}, CROP_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestCrop(crop, c.pt), c.want) << c.pt.x() << "," << c.pt.y();
    // A crop reaching up over the cancel and save buttons: their places are not inside.
    const RECT high{40, 5, 300, 200};
    // (260, 10) and (290, 20) lie within this crop and still give CROP_NONE. (301, 28) misses for
    // another reason: it is past the right edge at 300.
    for (const Case& c : {Case{{260, 10}, CROP_NONE}, Case{{290, 20}, CROP_NONE}, Case{{279, 20}, CROP_INSIDE},
                          Case{{280, 28}, CROP_INSIDE}, Case{{301, 28}, CROP_NONE}})
        EXPECT_EQ(HitTestCrop(high, c.pt), c.want) << c.pt.x() << "," << c.pt.y();
}

TEST(CropRect, ResizeKeepsTheFixedCornerAndRefuses)
{
    const RECT picture{0, 29, 327, 213};
    const RECT start{60, 60, 260, 160};
    struct Case {
        int code;
        QPoint pt;
        double aspect;
        bool taken;
        RECT want;
    };
    // The pointer's y sets the size and the aspect gives the width. Dragging the top left to y 80
    // leaves 160 - 80 = 80 high and 80 * 1.0 wide, so left becomes 260 - 80 = 180 although the
    // pointer is at x 70.
    const Case cases[] = {
        {CROP_TOPLEFT, {70, 80}, 1.0, true, {180, 80, 260, 160}},
        {CROP_BOTTOMRIGHT, {200, 150}, 1.0, true, {60, 60, 150, 150}},
        {CROP_TOPRIGHT, {250, 70}, 1.0, true, {60, 70, 150, 160}},
        {CROP_BOTTOMLEFT, {70, 100}, 1.0, true, {220, 60, 260, 100}},
        {CROP_TOPLEFT, {70, 145}, 1.0, false, start},      // width 15, below 20
        {CROP_TOPLEFT, {70, 170}, 1.0, false, start},      // past the fixed corner
        {CROP_TOPLEFT, {70, 10}, 1.0, false, start},       // pointer off the picture
        {CROP_BOTTOMRIGHT, {100, 212}, 2.0, false, start}, // 304 wide: leaves the picture
    };
    for (const Case& c : cases) {
        // ResizeCrop changes the rectangle it is given, so each case starts from a fresh copy, and
        // a refusal must leave that copy equal to start.
        RECT crop = start;
        EXPECT_EQ(ResizeCrop(crop, picture, c.code, c.pt, c.aspect), c.taken) << c.code;
        EXPECT_EQ(crop, c.want) << c.code << " " << c.pt.x() << "," << c.pt.y();
    }
}

TEST(CropRect, MoveCentresOnThePointerAndClamps)
{
    const RECT picture{0, 29, 327, 213};
    struct Case {
        RECT crop;
        QPoint pt;
        RECT want;
    };
    // Half sizes are whole numbers: a crop 101 wide goes 50 to each side and comes out 100 wide.
    // For a crop larger than the picture the right and bottom edges win, so left is 327 - 400 =
    // -73 and top is 213 - 300 = -87.
    const Case cases[] = {
        {{10, 40, 110, 100}, {160, 120}, {110, 90, 210, 150}},
        {{10, 40, 110, 100}, {5, 40}, {0, 29, 100, 89}},        // left and top edges
        {{10, 40, 110, 100}, {320, 210}, {227, 153, 327, 213}}, // right and bottom edges
        {{10, 40, 111, 101}, {160, 120}, {110, 90, 210, 150}},  // odd sizes lose a pixel
        {{0, 0, 400, 300}, {160, 120}, {-73, -87, 327, 213}},   // larger than the picture
        {{10, 40, 110, 100}, {160, 10}, {10, 40, 110, 100}},    // pointer off the picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveCrop(c.crop, picture, c.pt), c.want) << c.crop << " to " << c.pt.x() << "," << c.pt.y();
}

TEST(CropRect, InitialCropFollowsTheZoneOrTheClip)
{
    // The first crop has the zone's shape and is centred on the tile, not on the picture. For the
    // portrait zone the height is 242 - 10 = 232, the width 232 * 1080 / 1920 = 130 and left (327
    // - 130) / 2 = 98.
    const KivCropView view{kTile, {0, 29, 327, 213}, QSize(1920, 1080)};
    // Landscape zone: fitted 327 x 183, long side less 10.
    EXPECT_EQ(InitCropRect(view, {0, 0, 1920, 1080}, {}), RECT({5, 32, 321, 210}));
    // Portrait zone: fitted height 242, less 10.
    EXPECT_EQ(InitCropRect(view, {0, 0, 1080, 1920}, {}), RECT({98, 5, 228, 237}));
    // A stored clip shows where it lies on the picture.
    const RECT shown = InitCropRect(view, {0, 0, 1920, 1080}, {960, 540, 1920, 1080});
    // The clip is the lower right quarter of the image, so it starts halfway across the picture:
    // 327 / 2 is about 163 and 29 + 184 / 2 = 121. One pixel is left for rounding.
    EXPECT_NEAR(shown.left, 163, 1);
    EXPECT_NEAR(shown.top, 121, 1);
    EXPECT_NEAR(shown.right, 327, 1);
    EXPECT_NEAR(shown.bottom, 213, 1);
}

TEST(CropRect, TileAndImageRectanglesRoundTrip)
{
    const KivCropView view{kTile, {73, 0, 254, 242}, QSize(600, 800)};
    for (const RECT clip : {RECT{0, 0, 600, 800}, RECT{100, 200, 500, 700}, RECT{33, 77, 301, 411}}) {
        const RECT back = TileToImageRect(view, ImageToTileRect(view, clip));
        const float sx = 600.0f / 181;
        // One tile pixel covers 600 / 181, about 3.3 image pixels, so a clip edge can come back
        // off by that much plus one for rounding. Downwards 800 / 242 is also about 3.3, hence the
        // plain 4 below.
        EXPECT_LE(std::abs(back.left - clip.left), sx + 1) << clip;
        EXPECT_LE(std::abs(back.right - clip.right), sx + 1) << clip;
        EXPECT_LE(std::abs(back.top - clip.top), 4) << clip;
        EXPECT_LE(std::abs(back.bottom - clip.bottom), 4) << clip;
        // Tile pixels come back to within a pixel.
        const RECT tile = ImageToTileRect(view, clip);
        EXPECT_LE(std::abs(ImageToTileRect(view, back).left - tile.left), 1) << clip;
        EXPECT_LE(std::abs(ImageToTileRect(view, back).bottom - tile.bottom), 1) << clip;
    }
    // A crop reaching past the picture's left and top starts at its edge.
    EXPECT_EQ(TileToImageRect(view, {50, -10, 254, 242}).left, 0);
    EXPECT_EQ(TileToImageRect(view, {50, -10, 254, 242}).top, 0);
}
