/*
 * Tests how CKivSkinImage loads, crops, turns, saves and draws pictures, and how CKivMemDC buffers
 * painting. Most tests load a small generated picture or an embedded skin, run one operation and
 * then read single pixels of the picture or of a canvas. Drawing tests end their painter, often by
 * closing a block, before they look at the canvas. The recorded size (GetWidth, GetHeight) and the
 * current size (GetAfterRotWidth, GetAfterRotHeight) are separate values that part after a crop or
 * a turn. The last tests compare preloaded and decoded skins with Qt's own reader.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <sys/stat.h>
#include "GuiTestImages.h"
#include "KivTestEnv.h"
#include "guilib/KivMemDC.h"
#include "guilib/KivSkinImage.h"
#include "platform/KivPngDecoder.h"
#include "platform/KivResources.h"

using namespace GuiTest;

namespace {

// A generated skin that every build has: the 1024 x 37 title band.
constexpr UINT kBandSkin = 158;
// An id with no embedded picture, for which LoadResImage has to return 0.
constexpr UINT kMissingSkin = 59999;
// A corner of the main frame's soft shadow: every pixel translucent.
constexpr UINT kShadowCorner = 8057;

const QColor kRed(220, 30, 30);
const QColor kGreen(30, 200, 60);
const QColor kBlue(40, 60, 220);
const QColor kYellow(240, 220, 40);

// Each pixel tells its own place: red = x, green = y.
QImage CoordinateImage(int w, int h)
{
    // qRgb keeps 8 bits per channel, so places are unique only up to 256 x 256; the tests use 100
    // x 80.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x, y, 0));
    }
    return image;
}

QImage Solid(int w, int h, const QColor& c)
{
    // RGB32 has no alpha channel, so the colour arrives unblended when it is drawn.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

} // namespace

// Found by argument lookup for the messages of failed checks.
static std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

TEST(SkinImageGeometry, FitsAPictureIntoABox)
{
    struct Case {
        RECT box;
        int w, h;
        RECT expected;
    };
    // In the first case the height is 100 * 100 / 400 = 25 and the top (100 - 25) / 2 = 37, so the
    // bottom is 62. Divisions round down: 1920 x 1080 in 322 x 181 gets the width 181 * 1920 /
    // 1080 = 321, and the left margin (322 - 321) / 2 becomes 0.
    const Case cases[] = {
        {{0, 0, 100, 100}, 400, 100, {0, 37, 100, 62}}, // wider: full width, centred vertically
        {{0, 0, 100, 100}, 100, 400, {37, 0, 62, 100}}, // narrower: full height
        {{0, 0, 100, 50}, 200, 100, {0, 0, 100, 50}},   // same aspect: the box
        {{0, 0, 322, 181}, 1920, 1080, {0, 0, 321, 181}},
        {{0, 0, 54, 39}, 30, 40, {12, 0, 41, 39}},
        {{20, 30, 120, 130}, 400, 100, {0, 37, 100, 62}}, // relative to (0, 0), not to the box
        {{0, 0, 100, 100}, 0, 100, {}},                   // degenerate inputs give an empty rectangle
        {{0, 0, 100, 100}, 100, 0, {}},
        {{0, 0, 0, 100}, 100, 100, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKivSkinImage::GetMappedDisplayRect(c.box, c.w, c.h), c.expected) << c.box << " " << c.w << "x" << c.h;
}

TEST(SkinImageGeometry, FitsTheCentrePictureIntoABox)
{
    struct Case {
        QSize icon;
        RECT box;
        RECT expected;
    };
    // Unlike GetMappedDisplayRect, the result keeps the box's own position. In the first case the
    // box is 100 x 50, the square icon becomes 50 x 50, and its left edge is 10 + (100 - 50) / 2 =
    // 35.
    const Case cases[] = {
        {{64, 64}, {10, 20, 110, 70}, {35, 20, 85, 70}},  // box wider than the icon: full height
        {{100, 50}, {0, 0, 50, 100}, {0, 37, 50, 62}},    // box narrower: full width
        {{40, 20}, {5, 5, 85, 45}, {5, 5, 85, 45}},       // same aspect: the box
        {{30, 10}, {100, 200, 160, 260}, {100, 220, 160, 240}},
    };
    for (const Case& c : cases) {
        CKivSkinImage image;
        // The second argument is the centre picture, whose proportions decide the rectangle; the
        // band itself plays no part in it.
        ASSERT_EQ(image.LoadResImage(kBandSkin, Solid(c.icon.width(), c.icon.height(), kGreen)), 1);
        EXPECT_EQ(image.GetMiddleIconDrawRect(c.box), c.expected) << c.box;
    }
    CKivSkinImage plain;
    ASSERT_EQ(plain.LoadResImage(kBandSkin), 1);
    // Without a centre picture there is nothing to fit, and the box comes back as it was given.
    EXPECT_EQ(plain.GetMiddleIconDrawRect(RECT{1, 2, 3, 4}), (RECT{1, 2, 3, 4}));
}

TEST(SkinImageGeometry, CropIsClampedToThePicture)
{
    struct Case {
        RECT crop;
        int result;
        QRect kept; // in the 100 x 80 picture
    };
    // A crop of 50 columns from x = 70 keeps the 30 that exist. A crop from (-10, -5) is moved to
    // (0, 0) and still keeps its full 50 x 40. One that begins at x = 100, just past the last
    // column, returns 0.
    const Case cases[] = {
        {{0, 0, 50, 40}, 1, {0, 0, 50, 40}},
        {{70, 0, 120, 40}, 1, {70, 0, 30, 40}},    // near the right edge: kept up to the edge
        {{10, 60, 40, 100}, 1, {10, 60, 30, 20}},  // near the bottom edge
        {{90, 70, 140, 120}, 1, {90, 70, 10, 10}}, // near both
        {{-10, -5, 40, 35}, 1, {0, 0, 50, 40}},    // a negative corner moves to 0 and keeps its size
        {{100, 0, 150, 40}, 0, {0, 0, 100, 80}},   // nothing of the picture left: unchanged
    };
    for (const Case& c : cases) {
        CKivSkinImage image;
        const QImage source = CoordinateImage(100, 80);
        ASSERT_EQ(image.LoadImageW(&source), 1);
        EXPECT_EQ(image.SetClipRectforRot(c.crop), c.result) << c.crop;
        EXPECT_EQ(image.GetAfterRotWidth(), c.kept.width()) << c.crop;
        EXPECT_EQ(image.GetAfterRotHeight(), c.kept.height()) << c.crop;
        // In the coordinate picture the colour of the first pixel is the position the crop began
        // at, for example red 70 and green 0 in the second case.
        EXPECT_EQ(image.GetImage()->pixel(0, 0), qRgb(c.kept.x(), c.kept.y(), 0)) << c.crop;
        EXPECT_EQ(image.GetWidth(), 100); // the recorded size stays
    }
}

TEST(SkinImage, ExactCropNeedsARectangleInsideThePicture)
{
    CKivSkinImage image;
    const QImage source = CoordinateImage(100, 80);
    ASSERT_EQ(image.LoadImageW(&source), 1);
    EXPECT_EQ(image.SetClipRect(RECT{}), 0);
    // Reaches 20 columns past the right edge. SetClipRectforRot would shorten this rectangle,
    // while SetClipRect refuses it and leaves the picture whole.
    EXPECT_EQ(image.SetClipRect(RECT{70, 0, 120, 40}), 0);
    EXPECT_EQ(image.GetAfterRotWidth(), 100);
    EXPECT_EQ(image.SetClipRect(RECT{20, 10, 50, 30}), 1);
    EXPECT_EQ(image.GetAfterRotWidth(), 30);
    EXPECT_EQ(image.GetImage()->pixel(0, 0), qRgb(20, 10, 0));
    CKivSkinImage empty;
    // With no picture loaded, the clamping crop returns 0 too.
    EXPECT_EQ(empty.SetClipRectforRot(RECT{0, 0, 10, 10}), 0);
}

TEST(SkinImage, ResourceSkinsLoadWithAlphaAndAMissingIdKeepsThePicture)
{
    CKivSkinImage image;
    ASSERT_EQ(image.LoadResImage(kBandSkin), 1);
    EXPECT_EQ(image.GetWidth(), 1024);
    EXPECT_EQ(image.GetHeight(), 37);
    // Only pictures read from a file have a path.
    EXPECT_TRUE(image.GetPath().isEmpty());

    CKivSkinImage button;
    ASSERT_EQ(button.LoadResImage(129), 1); // the close button has transparent corners
    EXPECT_TRUE(button.GetImage()->hasAlphaChannel());
    EXPECT_EQ(qAlpha(button.GetImage()->pixel(0, 0)), 0);

    // A failed resource load leaves the old picture and size in place, whereas a failed file load
    // drops them, as a later test shows.
    EXPECT_EQ(image.LoadResImage(kMissingSkin), 0);
    ASSERT_NE(image.GetImage(), nullptr);
    EXPECT_EQ(image.GetWidth(), 1024);
}

TEST(SkinImage, FilesLoadWithoutAlphaAndRememberTheirPath)
{
    QImage translucent(8, 6, QImage::Format_ARGB32);
    // Alpha 100 in the file makes sure there is transparency to lose; the loaded picture must have
    // no alpha channel.
    translucent.fill(QColor(10, 200, 10, 100));
    const QString path = WriteImage("translucent.png", translucent);

    CKivSkinImage image(path);
    ASSERT_NE(image.GetImage(), nullptr);
    EXPECT_FALSE(image.GetImage()->hasAlphaChannel());
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(image.GetHeight(), 6);
    EXPECT_EQ(image.GetPath(), path);

    EXPECT_EQ(image.LoadImageW(QString()), 0); // an empty path keeps the picture
    EXPECT_EQ(image.GetPath(), path);
    // A null picture counts as no request, like the empty path above, and changes nothing.
    EXPECT_EQ(image.LoadImageW(static_cast<const QImage*>(nullptr)), 0);
    EXPECT_EQ(image.GetWidth(), 8);

    // Path and recorded size go together with the picture, so no stale size is left for callers
    // that lay out by it.
    image.DeleteImage();
    EXPECT_EQ(image.GetImage(), nullptr);
    EXPECT_TRUE(image.GetPath().isEmpty());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.LoadImageW(KivTestEnv::Home() + "/missing.png"), 0);
    EXPECT_EQ(image.GetImage(), nullptr);
}

TEST(SkinImage, ThumbnailFitsThePictureOnWhite)
{
    const QString path = WriteImage("wide.png", Solid(400, 100, kRed));
    CKivSkinImage image;
    ASSERT_EQ(image.LoadImageW(path, 100, 100), 1);
    EXPECT_EQ(image.GetWidth(), 100);
    EXPECT_EQ(image.GetHeight(), 100);
    EXPECT_EQ(image.GetPath(), path);
    const QImage& canvas = *image.GetImage();
    // The picture fitted into 100 x 100 covers rows 37 to 61, so rows 36 and 62 are the first
    // white ones on either side.
    EXPECT_EQ(At(canvas, 50, 36), QColor(Qt::white));
    EXPECT_EQ(At(canvas, 50, 37), kRed);
    EXPECT_EQ(At(canvas, 50, 61), kRed);
    EXPECT_EQ(At(canvas, 50, 62), QColor(Qt::white));

    const QImage tall = Solid(30, 60, kBlue);
    ASSERT_EQ(image.LoadImageW(&tall, 40, 20), 1);
    EXPECT_EQ(image.GetAfterRotWidth(), 40);
    // 30 x 60 fitted into 40 x 20 is 10 wide and starts at (40 - 10) / 2 = 15, so x = 20 is inside
    // it and x = 5 on the white margin.
    EXPECT_EQ(At(*image.GetImage(), 20, 10), kBlue);
    EXPECT_EQ(At(*image.GetImage(), 5, 10), QColor(Qt::white));
}

TEST(SkinImage, AMissingOrUnreadableFileLeavesNoPicture)
{
    QFile junk(KivTestEnv::Home() + "/junk.jpg");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    // A named pipe nobody writes to would block a reader that opens it.
    const QString pipe = KivTestEnv::Home() + "/pipe.png";
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir(KivTestEnv::Home()).mkdir("folder.png");
    // The four paths are a missing file, a file that is no picture, the pipe and a folder with a
    // picture's name.
    for (const QString& path : {KivTestEnv::Home() + "/none.jpg", junk.fileName(), pipe, KivTestEnv::Home() + "/folder.png"}) {
        // Both ways of loading a file, at thumbnail size and at full size, have to fail in the
        // same manner.
        for (bool thumbnail : {true, false}) {
            CKivSkinImage image;
            // Loaded first so that the failed load has a picture and a size to clear.
            ASSERT_EQ(image.LoadResImage(kBandSkin), 1);
            EXPECT_EQ(thumbnail ? image.LoadImageW(path, 54, 39) : image.LoadImageW(path), 0) << path.toStdString();
            EXPECT_EQ(image.GetImage(), nullptr);
            EXPECT_TRUE(image.GetPath().isEmpty());
            EXPECT_EQ(image.GetWidth(), 0) << thumbnail; // no size left over from the band
        }
    }
}

TEST(SkinImage, RotatesAndFlipsClockwise)
{
    // 2 x 2: red green / blue yellow.
    QImage source(2, 2, QImage::Format_RGB32);
    source.setPixelColor(0, 0, kRed);
    source.setPixelColor(1, 0, kGreen);
    source.setPixelColor(0, 1, kBlue);
    source.setPixelColor(1, 1, kYellow);
    struct Case {
        RotateFlipType type;
        QColor topLeft, topRight, bottomLeft, bottomRight;
    };
    // Rotate90FlipX turns first and mirrors afterwards: the turn gives blue red / yellow green,
    // and mirroring left to right gives red blue / green yellow. With four different corner
    // colours no two of these cases give the same result.
    const Case cases[] = {
        {RotateNoneFlipNone, kRed, kGreen, kBlue, kYellow},
        {Rotate90FlipNone, kBlue, kRed, kYellow, kGreen},
        {Rotate180FlipNone, kYellow, kBlue, kGreen, kRed},
        {Rotate270FlipNone, kGreen, kYellow, kRed, kBlue},
        {RotateNoneFlipX, kGreen, kRed, kYellow, kBlue},
        {Rotate90FlipX, kRed, kBlue, kGreen, kYellow},
        {RotateNoneFlipY, kBlue, kYellow, kRed, kGreen},
    };
    for (const Case& c : cases) {
        CKivSkinImage image;
        ASSERT_EQ(image.LoadImageW(&source), 1);
        ASSERT_EQ(image.RotateImage(c.type), 1);
        const QImage& turned = *image.GetImage();
        EXPECT_EQ(At(turned, 0, 0), c.topLeft) << c.type;
        EXPECT_EQ(At(turned, 1, 0), c.topRight) << c.type;
        EXPECT_EQ(At(turned, 0, 1), c.bottomLeft) << c.type;
        EXPECT_EQ(At(turned, 1, 1), c.bottomRight) << c.type;
    }
    CKivSkinImage wide;
    const QImage wideSource = Solid(30, 10, kRed);
    ASSERT_EQ(wide.LoadImageW(&wideSource), 1);
    // A quarter turn swaps the sides of the current picture, 30 x 10 to 10 x 30.
    wide.RotateImage(Rotate90FlipNone);
    EXPECT_EQ(wide.GetAfterRotWidth(), 10);
    EXPECT_EQ(wide.GetAfterRotHeight(), 30);
    EXPECT_EQ(wide.GetWidth(), 30); // the recorded size stays
    CKivSkinImage empty;
    EXPECT_EQ(empty.RotateImage(Rotate90FlipNone), 0);
}

TEST(SkinImage, SavesAJpeg)
{
    CKivSkinImage image;
    // This skin has transparent corners, which JPEG cannot store, so saving must also cope with a
    // picture that has alpha.
    ASSERT_EQ(image.LoadResImage(129), 1);
    const QString path = KivTestEnv::Home() + "/saved.jpg";
    ASSERT_EQ(image.SaveImage(path), 1);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(28, 27));
    CKivSkinImage empty;
    EXPECT_EQ(empty.SaveImage(KivTestEnv::Home() + "/none.jpg"), 0);
}

TEST(SkinImageDraw, NothingToDrawOrNoPainterReturnsZero)
{
    QImage canvas = Canvas(20, 20);
    QPainter painter(&canvas);
    CKivSkinImage empty;
    EXPECT_EQ(empty.DrawImage(&painter, 0, 0), 0);
    EXPECT_EQ(empty.DrawImage(&painter, RECT{0, 0, 5, 5}, RECT{0, 0, 5, 5}), 0);
    EXPECT_EQ(empty.DrawWithOpacity(&painter, 0, 0, 100), 0);
    CKivSkinImage image;
    const QImage source = Solid(4, 4, kRed);
    ASSERT_EQ(image.LoadImageW(&source), 1);
    // A missing painter is reported by the return value 0, even though a picture is loaded.
    EXPECT_EQ(image.DrawImage(nullptr, 0, 0), 0);
    EXPECT_EQ(image.DrawWithOpacity(nullptr, 0, 0, 100), 0);
    EXPECT_EQ(image.DrawImage(&painter, 3, 3), 1);
    // Ends the painting before the canvas is read.
    painter.end();
    EXPECT_TRUE(AllOf(canvas, QRect(3, 3, 4, 4), kRed));
    EXPECT_EQ(At(canvas, 2, 3), kBack);
}

TEST(SkinImageDraw, CentrePictureFittedOrFixedAtTheOrigin)
{
    CKivSkinImage image;
    ASSERT_EQ(image.LoadResImage(kBandSkin, Solid(10, 10, kGreen)), 1);

    QImage fitted = Canvas(300, 300);
    {
        QPainter painter(&fitted);
        image.DrawImage(&painter, 100, 50, 100, 50, false);
    }
    // Fitted into (100, 50, 200, 100): a 50 x 50 square at (125, 50).
    EXPECT_TRUE(AllOf(fitted, QRect(125, 50, 50, 50), kGreen));
    // The square covers columns 125 to 174, so 124 and 175 are its nearest neighbours.
    EXPECT_NE(At(fitted, 124, 75), kGreen);
    EXPECT_NE(At(fitted, 175, 75), kGreen);

    // The fixed icon is 64 x 64 at (w / 2 - 32, h / 2 - 52) whatever x and y are.
    QImage fixed = Canvas(300, 300);
    {
        QPainter painter(&fixed);
        image.DrawImage(&painter, 100, 120, 200, 160, true);
    }
    // With w = 200 and h = 160 the corner is at 200 / 2 - 32 = 68 and 160 / 2 - 52 = 28. Adding x
    // and y would move it by (100, 120).
    EXPECT_TRUE(AllOf(fixed, QRect(68, 28, 64, 64), kGreen));
    // The count over the whole canvas shows that the icon is drawn once and nowhere else.
    EXPECT_EQ(CountOf(fixed, fixed.rect(), kGreen), 64 * 64);
}

TEST(SkinImageDraw, ExtrasAndBadgesGoToTheirPlaces)
{
    CKivSkinImage image;
    ASSERT_EQ(image.LoadResImage(kBandSkin, Solid(10, 10, kGreen)), 1);
    const QImage extra = Solid(6, 4, kYellow);
    QImage withExtra = Canvas(200, 100);
    {
        QPainter painter(&withExtra);
        image.DrawImage(&painter, 0, 0, 100, 50, &extra, 150, 70);
    }
    EXPECT_TRUE(AllOf(withExtra, QRect(25, 0, 50, 50), kGreen)); // the centre picture fitted
    // The extra picture keeps its own 6 x 4 size and is placed by canvas coordinates, outside the
    // box given for the skin.
    EXPECT_TRUE(AllOf(withExtra, QRect(150, 70, 6, 4), kYellow));

    // Badges 30 x 26 at (bx + 1, by + 2), (bx + 32, by + 2) and (bx + 63, by + 2); no centre picture.
    const QImage red = Solid(3, 3, kRed);
    const QImage blue = Solid(3, 3, kBlue);
    QImage badges = Canvas(200, 100);
    {
        QPainter painter(&badges);
        // The middle badge is null. Its place must stay empty, and the third badge must not move
        // up into it.
        image.DrawImage(&painter, 0, 0, 100, 50, &red, nullptr, &blue, 90, 60);
    }
    EXPECT_EQ(CountOf(badges, badges.rect(), kGreen), 0);
    // With bx = 90 and by = 60 the badges start at x = 91, 122 and 153, all at y = 62: 30 wide
    // with one pixel between them. The 3 x 3 pictures are stretched to fill 30 x 26.
    EXPECT_TRUE(AllOf(badges, QRect(91, 62, 30, 26), kRed));
    EXPECT_TRUE(AllOf(badges, QRect(122, 62, 30, 26), kBack));
    EXPECT_TRUE(AllOf(badges, QRect(153, 62, 30, 26), kBlue));
}

TEST(SkinImageDraw, SourceRectanglesRepeatPastThePicture)
{
    // 10 x 4: red left half, blue right half.
    QImage source(10, 4, QImage::Format_RGB32);
    source.fill(kRed);
    // The temporary painter is destroyed at the end of the statement, so the picture is finished
    // before it is loaded.
    QPainter(&source).fillRect(QRect(5, 0, 5, 4), kBlue);
    CKivSkinImage image;
    ASSERT_EQ(image.LoadImageW(&source), 1);

    QImage canvas = Canvas(40, 10);
    {
        QPainter painter(&canvas);
        // Asks for 30 columns from source column 3, although the picture has only 10, so the
        // source has to start again from its left edge.
        EXPECT_EQ(image.DrawImage(&painter, 2, 3, 30, 4, 3, 0, 30, 4), 1);
    }
    for (int x = 2; x < 32; ++x) {
        // Canvas column 2 shows source column 3, which is red, column 4 shows 5, which is blue,
        // and column 9 reaches 10 and wraps to 0, red again.
        const int sourceX = (x - 2 + 3) % 10;
        EXPECT_EQ(At(canvas, x, 4), sourceX < 5 ? kRed : kBlue) << x;
    }
    EXPECT_EQ(At(canvas, 1, 4), kBack);
    EXPECT_EQ(At(canvas, 32, 4), kBack);
    // The drawn rows are 3 to 6, so rows 2 and 7 are the first untouched ones.
    EXPECT_EQ(At(canvas, 10, 2), kBack);
    EXPECT_EQ(At(canvas, 10, 7), kBack);
}

TEST(SkinImageDraw, BlendsWithConstantOpacity)
{
    CKivSkinImage image;
    const QImage source = Solid(20, 20, QColor(210, 20, 130));
    ASSERT_EQ(image.LoadImageW(&source), 1);
    // Draws on a fresh canvas each time, so that one opacity does not blend over the result of
    // another.
    const auto drawn = [&](int alpha) {
        QImage canvas = Canvas(20, 20);
        QPainter painter(&canvas);
        image.DrawWithOpacity(&painter, 0, 0, alpha);
        painter.end();
        return At(canvas, 10, 10);
    };
    EXPECT_EQ(drawn(255), QColor(210, 20, 130));
    EXPECT_EQ(drawn(0), kBack);
    const QColor half = drawn(128);
    // Half strength lands midway between picture and background, here 110 for red and 80 for blue;
    // the tolerance of 2 leaves room for 128 / 255 and for rounding.
    EXPECT_NEAR(half.red(), (210 + 10) / 2, 2);
    EXPECT_NEAR(half.blue(), (130 + 30) / 2, 2);

    // Blended into dst, the opaque part at full strength.
    QImage canvas = Canvas(60, 60);
    {
        QPainter painter(&canvas);
        image.DrawWithOpacity(&painter, RECT{10, 10, 50, 50}, RECT{20, 20, 30, 30}, 50);
    }
    EXPECT_TRUE(AllOf(canvas, QRect(20, 20, 10, 10), QColor(210, 20, 130)));
    // The point (15, 15) lies in dst but outside the opaque part, so it must be a mixture, neither
    // the picture's colour nor the background's.
    EXPECT_NE(At(canvas, 15, 15), QColor(210, 20, 130));
    EXPECT_NE(At(canvas, 15, 15), kBack);
    EXPECT_EQ(At(canvas, 5, 5), kBack);
}

TEST(SkinImageDraw, OpaquePartOfATranslucentSkinLooksLikeAPlainDraw)
{
    CKivSkinImage shadow;
    ASSERT_EQ(shadow.LoadResImage(kShadowCorner), 1);
    const QImage& picture = *shadow.GetImage();
    int translucent = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            translucent += qAlpha(picture.pixel(x, y)) > 0 && qAlpha(picture.pixel(x, y)) < 255 ? 1 : 0;
    // Without translucent pixels the comparison below would say nothing about how alpha is treated
    // in the opaque part.
    ASSERT_GT(translucent, 0);

    const int w = shadow.GetWidth();
    const int h = shadow.GetHeight();
    QImage plain = Canvas(w, h);
    plain.fill(Qt::white);
    // Both ways of drawing start from the same white canvas, so any difference comes from the
    // drawing.
    QImage blended = plain.copy();
    {
        QPainter painter(&plain);
        shadow.DrawImage(&painter, 0, 0);
    }
    {
        QPainter painter(&blended);
        // The opaque rectangle covers the whole picture, so the strength of 120 must have no
        // effect anywhere.
        shadow.DrawWithOpacity(&painter, RECT{0, 0, w, h}, RECT{0, 0, w, h}, 120);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QColor a = At(plain, x, y);
            const QColor b = At(blended, x, y);
            // The three channel differences together may be at most 1, which allows for rounding
            // in a different order of blending but for no visible change.
            ASSERT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 1)
                << x << "," << y;
        }
}

TEST(MemDC, PaintsOffscreenAndCopiesOnDestruction)
{
    QImage target = Canvas(50, 40);
    QPainter painter(&target);
    {
        CKivMemDC dc(&painter, RECT{10, 5, 40, 25});
        dc->fillRect(QRect(10, 5, 30, 10), kRed); // in the target's coordinates
        // Ended only so that the target can be read while the buffer is still alive.
        painter.end();
        EXPECT_EQ(At(target, 20, 8), kBack); // nothing reaches the target before the end
        // The buffer is copied through this painter when dc leaves the block, so the painter has
        // to be active again by then.
        painter.begin(&target);
    }
    painter.end();
    EXPECT_TRUE(AllOf(target, QRect(10, 5, 30, 10), kRed));
    // This point lies inside the buffer's rectangle, rows 5 to 24, but below the painted rows 5 to
    // 14.
    EXPECT_EQ(At(target, 20, 20), kBack); // left unpainted: the target shows through
    EXPECT_EQ(At(target, 9, 8), kBack);
}

TEST(MemDC, CoversTheClipBoxOrTheWindowAndCanKeepItsPicture)
{
    struct Case {
        bool clip;
        bool autoDisplay;
        RECT covered;
        QRect painted;
    };
    // The empty rectangle passed to the constructor means choose the area yourself: the clip box
    // if there is one, otherwise the whole 50 x 40 target. The last case turns the copy off, so
    // nothing may arrive.
    const Case cases[] = {
        {true, true, {5, 6, 25, 16}, QRect(5, 6, 20, 10)},
        {false, true, {0, 0, 50, 40}, QRect(0, 0, 50, 40)},
        {true, false, {5, 6, 25, 16}, QRect()},
    };
    for (const Case& c : cases) {
        QImage target = Canvas(50, 40);
        {
            QPainter painter(&target);
            if (c.clip)
                painter.setClipRect(QRect(5, 6, 20, 10));
            CKivMemDC dc(&painter, RECT{});
            EXPECT_EQ(dc.GetRect(), c.covered);
            dc.SetAutoDisplay(c.autoDisplay);
            // Fills more than the clipped buffer covers; only the covered part may reach the
            // target.
            dc.fillRect(QRect(0, 0, 50, 40), kBlue);
        }
        // An empty QRect has width and height 0, so the case without a copy expects a count of 0.
        EXPECT_EQ(CountOf(target, target.rect(), kBlue), c.painted.width() * c.painted.height());
        if (!c.painted.isEmpty()) {
            EXPECT_TRUE(AllOf(target, c.painted, kBlue));
        }
    }
}

TEST(KivSkinImagePreload, LoadsShareThePreloadedPictureAndAMissingIdStaysMissing)
{
    // More ids than threads, one repeated and one missing.
    CKivSkinImage::Preload({kShadowCorner, kBandSkin, kMissingSkin, kBandSkin, 1619, 7012});
    CKivSkinImage first;
    CKivSkinImage second;
    ASSERT_EQ(first.LoadResImage(kBandSkin), 1);
    ASSERT_EQ(second.LoadResImage(kBandSkin), 1);
    // Equal cache keys mean that both images share one block of pixel data, so the second load
    // made no copy of its own.
    EXPECT_EQ(first.GetImage()->cacheKey(), second.GetImage()->cacheKey());
    EXPECT_EQ(first.GetImage()->size(), QSize(1024, 37));
    EXPECT_TRUE(second.LoadResImage(kShadowCorner));
    CKivSkinImage missing;
    // Having been in the preload list must not turn a missing id into a loaded or empty picture.
    EXPECT_EQ(missing.LoadResImage(kMissingSkin), 0);
}

TEST(KivSkinImagePreload, EverySkinDecodesAsQtsReaderDecodesIt)
{
    // Kept in a local variable so that whatever the call returns lives until the loop is done.
    const auto workers = CKivSkinImage::StartPreload({kBandSkin, 1619, 7012, kShadowCorner});
    QDirIterator skins(QStringLiteral(":/PNG"));
    int count = 0;
    while (skins.hasNext()) {
        const QString path = skins.next();
        const UINT id = QFileInfo(path).baseName().toUInt();
        QImage qt = QImage(path, "PNG");
        // QImage compares as unequal when the formats differ, so Qt's result is first brought to
        // the premultiplied format expected of skins with alpha.
        if (qt.hasAlphaChannel())
            qt.convertTo(QImage::Format_ARGB32_Premultiplied);
        // The decoder that runs before the application object reads every skin.
        EXPECT_EQ(KivDecodePng(LoadKivResource(FindKivResource("PNG", int(id)))), qt) << path.toStdString();
        // The same picture is checked a second time through LoadResImage, the way the buttons and
        // windows get it, preloaded or not.
        CKivSkinImage skin;
        ASSERT_EQ(skin.LoadResImage(id), 1) << path.toStdString();
        EXPECT_EQ(skin.GetImage()->format(), qt.format()) << path.toStdString();
        EXPECT_EQ(*skin.GetImage(), qt) << path.toStdString();
        ++count;
    }
    // A loop that found no skins would pass without checking anything; the lower bound rules that
    // out.
    EXPECT_GT(count, 400);
}
