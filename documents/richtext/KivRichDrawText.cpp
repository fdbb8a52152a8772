/*
 * Renders markup through a QTextDocument laid out for a one-pixel image that serves only as a
 * source of resolution. SetMarkupText fills the document; GetNaturalSize and Draw both go through
 * LayOut, so text measured and drawn at the same width wraps the same way. Draw paints the text
 * first and the bullets in a second pass. ComposeAlphaPixel uses none of this state and works on
 * two finished renderings.
 */
#include "KivRichDrawText.h"

#include <algorithm>
#include <cmath>
#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextList>
#include "KivRichDocument.h"

KivRichDrawText::KivRichDrawText(float dpiScale)
    : m_fDpiScale(dpiScale > 0 ? dpiScale : 1.0f)
    , m_layoutDevice(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    // Fonts are sized for the layout device, so its resolution and the
    // markup's point sizes together give s * 1.24 pixels.
    SetImageDpi(m_layoutDevice, m_fDpiScale);
    // The layout keeps this pointer; m_layoutDevice is declared before m_doc and so outlives it.
    m_doc.documentLayout()->setPaintDevice(&m_layoutDevice);
    m_doc.setDocumentMargin(0);
    m_doc.setDefaultFont(QGuiApplication::font());
    m_doc.setUndoRedoEnabled(false);
}

void KivRichDrawText::SetMarkupText(QString markup)
{
    // Filled unwrapped: the new text may need breaks before it is wrapped.
    m_doc.setTextWidth(-1);
    m_doc.clear();
    m_breaks.Forget();
    m_breaksWidth = -1;
    {
        // Size 35 at scale 1 is 32.55 points, or 43.4 pixels at 96 dpi. At scale 0.5 it is half
        // the points at twice the dpi, again 43.4 pixels.
        KivRichDocumentFiller filler(m_doc, [this](int size) { return KivRendererPoints(size, m_fDpiScale); });
        KivReadMarkup(markup, KivMarkupFormat(), filler);
    }
    m_longWords = KivLongWordBreaks::Any(m_doc);
}

void KivRichDrawText::LayOut(int width)
{
    // Breaks depend on the width, so measuring and then drawing at one width places them once. The
    // -1 left by SetMarkupText matches no width that gets here and forces a fresh placement.
    if (m_longWords && width != m_breaksWidth) {
        m_doc.setTextWidth(-1);
        m_breaks.Place(m_doc, &m_layoutDevice, width);
        m_breaksWidth = width;
    }
    m_doc.setTextWidth(width);
}

void KivRichDrawText::GetNaturalSize(RECT& rect)
{
    const int width = rect.right - rect.left;
    if (width <= 0) {
        rect.bottom = rect.top;
        return;
    }
    LayOut(width);
    // Rounded up so that the narrowed rectangle still holds the widest line: 120.2 gives 121.
    const int widest = static_cast<int>(std::ceil(m_doc.idealWidth()));
    rect.right = rect.left + std::min(width, widest);
    rect.bottom = rect.top + static_cast<int>(std::ceil(m_doc.size().height()));
}

void KivRichDrawText::Draw(QPainter* painter, const QRectF& rect)
{
    const int width = static_cast<int>(rect.width());
    const int height = static_cast<int>(rect.height());
    if (!painter || width <= 0 || height <= 0)
        return;
    LayOut(width);
    painter->save();
    painter->translate(static_cast<int>(rect.x()), static_cast<int>(rect.y()));
    painter->setClipRect(QRectF(0, 0, width, height), Qt::IntersectClip);
    // Every character has its colour; the layout draws bullets in the
    // palette's, so they are drawn on their own in their paragraph's colour.
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, width, height);
    context.palette.setColor(QPalette::Text, Qt::transparent);
    m_doc.documentLayout()->draw(painter, context);
    DrawBullets(painter, context.clip);
    painter->restore();
}

void KivRichDrawText::DrawBullets(QPainter* painter, const QRectF& clip)
{
    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
        const QTextList* list = block.textList();
        if (!list)
            continue;
        const QRectF bounds = m_doc.documentLayout()->blockBoundingRect(block);
        const qreal indent = list->format().indent() * m_doc.indentWidth();
        QAbstractTextDocumentLayout::PaintContext bullet;
        bullet.clip = QRectF(bounds.left(), bounds.top(), indent, bounds.height()) & clip;
        if (bullet.clip.isEmpty())
            continue;
        const QBrush color = KivBlockStartFormat(block).foreground();
        bullet.palette.setColor(QPalette::Text, color.style() == Qt::NoBrush ? QColor(Qt::black) : color.color());
        // The whole document is drawn again, but the clip lets only the indent strip through.
        // Without the restore, the next strip would be intersected with this one and its bullet
        // lost.
        painter->save();
        painter->setClipRect(bullet.clip, Qt::IntersectClip);
        m_doc.documentLayout()->draw(painter, bullet);
        painter->restore();
    }
}

quint32 KivRichDrawText::ComposeAlphaPixel(quint32 onWhite, quint32 onBlack)
{
    const int white[3] = {qRed(onWhite), qGreen(onWhite), qBlue(onWhite)};
    const int black[3] = {qRed(onBlack), qGreen(onBlack), qBlue(onBlack)};
    const int blackCount = (black[0] == 0) + (black[1] == 0) + (black[2] == 0);
    const int whiteCount = (white[0] == 255) + (white[1] == 255) + (white[2] == 255);
    // Channels at 0 on black and 255 on white show bare background; enough of them make the pixel
    // fully transparent, even if one channel is off.
    if ((blackCount >= 2 && whiteCount >= 2) || (blackCount == 3 && whiteCount >= 1) ||
        (blackCount >= 1 && whiteCount == 3))
        return 0;
    float transparency[3];
    for (int c = 0; c < 3; ++c) {
        // Where nothing covers the background the two renderings differ by 255, so the difference
        // gives the uncovered share. 80 on black and 131 on white give 51 / 255 = 0.2, and the
        // colour below is 80 / 0.8 = 100. A share of 1 would divide by zero there.
        transparency[c] = static_cast<float>(white[c] - black[c]) / 255.0f;
        if (transparency[c] == 1.0f)
            return 0;
    }
    quint32 rgb[3];
    for (int c = 0; c < 3; ++c) {
        const float value = static_cast<float>(black[c]) / (1.0f - transparency[c]);
        rgb[c] = static_cast<quint32>(std::clamp(static_cast<int>(value), 0, 255));
    }
    const float sum = transparency[0] + transparency[1] + transparency[2];
    const double alpha = 255.0 * (1.0 - sum / 3.0);
    const quint32 a = static_cast<quint32>(std::clamp(static_cast<int>(alpha), 0, 255));
    return a << 24 | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
}

void KivRichDrawText::SetImageDpi(QImage& image, float dpiScale)
{
    const int dotsPerMeter = qRound(96.0 / (dpiScale > 0 ? dpiScale : 1.0f) / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}
