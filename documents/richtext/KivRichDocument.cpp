/*
 * Translates formatted text between the markup reader's types and a QTextDocument, both ways. On
 * the way in, KivRichDocumentFiller receives each piece through InsertText, turns its format into
 * a Qt one and appends the text at a cursor held at the end. On the way out, KivRichRunsOf walks
 * blocks and fragments and rebuilds runs, with the default font filling in what a fragment leaves
 * unset. A property added to one direction needs its counterpart in the other, or it is lost when
 * the text is read back.
 */
#include "KivRichDocument.h"

#include <QTextBlock>
#include <QTextList>

QTextCharFormat KivQtCharFormat(const KivMarkupFormat& format, qreal points)
{
    QTextCharFormat qt;
    if (!format.face.isEmpty())
        qt.setFontFamilies(QStringList{format.face});
    if (points > 0)
        qt.setFontPointSize(points);
    qt.setFontWeight((format.effects & KivBold) ? QFont::Bold : QFont::Normal);
    qt.setFontItalic(format.effects & KivItalic);
    qt.setFontUnderline(format.effects & KivUnderline);
    qt.setFontStrikeOut(format.effects & KivStrike);
    // Subscript is tested first, so it wins when both bits are set.
    qt.setVerticalAlignment((format.effects & KivSubscript)     ? QTextCharFormat::AlignSubScript
                            : (format.effects & KivSuperscript) ? QTextCharFormat::AlignSuperScript
                                                                : QTextCharFormat::AlignNormal);
    qt.setForeground(ColorFromColorref(format.color));
    qt.setProperty(kKivCharsetProperty, format.charset);
    return qt;
}

KivRichCharFormat KivRichCharFormatOf(const QTextCharFormat& format, const QFont& base)
{
    // Attributes set on the character format win and the rest come from base, so a fragment
    // without a size reports the default font's.
    const QFont font = format.font().resolve(base);
    KivRichCharFormat rich;
    rich.face = font.families().value(0, font.family());
    rich.charset = format.intProperty(kKivCharsetProperty);
    rich.color = format.hasProperty(QTextFormat::ForegroundBrush) ? ColorrefFromColor(format.foreground().color()) : 0;
    // A twip is a twentieth of a point, so 12.5 points give 250. A font sized in pixels reports -1
    // points and gets height 0.
    rich.height = font.pointSizeF() > 0 ? qRound(font.pointSizeF() * 20) : 0;
    if (font.bold())
        rich.effects |= KivBold;
    if (font.italic())
        rich.effects |= KivItalic;
    if (font.underline())
        rich.effects |= KivUnderline;
    if (font.strikeOut())
        rich.effects |= KivStrike;
    // QFont has no vertical position, so these two effects are read from the format itself.
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        rich.effects |= KivSuperscript;
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        rich.effects |= KivSubscript;
    return rich;
}

Qt::Alignment KivQtAlignment(KivRichAlign align)
{
    switch (align) {
    case KivRichAlign::Center:
        return Qt::AlignHCenter;
    case KivRichAlign::Right:
        return Qt::AlignRight;
    case KivRichAlign::Justify:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

KivRichAlign KivRichAlignOf(Qt::Alignment align)
{
    switch (align & Qt::AlignHorizontal_Mask) {
    case Qt::AlignHCenter:
        return KivRichAlign::Center;
    case Qt::AlignRight:
        return KivRichAlign::Right;
    case Qt::AlignJustify:
        return KivRichAlign::Justify;
    default:
        return KivRichAlign::Left;
    }
}

namespace {

KivRichParaFormat ParaFormatOf(const QTextBlock& block)
{
    return {KivRichAlignOf(block.blockFormat().alignment()), block.textList() != nullptr};
}

} // namespace

QTextCharFormat KivBlockStartFormat(const QTextBlock& block)
{
    const QTextBlock::iterator first = block.begin();
    return first.atEnd() ? block.charFormat() : first.fragment().charFormat();
}

KivRichRuns KivRichRunsOf(const QTextDocument& doc)
{
    KivRichRuns runs;
    const QFont base = doc.defaultFont();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const KivRichParaFormat para = ParaFormatOf(block);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QString text = fragment.text();
            text.replace(QChar::LineSeparator, QChar('\r'));
            runs.push_back({text, KivRichCharFormatOf(fragment.charFormat(), base), para});
        }
        // Only a paragraph with a successor gets an end run: the paragraphs "a", empty and "b"
        // give a, U+000D, U+000D, b. An empty paragraph has no fragments and shows only through
        // the end runs around it.
        const QTextBlock next = block.next();
        if (next.isValid())
            runs.push_back({QStringLiteral("\r"), KivRichCharFormatOf(KivBlockStartFormat(next), base), para});
    }
    return runs;
}

KivRichDocumentFiller::KivRichDocumentFiller(QTextDocument& doc, PointSize pointSize)
    : m_doc(doc)
    , m_cursor(&doc)
    , m_pointSize(std::move(pointSize))
{
    m_cursor.movePosition(QTextCursor::End);
    m_cursor.beginEditBlock();
}

KivRichDocumentFiller::~KivRichDocumentFiller()
{
    m_cursor.endEditBlock();
}

void KivRichDocumentFiller::InsertText(const QString& text, const KivMarkupFormat& format)
{
    const qreal points = format.size > 0 ? m_pointSize(format.size) : 0;
    const QTextCharFormat chars = KivQtCharFormat(format, points);
    const int start = m_cursor.position();
    qsizetype from = 0;
    // CR, LF and CR LF each end one paragraph. For "a\r\nb" the CR at index 1 inserts "a" and a
    // new block, the LF is skipped, from becomes 3, and "b" goes in after the loop.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QChar('\r') && c != QChar('\n'))
            continue;
        m_cursor.insertText(text.mid(from, i - from), chars);
        // The new paragraph takes over the block format before it, and gets chars as its own
        // format so that KivBlockStartFormat finds one even if it stays empty.
        m_cursor.insertBlock(m_cursor.blockFormat(), chars);
        if (c == QChar('\r') && i + 1 < text.size() && text[i + 1] == QChar('\n'))
            ++i;
        from = i + 1;
    }
    m_cursor.insertText(text.mid(from), chars);

    // A second cursor selects the whole piece, because m_cursor must stay at the end for the next
    // one. The merge reaches every paragraph the selection touches, including one begun by an
    // earlier piece, so the last piece in a paragraph decides its alignment.
    QTextCursor piece(&m_doc);
    piece.setPosition(start);
    piece.setPosition(m_cursor.position(), QTextCursor::KeepAnchor);
    QTextBlockFormat alignment;
    alignment.setAlignment(KivQtAlignment(format.para.align));
    piece.mergeBlockFormat(alignment);
    if (format.para.bullets) {
        const QTextBlock last = m_cursor.block();
        for (QTextBlock b = m_doc.findBlock(start); b.isValid(); b = b.next()) {
            if (!b.textList()) {
                if (m_list)
                    m_list->add(b);
                else
                    m_list = QTextCursor(b).createList(QTextListFormat::ListDisc);
            }
            if (b == last)
                break;
        }
    }
    m_last = KivRichCharFormatOf(chars, m_doc.defaultFont());
}

void KivSetDocumentAlignment(QTextDocument& doc, KivRichAlign align)
{
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(KivQtAlignment(align));
    all.mergeBlockFormat(format);
}
