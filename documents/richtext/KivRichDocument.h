#pragma once
// The formatted text of the three markup targets lives in a QTextDocument:
// filling one from the markup reader and reading its runs back.
#include <functional>
#include <optional>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include "KivMarkup.h"

class QTextBlock;
class QTextList;

// The character set of a character format (Qt formats have none of their own).
constexpr int kKivCharsetProperty = QTextFormat::UserProperty + 1;

// The Qt format of the reader's format at a point size (none when not above 0).
QTextCharFormat KivQtCharFormat(const KivMarkupFormat& format, qreal points);
// The format of a Qt character format, what it leaves unset taken from base.
KivRichCharFormat KivRichCharFormatOf(const QTextCharFormat& format, const QFont& base);
Qt::Alignment KivQtAlignment(KivRichAlign align);
KivRichAlign KivRichAlignOf(Qt::Alignment align);

// The format of the first text of a paragraph, or of the empty paragraph.
QTextCharFormat KivBlockStartFormat(const QTextBlock& block);

// The runs of the document's text. A paragraph end is U+000D with the
// character format of the text that follows it and the paragraph format of
// the paragraph it ends; a line separator becomes U+000D too.
KivRichRuns KivRichRunsOf(const QTextDocument& doc);

// Fills a document from the markup reader, appending each piece at the end.
// Each piece sets the alignment of the paragraphs it touches; once bullets
// are on, every paragraph touched joins one bulleted list.
class KivRichDocumentFiller : public IKivMarkupSink {
public:
    // The target's size rule: markup size to points; a size of 0 (none read)
    // leaves the document's default size.
    using PointSize = std::function<qreal(int size)>;
    // The pieces form one edit, laid out once when the filler goes.
    KivRichDocumentFiller(QTextDocument& doc, PointSize pointSize);
    ~KivRichDocumentFiller() override;
    KivRichDocumentFiller(const KivRichDocumentFiller&) = delete;
    KivRichDocumentFiller& operator=(const KivRichDocumentFiller&) = delete;

    void InsertText(const QString& text, const KivMarkupFormat& format) override;
    // The character format of the last piece (height in twips); none before one.
    const std::optional<KivRichCharFormat>& LastFormat() const { return m_last; }

private:
    QTextDocument& m_doc;
    QTextCursor m_cursor;
    PointSize m_pointSize;
    QTextList* m_list = nullptr;
    std::optional<KivRichCharFormat> m_last;
};

// Sets the alignment of every paragraph of the document.
void KivSetDocumentAlignment(QTextDocument& doc, KivRichAlign align);
