/*
 * Checks the integer arithmetic that places a content on the screen, its zones inside that
 * rectangle, and a clip inside its zone. The three steps build on one another, and fractions are
 * cut off, so the expected values depend on where the rounding happens.
 */
#include <gtest/gtest.h>

#include "screens/preview/KivPreviewGeometry.h"

// Found by gtest beside RECT, in the global namespace.
static void PrintTo(const RECT& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

TEST(PreviewGeometryTest, PortraitIsPillarBoxedAndLandscapeFills)
{
    struct Case {
        QSize screen, display;
        RECT expected;
    };
    // The last case works out as 540 x 768 / 1366 = 303.6, cut to 303, with the left edge at (960
    // - 303) / 2 = 328.
    const Case cases[] = {
        {{1920, 1080}, {1080, 1920}, {656, 0, 1263, 1080}}, // 1080 x 0.5625 = 607.5, truncated
        {{1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}},
        {{1920, 1080}, {1366, 768}, {0, 0, 1920, 1080}}, // any landscape aspect, stretched
        {{1920, 1080}, {1000, 1000}, {0, 0, 1920, 1080}}, // square fills too
        {{960, 540}, {768, 1366}, {328, 0, 631, 540}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPreviewDisplayRect(c.screen, c.display), c.expected) << c.display.width();
}

TEST(PreviewGeometryTest, ZonesScaleIntoTheDisplayRectangle)
{
    const RECT portrait = GetPreviewDisplayRect({1920, 1080}, {1080, 1920});
    EXPECT_EQ(ScalePreviewZone({0, 0, 1080, 960}, portrait, {1080, 1920}), (RECT{656, 0, 1263, 540}));
    // Half of the 607 pixels is 303, so the left edge is 656 + 303 = 959.
    EXPECT_EQ(ScalePreviewZone({540, 960, 1080, 1920}, portrait, {1080, 1920}), (RECT{959, 540, 1263, 1080}));
    EXPECT_EQ(ScalePreviewZone({100, 50, 700, 350}, {0, 0, 960, 540}, {1920, 1080}), (RECT{50, 25, 350, 175}));
    // A display without a size gives an empty rectangle instead of a division by zero.
    EXPECT_EQ(ScalePreviewZone({1, 1, 2, 2}, {0, 0, 960, 540}, {0, 0}), RECT{});
}

TEST(PreviewGeometryTest, AClipIsFittedToItsAspectInsideTheZone)
{
    struct Case {
        RECT zone;
        QSize picture;
        RECT expected;
    };
    // First case: 400 x 1080 / 1920 = 225 high, so the top is (400 - 225) / 2 = 87 and the bottom
    // 312.
    const Case cases[] = {
        {{0, 0, 400, 400}, {1920, 1080}, {0, 87, 400, 312}}, // wider: full width, centred vertically
        {{10, 0, 410, 300}, {1080, 1920}, {126, 0, 294, 300}}, // narrower: full height, centred
        {{10, 10, 170, 100}, {1920, 1080}, {10, 10, 170, 100}}, // same aspect
        {{10, 10, 170, 100}, {}, {10, 10, 170, 100}}, // no preview picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitVideoRect(c.zone, c.picture), c.expected) << c.picture.width();
}
