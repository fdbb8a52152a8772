/*
 * Checks text drawn from markup by measuring it and rendering it into images in memory, then
 * comparing heights, single pixels and sums of alpha. One pair of helpers goes through
 * KivRichDrawText, while a third lays the same markup out in a bare QTextDocument and serves as
 * the reference. Both renderers start from a transparent image with the same DPI setting, without
 * which their pictures could not be compared pixel by pixel. The tests use fonts, so a
 * QGuiApplication has to exist before they run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include "documents/richtext/KivRichDocument.h"
#include "documents/richtext/KivRichDrawText.h"

namespace {

// The body goes in last, so a percent mark inside it is not taken for a placeholder by a later arg
// call. It is read as UTF-8 and inserted unescaped, which lets callers pass tags and "\r"
// paragraph breaks.
QString Font(const char* body, int size = 35, const char* color = "#000000")
{
    return QStringLiteral("<font face=\"liberation sans\" color=\"%1\" size=\"%2\">%3</font>")
        .arg(QString::fromLatin1(color))
        .arg(size)
        .arg(QString::fromUtf8(body));
}

int NaturalHeight(const QString& markup, int width, float dpiScale = 1.0f)
{
    KivRichDrawText text(dpiScale);
    text.SetMarkupText(markup);
    // The rectangle starts away from the origin and with no height, so the result has to come from
    // the bottom edge that GetNaturalSize writes, taken relative to the top.
    RECT rect{10, 20, 10 + width, 20};
    text.GetNaturalSize(rect);
    EXPECT_LE(rect.right - rect.left, width);
    return rect.bottom - rect.top;
}

QImage Render(const QString& markup, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    KivRichDrawText::SetImageDpi(image, 1.0f);
    KivRichDrawText text(1.0f);
    text.SetMarkupText(markup);
    QPainter painter(&image);
    text.Draw(&painter, QRectF(0, 0, size.width(), size.height()));
    return image;
}

// The markup drawn straight from a document that Qt lays out alone.
QImage RenderByQt(const QString& markup, QSize size, int* height)
{
    // Gives the layout a device with the same DPI as the image drawn later; otherwise fonts could
    // be measured at one resolution and painted at another.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    KivRichDrawText::SetImageDpi(device, 1.0f);
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&device);
    // Qt puts a margin around a document by default, which would shift the text and add to the
    // height.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(QGuiApplication::font());
    {
        // The inner scope ends the filler's life before the document is laid out and measured.
        KivRichDocumentFiller filler(doc, [](int points) { return KivRendererPoints(points, 1.0f); });
        KivReadMarkup(markup, KivMarkupFormat(), filler);
    }
    doc.setTextWidth(size.width());
    *height = static_cast<int>(std::ceil(doc.size().height()));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    KivRichDrawText::SetImageDpi(image, 1.0f);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, 0), size);
    context.palette.setColor(QPalette::Text, Qt::black); // the bullets' colour in these cases
    doc.documentLayout()->draw(&painter, context);
    return image;
}

// The sum of the alpha of every pixel.
qint64 Ink(const QImage& image)
{
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y));
    }
    return ink;
}

} // namespace

TEST(KivRichDrawText, ComposeAlphaPixel)
{
    struct Case {
        quint32 onWhite, onBlack, expected;
    };
    // The same pixel drawn on white and on black gives its opacity: the less the two differ, the
    // more opaque it is. For the grey edge they differ by 0x80 - 0x40 = 64, leaving about 255 - 64
    // = 191, expected as 0xBE, and the colour 64 scaled back up by 255 / 191 is about 85, or 0x55.
    // The result is therefore not premultiplied. A red channel that differs by the full 255 clears
    // the whole pixel, whatever green and blue say.
    const Case cases[] = {
        {0xFFFFFFFF, 0xFF000000, 0},                   // background
        {0xFFFFFFFF, 0xFF000001, 0},                   // background, a stray blue bit
        {0xFFFF8040, 0xFF001020, 0},                   // red fully transparent
        {0xFF808080, 0xFF404040, 0xBE555555},          // grey text edge
        {0xFF000000, 0xFF000000, 0xFF000000},          // opaque black
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},          // opaque white
        {0xFFFF0000, 0xFFFF0000, 0xFFFF0000},          // opaque red
    };
    for (const Case& c : cases)
        EXPECT_EQ(KivRichDrawText::ComposeAlphaPixel(c.onWhite, c.onBlack), c.expected) << std::hex << c.onWhite;
}

TEST(KivRichDrawText, NaturalSize)
{
    const int one = NaturalHeight(Font("Sale"), 400);
    EXPECT_GT(one, 35);
    // Three paragraphs must be taller than two single lines; the bound is loose because line
    // spacing depends on the font.
    EXPECT_GT(NaturalHeight(Font("Sale\rSale\rSale"), 400), 2 * one);
    // Narrower wraps into more lines, never fewer.
    const QString words = Font("one two three four five six");
    EXPECT_GT(NaturalHeight(words, 120), NaturalHeight(words, 800));
    EXPECT_GE(NaturalHeight(words, 799), NaturalHeight(words, 800));
    // The size in pixels does not depend on the screen's resolution.
    EXPECT_EQ(NaturalHeight(Font("Sale"), 400, 0.5f), one);
    EXPECT_EQ(NaturalHeight(Font("Sale"), 400, 1.5f), one);
    // No width to lay out in: no height.
    EXPECT_EQ(NaturalHeight(Font("Sale"), 0), 0);
}

// Words many lines long are broken where Qt breaks them, at every width.
TEST(KivRichDrawText, LongWordsDrawAsQtLaysThemOut)
{
    // Three unbroken words of 300 letters: one changes format at every letter, one repeats pairs
    // such as AV and To that fonts tend to kern, and one runs right to left through the 27 Hebrew
    // letters from U+05D0.
    QString mixed, kerned, hebrew;
    for (int i = 0; i < 300; ++i) {
        mixed += i % 2 ? QStringLiteral("b") : QStringLiteral("<b>a</b>");
        kerned += QChar("AVATYoTaWAwLTPfi"[i % 16]);
        hebrew += QChar(0x05D0 + i % 27);
    }
    const QString cases[] = {
        Font(qPrintable("some words " + mixed + " and a tail of words"), 20),
        Font(qPrintable(kerned), 20),
        Font(qPrintable("<p align=\"center\">x " + kerned + " y"), 20),
        Font(qPrintable("<p align=\"right\">" + mixed + "\r" + kerned), 20),
        Font(qPrintable("<li>" + kerned + "\r" + mixed), 20),
        Font(qPrintable("left to right " + hebrew + " and " + hebrew), 20),
    };
    for (const QString& markup : cases) {
        for (int width : {97, 301, 555}) {
            const QSize size(width, 1200);
            int height = 0;
            const QImage byQt = RenderByQt(markup, size, &height);
            // Guards against an empty reference, which would make the two comparisons below pass
            // without proving anything.
            EXPECT_GT(height, 150) << width;
            EXPECT_EQ(NaturalHeight(markup, width), height) << qPrintable(markup) << " " << width;
            EXPECT_TRUE(Render(markup, size) == byQt) << qPrintable(markup) << " " << width;
        }
    }
}

TEST(KivRichDrawText, DrawsOnlyWhereTheTextIs)
{
    const QImage image = Render(Font("\u2588", 200, "#ff0000"), QSize(300, 300));
    EXPECT_EQ(image.pixel(299, 299), 0u);
    EXPECT_EQ(image.pixel(299, 0), 0u);
    // The middle of a full block is the text colour at full opacity.
    int solid = 0;
    // Counts pixels that are exactly opaque red, so the antialiased edges of the block do not add
    // to the sum.
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x)
            solid += image.pixel(x, y) == 0xFFFF0000u;
    }
    EXPECT_GT(solid, 100 * 100);
}

TEST(KivRichDrawText, BulletsTakeTheirParagraphColour)
{
    const QImage image = Render(Font("x<li>\rwhite", 35, "#ffffff"), QSize(300, 120));
    // The bullet sits left of the indented second line.
    int white = 0;
    for (int y = 45; y < 120; ++y) {
        for (int x = 0; x < 38; ++x) {
            const QRgb p = image.pixel(x, y);
            // The image is premultiplied and pixel() returns the stored value, so white at any
            // opacity has channels equal to its alpha, for instance 0x80808080 at half. A black
            // bullet would have alpha but no red and fail here.
            ASSERT_TRUE(qAlpha(p) == 0 || (qRed(p) == qAlpha(p) && qBlue(p) == qAlpha(p))) << x << "," << y;
            white += p == 0xFFFFFFFFu;
        }
    }
    EXPECT_GT(white, 20);
}

TEST(KivRichDrawText, ClosingTagEndsBold)
{
    const QSize size(600, 100);
    const qint64 bold = Ink(Render(Font("<b>Sale</b>"), size));
    const qint64 plain = Ink(Render(Font("Sale"), size));
    // Makes sure bold lays down over a tenth more ink than plain, since the 3 percent tolerance
    // below can tell the two apart only then.
    ASSERT_GT(bold, plain * 11 / 10);
    // The space has no ink, so what remains after taking off the bold word is the second word
    // alone. Had bold run on past its closing tag, this would come out near the bold value instead
    // of the plain one.
    const qint64 second = Ink(Render(Font("<b>Sale</b> Sale"), size)) - bold;
    EXPECT_NEAR(double(second), double(plain), plain * 0.03);
}

TEST(KivRichDrawText, DrawWithoutPainterOrAreaDoesNothing)
{
    KivRichDrawText text(1.0f);
    text.SetMarkupText(Font("x"));
    text.Draw(nullptr, QRectF(0, 0, 10, 10));
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The area is 0.9 wide, less than one whole pixel, and must count as empty although its height
    // is fine.
    text.Draw(&painter, QRectF(0, 0, 0.9, 4));
    painter.end();
    EXPECT_EQ(Ink(image), 0);
}
