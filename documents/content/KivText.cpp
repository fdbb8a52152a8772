/*
 * SetMarkup stores the text and takes size and alignment from it; each render then draws the
 * markup into a transparent image of the zone's size. With a painter that image is drawn to the
 * destination and dropped, without one it stays in m_renderedText. ExportTextImage needs the kept
 * image and uses it up, so each export has to follow its own RenderForCanvas without a painter.
 */
#include "KivText.h"

#include <algorithm>
#include <QPainter>
#include "core/KivAppState.h"
#include "documents/richtext/KivRichDrawText.h"
#include "documents/richtext/KivRichEditTranslation.h"
#include "documents/richtext/KivRichFormat.h"
#include "platform/KivImageFile.h"

namespace {

// Bounds the memory of one render: 8192 x 8192 pixels at 4 bytes each are 256 MiB.
constexpr int kMaxZoneSide = 8192;

// The decimal digits at the start of text, held to the markup size range
// (0 when there are none).
int LeadingDigits(QStringView text)
{
    int value = 0;
    for (QChar c : text) {
        if (c < QChar('0') || c > QChar('9'))
            break;
        // Held to the limit at each digit rather than once at the end, so a long run of digits
        // cannot keep growing the value.
        value = std::min(value * 10 + (c.unicode() - '0'), kKivMaxMarkupSize);
    }
    return value;
}

// The file name of a path, after its last "/" or "\".
QString FileName(const QString& path)
{
    // lastIndexOf gives -1 when nothing is found, so a path without a separator starts at 0 and is
    // returned whole. With both kinds, the later one counts: "C:\a/b.png" gives "b.png".
    return path.mid(std::max(path.lastIndexOf(QChar('/')), path.lastIndexOf(QChar('\\'))) + 1);
}

// "/out/text.png" has its name at 5 and becomes "/out/90_text.png".
QString RotatedPath(const QString& path)
{
    const qsizetype nameStart = path.size() - FileName(path).size();
    return path.left(nameStart) + QStringLiteral("90_") + path.mid(nameStart);
}

} // namespace

void CKivText::SetMarkup(const QString& markup)
{
    m_strMarkup = markup;
    ParseMarkupAttributes();
}

void CKivText::ParseMarkupAttributes()
{
    // A match at position 0 counts as none.
    const QString lower = m_strMarkup.toLower();
    const qsizetype size = lower.indexOf(QLatin1StringView("size="));
    if (size > 0) {
        // Skips the five characters of size= and the opening quote. For size="24" the closing
        // quote is then two characters on and the value is 24. Without a closing quote, or without
        // the attribute, the earlier font size stays.
        const qsizetype valueStart = size + 6;
        const qsizetype quote = lower.indexOf(QChar('"'), valueStart);
        if (quote > size)
            m_nFontSize = LeadingDigits(QStringView(lower).mid(valueStart, quote - valueStart));
    }
    // The order of these tests decides, not the order in the text: markup with both left and right
    // counts as left. With none of the three, the earlier alignment stays.
    if (lower.indexOf(QLatin1StringView("align=\"left\"")) > 0)
        m_nHAlign = 0;
    else if (lower.indexOf(QLatin1StringView("align=\"right\"")) > 0)
        m_nHAlign = 2;
    else if (lower.indexOf(QLatin1StringView("align=\"center\"")) > 0)
        m_nHAlign = 1;
}

// Markup that lacks the face, its quotes or the charset gets a picture. The face is compared in
// exactly these two spellings. charset="128" gives 128 and needs a picture, while charset="0"
// gives 0 and, with a built-in face, does not.
bool CKivText::NeedsTextImage() const
{
    const qsizetype face = m_strMarkup.indexOf(QLatin1StringView("face"));
    if (face < 0)
        return true;
    const qsizetype open = m_strMarkup.indexOf(QChar('"'), face);
    const qsizetype close = open < 0 ? -1 : m_strMarkup.indexOf(QChar('"'), open + 1);
    const qsizetype charset = m_strMarkup.indexOf(QLatin1StringView("charset"));
    if (close < 0 || charset < 0)
        return true;
    const qsizetype charsetQuote = m_strMarkup.indexOf(QChar('"'), charset);
    if (charsetQuote < 0)
        return true;
    const QStringView name = QStringView(m_strMarkup).mid(open + 1, close - open - 1);
    const bool builtInFace = name == QLatin1StringView("TavGothic M") || name == QLatin1StringView("@tavgothic m");
    return !(builtInFace && LeadingDigits(QStringView(m_strMarkup).mid(charsetQuote + 1)) == 0);
}

