/*
 * Reads markup into a private document and writes that document's runs as RTF. SetScale has to
 * come first, since the scale starts at 0 and sizes would then turn into 0 twips.
 * SetDefaultFontSize gives the default font the size that serves pieces bringing none.
 */
#include "KivRichEditTranslation.h"

#include <QTextBlock>
#include "KivRichDocument.h"
#include "KivRtfWriter.h"

namespace {
const QString kDefaultFace = QStringLiteral("Arial");
constexpr int kDefaultCharset = 1;
}

KivRichEditTranslation::KivRichEditTranslation(float dpiScale)
    : m_fDpiScale(dpiScale)
{
    m_doc.setDocumentMargin(0);
    QFont font(kDefaultFace);
    m_doc.setDefaultFont(font);
}

void KivRichEditTranslation::SetDefaultFontSize()
{
    QFont font = m_doc.defaultFont();
    const int twips = KivTranslationTwips(kKivDefaultMarkupSize, m_fDpiScale, m_dScale);
    if (twips > 0)
        font.setPointSizeF(twips / 20.0);
    m_doc.setDefaultFont(font);
}

void KivRichEditTranslation::SetMarkupText(QString markup)
{
    m_doc.clear();
    KivMarkupFormat start;
    start.face = kDefaultFace;
    start.charset = kDefaultCharset;
    KivRichDocumentFiller filler(m_doc, [this](int size) {
        return KivTranslationTwips(size, m_fDpiScale, m_dScale) / 20.0;
    });
    KivReadMarkup(markup, start, filler);
    // clear() leaves one empty paragraph, so begin() is valid even when the markup yields no text.
    const KivRichAlign align = KivRichAlignOf(m_doc.begin().blockFormat().alignment());
    KivSetDocumentAlignment(m_doc, align);
    m_nAlignment = align == KivRichAlign::Left ? AlignLeft : align == KivRichAlign::Right ? AlignRight : AlignCenter;
}

QString KivRichEditTranslation::GetRtfText() const
{
    return QString::fromLatin1(KivRtfWriter::Write(KivRichRunsOf(m_doc)));
}
