/*
 * Checks the canvas geometry functions against fixed numbers: layout, scaling from content to
 * canvas, fitting a picture, finding the zone under a point, tip texts and the text size shown.
 * Most tests run a table of cases and print the input of a failing one. The rectangles count right
 * and bottom as just outside, which the scaling and hit cases rely on.
 */
#include <gtest/gtest.h>

#include "documents/content/KivImage.h"
#include "documents/content/KivText.h"
#include "documents/content/KivVideo.h"
#include "screens/template/KivCanvasGeometry.h"

namespace {

// The landscape canvas is 595 by 334 with its buttons side by side, the portrait one 242 by 431
// with the buttons stacked. Every button is 165 by 39, and each pair shares an edge.
TEST(CanvasGeometry, LayoutBySide)
{
    const CanvasLayout landscape = CanvasLayoutFor(0);
    EXPECT_EQ(landscape.canvas, (RECT{45, 61, 640, 395}));
    EXPECT_EQ(landscape.editBackgroundButton, (RECT{315, 402, 480, 441}));
    EXPECT_EQ(landscape.previewButton, (RECT{480, 402, 645, 441}));
    const CanvasLayout portrait = CanvasLayoutFor(1);
    EXPECT_EQ(portrait.portrait, 1);
    EXPECT_EQ(portrait.canvas, (RECT{232, 55, 474, 486}));
    EXPECT_EQ(portrait.editBackgroundButton, (RECT{484, 415, 649, 454}));
    EXPECT_EQ(portrait.previewButton, (RECT{484, 454, 649, 493}));
}

// Each edge is scaled and cut down on its own, then moved by the canvas origin: 960 of 1920 gives
// 297.5, so 297 + 45 = 342. In the third case, top and bottom both land on 76, so a one-pixel zone
// can lose its height. The last case shows that width and height scale separately: a square
// content is stretched to the tall canvas.
TEST(CanvasGeometry, ContentToCanvasTruncates)
{
    const RECT landscape = CanvasLayoutFor(0).canvas;
    const RECT portrait = CanvasLayoutFor(1).canvas;
    struct Case {
        RECT canvas;
        int width, height;
        RECT content, expected;
    } cases[] = {
        {landscape, 1920, 1080, {0, 0, 960, 540}, {45, 61, 342, 228}},
        {landscape, 1920, 1080, {0, 0, 1920, 1080}, {45, 61, 640, 395}},
        {landscape, 1920, 1080, {100, 50, 101, 51}, {75, 76, 76, 76}},
        {portrait, 1080, 1920, {0, 0, 540, 960}, {232, 55, 353, 270}},
        {portrait, 1080, 1080, {0, 0, 540, 540}, {232, 55, 353, 270}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContentToCanvasRect(c.content, c.canvas, c.width, c.height), c.expected)
            << c.content.left << "," << c.content.top << "," << c.content.right << "," << c.content.bottom;
    }
}

// The fourth zone is 101 wide and the picture takes 50, leaving 51; half of that is cut to 25, so
// the left edge is 10 + 25 = 35. A picture of size 0 has no ratio and gets the whole zone.
TEST(CanvasGeometry, FitPictureKeepsAspectCentred)
{
    struct Case {
        RECT zone;
        int w, h;
        RECT expected;
    } cases[] = {
        {{0, 0, 200, 100}, 100, 100, {50, 0, 150, 100}}, // wider zone: bars left and right
        {{0, 0, 200, 100}, 400, 100, {0, 25, 200, 75}},  // taller zone: bars above and below
        {{0, 0, 200, 100}, 400, 200, {0, 0, 200, 100}},  // same ratio
        {{10, 10, 111, 60}, 50, 50, {35, 10, 85, 60}},   // odd leftover halves toward the left
        {{0, 0, 200, 100}, 0, 0, {0, 0, 200, 100}},      // no picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPictureRect(c.zone, c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(CanvasGeometry, HitTestTakesHighestIndex)
{
    // Zone 2 has no element and so no rectangle.
    const std::map<int, RECT> rects = {{0, {0, 0, 100, 100}}, {1, {50, 50, 150, 150}}, {3, {200, 0, 300, 50}}};
    // The point 99,99 lies in zones 0 and 1 and the higher one wins, while 100,10 is already
    // outside zone 0.
    struct Case {
        int x, y, expected;
    } cases[] = {{10, 10, 0}, {0, 0, 0}, {60, 60, 1}, {99, 99, 1}, {100, 10, -1}, {149, 149, 1},
                 {150, 150, -1}, {250, 49, 3}, {250, 50, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(HitTestZone(rects, c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(HitTestZone({}, 0, 0), -1);
}

TEST(CanvasGeometry, ZoneTipTexts)
{
    CKivInSrc source;
    CKivVideo video;
    CKivImage fixedPicture;
    CKivImage picture;
    // The one difference between the two pictures; it moves the tip from 4058 to the one videos
    // have.
    picture.m_bIsMutable = 1;
    CKivText text;
    source.SetType(KIV_ELEMENT_INPUTSOURCE);
    video.SetType(KIV_ELEMENT_VIDEO);
    text.SetType(KIV_ELEMENT_TEXT);
    EXPECT_EQ(ZoneTipTextId(nullptr), 0);
    EXPECT_EQ(ZoneTipTextId(&source), 4042);
    EXPECT_EQ(ZoneTipTextId(&video), 4040);
    EXPECT_EQ(ZoneTipTextId(&picture), 4040);
    EXPECT_EQ(ZoneTipTextId(&fixedPicture), 4058);
    EXPECT_EQ(ZoneTipTextId(&text), 4264);
}

// The value falls as dpi or zoom grows and is rounded to the nearest whole number: size 9 gives
// about 0.48 and so 0. The zoom 334/1080 is that of a 1080-high content on the landscape canvas.
TEST(CanvasGeometry, TextSizeBoxValue)
{
    struct Case {
        int size;
        float dpi, zoom;
        int expected;
    } cases[] = {
        {930, 1.0f, 1.0f, 50},
        {930, 1.25f, 1.0f, 40},
        {930, 1.0f, 2.0f, 25},
        {287, 1.0f, 334.0f / 1080.0f, 50},
        {9, 1.0f, 1.0f, 0},
        {10, 1.0f, 1.0f, 1}, // 0.5376 rounds up
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextSizeBoxValue(c.size, c.dpi, c.zoom), c.expected) << c.size << " " << c.dpi << " " << c.zoom;
}

} // namespace