void CKivText::RenderForCanvas(QPainter* painter, float x, float y, float width, float height)
{
    Render(painter, QRectF(x, y, width, height));
}

void CKivText::RenderForPreview(QPainter* painter)
{
    if (!painter)
        return;
    const RECT& zone = GetRect();
    Render(painter, QRectF(zone.left, zone.top, zone.Width(), zone.Height()));
}

void CKivText::RenderForPage(QPainter* painter, float x, float y, float width, float height)
{
    if (!painter)
        return;
    Render(painter, QRectF(x, y, width, height));
}

void CKivText::Render(QPainter* painter, const QRectF& destination)
{
    const float dpiScale = KivApp().m_fDpiScale;
    KivRichEditTranslation translation(dpiScale);
    translation.SetScale(1.0);
    translation.SetDefaultFontSize();
    translation.SetMarkupText(m_strMarkup);
    const QString rtf = translation.GetRtfText();
    // An empty translation leaves the earlier RTF in place.
    if (!rtf.isEmpty())
        m_strRtf = rtf;

    // Dropped before the size checks, so an early return leaves no picture of an older text and a
    // following export reports that nothing was rendered.
    m_renderedText = QImage();
    const RECT& zone = GetRect();
    const int width = zone.Width();
    const int height = zone.Height();
    if (width < 1 || height < 1 || width > kMaxZoneSide || height > kMaxZoneSide)
        return;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    KivRichDrawText::SetImageDpi(image, dpiScale);
    {
        // The block ends imagePainter before the image is moved and converted; an image must not
        // be replaced while a painter is active on it.
        KivRichDrawText text(dpiScale);
        text.SetMarkupText(m_strMarkup);
        QPainter imagePainter(&image);
        text.Draw(&imagePainter, QRectF(0, 0, width, height));
    }
    m_renderedText = std::move(image).convertToFormat(QImage::Format_ARGB32);

    if (!painter)
        return;
    // Save and restore keep the smoothing hint from staying on the caller's painter.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(destination, m_renderedText, QRectF(0, 0, width, height));
    painter->restore();
    // What is drawn is on the painter's device now.
    m_renderedText = QImage();
}

int CKivText::ExportTextImage(const QImage* source, const QString& path, bool portrait)
{
    if (m_renderedText.isNull())
        return KIV_TEXT_IMAGE_NOT_RENDERED;
    if (source && !source->isNull()) {
        const RECT& zone = GetRect();
        QPainter painter(&m_renderedText);
        // Copied one to one from the zone's place on the page to the corner of the text picture,
        // without scaling. Where source is opaque it hides the text.
        painter.drawImage(QPoint(0, 0), *source, zone.ToQRect());
    }
    int status = KIV_TEXT_IMAGE_OK;
    if (KivSavePng(m_renderedText, path))
        m_strTextImage = FileName(path);
    else
        status = KIV_TEXT_IMAGE_NOT_WRITTEN;
    if (portrait) {
        // The turn swaps the sides, so a 400 x 100 zone gives a 100 x 400 picture. This copy is
        // tried even when the first save failed, and the upright picture is released before it is
        // written.
        const QImage turned = m_renderedText.transformed(QTransform().rotate(270));
        m_renderedText = QImage();
        const QString rotated = RotatedPath(path);
        if (KivSavePng(turned, rotated))
            m_strRotatedTextImage = FileName(rotated);
        else if (status == KIV_TEXT_IMAGE_OK)
            status = KIV_TEXT_IMAGE_NOT_WRITTEN;
    }
    m_renderedText = QImage();
    return status;
}
