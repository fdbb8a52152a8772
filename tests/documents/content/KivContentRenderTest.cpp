/*
 * Checks how a content turns into pictures, from the fitting of one image in a zone to the small
 * previews and the full-size PNG, and how the media it names are found. Contents are built in
 * memory, and the lookup tests also write them to a .lfd and load that into a second content,
 * because the lookup starts from the folder of the loaded file. Strong plain colours let single
 * pixels tell which layer was drawn on top. GeneratePNG has to come before SavePNG, which gives up
 * the canvas once it has saved.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include "KivContentFixture.h"
#include "KivContentFolderTest.h"
#include "KivTestEnv.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivThumbGen.h"
#include "documents/content/KivVideo.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivImageFile.h"
#include "platform/KivResources.h"
#include "platform/KivShellFolders.h"

using namespace KivContentFixture;

namespace {

// A rectangle as text, so one comparison covers all four edges and a failure prints them.
QString Describe(const RECT& r)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

} // namespace

using ContentRenderTest = KivContentFolderTest;

TEST(ThumbGenTest, FitRectKeepsTheImageShapeCentred)
{
    struct Case {
        QSize image;
        RECT zone;
        RECT fitted;
    };
    // The image grows or shrinks until one side fills the zone, and the rest is halved with
    // fractions dropped. For 1920 x 1080 in a 400 x 300 zone the height is 225, which leaves 75,
    // so the top moves down by 37 from 100 to 137. An image without size gives back the zone as it
    // is.
    const Case cases[] = {
        {{400, 100}, {0, 0, 200, 200}, {0, 75, 200, 125}},
        {{100, 400}, {0, 0, 200, 200}, {75, 0, 125, 200}},
        {{300, 300}, {10, 20, 110, 120}, {10, 20, 110, 120}},
        {{1920, 1080}, {100, 100, 500, 400}, {100, 137, 500, 362}},
        {{3, 7}, {0, 0, 10, 10}, {3, 0, 7, 10}},
        {{}, {5, 5, 50, 50}, {5, 5, 50, 50}},
        {{40, 20}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const QImage image = c.image.isEmpty() ? QImage() : QImage(c.image, QImage::Format_RGB32);
        EXPECT_EQ(Describe(CKivThumbGen::FitRect(image, c.zone)), Describe(c.fitted))
            << c.image.width() << "x" << c.image.height() << " in " << Describe(c.zone).toStdString();
    }
}

TEST(ThumbGenTest, FittedDrawFillsBlackOnlyWithAnImage)
{
    CKivThumbGen canvas;
    canvas.Create(200, 200);
    // With no image the call returns 1, and with one it returns 0 after drawing.
    EXPECT_EQ(canvas.FillAndDrawFitted(QImage(), {0, 0, 200, 200}), 1);
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    EXPECT_EQ(canvas.FillAndDrawFitted(wide, {0, 0, 200, 200}), 0);
    const QImage* picture = canvas.Bitmap();
    ASSERT_NE(picture, nullptr);
    // The fitted image covers rows 75 to 124, so row 10 shows the black fill and row 100 the
    // picture.
    EXPECT_EQ(picture->pixelColor(100, 10), QColor(0, 0, 0, 255));
    EXPECT_EQ(picture->pixelColor(100, 100), QColor(Qt::red));
    // A size with a zero side also drops the bitmap made before, and the surface goes with it.
    canvas.Create(0, 10);
    EXPECT_FALSE(canvas.HasBitmap());
    EXPECT_EQ(canvas.Surface(), nullptr);
}

TEST_F(ContentRenderTest, ColourOnlyContentPreviewsItsColourOnce)
{
    auto content = Builder(1920, 1080).Color(QColor(10, 120, 230)).Build();
    EXPECT_EQ(content->RenderThumbnail(false), 1);
    // Both far corners are sampled below, so the colour must reach the last column and row.
    ASSERT_EQ(content->m_preview.size(), QSize(322, 181));
    EXPECT_EQ(content->m_preview.pixelColor(0, 0), QColor(10, 120, 230));
    EXPECT_EQ(content->m_preview.pixelColor(321, 180), QColor(10, 120, 230));
    EXPECT_FALSE(content->GetCanvas().HasBitmap());
    const QImage first = content->m_preview;
    // The colour changes after the preview exists. The second call returns 0 and leaves the old
    // picture, which shows that it was not drawn again.
    content->GetGlobalPage().m_bgColor = {0, 0, 0};
    EXPECT_EQ(content->RenderThumbnail(false), 0);
    EXPECT_EQ(content->m_preview, first);

    QImage gallery;
    content->CreateTemplateThumbnail(gallery);
    EXPECT_EQ(gallery.size(), QSize(322, 181));
    QImage badge(22, 18, QImage::Format_RGB32);
    badge.fill(Qt::yellow);
    QImage small;
    content->CreateSmallThumbnail(small, &badge);
    EXPECT_EQ(small.size(), QSize(124, 70));
    // The badge has to cover this point near the top right corner, while the point checked next
    // keeps the content's own colour.
    EXPECT_EQ(small.pixelColor(110, 8), QColor(Qt::yellow));
    EXPECT_EQ(small.pixelColor(50, 40), QColor(10, 120, 230));
}

TEST_F(ContentRenderTest, MovedContentFindsItsMediaInItsFolder)
{
    const QString old = Path(QStringLiteral("old"));
    ASSERT_TRUE(QDir().mkpath(old + "/sub"));
    MakePicture(old + "/global.png", 64, 36, Qt::darkGreen);
    MakePicture(old + "/local.png", 64, 36, Qt::blue);
    MakePicture(old + "/a.png", 40, 40, Qt::red);
    MakePicture(old + "/sub/b.png", 40, 40, Qt::yellow);
    MakePicture(old + "/c.png", 40, 40, Qt::cyan);
    MakeClip(old + "/clip.mp4", Qt::magenta);
    auto built = Builder(640, 360)
                     .Backgrounds(old + "/global.png", QStringLiteral("C:\\Users\\me\\local.png"))
                     .Pictures({0, 0, 100, 100}, {old + "/a.png", QStringLiteral("sub\\b.png"),
                                                  QStringLiteral("D:\\pics\\c.png")})
                     .Clips({200, 0, 264, 36}, {QStringLiteral("/nowhere/clip.mp4")})
                     .Build();
    ASSERT_EQ(Write(*built, old + "/c.lfd"), S_OK);
    const QString moved = Path(QStringLiteral("moved"));
    // The rename comes after the writing, so the full paths stored in the file now lead nowhere.
    // The relative path with a backslash must keep its subfolder, and the others are found by
    // their file name alone.
    ASSERT_TRUE(QDir().rename(old, moved));

    CKivContent content;
    ASSERT_EQ(content.Load(moved + "/c.lfd", true), S_OK);
    EXPECT_EQ(content.RenderThumbnail(false), 1);
    EXPECT_EQ(content.GetGlobalPage().GetBackgroundImage(), moved + "/global.png");
    EXPECT_EQ(content.GetLocalPage().GetBackgroundImage(), moved + "/local.png");
    // The cast checks nothing, so it relies on the picture zone being number 0 and the clip zone
    // number 1, the order in which they were added.
    auto& pictures = static_cast<CKivImage&>(*content.GetLocalPage().GetZone(0));
    EXPECT_EQ(pictures.GetItem(0)->GetFilePath(), moved + "/a.png");
    EXPECT_EQ(pictures.GetItem(1)->GetFilePath(), moved + "/sub/b.png");
    EXPECT_EQ(pictures.GetItem(2)->GetFilePath(), moved + "/c.png");
    auto& clips = static_cast<CKivVideo&>(*content.GetLocalPage().GetZone(1));
    EXPECT_EQ(clips.GetClip(0)->GetFilePath(), moved + "/clip.mp4");
    // The local background covers the global one; the first picture and the clip are drawn.
    EXPECT_EQ(content.m_preview.pixelColor(300, 150), QColor(Qt::blue));
    // The preview is about half the content's size. The picture zone of 100 x 100 ends near 50,
    // and the clip zone from 200 to 264 lies near 100 to 132, so both sampled points fall well
    // inside.
    EXPECT_EQ(content.m_preview.pixelColor(40, 40), QColor(Qt::red));
    // Video coding shifts colours a little, so the clip is held to a lower limit and not to exact
    // magenta.
    const QColor clip = content.m_preview.pixelColor(120, 5);
    EXPECT_GT(clip.red(), 200);
    EXPECT_GT(clip.blue(), 200);
}

TEST_F(ContentRenderTest, PathsThatStepUpAreLookedUpByNameInTheContentFolder)
{
    const QString folder = Path(QStringLiteral("c"));
    ASSERT_TRUE(QDir().mkpath(folder));
    MakePicture(Path("secret.png"), 8, 8, Qt::red);
    MakePicture(folder + "/here.png", 8, 8, Qt::green);
    auto built = Builder(64, 64)
                     .Backgrounds(QStringLiteral("../secret.png"), QStringLiteral("..\\..\\here.png"))
                     .Build();
    ASSERT_EQ(Write(*built, folder + "/c.lfd"), S_OK);
    CKivContent content;
    ASSERT_EQ(content.Load(folder + "/c.lfd", true), S_OK);
    content.RenderThumbnail(false);
    // The steps up are dropped and only the name is looked for beside the content. No secret.png
    // is there, so the bitmap is null although a file of that name lies one folder higher.
    EXPECT_EQ(content.GetGlobalPage().GetBackgroundImage(), folder + "/secret.png");
    EXPECT_TRUE(content.GetGlobalPage().GetBackgroundBitmap().isNull());
    EXPECT_EQ(content.GetLocalPage().GetBackgroundImage(), folder + "/here.png");
}

TEST_F(ContentRenderTest, FullPictureIsTransparentBesideTheZonesWithTextsOnTop)
{
    MakePicture(Path("a.png"), 50, 50, Qt::red);
    // The text is added before the picture, so the order of adding alone would hide it.
    auto content = Builder(400, 200)
                       .Color(Qt::green)
                       .Text({0, 0, 200, 100},
                             QStringLiteral("<font face=\"Arial\" size=\"60\" color=\"#0000FF\">MMMMMMMM</font>"))
                       .Pictures({0, 0, 200, 100}, {Path("a.png")})
                       .Build();
    content->GeneratePNG();
    ASSERT_EQ(content->SavePNG(Path("full.lfd")), 0);
    EXPECT_FALSE(content->GetCanvas().HasBitmap());
    EXPECT_TRUE(KivShellFolders::IsHidden(Path("full.lfd.png")));
    const QImage saved = KivLoadImage(Path("full.lfd.png"));
    ASSERT_EQ(saved.size(), QSize(400, 200));
    // This point is outside both zones. It must be transparent even though the content has a green
    // background.
    EXPECT_EQ(saved.pixelColor(300, 150).alpha(), 0);
    int blue = 0;
    int red = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const QColor c = saved.pixelColor(x, y);
            // Each match adds 1. The loose limits count clear blue and red pixels and skip the
            // mixed ones at the edges of letters.
            blue += c.blue() > 200 && c.red() < 50;
            red += c.red() > 200 && c.blue() < 50;
        }
    }
    EXPECT_GT(blue, 100); // the text was drawn after the picture below it
    EXPECT_GT(red, 100);
}

TEST_F(ContentRenderTest, SavePngRefusesLongNamesAndReportsAMissingCanvas)
{
    auto content = Builder(16, 16).Build();
    content->GeneratePNG();
    const QString base = m_dir.path() + "/";
    // Fills the path up to exactly 257 characters, whatever the length of the temporary folder's
    // name. The limit of 256 applies before .png is added.
    const QString tooLong = base + QString(257 - base.size(), QLatin1Char('x'));
    ASSERT_EQ(tooLong.size(), 257);
    EXPECT_EQ(content->SavePNG(tooLong), 1);
    // A refused name leaves the canvas in place, so the same content can still be saved under a
    // shorter one.
    EXPECT_TRUE(content->GetCanvas().HasBitmap());
    EXPECT_FALSE(QFile::exists(tooLong + ".png"));
    const QString fits = tooLong.left(256);
    EXPECT_EQ(content->SavePNG(fits), 0);
    EXPECT_TRUE(QFile::exists(fits + ".png"));

    // No canvas: 1, and an older picture of the name goes.
    EXPECT_EQ(content->SavePNG(fits), 1);
    EXPECT_FALSE(QFile::exists(fits + ".png"));
}
