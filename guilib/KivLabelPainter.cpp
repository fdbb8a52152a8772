/*
 * Paints a picture and a text at fixed offsets from a point that the caller gives with each call.
 * The constructors load the picture and build both fonts, so the setters are optional. The state
 * is passed in anew each time: DrawImageAt picks the picture by it and BeginText the pen. The text
 * methods save the painter before BeginText and restore it afterwards, so the caller's font, pen
 * and clip come back unchanged.
 */
#include "KivLabelPainter.h"

#include <algorithm>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include "KivFont.h"
#include "KivSkinImage.h"

namespace {

constexpr int kLabelFontSize = 12;

void MakeLabelFonts(QFont& normal, QFont& bold)
{
    const QString face = CKivFont::LabelFace(CKivFont::LanguageId());
    CKivFont::GetKivFont(normal, kLabelFontSize, face, QFont::Normal, CKivFont::AntialiasedQuality);
    CKivFont::GetKivFont(bold, kLabelFontSize, face, QFont::Bold, CKivFont::AntialiasedQuality);
}

// Word-wrapped lines of text that fit in width x height (at least one); the
// last one ends in an ellipsis when text is left over.
QStringList WrapText(QString text, const QFont& font, int width, int height)
{
    // QTextLayout breaks a line at LineSeparator, not at '\n'. The pair goes first, as replacing
    // '\n' alone would leave a stray '\r' in the text.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFontMetrics metrics(font);
    const int maxLines = std::max(1, height / std::max(metrics.height(), 1));
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    int lastStart = 0;
    layout.beginLayout();
    // The loop goes one line past the limit: with maxLines 2, only a valid third line shows that
    // text is left over, so text that just fits is not cut.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines) {
            // Text is left over: the last line takes the rest and is cut.
            lines.back() = metrics.elidedText(text.mid(lastStart).simplified(), Qt::ElideRight, width);
            break;
        }
        lastStart = line.textStart();
        // WordWrap does not break inside a word, so a word wider than the line is cut here.
        // trimmed() also drops the separator at the end of the line.
        lines.push_back(metrics.elidedText(text.mid(lastStart, line.textLength()).trimmed(), Qt::ElideRight, width));
    }
    layout.endLayout();
    return lines;
}

} // namespace

CKivLabelPainter::CKivLabelPainter(UINT pngId, QPoint imageOffset, QPoint textOffset, int width, int height)
    : m_pImage(std::make_unique<CKivSkinImage>()), m_nWidth(width), m_nHeight(height), m_imageOffset(imageOffset),
      m_textOffset(textOffset)
{
    m_pImage->LoadResImage(pngId);
    MakeLabelFonts(m_normalFont, m_boldFont);
}

CKivLabelPainter::CKivLabelPainter(const QString& file, QPoint imageOffset, QPoint textOffset, int width, int height)
    : m_pImage(std::make_unique<CKivSkinImage>(file)), m_nWidth(width), m_nHeight(height),
      m_imageOffset(imageOffset), m_textOffset(textOffset)
{
    MakeLabelFonts(m_normalFont, m_boldFont);
}

CKivLabelPainter::~CKivLabelPainter() = default;

void CKivLabelPainter::SetDisabledImage(UINT pngId)
{
    auto image = std::make_unique<CKivSkinImage>();
    image->LoadResImage(pngId);
    m_pDisabledImage = std::move(image);
}

void CKivLabelPainter::SetTextColor(COLORREF normal, COLORREF disabled)
{
    m_textColor = normal;
    m_disabledTextColor = disabled;
}

void CKivLabelPainter::SetLabelFont(const QFont* font)
{
    if (!font)
        return;
    m_normalFont = *font;
    m_boldFont = *font;
    m_boldFont.setWeight(QFont::Bold);
}

void CKivLabelPainter::DrawImageAt(QPainter* dc, int x, int y, int state)
{
    CKivSkinImage* image = state != 0 && m_pDisabledImage ? m_pDisabledImage.get() : m_pImage.get();
    if (image)
        image->DrawImage(dc, x + m_imageOffset.x(), y + m_imageOffset.y());
}

void CKivLabelPainter::BeginText(QPainter* dc, bool bold, int state) const
{
    dc->setFont(bold ? m_boldFont : m_normalFont);
    // State 1 alone changes the colour, while any non-zero state changes the picture: state 2
    // shows the disabled picture with the normal text colour.
    dc->setPen(ColorFromColorref(state == 1 ? m_disabledTextColor : m_textColor));
    dc->setBackgroundMode(Qt::TransparentMode);
}

void CKivLabelPainter::Draw(QPainter* dc, const QString& text, int x, int y, bool drawImage, bool bold, int state)
{
    if (!dc)
        return;
    if (drawImage)
        DrawImageAt(dc, x, y, state);
    if (!text.isEmpty())
        DrawTextW(dc, text, x, y, 0, 0, false, bold, state);
}

void CKivLabelPainter::DrawTextW(QPainter* dc, const QString& text, int x, int y, int right, int bottom, bool centre,
                                 bool bold, int state)
{
    if (!dc || text.isEmpty())
        return;
    dc->save();
    BeginText(dc, bold, state);
    // Measured after BeginText, so that the widths are those of the font just chosen.
    const QFontMetrics metrics(dc->font());
    const int left = x + m_textOffset.x();
    const int top = y + m_textOffset.y();
    const int textHeight = metrics.height();
    const int flags = Qt::AlignTop | Qt::TextSingleLine;
    // bottom matters only in this test, as the box is one line high in both branches.
    if (right == 0 && bottom == 0) {
        dc->drawText(QRect(left, top, metrics.horizontalAdvance(text) + 1, textHeight), flags | Qt::AlignLeft, text);
    } else {
        // right is absolute but left includes the text offset, so the offset narrows the text: x
        // 10, offset 20 and right 100 leave 70.
        const int width = right - left;
        const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(width, 0));
        dc->drawText(QRect(left, top, width, textHeight), flags | (centre ? Qt::AlignHCenter : Qt::AlignLeft), shown);
    }
    dc->restore();
}

void CKivLabelPainter::DrawMultiline(QPainter* dc, const QString& text, const RECT& r, bool drawImage, bool centre,
                                     bool bold, int state)
{
    if (!dc)
        return;
    if (drawImage)
        DrawImageAt(dc, r.left, r.top, state);
    // The whole box moves and keeps its width, unlike in DrawTextW: 0 to 100 with offset 20
    // becomes 20 to 120.
    const QRect box = r.ToQRect().translated(m_textOffset);
    if (text.isEmpty() || box.width() <= 0)
        return;
    dc->save();
    BeginText(dc, bold, state);
    // WrapText returns a line even for a box lower than one line, and the clip keeps that line
    // from painting below the box. Intersecting preserves a clip the caller has set.
    dc->setClipRect(box, Qt::IntersectClip);
    const int lineHeight = QFontMetrics(dc->font()).height();
    int top = box.top();
    for (const QString& line : WrapText(text, dc->font(), box.width(), box.height())) {
        dc->drawText(QRect(box.left(), top, box.width(), lineHeight),
                     Qt::AlignTop | Qt::TextSingleLine | (centre ? Qt::AlignHCenter : Qt::AlignLeft), line);
        top += lineHeight;
    }
    dc->restore();
}
