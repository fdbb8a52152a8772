#include "KivLongWordBreaks.h"

#include <algorithm>
#include <cmath>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

namespace {

constexpr QChar kBreak(0x200B);

// Calls word(start, end) for each stretch of the block's text between two
// line break opportunities that is kLongWord characters or longer; stops
// and returns true when word does.
template <typename Word>
bool ForEachLongWord(const QString& text, Word word)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    int start = 0;
    while (start < text.size()) {
        int end = static_cast<int>(finder.toNextBoundary());
        if (end < 0)
            end = static_cast<int>(text.size());
        if (end - start >= KivLongWordBreaks::kLongWord && word(start, end))
            return true;
        start = end;
    }
    return false;
}

// The width the document layout gives the lines of the block (indents are
// scaled to the device as the layout scales them).
qreal LineWidth(const QTextBlock& block, const QPaintDevice* device, int width)
{
    const QTextBlockFormat format = block.blockFormat();
    qreal indent = format.indent();
    if (const QTextList* list = block.textList())
        indent += list->format().indent();
    const qreal scale = device ? device->logicalDpiY() / 96.0 : 1.0;
    const qreal indentWidth = std::round(indent * scale * block.document()->indentWidth() * 64) / 64;
    return width - format.leftMargin() - format.rightMargin() - indentWidth;
}

// The formats of the block's text [start, end), from start on.
QList<QTextLayout::FormatRange> FormatsOf(const QList<QTextLayout::FormatRange>& formats, qsizetype& first,
                                          int start, int end)
{
    while (first < formats.size() && formats[first].start + formats[first].length <= start)
        ++first;
    QList<QTextLayout::FormatRange> word;
    for (qsizetype i = first; i < formats.size() && formats[i].start < end; ++i) {
        const int from = std::max(formats[i].start, start);
        const int to = std::min(formats[i].start + formats[i].length, end);
        word.push_back({from - start, to - from, formats[i].format});
    }
    return word;
}

// Adds the ends of the word's lines from its second to the one before its
// last, the word of the block broken anywhere into lines of lineWidth.
void AddWordBreaks(const QTextBlock& block, const QString& word, const QList<QTextLayout::FormatRange>& formats,
                   const QPaintDevice* device, qreal lineWidth, int position, std::vector<int>& breaks)
{
    QTextLayout layout(word, block.document()->defaultFont(), device);
    layout.setFormats(formats);
    QTextOption anywhere;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    anywhere.setTextDirection(block.textDirection());
    layout.setTextOption(anywhere);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        const int end = line.textStart() + line.textLength();
        if (end >= word.size())
            break;
        if (++lines > 1)
            breaks.push_back(position + end);
    }
    layout.endLayout();
}

} // namespace

bool KivLongWordBreaks::Any(const QTextDocument& doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (ForEachLongWord(block.text(), [](int, int) { return true; }))
            return true;
    }
    return false;
}

void KivLongWordBreaks::Place(QTextDocument& doc, const QPaintDevice* device, int width)
{
    Remove(doc);
    std::vector<int> breaks;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QList<QTextLayout::FormatRange> formats = block.textFormats();
        const qreal lineWidth = LineWidth(block, device, width);
        qsizetype first = 0;
        ForEachLongWord(text, [&](int start, int end) {
            AddWordBreaks(block, text.mid(start, end - start), FormatsOf(formats, first, start, end), device,
                          lineWidth, block.position() + start, breaks);
            return false;
        });
    }
    if (breaks.empty())
        return;
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    // From the end, so that each position still holds; a break takes the
    // format of the text before it.
    for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
        cursor.setPosition(*it);
        cursor.insertText(QString(kBreak));
    }
    cursor.endEditBlock();
    for (size_t i = 0; i < breaks.size(); ++i)
        breaks[i] += static_cast<int>(i);
    m_placed = std::move(breaks);
}

void KivLongWordBreaks::Remove(QTextDocument& doc)
{
    if (m_placed.empty())
        return;
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (auto it = m_placed.rbegin(); it != m_placed.rend(); ++it) {
        cursor.setPosition(*it);
        cursor.deleteChar();
    }
    cursor.endEditBlock();
    m_placed.clear();
}
