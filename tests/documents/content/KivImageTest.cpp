/*
 * Tests one picture, CKivXImage, and the image zone, CKivImage, which holds a hundred of them and
 * a current index. The test pictures are red on the left and blue on the right, so a few sampled
 * pixels reveal which part was drawn and how it was turned. Most picture tests set the rectangle,
 * clip and rotation before SetFile, because SetFile loads the file and builds the zone bitmap from
 * them. The zone tests then check how settings and files given to the zone reach its slots. Being
 * loaded and having a bitmap are separate states, and several tests look at each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <sys/stat.h>
#include "documents/content/KivImage.h"
#include "platform/KivImageFile.h"

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

class ImageZoneTest : public ::testing::Test {
protected:
    // A w x h picture: left half red, right half blue.
    QString Picture(const QString& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(kRed);
        for (int y = 0; y < h; ++y) {
            // The split is at w / 2, so the 2 x 1 picture used for rotation has exactly one red
            // and one blue pixel.
            for (int x = w / 2; x < w; ++x)
                image.setPixel(x, y, kBlue);
        }
        const QString path = dir.filePath(name);
        // PNG is lossless, which lets tests compare exact colours wherever scaling does not mix
        // the two halves.
        EXPECT_EQ(KivSavePng(image, path), 1);
        return path;
    }
    QTemporaryDir dir;
};

RECT Zone(int w, int h) { return {0, 0, w, h}; }

// An image zone whose pictures all have the zone's rectangle.
void Shape(CKivImage& zone, int w, int h)
{
    CKivElement shape;
    shape.SetRect(Zone(w, h));
    zone.CopyFrom(&shape);
}

// The wide limits allow for JPEG loss and for smoothing during scaling, which can shift a colour
// slightly.
bool Reddish(QRgb p) { return qRed(p) > 200 && qBlue(p) < 55; }
bool Bluish(QRgb p) { return qBlue(p) > 200 && qRed(p) < 55; }

} // namespace

TEST_F(ImageZoneTest, DefaultClipIsTheLargestCentredRegionOfTheZoneShape)
{
    struct Case {
        int pw, ph;
        RECT zone;
        RECT clip;
        QSize bitmap;
    };
    const Case cases[] = {
        {4000, 3000, Zone(1920, 1080), {0, 375, 4000, 2625}, {1920, 1080}},
        {1080, 1920, Zone(1920, 1080), {0, 656, 1080, 1263}, {1920, 1080}},
        {400, 300, Zone(100, 200), {125, 0, 275, 300}, {100, 200}},
        {1600, 900, Zone(1920, 1080), {0, 0, 0, 0}, {1920, 1080}}, // same shape: no clip
    };
    for (const Case& c : cases) {
        CKivXImage picture;
        picture.SetRect(c.zone);
        picture.SetFile(Picture("p.png", c.pw, c.ph), 0, false);
        EXPECT_EQ(picture.IsLoaded(), 1) << c.pw;
        EXPECT_EQ(picture.GetClipRect(), c.clip) << c.pw << "x" << c.ph;
        EXPECT_EQ(picture.GetZoneBitmap().size(), c.bitmap) << c.pw;
        EXPECT_EQ(picture.m_nOrginalWidth, c.pw);
        EXPECT_EQ(picture.m_nOriginalHeight, c.ph);
    }
}

TEST_F(ImageZoneTest, PictureOfTheZoneShapeIsDrawnWhole)
{
    CKivXImage picture;
    picture.SetRect(Zone(32, 18));
    picture.SetFile(Picture("p.png", 160, 90), 0, false);
    const QImage bitmap = picture.GetZoneBitmap();
    ASSERT_EQ(bitmap.size(), QSize(32, 18));
    // The seam falls at x = 16 in the scaled bitmap. Columns 1 and 30 are far enough from it to
    // keep their pure colours.
    EXPECT_EQ(bitmap.pixel(1, 9), kRed);
    EXPECT_EQ(bitmap.pixel(30, 9), kBlue);
}

TEST_F(ImageZoneTest, DrawnClipIsStretchedToTheZone)
{
    CKivXImage picture;
    picture.SetRect(Zone(40, 40));
    picture.SetFile(Picture("p.png", 100, 50), 0, false);
    // The picture turns blue at x = 50, so a clip starting at 60 has no red in it. Its 40 x 10
    // pixels fill a 40 x 40 zone, which shows that a clip set by hand is stretched without keeping
    // its ratio. The true asks for an immediate rebuild, needed as the file is already loaded.
    picture.SetClipRect({60, 0, 100, 10}, true); // blue only
    const QImage bitmap = picture.GetZoneBitmap();
    ASSERT_EQ(bitmap.size(), QSize(40, 40));
    EXPECT_EQ(bitmap.pixel(0, 0), kBlue);
    EXPECT_EQ(bitmap.pixel(39, 39), kBlue);
}

TEST_F(ImageZoneTest, LargeJpegIsDecodedAtTheZoneSizeWithinTheAllocationLimit)
{
    // Left half red, right half blue, 3000 x 2000: a full decode needs about 23 MB.
    QImage large(3000, 2000, QImage::Format_RGB32);
    large.fill(kRed);
    for (int y = 0; y < large.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(large.scanLine(y)) + 1500, 1500, kBlue);
    const QString path = dir.filePath("large.jpg");
    ASSERT_TRUE(large.save(path, "jpg", 90));
    const int limit = QImageReader::allocationLimit();
    // The limit is in MB and holds for the readers of the whole process. The full picture takes
    // 3000 * 2000 * 4 bytes, well over 8 MB, so loading can succeed only if the decoder is asked
    // for a smaller size.
    QImageReader::setAllocationLimit(8);
    struct Case {
        RECT clip;
        QRgb left;
    };
    // Whole picture; then a clip in the blue half only, placed in full-size pixels.
    for (const Case& c : {Case{{}, kRed}, Case{{1600, 100, 2900, 1900}, kBlue}}) {
        CKivXImage picture;
        picture.SetRect(Zone(300, 200));
        // The clip has to be set before SetFile, which builds the bitmap with it; false avoids a
        // build while there is no file.
        picture.SetClipRect(c.clip, false);
        picture.SetFile(path, 0, false);
        ASSERT_EQ(picture.IsLoaded(), 1);
        const QImage bitmap = picture.GetZoneBitmap();
        ASSERT_EQ(bitmap.size(), QSize(300, 200));
        EXPECT_EQ(picture.m_nOrginalWidth, 3000);
        EXPECT_EQ(picture.m_nOriginalHeight, 2000);
        // Column 20 of 300 stands for column 200 of the full picture in the first case, which is
        // red, and for a blue column inside the clip in the second.
        EXPECT_TRUE(c.left == kRed ? Reddish(bitmap.pixel(20, 100)) : Bluish(bitmap.pixel(20, 100)));
        EXPECT_TRUE(Bluish(bitmap.pixel(280, 100)));
    }
    QImageReader::setAllocationLimit(limit);
}

// At 90 degrees the left pixel moves to the top, at 270 to the bottom, and the two sides of the
// picture swap.
TEST_F(ImageZoneTest, RotationTurnsClockwise)
{
    // The 2 x 1 picture red | blue, turned: where red ends up.
    struct Case {
        float angle;
        QSize turned;
        QPoint red;
        QPoint blue;
    };
    const Case cases[] = {
        {0.0f, {2, 1}, {5, 5}, {15, 5}},
        {90.0f, {1, 2}, {5, 5}, {5, 15}},
        {180.0f, {2, 1}, {15, 5}, {5, 5}},
        {270.0f, {1, 2}, {5, 15}, {5, 5}},
    };
    const QString path = Picture("two.png", 2, 1);
    for (const Case& c : cases) {
        CKivXImage picture;
        // Each source pixel becomes a 10 x 10 square, and the sample points lie at the centres of
        // these squares. The zone has the shape of the turned picture, so no clip gets in the way.
        picture.SetRect(Zone(c.turned.width() * 10, c.turned.height() * 10));
        picture.SetRotation(c.angle, false);
        picture.SetFile(path, 0, false);
        // The original width and height are recorded after turning, so a 2 x 1 picture at 90
        // degrees reports 1 x 2. Clip coordinates have to be read with that in mind.
        EXPECT_EQ(QSize(picture.m_nOrginalWidth, picture.m_nOriginalHeight), c.turned) << c.angle;
        const QImage bitmap = picture.GetZoneBitmap();
        EXPECT_TRUE(Reddish(bitmap.pixel(c.red))) << c.angle;
        EXPECT_TRUE(Bluish(bitmap.pixel(c.blue))) << c.angle;
    }
}

// The angle is rounded down to a quarter turn: 89.9 gives 0 and 269.99 gives 2. Values outside the
// circle do not wrap but stop at the ends, so 400 gives 3 and -10 gives 0.
TEST_F(ImageZoneTest, RotateFlipTypeFromTheAngle)
{
    struct Case {
        float angle;
        int type;
    };
    const Case cases[] = {{0.0f, 0},   {89.9f, 0},  {90.0f, 1},   {179.9f, 1}, {180.0f, 2},
                          {269.99f, 2}, {270.0f, 3}, {400.0f, 3}, {-10.0f, 0}};
    for (const Case& c : cases) {
        CKivXImage picture;
        picture.SetRotation(c.angle, false);
        EXPECT_EQ(picture.GetRotateFlipType(), c.type) << c.angle;
    }
    CKivXImage picture;
    picture.SetRotation(180.0f, false);
    // NaN compares false with everything, so it needs its own check; the angle set before it has
    // to survive.
    picture.SetRotation(std::nanf(""), false);
    EXPECT_EQ(picture.GetRotateFlipType(), 2);
}

// Zones of zero or negative width or height fail with a good picture, and unreadable files fail
// with a good zone. In each case the picture is not loaded, has no bitmap, and a direct
// BuildBitmap call reports 0.
TEST_F(ImageZoneTest, NothingIsBuiltWithoutAZoneOrAPicture)
{
    const QString good = Picture("good.png", 40, 30);
    QFile text(dir.filePath("text.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, not a picture");
    text.close();
    const QString fifo = dir.filePath("pipe.jpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        RECT zone;
        QString path;
    };
    const Case cases[] = {
        {Zone(0, 100), good}, {Zone(100, 0), good}, {{100, 0, 0, 100}, good}, {{0, 100, 100, 0}, good},
        {Zone(100, 100), text.fileName()}, {Zone(100, 100), fifo}, {Zone(100, 100), dir.path()},
    };
    for (const Case& c : cases) {
        CKivXImage picture;
        picture.SetRect(c.zone);
        picture.SetFile(c.path, 0, false); // a pipe returns at once
        EXPECT_EQ(picture.IsLoaded(), 0) << c.path.toStdString();
        EXPECT_TRUE(picture.GetZoneBitmap().isNull());
        EXPECT_EQ(picture.BuildBitmap(), 0);
    }
}

TEST_F(ImageZoneTest, FailedRebuildKeepsTheOldBitmap)
{
    CKivXImage picture;
    picture.SetRect(Zone(16, 9));
    picture.SetFile(Picture("p.png", 16, 9), 0, false);
    const qint64 key = picture.GetZoneBitmap().cacheKey();
    // With the file gone, the rebuild that the rotation asks for cannot read the picture again.
    // IsLoaded then drops to 0 while the former bitmap stays, so a bitmap alone does not prove
    // that the file is available.
    QFile::remove(picture.GetFilePath());
    picture.SetRotation(90.0f, true);
    EXPECT_EQ(picture.IsLoaded(), 0);
    EXPECT_EQ(picture.GetZoneBitmap().cacheKey(), key);
}

TEST_F(ImageZoneTest, ZoneTooLargeForABitmapGetsTheClipUnscaled)
{
    CKivXImage picture;
    picture.SetRect(Zone(9000, 100)); // no bitmap over 8192 a side
    picture.SetFile(Picture("p.png", 900, 100), 0, false);
    EXPECT_EQ(picture.IsLoaded(), 1);
    // A zone of 9000 x 100 has the ratio 90 to 1, so a picture 900 wide keeps 900 * 100 / 9000 =
    // 10 rows, starting at (100 - 10) / 2 = 45. The bitmap then has the clip's own size instead of
    // the zone's.
    EXPECT_EQ(picture.GetClipRect(), (RECT{0, 45, 900, 55}));
    EXPECT_EQ(picture.GetZoneBitmap().size(), QSize(900, 10));

    CKivXImage same; // the zone's shape: the whole picture
    same.SetRect(Zone(9000, 1000));
    same.SetFile(Picture("q.png", 90, 10), 0, false);
    EXPECT_EQ(same.GetZoneBitmap().size(), QSize(90, 10));
}

// A missing file changes only the display name; the picture already loaded and its bitmap remain.
// An empty path is the way to clear a slot, and it also takes back the rotation and the recorded
// size.
TEST_F(ImageZoneTest, SetFileResetsForAnEmptyPathAndIgnoresAMissingFile)
{
    CKivXImage picture;
    picture.SetRect(Zone(16, 9));
    // A quarter turn makes the 9 x 16 picture 16 x 9, the shape of the zone.
    picture.SetRotation(90.0f, false);
    picture.SetFile(Picture("p.png", 9, 16), 0, false);
    ASSERT_EQ(picture.IsLoaded(), 1);
    picture.SetFile(dir.filePath("missing.png"), 2, false);
    EXPECT_EQ(picture.IsLoaded(), 1);
    EXPECT_EQ(picture.GetDisplayName(), "2_missing");
    EXPECT_FALSE(picture.GetZoneBitmap().isNull());
    picture.SetFile(QString(), 0, false);
    EXPECT_EQ(picture.IsLoaded(), 0);
    EXPECT_TRUE(picture.GetZoneBitmap().isNull());
    EXPECT_EQ(picture.GetRotation(), 0.0f);
    EXPECT_EQ(picture.GetClipRect(), RECT{});
    EXPECT_EQ(picture.m_nOrginalWidth, 0);
}

TEST_F(ImageZoneTest, CurrentIndexAndLoadedSlots)
{
    CKivImage zone;
    EXPECT_EQ(zone.GetItem(0)->GetTypeWord(), "Image");
    EXPECT_EQ(zone.GetItem(100), nullptr);
    EXPECT_EQ(zone.GetItem(-1), nullptr);
    for (int index : {100, -1, 1000}) {
        // Going back to 0 first shows that each bad index moves the current one to 99, and that
        // the 99 is not left over from the previous round.
        zone.SetCurrentIndex(0);
        // An index out of range returns false but still changes the current slot: it ends on the
        // last one, even for -1. Callers cannot take false to mean that nothing happened.
        EXPECT_FALSE(zone.SetCurrentIndex(index));
        EXPECT_EQ(zone.GetCurrentIndex(), 99);
    }
    EXPECT_TRUE(zone.SetCurrentIndex(0));
    // With nothing loaded the answer is 0, the same as when slot 0 is loaded. CountLoaded or the
    // result of NextLoadedIndex tells the two apart.
    EXPECT_EQ(zone.FirstLoadedIndex(), 0);
    EXPECT_FALSE(zone.NextLoadedIndex());
    EXPECT_EQ(zone.GetCurrentIndex(), 0);

    Shape(zone, 16, 9);
    ASSERT_TRUE(zone.SetCurrentIndex(5));
    // The zone passes the file to its current slot, so the index has to be set first.
    zone.SetFile(Picture("p.png", 16, 9), 0, false);
    EXPECT_EQ(zone.CountLoaded(), 1);
    EXPECT_EQ(zone.FirstLoadedIndex(), 5);
    // The search comes back to its starting slot when that is the only loaded one, and this counts
    // as success.
    EXPECT_TRUE(zone.NextLoadedIndex());
    EXPECT_EQ(zone.GetCurrentIndex(), 5);
    zone.SetCurrentIndex(70);
    EXPECT_TRUE(zone.NextLoadedIndex()); // wraps round
    EXPECT_EQ(zone.GetCurrentIndex(), 5);
}

// SetDuration on the zone skips empty slots, so slot 4 keeps 0. The zone's own GetDuration stays 0
// as well; GetPictureDuration is the one that returns the 15.
TEST_F(ImageZoneTest, ZoneDurationReachesOnlyLoadedPictures)
{
    CKivImage zone;
    Shape(zone, 16, 9);
    zone.SetCurrentIndex(3);
    zone.SetFile(Picture("p.png", 16, 9), 0, false);
    zone.SetDuration(15);
    EXPECT_EQ(zone.GetPictureDuration(), 15);
    EXPECT_EQ(zone.GetItem(3)->GetDuration(), 15);
    EXPECT_EQ(zone.GetItem(4)->GetDuration(), 0);
    EXPECT_EQ(zone.GetDuration(), 0);
}

TEST_F(ImageZoneTest, CopyFromReachesEveryPicture)
{
    CKivElement other;
    other.SetRect(0, 0, 640, 360);
    other.SetDuration(8);
    other.m_nStart = 2;
    CKivImage zone;
    zone.CopyFrom(&other);
    // The first, a middle and the last slot are checked, to catch a loop that stops early.
    for (int i : {0, 50, 99}) {
        EXPECT_EQ(zone.GetItem(i)->GetRect(), other.GetRect());
        EXPECT_EQ(zone.GetItem(i)->m_nStart, 2);
        EXPECT_EQ(zone.GetItem(i)->m_bIsMutable, 1);
    }
    EXPECT_EQ(zone.GetRect(), other.GetRect());
    EXPECT_EQ(zone.GetPictureDuration(), 8); // through the zone's duration
    EXPECT_EQ(zone.m_bIsMutable, 1);
}

// The element read from a file goes into slot 0 with its clip, rotation and path. The slot counts
// as loaded at once, but its bitmap is made only when GetCurrentBitmap asks for it.
TEST_F(ImageZoneTest, InitFromElementCopiesAPictureReadFromAFile)
{
    CKivXImage read;
    read.SetType(KIV_ELEMENT_IMAGE);
    read.SetRect(0, 0, 20, 10);
    read.SetDuration(12);
    read.SetClipRect({0, 0, 2, 1}, false);
    read.SetRotation(180.0f, false);
    read.m_nOrginalWidth = 2;
    read.m_nOriginalHeight = 1;
    read.SetFile(Picture("two.png", 2, 1), 0, true);

    CKivImage zone;
    zone.InitFromElement(&read);
    EXPECT_EQ(zone.GetTypeWord(), "Image");
    EXPECT_EQ(zone.GetPictureDuration(), 12);
    CKivXImage* first = zone.GetItem(0);
    EXPECT_EQ(first->IsLoaded(), 1);
    EXPECT_TRUE(first->GetZoneBitmap().isNull()); // built on first use
    EXPECT_EQ(first->GetRotateFlipType(), 2);
    EXPECT_EQ(first->GetClipRect(), (RECT{0, 0, 2, 1}));
    EXPECT_EQ(first->GetFilePath(), read.GetFilePath());
    EXPECT_EQ(zone.CountLoaded(), 1);

    const QImage bitmap = zone.GetCurrentBitmap();
    ASSERT_EQ(bitmap.size(), QSize(20, 10));
    // Red is on the left in the file; after the half turn blue is there, so (5, 5) proves that the
    // copied rotation was used in the late build.
    EXPECT_TRUE(Bluish(bitmap.pixel(5, 5)));
    zone.SetCurrentExportName("7_two.png");
    EXPECT_EQ(zone.GetFileTitle(), "7_two.png");

    CKivImage empty;
    // A null element still leaves a usable image zone with its type and type word set.
    empty.InitFromElement(nullptr);
    EXPECT_EQ(empty.GetType(), KIV_ELEMENT_IMAGE);
    EXPECT_EQ(empty.GetTypeWord(), "Image");
}
