/*
 * Paints skins, window bars and labels onto small canvases and checks the resulting pixels. Solid
 * colours tell which image or frame was drawn, and marker pixels at frame corners tell where each
 * copy begins. Painted supplies the canvas and painter for each check, and AllOf, CountOf and Ink
 * read the result. Counting the untouched background as well shows that nothing was drawn outside
 * the expected area.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include "GuiTestImages.h"
#include "guilib/KivLabelPainter.h"
#include "guilib/KivSkinPainter.h"
#include "guilib/KivWndPainter.h"

using namespace GuiTest;

namespace {

// The index is the frame number, so a wrong frame shows up as a wrong colour.
const QColor kFrames[] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(200, 200, 0)};
const QColor kRed(220, 30, 30);
const QColor kBlue(40, 60, 220);
const QColor kGreen(30, 200, 60);
const QColor kMarker(0, 90, 0);
const QColor kYellow(240, 220, 40);

// A strip of the given frames with a marker pixel at each frame's top-left corner.
QString MarkedStrip(const QString& name, int w, int h, const std::vector<QColor>& colours)
{
    QImage strip = Strip(w, h, colours);
    for (size_t i = 0; i < colours.size(); ++i)
        strip.setPixelColor(0, static_cast<int>(i) * h, kMarker);
    return WriteImage(name, strip);
}

// Runs paint on a fresh canvas and returns the picture. Skin tests keep the kBack fill; label
// tests pass white, against which Ink and the tint counters work.
template <typename Paint>
QImage Painted(int w, int h, Paint paint, const QColor& fill = kBack)
{
    QImage canvas(w, h, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(fill);
    QPainter painter(&canvas);
    paint(painter);
    // The painter is ended before the image is handed out, so no painter is still active on it.
    painter.end();
    return canvas;
}

} // namespace

TEST(SkinPainter, DrawsTheChosenFrame)
{
    CKivSkinPainter strip(WriteStrip("frames.png", 36, 30, {kFrames[0], kFrames[1], kFrames[2], kFrames[3]}), 4);
    EXPECT_EQ(strip.GetWidth(), 36);
    // Four frames make an image 120 high, and 120 / 4 = 30 is the height of one.
    EXPECT_EQ(strip.GetHeight(), 30);
    for (int frame = 0; frame < 4; ++frame) {
        const QImage canvas = Painted(50, 50, [&](QPainter& p) { strip.Draw(&p, 5, 7, frame); });
        EXPECT_TRUE(AllOf(canvas, QRect(5, 7, 36, 30), kFrames[frame])) << frame;
        // The frame covers 1080 of 2500 pixels, and the other 1420 must still be background.
        EXPECT_EQ(CountOf(canvas, canvas.rect(), kBack), 50 * 50 - 36 * 30) << frame;
    }
    // Part of frame 2 from (4, 25) inside it: 5 rows of frame 2, then the image repeats from frame 3.
    const QImage part = Painted(50, 50, [&](QPainter& p) { strip.Draw(&p, 0, 0, 4, 25, 10, 10, 2); });
    // The source starts at image row 2 * 30 + 25 = 85, so five rows remain before frame 3 begins
    // at row 90.
    EXPECT_TRUE(AllOf(part, QRect(0, 0, 10, 5), kFrames[2]));
    EXPECT_TRUE(AllOf(part, QRect(0, 5, 10, 5), kFrames[3]));
    // Only 10 columns were asked for, so column 10 stays untouched although the frame is 36 wide.
    EXPECT_EQ(At(part, 10, 0), kBack);
}

TEST(SkinPainter, OneFrameDrawsTheWholeImage)
{
    CKivSkinPainter single(WriteStrip("single.png", 12, 8, {kFrames[0], kFrames[1]}), 1);
    EXPECT_EQ(single.GetHeight(), 16);
    // Frame 3 does not exist here. With a frame count of 1 the index is not used, and all 16 rows
    // appear from the top.
    const QImage canvas = Painted(30, 30, [&](QPainter& p) { single.Draw(&p, 1, 2, 3); });
    EXPECT_TRUE(AllOf(canvas, QRect(1, 2, 12, 8), kFrames[0]));
    EXPECT_TRUE(AllOf(canvas, QRect(1, 10, 12, 8), kFrames[1]));
}

TEST(SkinPainter, FillRectAlignsTheLastRowAndColumnToTheEdges)
{
    CKivSkinPainter tile(MarkedStrip("tile.png", 30, 20, {kGreen}), 1);
    // The area is 100 x 50 and the tile 30 x 20. Columns start at 10, 40 and 70, and the last at
    // 110 - 30 = 80; rows start at 10 and 30, and the last at 60 - 20 = 40. The last copies
    // overlap their neighbours and are not cut.
    const QImage canvas = Painted(130, 80, [&](QPainter& p) { tile.FillRect(&p, RECT{10, 10, 110, 60}, 0); });
    for (int x : {10, 40, 70, 80}) {
        for (int y : {10, 30, 40})
            EXPECT_EQ(At(canvas, x, y), kMarker) << x << "," << y;
    }
    // Four columns by three rows make 12 markers, so the overlap hides no corner and no extra copy
    // is drawn.
    EXPECT_EQ(CountOf(canvas, canvas.rect(), kMarker), 12);
    EXPECT_EQ(CountOf(canvas, QRect(10, 10, 100, 50), kBack), 0);
    // The area covers 5000 of 10400 pixels; the remaining 5400 show that no tile ran over its
    // edges.
    EXPECT_EQ(CountOf(canvas, canvas.rect(), kBack), 130 * 80 - 100 * 50);

    // A rectangle smaller than the frame stays inside its own bounds.
    const QImage small = Painted(60, 60, [&](QPainter& p) { tile.FillRect(&p, RECT{20, 20, 30, 25}, 0); });
    // The tile is larger than this 10 x 5 area, so it must be cut: 3600 - 50 pixels stay
    // background.
    EXPECT_EQ(CountOf(small, small.rect(), kBack), 60 * 60 - 10 * 5);
}

TEST(SkinPainter, BrokenSkinsDrawNothing)
{
    CKivSkinPainter missing(59999u, 1);
    // The image loads, but a frame count of 0 gives no frame height, so the size must be 0 and not
    // the result of a division by zero.
    CKivSkinPainter noFrames(WriteStrip("noframes.png", 10, 10, {kRed}), 0);
    EXPECT_EQ(missing.GetWidth(), 0);
    EXPECT_EQ(noFrames.GetHeight(), 0);
    const QImage canvas = Painted(40, 40, [&](QPainter& p) {
        for (CKivSkinPainter* painter : {&missing, &noFrames}) {
            painter->Draw(&p, 0, 0, 0);
            painter->Draw(&p, 0, 0, 0, 0, 10, 10, 0);
            painter->FillRect(&p, RECT{0, 0, 40, 40}, 0);
            // A null painter is accepted too and simply draws nothing.
            painter->Draw(nullptr, 0, 0, 0);
        }
    });
    EXPECT_TRUE(AllOf(canvas, canvas.rect(), kBack));
}

TEST(SkinPainter, DisabledLookIsAlwaysOpacity100)
{
    CKivSkinPainter icon(WriteStrip("icon.png", 10, 10, {QColor(255, 255, 255)}), 1);
    // The 255 passed here would give pure white. The expected mix is the one for 100: red is 10 +
    // 245 * 100 / 255 = 106 and blue 30 + 225 * 100 / 255 = 118, with 2 allowed for rounding.
    const QImage canvas = Painted(20, 20, [&](QPainter& p) { icon.DrawWithOpacity(&p, 0, 0, 255); });
    const QColor c = At(canvas, 5, 5);
    EXPECT_NEAR(c.red(), 10 + (255 - 10) * 100 / 255, 2);
    EXPECT_NEAR(c.blue(), 30 + (255 - 30) * 100 / 255, 2);
}

// The bar parts share a height of 6: two caps 10 wide and a middle 4 wide. The middle alone
// carries a marker, so its copies can be counted.
class WndPainterBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_left = WriteStrip("left.png", 10, 6, {kRed});
        m_right = WriteStrip("right.png", 10, 6, {kBlue});
        m_middle = MarkedStrip("middle.png", 4, 6, {kGreen});
        m_graphic = WriteStrip("graphic.png", 20, 4, {kYellow});
    }
    QString m_left, m_right, m_middle, m_graphic;
};

TEST_F(WndPainterBar, CaptionRepeatsTheMiddleBetweenTheCaps)
{
    CKivWndPainter bar(m_left, m_right, m_middle, CKivWndPainter::CaptionBar);
    const QImage canvas = Painted(220, 50, [&](QPainter& p) { bar.Draw(&p, RECT{5, 10, 205, 40}, 0); });
    EXPECT_TRUE(AllOf(canvas, QRect(5, 10, 10, 6), kRed));
    EXPECT_TRUE(AllOf(canvas, QRect(195, 10, 10, 6), kBlue));
    // 180 pixels of run: the 4-pixel middle 45 times at its own size.
    EXPECT_EQ(CountOf(canvas, QRect(15, 10, 180, 1), kMarker), 45);
    for (int k = 0; k < 45; ++k)
        ASSERT_EQ(At(canvas, 15 + 4 * k, 10), kMarker) << k;
    EXPECT_TRUE(AllOf(canvas, QRect(5, 16, 200, 24), kBack)); // the bar is at the top
}

TEST_F(WndPainterBar, StatusBarSitsAtTheBottom)
{
    CKivWndPainter bar(m_left, m_right, m_middle, CKivWndPainter::StatusBar);
    const QImage canvas = Painted(220, 50, [&](QPainter& p) { bar.Draw(&p, RECT{5, 10, 205, 40}, 0); });
    // The bar's top is 40 - 6 = 34, its height above the bottom edge.
    EXPECT_TRUE(AllOf(canvas, QRect(5, 34, 10, 6), kRed));
    EXPECT_TRUE(AllOf(canvas, QRect(195, 34, 10, 6), kBlue));
    // Row 34 is left out because the middle's marker pixels lie in it; the five rows below are
    // pure green.
    EXPECT_TRUE(AllOf(canvas, QRect(15, 35, 180, 5), kGreen));
    EXPECT_TRUE(AllOf(canvas, QRect(5, 10, 200, 24), kBack));
}

TEST_F(WndPainterBar, GraphicIsCentredAndTheSecondCopyIsDrawnOnce)
{
    CKivWndPainter bar(m_left, m_right, m_middle, m_graphic, CKivWndPainter::CaptionBar);
    bar.SetGraOffset(QPoint(3, 0));
    // The second copy is placed from the centred position and not from the shifted one: 95 - 40 =
    // 55, where 98 - 40 would give 58.
    bar.DrawMoreSep(true, QPoint(-40, 0));
    const QImage first = Painted(220, 50, [&](QPainter& p) { bar.Draw(&p, RECT{5, 10, 205, 40}, 0); });
    // Centred: x = 5 + (200 - 20) / 2 = 95, y = 10 + (6 - 4) / 2 = 11.
    EXPECT_TRUE(AllOf(first, QRect(98, 11, 20, 4), kYellow));
    EXPECT_TRUE(AllOf(first, QRect(55, 11, 20, 4), kYellow));
    const QImage second = Painted(220, 50, [&](QPainter& p) { bar.Draw(&p, RECT{5, 10, 205, 40}, 0); });
    // The request for a second copy lasts for one Draw, so the next picture has the 80 pixels of a
    // single graphic.
    EXPECT_EQ(CountOf(second, second.rect(), kYellow), 20 * 4);
}

TEST_F(WndPainterBar, FrameCountAppliesToEveryPart)
{
    const QColor pink(250, 150, 200);
    CKivWndPainter bar(WriteStrip("left2.png", 10, 6, {kRed, pink}), WriteStrip("right2.png", 10, 6, {kBlue, pink}),
                       WriteStrip("middle2.png", 4, 6, {kGreen, pink}), CKivWndPainter::CaptionBar);
    // Each image is 12 high; with two frames the height becomes 6, and frame 1 is the pink half of
    // all three parts.
    bar.ResetFrameCount(2);
    EXPECT_EQ(bar.GetHeight(), 6);
    const QImage canvas = Painted(120, 20, [&](QPainter& p) { bar.Draw(&p, RECT{0, 0, 100, 20}, 1); });
    // Both caps and the 80 pixels between them are pink, so the frame index reached the middle as
    // well.
    EXPECT_TRUE(AllOf(canvas, QRect(0, 0, 100, 6), pink));
    // A frame count of 0 draws nothing.
    bar.ResetFrameCount(0);
    const QImage none = Painted(120, 20, [&](QPainter& p) { bar.Draw(&p, RECT{0, 0, 100, 20}, 0); });
    EXPECT_TRUE(AllOf(none, none.rect(), kBack));
}

TEST_F(WndPainterBar, EdgesRunBetweenTheBoxInsets)
{
    CKivWndPainter edges(WriteStrip("edge-left.png", 6, 10, {kRed}), WriteStrip("edge-right.png", 6, 10, {kBlue}),
                         CKivWndPainter::LeftRightEdge);
    // The insets shorten the strips: 100 - 4 - 8 = 88 rows, starting at 3 + 4 = 7. The right strip
    // starts at 52 - 6 = 46.
    edges.SetBoxTop(4);
    edges.SetBoxBottom(8);
    const QImage canvas = Painted(60, 110, [&](QPainter& p) { edges.Draw(&p, RECT{2, 3, 52, 103}, 0); });
    // 100 high: strips 88 high from 4 below the top, the 10-pixel image repeated.
    EXPECT_TRUE(AllOf(canvas, QRect(2, 7, 6, 88), kRed));
    EXPECT_TRUE(AllOf(canvas, QRect(46, 7, 6, 88), kBlue));
    // 88 is not a multiple of the 10-pixel image, so the ninth copy must be cut after 8 rows; an
    // uncut one would raise this count.
    EXPECT_EQ(CountOf(canvas, canvas.rect(), kRed), 6 * 88);
    EXPECT_EQ(CountOf(canvas, canvas.rect(), kBlue), 6 * 88);
}

// An id of 0 means no part, and the order is left, right, middle. With {0, 153, 154} the right
// part gives 12 x 39; with the middle alone the width drops to 3.
TEST(WndPainter, SizeComesFromTheFirstPartPresent)
{
    struct Case {
        UINT left, right, middle;
        int width, height;
    };
    const Case cases[] = {
        {146, 147, 148, 12, 70},
        {0, 153, 154, 12, 39},
        {0, 0, 154, 3, 39},
        {0, 0, 0, 0, 0},
        {59999, 0, 154, 0, 0}, // a part that failed to load keeps its place with size 0
    };
    for (const Case& c : cases) {
        CKivWndPainter painter(c.left, c.right, c.middle, CKivWndPainter::CaptionBar);
        EXPECT_EQ(painter.GetWidth(), c.width) << c.left << "/" << c.right << "/" << c.middle;
        EXPECT_EQ(painter.GetHeight(), c.height) << c.left << "/" << c.right << "/" << c.middle;
    }
    CKivWndPainter replaced(0, 0, 154, CKivWndPainter::CaptionBar);
    // Replacing the images must also replace the size: the height goes from 39 to 70.
    replaced.SetPainterImages(218, 219, 220);
    EXPECT_EQ(replaced.GetHeight(), 70);
    // Neither call may draw: one painter has three parts that failed to load, the other has good
    // parts but no QPainter.
    const QImage canvas = Painted(30, 30, [&](QPainter& p) {
        CKivWndPainter broken(59999, 59998, 59997, CKivWndPainter::StatusBar);
        broken.Draw(&p, RECT{0, 0, 30, 30}, 0);
        replaced.Draw(nullptr, RECT{0, 0, 30, 30}, 0);
    });
    EXPECT_TRUE(AllOf(canvas, canvas.rect(), kBack));
}

namespace {

// Pure blue and pure red keep the two text colours apart even where antialiasing mixes them with
// white.
const COLORREF kNormalText = RGB(0, 0, 255);
const COLORREF kDisabledText = RGB(255, 0, 0);

// Pixels of r tinted towards blue or red.
int Bluish(const QImage& image, const QRect& r)
{
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // White has equal red and blue and is not counted. A pixel half covered by blue text
            // is about (128, 128, 255), well over the margin of 60.
            count += c.blue() > c.red() + 60 ? 1 : 0;
        }
    return count;
}

// Mirrors Bluish for the disabled colour, so a text in one colour scores in one counter and gives
// 0 in the other.
int Reddish(const QImage& image, const QRect& r)
{
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > c.blue() + 60 ? 1 : 0;
        }
    return count;
}

// The bounding box of the pixels that are not white.
QRect Ink(const QImage& image)
{
    // The box starts as a null rectangle, and uniting that with a pixel gives just the pixel. An
    // all-white image therefore returns QRect().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(LabelPainter, StateChoosesTheColourAndTheImage)
{
    struct Case {
        int state;
        bool withDisabledImage;
        bool disabledColour;
        bool disabledImage;
    };
    // Colour and image follow different rules: state 1 changes both, state 2 only the image.
    // Without a disabled image, state 1 changes only the colour and the normal image stays.
    const Case cases[] = {
        {0, true, false, false},
        {1, true, true, true},
        {2, true, false, true}, // any non-zero state shows the disabled image
        {1, false, true, false},
    };
    for (const Case& c : cases) {
        CKivLabelPainter label(WriteStrip("label.png", 8, 8, {kGreen}), QPoint(2, 3), QPoint(20, 1), 100, 20);
        if (c.withDisabledImage)
            label.SetDisabledImage(7004); // the unchecked box: white inside
        label.SetTextColor(kNormalText, kDisabledText);
        const QImage canvas = Painted(
            200, 40, [&](QPainter& p) { label.Draw(&p, "Signage", 10, 10, true, false, c.state); }, Qt::white);
        // The text box is the draw position plus the text offset: 10 + 20 = 30 across and 10 + 1 =
        // 11 down.
        const QRect text(30, 11, 100, 20);
        if (c.disabledColour) {
            EXPECT_GT(Reddish(canvas, text), 10) << c.state;
            EXPECT_EQ(Bluish(canvas, text), 0) << c.state;
        } else {
            EXPECT_GT(Bluish(canvas, text), 10) << c.state;
            EXPECT_EQ(Reddish(canvas, text), 0) << c.state;
        }
        // The image's first pixel is at (10 + 2, 10 + 3) = (12, 13), and it is green only while
        // the normal image is shown.
        EXPECT_EQ(At(canvas, 12, 13) == kGreen, !c.disabledImage) << c.state;
        EXPECT_EQ(At(canvas, 11, 13), QColor(Qt::white)) << c.state; // the image sits at its offset
    }
}

// In opaque mode QPainter fills the background behind text. The yellow brush would make such a
// fill visible, so each of the three ways to draw text has to switch the mode off and restore it.
TEST(LabelPainter, TextLeavesTheBackgroundOfAnOpaqueModePainter)
{
    CKivLabelPainter label(0u, QPoint(0, 0), QPoint(0, 0), 100, 20);
    const auto paint = [&](auto draw) {
        return Painted(
            200, 60,
            [&](QPainter& p) {
                p.setBackgroundMode(Qt::OpaqueMode);
                p.setBackground(kYellow);
                draw(p);
                EXPECT_EQ(p.backgroundMode(), Qt::OpaqueMode); // the caller's mode comes back
            },
            Qt::white);
    };
    const QImage single = paint([&](QPainter& p) { label.Draw(&p, "Signage", 5, 5, false, false, 0); });
    const QImage boxed = paint([&](QPainter& p) { label.DrawTextW(&p, "Signage", 5, 5, 150, 30, true, true, 0); });
    const QImage wrapped = paint([&](QPainter& p) { label.DrawMultiline(&p, "Signage", RECT{5, 5, 150, 50}, false,
                                                                        false, false, 1); });
    for (const QImage* canvas : {&single, &boxed, &wrapped}) {
        // Ink is checked first, because a call that drew nothing would also leave no yellow.
        EXPECT_NE(Ink(*canvas), QRect());
        EXPECT_EQ(CountOf(*canvas, canvas->rect(), kYellow), 0);
    }
}

TEST(LabelPainter, BoxedTextIsCutAtTheRightEdgeOrCentred)
{
    CKivLabelPainter label(0u, QPoint(0, 0), QPoint(7, 0), 100, 20);
    const QString text = "A caption far too long to fit between its two edges";
    // A width and height of 0 set no box, so this text runs on freely and serves as the comparison
    // for the cut one.
    const QImage free = Painted(400, 30, [&](QPainter& p) { label.DrawTextW(&p, text, 0, 5, 0, 0, false, false, 0); },
                                Qt::white);
    const QImage cut = Painted(400, 30, [&](QPainter& p) { label.DrawTextW(&p, text, 0, 5, 120, 20, false, false, 0); },
                               Qt::white);
    // The uncut text must pass 200, or the limit of 120 below would prove nothing.
    EXPECT_GT(Ink(free).right(), 200);
    EXPECT_LT(Ink(cut).right(), 120);
    // The text offset of 7 moves the left edge, while 120 remains the right edge.
    EXPECT_GE(Ink(cut).left(), 7);

    const QImage centred = Painted(
        400, 30, [&](QPainter& p) { label.DrawTextW(&p, "Home", 0, 5, 207, 20, true, false, 0); }, Qt::white);
    const QRect ink = Ink(centred);
    // The box runs from the offset 7 to 207, so its centre is 107. The + 1 is needed because
    // right() is the last pixel inside; the tolerance of 3 covers the blank margins around
    // letters.
    EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, (7 + 207) / 2.0, 3);
    EXPECT_GE(ink.top(), 5);
}

// The text is too long on purpose: it must wrap at the width and also stop at the bottom.
TEST(LabelPainter, MultilineTextWrapsInsideTheMovedRectangle)
{
    CKivLabelPainter label(0u, QPoint(0, 0), QPoint(5, 4), 100, 20);
    const QString text = "Select to go through from the first step. You can create new content from provided "
                         "templates. And then a good deal more text that cannot fit.";
    const QImage canvas = Painted(
        300, 200, [&](QPainter& p) { label.DrawMultiline(&p, text, RECT{20, 30, 140, 90}, false, true, true, 0); },
        Qt::white);
    const QRect ink = Ink(canvas);
    ASSERT_TRUE(ink.isValid());
    // The 120 x 60 rectangle moves by the text offset (5, 4), from (20, 30) to (25, 34), and keeps
    // its size.
    EXPECT_TRUE(QRect(25, 34, 120, 60).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                                       << ink.height();
    // Ink taller than two line heights needs at least three lines, which shows that the text was
    // wrapped and not just cut off.
    EXPECT_GT(ink.height(), 2 * QFontMetrics(label.GetBoldFont()).height());
}
