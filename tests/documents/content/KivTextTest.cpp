/*
 * Text elements are built from markup, rendered and compared pixel by pixel. SetMarkup takes size
 * and alignment from the markup, RenderForCanvas keeps a picture the size of the zone, and the
 * preview and page renders draw through a painter. ExportTextImage needs a kept picture: it lays
 * the text over the page, writes a PNG and, if asked, a turned copy, then lets the picture go. A
 * new render is therefore needed before each export.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include "documents/content/KivText.h"
#include "platform/KivImageFile.h"

namespace {

// U+2588 is a solid block that fills its character cell, so it leaves large areas of pure red that
// can be counted exactly in spite of smoothed edges.
const QString kRedBlock = QStringLiteral("<font face=\"liberation sans\" color=\"#ff0000\" size=\"60\">\u2588\u2588</font>");

std::unique_ptr<CKivText> MakeText(const QString& markup, const RECT& zone)
{
    auto text = std::make_unique<CKivText>();
    text->SetType(KIV_ELEMENT_TEXT);
    text->SetRect(zone);
    text->SetMarkup(markup);
    return text;
}

// Counts exact matches only, alpha included, so blended edge pixels are left out.
int CountPixels(const QImage& image, QRgb value)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == value;
    }
    return count;
}

} // namespace

TEST(Text, NewTextDefaults)
{
    const CKivText text;
    EXPECT_EQ(text.m_nFillOpacity, 100);
    EXPECT_EQ(text.m_nTextSpeed, 10);
    EXPECT_EQ(text.m_nFontSize, 0);
    EXPECT_EQ(text.m_nHAlign, 0);
    EXPECT_TRUE(text.GetMarkup().isEmpty());
    EXPECT_TRUE(text.GetRenderedText().isNull());
}

TEST(Text, NeedsTextImage)
{
    // Of these, only the two exact face spellings with charset 0 do without an image. The
    // lower-case name counts only with its leading @, and a missing charset is treated like a
    // wrong one.
    const std::pair<const char*, bool> cases[] = {
        {"<font face=\"TavGothic M\" charset=\"0\" size=\"35\">x</font>", false},
        {"<font face=\"@tavgothic m\" charset=\"0\" size=\"35\">x</font>", false},
        {"<font face=\"TavGothic M\" charset=\"129\" size=\"35\">x</font>", true},
        {"<font face=\"TavGothic M\" size=\"35\">x</font>", true},
        {"<font face=\"tavgothic m\" charset=\"0\" size=\"35\">x</font>", true},
        {"<font face=\"arial\" charset=\"0\" size=\"35\">x</font>", true},
        {"<b>no font at all</b>", true},
        {"", true},
    };
    for (const auto& [markup, needs] : cases) {
        CKivText text;
        text.SetMarkup(QString::fromLatin1(markup));
        EXPECT_EQ(text.NeedsTextImage(), needs) << markup;
    }
}

TEST(Text, SetMarkupTakesSizeAndAlignment)
{
    struct Case {
        const char* markup;
        int size;
        int align;
    };
    // The first alignment wins, as the left then center case shows. An attribute name at the very
    // start of the string is not recognised, and what is not found leaves the old value alone.
    const Case cases[] = {
        {"<font face=\"a\" size=\"48\"><p align=\"center\">x", 48, 1},
        {"<font face=\"a\" size=\"12\"><P ALIGN=\"RIGHT\">x", 12, 2},
        {"<font face=\"a\" size=\"12\"><p align=\"left\">x<p align=\"center\">", 12, 0},
        {"<font face=\"a\" size=\"99999999999\">x", 1761, 7},
        {"size=\"30\" is at the start", 5, 7},
        {"no attributes", 5, 7},
    };
    for (const Case& c : cases) {
        CKivText text;
        // No markup below asks for size 5 or alignment 7, so finding them afterwards proves that
        // the field was not touched.
        text.m_nFontSize = 5;
        text.m_nHAlign = 7;
        text.SetMarkup(QString::fromLatin1(c.markup));
        EXPECT_EQ(text.m_nFontSize, c.size) << c.markup;
        EXPECT_EQ(text.m_nHAlign, c.align) << c.markup;
    }
}

TEST(Text, RenderIsTransparentOffTheTextAndOpaqueOnIt)
{
    const auto text = MakeText(kRedBlock, {100, 50, 400, 250});
    QImage page(800, 600, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    text->RenderForPreview(&painter);
    painter.end();
    EXPECT_TRUE(text->GetRenderedText().isNull()); // the page holds what was drawn

    // Unlike the preview, this keeps the picture. Its size comes from the zone, 400 - 100 by 250 -
    // 50, and not from the zeros passed in.
    text->RenderForCanvas(nullptr, 0, 0, 0, 0);
    const QImage& rendered = text->GetRenderedText();
    ASSERT_EQ(rendered.size(), QSize(300, 200));
    EXPECT_EQ(rendered.format(), QImage::Format_ARGB32);
    // Off the text the value is fully zero, not just transparent, so no colour can bleed in when
    // the picture is scaled or blended.
    EXPECT_EQ(rendered.pixel(299, 199), 0u);
    EXPECT_EQ(rendered.pixel(299, 0), 0u);
    EXPECT_GT(CountPixels(rendered, 0xFFFF0000), 40 * 40);
    // Drawn at the zone on the page, and nowhere else.
    EXPECT_EQ(page.pixel(105, 70), 0xFFFF0000);
    // The zone starts at x = 100, so 99 is the last column that must stay white.
    EXPECT_EQ(page.pixel(99, 70), 0xFFFFFFFF);
    EXPECT_EQ(page.pixel(450, 300), 0xFFFFFFFF);
    // The RTF follows the markup.
    EXPECT_TRUE(text->GetRtf().startsWith(QLatin1StringView("{\\rtf1")));
    // RTF writes the character by its decimal code, 0x2588 = 9608, followed by a question mark for
    // readers without Unicode.
    EXPECT_TRUE(text->GetRtf().contains(QLatin1StringView("\\u9608?\\u9608?")));
}

TEST(Text, RenderScalesIntoTheDestination)
{
    const auto text = MakeText(kRedBlock, {0, 0, 300, 200});
    QImage half(150, 100, QImage::Format_ARGB32_Premultiplied);
    half.fill(Qt::transparent);
    QPainter painter(&half);
    text->RenderForPage(&painter, 0, 0, 150, 100);
    painter.end();
    // The text keeps its size at the zone; the page shows it at half.
    text->RenderForCanvas(nullptr, 0, 0, 0, 0);
    const QImage& rendered = text->GetRenderedText();
    EXPECT_EQ(rendered.size(), QSize(300, 200));
    const int full = CountPixels(rendered, 0xFFFF0000);
    const int shown = CountPixels(half, 0xFFFF0000);
    // Half the width and half the height leave a quarter of the red pixels. The margin allows for
    // edges that are blended when scaled.
    EXPECT_NEAR(shown, full / 4, full / 10);
}

TEST(Text, ZoneOutsideTheSizeLimitsRendersNothing)
{
    // No size at all, no width, a width of 8193 and a negative height.
    for (const RECT& zone : {RECT{0, 0, 0, 0}, RECT{10, 10, 10, 40}, RECT{0, 0, 8193, 10}, RECT{0, 0, 10, -5}}) {
        // A picture from a valid zone is made first, so the test also shows that a refused render
        // drops the old one.
        const auto text = MakeText(kRedBlock, {0, 0, 20, 20});
        text->RenderForCanvas(nullptr, 0, 0, 20, 20);
        ASSERT_FALSE(text->GetRenderedText().isNull());
        text->SetRect(zone);
        text->RenderForCanvas(nullptr, 0, 0, 20, 20);
        EXPECT_TRUE(text->GetRenderedText().isNull());
        QImage page(30, 30, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        QPainter painter(&page);
        text->RenderForPage(&painter, 0, 0, 30, 30);
        painter.end();
        EXPECT_EQ(CountPixels(page, 0xFFFFFFFF), 30 * 30);
        // The RTF does not depend on the zone and is there even when no pixels are.
        EXPECT_FALSE(text->GetRtf().isEmpty());
    }
}

TEST(Text, RendersOnAWorkerThreadAsOnTheUiThread)
{
    const auto here = MakeText(kRedBlock, {0, 0, 120, 80});
    here->RenderForCanvas(nullptr, 0, 0, 120, 80);
    const auto there = MakeText(kRedBlock, {0, 0, 120, 80});
    std::thread worker([&] { there->RenderForCanvas(nullptr, 0, 0, 120, 80); });
    // The thread has to be joined before its picture is read.
    worker.join();
    EXPECT_EQ(there->GetRenderedText(), here->GetRenderedText());
}

TEST(Text, ExportBeforeRenderWritesNothing)
{
    QTemporaryDir dir;
    const auto text = MakeText(kRedBlock, {0, 0, 40, 20});
    const QString path = dir.filePath(QStringLiteral("3_textImage.png"));
    // Without a rendered picture the export stops before it stores a name or creates a file, even
    // though a turned copy was asked for.
    EXPECT_EQ(text->ExportTextImage(nullptr, path, true), KIV_TEXT_IMAGE_NOT_RENDERED);
    EXPECT_TRUE(text->GetTextImage().isEmpty());
    EXPECT_TRUE(text->GetRotatedTextImage().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(Text, PortraitExportWritesTheTurnedCopyToo)
{
    QTemporaryDir dir;
    const auto text = MakeText(QStringLiteral("<font face=\"liberation sans\" size=\"10\">x</font>"), {10, 20, 50, 40});
    text->RenderForCanvas(nullptr, 0, 0, 40, 20);
    // The page under the zone: green with a blue top-left corner.
    QImage page(100, 100, QImage::Format_ARGB32);
    page.fill(0xFF00FF00);
    // Page point (10, 20) is the zone's own (0, 0), so this shows that the export cuts the page at
    // the zone and not at the page's corner.
    page.setPixel(10, 20, 0xFF0000FF);
    const QString path = dir.filePath(QStringLiteral("3_textImage.png"));
    ASSERT_EQ(text->ExportTextImage(&page, path, true), KIV_TEXT_IMAGE_OK);
    EXPECT_EQ(text->GetTextImage(), QStringLiteral("3_textImage.png"));
    EXPECT_EQ(text->GetRotatedTextImage(), QStringLiteral("90_3_textImage.png"));

    const QImage upright = KivLoadImage(path);
    ASSERT_EQ(upright.size(), QSize(40, 20));
    EXPECT_EQ(upright.pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(upright.pixel(39, 19), 0xFF00FF00u);
    // Turned 270 degrees clockwise: the top-left corner ends bottom-left.
    const QImage turned = KivLoadImage(dir.filePath(QStringLiteral("90_3_textImage.png")));
    // The sides swap and (x, y) moves to (y, 39 - x), which takes the blue corner from (0, 0) to
    // (0, 39).
    ASSERT_EQ(turned.size(), QSize(20, 40));
    EXPECT_EQ(turned.pixel(0, 39), 0xFF0000FFu);
    EXPECT_EQ(CountPixels(turned, 0xFF0000FF), 1);
}

TEST(Text, UnwritableTargetReportsItsStatus)
{
    QTemporaryDir dir;
    const auto text = MakeText(kRedBlock, {0, 0, 40, 20});
    text->RenderForCanvas(nullptr, 0, 0, 40, 20);
    const QString path = dir.filePath(QStringLiteral("missing/3_textImage.png"));
    // The folder is missing, so neither file can be written. The names stay empty, so the element
    // never refers to a picture that is not there.
    EXPECT_EQ(text->ExportTextImage(nullptr, path, true), KIV_TEXT_IMAGE_NOT_WRITTEN);
    EXPECT_TRUE(text->GetTextImage().isEmpty());
    EXPECT_TRUE(text->GetRotatedTextImage().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // A landscape export saves the text alone when there is no page.
    text->RenderForCanvas(nullptr, 0, 0, 40, 20);
    const QString flat = dir.filePath(QStringLiteral("4_textImage.png"));
    EXPECT_EQ(text->ExportTextImage(nullptr, flat, false), KIV_TEXT_IMAGE_OK);
    EXPECT_EQ(text->GetTextImage(), QStringLiteral("4_textImage.png"));
    EXPECT_TRUE(text->GetRotatedTextImage().isEmpty());
    EXPECT_TRUE(text->GetRenderedText().isNull()); // let go once written
    // The export released the picture, so it is rendered again to have something to compare with
    // the file.
    text->RenderForCanvas(nullptr, 0, 0, 40, 20);
    // QImage compares formats as well as pixels, and a loaded PNG may come in another format, so
    // it is converted first.
    EXPECT_EQ(KivLoadImage(flat).convertToFormat(QImage::Format_ARGB32), text->GetRenderedText());
}
