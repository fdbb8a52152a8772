/*
 * Checks the embedded skin pictures themselves: their size against the table, their alpha, and
 * whether pieces drawn side by side join without a visible seam. The tests fetch pictures by
 * resource id through CKivSkinImage, mostly by way of Loaded(), and then compare single pixels.
 * The ids and areas to compare stand in tables inside the tests, so a change to the artwork may
 * need a matching change there.
 */
#include <gtest/gtest.h>

#include <set>
#include "guilib/KivSkinImage.h"
#include "tools/skingen/SkinTable.h"

namespace {

// Every column of r equals its first one.
bool ColumnsEqual(const QImage& image, const QRect& r)
{
    // QRect's bottom() and right() lie inside the rectangle, hence <=: for QRect(0, 0, 4, 70) the
    // rows are 0 to 69 and columns 1 to 3 are compared with column 0.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb first = image.pixel(r.left(), y);
        for (int x = r.left() + 1; x <= r.right(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

QImage Loaded(UINT id)
{
    CKivSkinImage image;
    if (!image.LoadResImage(id))
        return {};
    // The copy shares its pixel data by reference count, so it outlives the local CKivSkinImage.
    return *image.GetImage();
}

} // namespace

TEST(SkinArt, EveryTableRowIsEmbeddedAtItsSize)
{
    std::set<int> ids;
    for (const SkinRow& row : SkinTable()) {
        EXPECT_TRUE(ids.insert(row.id).second) << "listed twice: " << row.id;
        CKivSkinImage image;
        ASSERT_EQ(image.LoadResImage(row.id), 1) << row.id;
        EXPECT_EQ(image.GetWidth(), row.frame.width()) << row.id;
        // Frames are stacked vertically: a frame 20 high with 4 frames needs a picture 80 high.
        EXPECT_EQ(image.GetHeight(), row.frame.height() * row.frames) << row.id;
        EXPECT_TRUE(image.GetImage()->hasAlphaChannel()) << row.id;
    }
}

TEST(SkinArt, MiddlesAndBandsRepeatWithoutSeams)
{
    // Repeated middles must be the same in every column; the title bands
    // also show under the title buttons from another column.
    const QRect bandTop(0, 0, 1024, 44);
    struct Case {
        UINT id;
        QRect area;
    };
    const Case cases[] = {
        {148, QRect(0, 0, 4, 70)},   {151, QRect(0, 0, 4, 70)},   {220, QRect(0, 0, 4, 70)},
        {154, QRect(0, 0, 3, 39)},   {157, QRect(0, 0, 3, 39)},   {223, QRect(0, 0, 3, 39)},
        {273, QRect(0, 0, 4, 121)},  {1644, QRect(0, 0, 4, 229)}, {1922, QRect(0, 0, 4, 63)},
        {158, QRect(0, 0, 1024, 37)}, {1619, bandTop},
        {326, QRect(0, 0, 10, 10)},  {329, QRect(0, 0, 10, 10)},  {334, QRect(0, 0, 4, 28)},
        {161, QRect(0, 0, 9, 28)},   {252, QRect(0, 0, 7, 23)},   {1645, QRect(0, 0, 12, 39)},
        {1647, QRect(0, 0, 12, 39)}, {1648, QRect(0, 0, 12, 39)},
        {1912, QRect(0, 0, 22, 215)}, {270, QRect(0, 0, 20, 91)}, {277, QRect(0, 0, 4, 9)}, {280, QRect(0, 0, 4, 9)},
    };
    for (const Case& c : cases) {
        const QImage image = Loaded(c.id);
        ASSERT_FALSE(image.isNull()) << c.id;
        EXPECT_TRUE(ColumnsEqual(image, c.area)) << c.id;
    }
}

TEST(SkinArt, PartsOfOneControlMeet)
{
    // A cap's inner column continues into the middle beside it.
    struct Case {
        UINT left, middle, right;
    };
    const Case cases[] = {{146, 148, 147}, {152, 154, 153}, {221, 223, 222}, {272, 273, 274}, {1640, 1644, 1646},
                         {1910, 1912, 1911}, {269, 270, 271}, {275, 277, 276}, {278, 280, 279}};
    for (const Case& c : cases) {
        const QImage left = Loaded(c.left);
        const QImage middle = Loaded(c.middle);
        const QImage right = Loaded(c.right);
        // Equal heights come first because the loop below takes its row numbers from the middle
        // picture alone.
        ASSERT_EQ(left.height(), middle.height()) << c.left;
        ASSERT_EQ(right.height(), middle.height()) << c.left;
        for (int y = 0; y < middle.height(); ++y) {
            ASSERT_EQ(left.pixel(left.width() - 1, y), middle.pixel(0, y)) << c.left << " row " << y;
            // Column 0 can stand for the middle's right edge too, since the test above requires
            // the middle's columns to be equal.
            ASSERT_EQ(right.pixel(0, y), middle.pixel(0, y)) << c.right << " row " << y;
        }
    }
}

TEST(SkinArt, TitleButtonsShowTheBandAroundTheirGlyph)
{
    for (UINT id : {8037u, 8038u, 8039u, 8050u, 8051u, 8052u, 131u, 7010u, 7011u, 129u, 7008u, 7009u}) {
        const QImage image = Loaded(id);
        ASSERT_EQ(image.size(), QSize(28, 27)) << id;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << id;
        EXPECT_EQ(qAlpha(image.pixel(27, 26)), 0) << id;
    }
}
