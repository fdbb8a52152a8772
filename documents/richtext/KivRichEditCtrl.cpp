/*
 * Edits text-zone text in a QTextEdit, loading it from markup and writing it back as markup or
 * RTF. The current font is also kept in members beside the document: ApplyDefaultFont and
 * SetMarkupText refresh them, and GetFontSettings answers from them without looking at the text.
 * SetZoom has to come before either of the two, since the zoom starts at 0 and sizes computed with
 * it are 0 twips. Typed and composed input is reported to the parent before QTextEdit changes the
 * text.
 */
#include "KivRichEditCtrl.h"

#include <algorithm>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextList>
#include "platform/KivWindow.h"
#include "platform/KivMessageTarget.h"
#include "KivRichDocument.h"
#include "KivRtfWriter.h"

namespace {

const QString kReaderFace = QStringLiteral("Arial");
constexpr int kReaderCharset = 1;
constexpr qsizetype kMaxFaceLength = 31;

KivRichAlign AlignOfIndex(int index)
{
    return index == 1 ? KivRichAlign::Center : index == 2 ? KivRichAlign::Right : KivRichAlign::Left;
}

int IndexOfAlign(KivRichAlign align)
{
    return align == KivRichAlign::Center ? 1 : align == KivRichAlign::Right ? 2 : 0;
}

} // namespace

CKivRichEditCtrl::CKivRichEditCtrl(QWidget* parent, float dpiScale)
    : QTextEdit(parent)
    , m_fDpiScale(dpiScale)
{
    KivSetControlId(this, kControlId);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    // Both the base colour and the viewport's own fill have to go before the canvas beneath can
    // show.
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
}

QString CKivRichEditCtrl::GetRtfText() const
{
    return QString::fromLatin1(KivRtfWriter::Write(KivRichRunsOf(*document())));
}

void CKivRichEditCtrl::ApplyDefaultFont(const TextFontSettings& settings)
{
    const int size = std::clamp(settings.size, kKivMinMarkupSize, kKivMaxMarkupSize);
    // Size 35 at scale 1 and zoom 1 gives 651 twips, which is 32.55 points. A result of 0 leaves
    // the sizes already in the document as they are.
    const int twips = static_cast<int>(static_cast<float>(size) * m_fDpiScale * kKivTwipsPerUnit * m_fZoom);
    const QString face = settings.face.left(kMaxFaceLength);
    QTextCharFormat format;
    format.setFontFamilies(QStringList{face});
    if (twips > 0)
        format.setFontPointSize(twips / 20.0);
    format.setFontWeight(settings.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(settings.italic);
    format.setFontUnderline(settings.underline);
    format.setForeground(ColorFromColorref(settings.color));

    QTextCursor all(document());
    all.select(QTextCursor::Document);
    // Merging leaves alone what the settings don't cover, such as strikeout and the character set.
    // The format at the cursor is merged too, for text typed next, and the default font below
    // serves text with no face or size of its own.
    all.mergeCharFormat(format);
    mergeCurrentCharFormat(format);
    QFont font = document()->defaultFont();
    font.setFamilies(QStringList{face});
    if (twips > 0)
        font.setPointSizeF(twips / 20.0);
    font.setBold(settings.bold);
    font.setItalic(settings.italic);
    font.setUnderline(settings.underline);
    document()->setDefaultFont(font);
    // Bullets are drawn in the palette's text colour.
    QPalette colors = palette();
    colors.setColor(QPalette::Text, ColorFromColorref(settings.color));
    setPalette(colors);
    SetParagraphAlignment(settings.alignment);

    m_nHeight = twips;
    m_color = settings.color;
    m_nBold = settings.bold;
    m_nItalic = settings.italic;
    m_nUnderline = settings.underline;
    m_strFace = settings.face;
    m_nAlignment = settings.alignment;
}

void CKivRichEditCtrl::SetParagraphAlignment(int index)
{
    KivSetDocumentAlignment(*document(), AlignOfIndex(index));
}

void CKivRichEditCtrl::GetFontSettings(TextFontSettings& settings) const
{
    settings.face = m_strFace;
    settings.bold = m_nBold;
    settings.italic = m_nItalic;
    settings.underline = m_nUnderline;
    settings.size = m_nHeight;
    settings.color = m_color;
    settings.alignment = m_nAlignment;
}

void CKivRichEditCtrl::SetMarkupText(QString markup)
{
    QFont font = document()->defaultFont();
    font.setFamilies(QStringList{kReaderFace});
    font.setBold(false);
    document()->setDefaultFont(font);
    KivMarkupFormat start;
    start.face = kReaderFace;
    start.charset = kReaderCharset;
    // Read before clear(), which drops the paragraph at the cursor: its alignment and bullets are
    // the state the reader starts from.
    start.para = {KivRichAlignOf(textCursor().blockFormat().alignment()), textCursor().currentList() != nullptr};
    document()->clear();

    KivRichDocumentFiller filler(*document(), [this](int size) {
        return KivEditorTwips(size, m_fZoom, m_fDpiScale) / 20.0;
    });
    KivReadMarkup(markup, start, filler);
    // The last paragraph's alignment holds for the whole text.
    const KivRichAlign align = KivRichAlignOf(document()->lastBlock().blockFormat().alignment());
    KivSetDocumentAlignment(*document(), align);
    m_nAlignment = IndexOfAlign(align);
    // Markup that yields no piece leaves the kept font as it was.
    if (filler.LastFormat())
        KeepCurrentFont(*filler.LastFormat());
    moveCursor(QTextCursor::End);
}

void CKivRichEditCtrl::KeepCurrentFont(const KivRichCharFormat& format)
{
    m_strFace = format.face;
    // Comparing with 0 turns an effect bit into 0 or 1; KivUnderline taken as it is would be 4.
    m_nBold = (format.effects & KivBold) != 0;
    m_nItalic = (format.effects & KivItalic) != 0;
    m_nUnderline = (format.effects & KivUnderline) != 0;
    m_nHeight = format.height;
    m_color = format.color;
}

QString CKivRichEditCtrl::GetMarkupText(float zoom) const
{
    // The caller's zoom counts here, not m_fZoom: at scale 1 a height of 651 twips is written as
    // 35 for zoom 1 and as 12 for zoom 3.
    return KivWriteMarkup(KivRichRunsOf(*document()), m_fDpiScale, zoom);
}

QString CKivRichEditCtrl::GetSelectedText() const
{
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QChar('\r'));
    return text;
}

QString CKivRichEditCtrl::ColorToHtml(COLORREF color)
{
    return KivColorToHtml(color);
}

void CKivRichEditCtrl::keyPressEvent(QKeyEvent* event)
{
    // Keys without text, such as the arrows and Shift, send nothing; Backspace and Enter do carry
    // text and are reported.
    if (!event->text().isEmpty())
        NotifyChar();
    QTextEdit::keyPressEvent(event);
}

void CKivRichEditCtrl::inputMethodEvent(QInputMethodEvent* event)
{
    // A composition in progress sends nothing; a commit sends one notice, however many characters
    // it holds.
    if (!event->commitString().isEmpty())
        NotifyChar();
    QTextEdit::inputMethodEvent(event);
}

void CKivRichEditCtrl::NotifyChar()
{
    SendMessage(parentWidget(), WM_KIV_RICHEDIT_CHAR, 0, 0);
}
