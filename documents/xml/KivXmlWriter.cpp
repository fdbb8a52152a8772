/*
 * Turns a node tree, or chunks of ready XML, into a UTF-8 file. A tree is checked before the file
 * is opened, so a tree error leaves the old file alone. The writer then walks the tree
 * recursively, collects bytes in m_out and hands them to a sink as the buffer fills. A sink
 * failure stays in m_bOk until Reset, so the last Flush reports it and the new file is thrown away
 * instead of committed.
 */
#include "KivXmlWriter.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <QSaveFile>
#include "KivXmlNode.h"

namespace {

bool IsDocumentNode(const CKivXmlNode& node)
{
    return node.m_nKind == CKivXmlNode::KindElement && node.m_strName == QLatin1String("#document");
}

bool IsOmitted(const CKivXmlNode& node, bool omitPath)
{
    // Callers stop at an omitted node, so its whole subtree goes with it. Texts and CDATA count as
    // written even when they are empty.
    switch (node.m_nKind) {
    case CKivXmlNode::KindElement: return omitPath && node.m_strName == QLatin1String("path");
    case CKivXmlNode::KindText:
    case CKivXmlNode::KindCData: return false;
    default: return true;
    }
}

// True when node writes a node of its own into its parent (a document
// node writes its children instead).
bool WritesChild(const CKivXmlNode& node, bool omitPath);

// Decides between a self-closing tag and a pair of tags. An element whose only child is an empty
// text still gets the pair; one whose only child is an omitted "path" does not.
bool WritesChildren(const CKivXmlNode& node, bool omitPath)
{
    for (const CKivXmlNode* child : node.m_children)
        if (WritesChild(*child, omitPath))
            return true;
    return false;
}

bool WritesChild(const CKivXmlNode& node, bool omitPath)
{
    if (IsOmitted(node, omitPath))
        return false;
    return !IsDocumentNode(node) || WritesChildren(node, omitPath);
}

// The error the tree gives before anything is written, S_OK when none.
HRESULT CheckTree(const CKivXmlNode& node, bool omitPath)
{
    // Omitted subtrees are not checked, since none of their names reach the file.
    if (IsOmitted(node, omitPath) || node.m_nKind != CKivXmlNode::KindElement)
        return S_OK;
    if (node.m_strName.isEmpty())
        return E_OUTOFMEMORY;
    // The attributes of a document node are never written, so their names do not matter.
    if (!IsDocumentNode(node))
        for (const auto& attribute : node.m_attributes)
            if (attribute.first.isEmpty())
                return E_INVALIDARG;
    for (const CKivXmlNode* child : node.m_children) {
        const HRESULT hr = CheckTree(*child, omitPath);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// True when the top level of the tree holds an element.
bool HasElement(const CKivXmlNode& node, bool omitPath)
{
    // Looks through document nodes only; a text or CDATA at the top level does not count as an
    // element.
    if (IsOmitted(node, omitPath) || node.m_nKind != CKivXmlNode::KindElement)
        return false;
    if (!IsDocumentNode(node))
        return true;
    for (const CKivXmlNode* child : node.m_children)
        if (HasElement(*child, omitPath))
            return true;
    return false;
}

constexpr std::size_t kFlushSize = 1 << 20;

// Top-level nodes each end with a line feed; adjacent texts are one node.
class DocumentWriter {
public:
    DocumentWriter(CKivXmlWriter& writer, bool omitPath)
        : m_writer(writer)
        , m_omitPath(omitPath)
    {
    }

    void Document(const CKivXmlNode& root)
    {
        TopLevel(root);
        EndTopLevelText();
    }

private:
    // Texts "a" and "b" followed by an element come out as "ab", a line feed, the element and a
    // line feed. The flag holds back the text's line feed until something other than text follows
    // or the document ends.
    void TopLevel(const CKivXmlNode& node)
    {
        if (IsOmitted(node, m_omitPath))
            return;
        if (IsDocumentNode(node)) {
            for (const CKivXmlNode* child : node.m_children)
                TopLevel(*child);
            return;
        }
        const bool text = node.m_nKind == CKivXmlNode::KindText;
        if (!text)
            EndTopLevelText();
        m_writer.Node(node);
        if (text)
            m_bTopLevelText = true;
        else
            m_writer.Raw("\n");
    }

    void EndTopLevelText()
    {
        if (m_bTopLevelText)
            m_writer.Raw("\n");
        m_bTopLevelText = false;
    }

    CKivXmlWriter& m_writer;
    const bool m_omitPath;
    bool m_bTopLevelText = false;
};

constexpr std::string_view kDeclaration = "<?xml version='1.0' encoding='utf-8'?>\n";

} // namespace

CKivXmlWriter::CKivXmlWriter(CKivXmlSink& sink, bool omitPath)
    : m_sink(sink)
    , m_omitPath(omitPath)
{
    // The spare 4096 bytes take what an element adds past the flush mark; a larger one makes the
    // string grow.
    m_out.reserve(kFlushSize + 4096);
}

void CKivXmlWriter::Node(const CKivXmlNode& node)
{
    if (IsOmitted(node, m_omitPath))
        return;
    switch (node.m_nKind) {
    case CKivXmlNode::KindText: Text(node.m_strText); break;
    case CKivXmlNode::KindCData: CData(node.m_strText); break;
    // Only elements get here, as IsOmitted has turned away the other kinds.
    default: Element(node, node.m_attributes, nullptr); break;
    }
}

// The attributes come apart from the node, so a caller can write others than the node's own.
// value, when given, replaces the text of the value child; an element that writes no children
// leaves it out.
void CKivXmlWriter::Element(const CKivXmlNode& element, const CKivXmlAttributes& attributes, const QString* value)
{
    if (IsDocumentNode(element)) {
        Children(element, nullptr);
        return;
    }
    const std::size_t begin = Offset();
    OpenTag(element.m_strName, attributes);
    if (!WritesChildren(element, m_omitPath)) {
        Raw("/>");
    } else {
        Raw(">");
        Children(element, value);
        EndTag(element.m_strName);
    }
    // An inner "path" is recorded before the outer one that holds it. With the inner at 150 to 200
    // and the outer at 100 to 300, the inner range is popped because 150 >= 100, and only 100 to
    // 300 stays. The ranges are thus in order and apart, as WriteKept needs them.
    if (m_paths && element.m_strName == QLatin1String("path")) {
        while (!m_paths->empty() && m_paths->back().first >= begin)
            m_paths->pop_back();
        m_paths->emplace_back(begin, Offset());
    }
    // Flushing waits for the end of an element because CData goes back to a position in m_out,
    // which a flush halfway would empty.
    if (m_out.size() >= kFlushSize)
        Flush();
}

void CKivXmlWriter::StartTag(const QString& name, const CKivXmlAttributes& attributes)
{
    OpenTag(name, attributes);
    Raw(">");
}

void CKivXmlWriter::EndTag(const QString& name)
{
    Raw("</");
    Name(name);
    Raw(">");
}

void CKivXmlWriter::Text(const QString& text)
{
    Escaped(text, Escape::Text);
}

// Leaves the tag unclosed, so that the caller can end it as a start tag or a self-closing one.
void CKivXmlWriter::OpenTag(const QString& name, const CKivXmlAttributes& attributes)
{
    Raw("<");
    Name(name);
    for (const auto& [attribute, text] : attributes) {
        Raw(" ");
        Name(attribute);
        Raw("=\"");
        Escaped(text, Escape::Attribute);
        Raw("\"");
    }
}

void CKivXmlWriter::Children(const CKivXmlNode& node, const QString* value)
{
    for (std::size_t i = 0; i < node.m_children.size(); ++i) {
        const CKivXmlNode& child = *node.m_children[i];
        // A negative m_nValueChild becomes a huge index here and matches no child, so value is
        // then not written.
        if (!value || i != static_cast<std::size_t>(node.m_nValueChild))
            Node(child);
        else if (child.m_nKind == CKivXmlNode::KindCData)
            CData(*value);
        else
            Text(*value);
    }
}

void CKivXmlWriter::CData(const QString& text)
{
    Raw("<![CDATA[");
    const std::size_t start = m_out.size();
    Escaped(text, Escape::None);
    // Searched only after the clean-up, since dropping a control character can bring "]]" and ">"
    // together.
    if (m_out.find("]]>", start) == std::string::npos) {
        Raw("]]>");
        return;
    }
    // A "]]>" ends one section after its "]]" and starts the next.
    const std::string bytes = m_out.substr(start);
    m_out.resize(start);
    std::size_t from = 0;
    // For "a]]>b" end is 1: "a]]" closes the first section, from becomes 3, and ">b" goes into the
    // next one.
    for (std::size_t end = bytes.find("]]>"); end != std::string::npos; end = bytes.find("]]>", end + 2)) {
        m_out.append(bytes, from, end + 2 - from);
        Raw("]]><![CDATA[");
        from = end + 2;
    }
    m_out.append(bytes, from, std::string::npos);
    Raw("]]>");
}

// Names are not escaped, so they must already be valid XML names.
void CKivXmlWriter::Name(const QString& name)
{
    const char16_t* begin = reinterpret_cast<const char16_t*>(name.constData());
    const char16_t* const end = begin + name.size();
    if (std::all_of(begin, end, [](char16_t c) { return c < 0x80; })) {
        Ascii(begin, end);
        return;
    }
    const QByteArray bytes = name.toUtf8();
    m_out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Narrows each unit to one byte, so the caller must have checked that all are below 0x80. An empty
// range adds nothing.
void CKivXmlWriter::Ascii(const char16_t* begin, const char16_t* end)
{
    const std::size_t at = m_out.size();
    m_out.resize(at + static_cast<std::size_t>(end - begin));
    std::transform(begin, end, m_out.data() + at, [](char16_t c) { return static_cast<char>(c); });
}

namespace {
// The ASCII characters that each escape writes as they are.
using AsIsTable = std::array<std::array<bool, 0x80>, 3>;
// The rows are indexed by the value of Escape and must keep its order. A character left false is
// not lost by that alone: it goes to AsciiChar, which escapes or drops it.
constexpr AsIsTable kAsIs = [] {
    AsIsTable table{};
    for (char16_t c = 0x20; c < 0x80; ++c)
        table[0][c] = table[1][c] = table[2][c] = true;
    for (std::size_t escape = 0; escape < 3; ++escape)
        table[escape][u'\t'] = table[escape][u'\n'] = true;
    // CR stays false in the other two rows, where it has to become a character reference.
    table[0][u'\r'] = true;
    for (std::size_t escape = 1; escape < 3; ++escape)
        table[escape][u'<'] = table[escape][u'>'] = table[escape][u'&'] = false;
    table[2][u'\t'] = table[2][u'\n'] = table[2][u'"'] = false;
    return table;
}();
} // namespace

// Appends text as UTF-8 without what XML 1.0 does not allow (control
// characters other than TAB, LF and CR, U+FFFE, U+FFFF, unpaired
// surrogates), escaped as asked.
void CKivXmlWriter::Escaped(const QString& text, Escape escape)
{
    const std::array<bool, 0x80>& asIs = kAsIs[static_cast<std::size_t>(escape)];
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = p + text.size();
    while (p < end) {
        // The characters written as they are go in runs.
        const char16_t* const run = p;
        while (p < end && *p < 0x80 && asIs[*p])
            ++p;
        Ascii(run, p);
        if (p == end)
            break;
        char32_t c = *p++;
        if (c < 0x80) {
            AsciiChar(static_cast<char>(c), escape);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // An unpaired surrogate is dropped alone; the unit after it is looked at afresh in the
            // next round.
            if (c > 0xDBFF || p == end || *p < 0xDC00 || *p > 0xDFFF)
                continue;
            // For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (*p - 0xDC00);
            ++p;
        } else if (c == 0xFFFE || c == 0xFFFF) {
            continue;
        }
        Utf8(c);
    }
}

// None: a CDATA text; Text: < > & CR; Attribute: also " TAB LF.
void CKivXmlWriter::AsciiChar(char c, Escape escape)
{
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
        return;
    if (escape != Escape::None) {
        switch (c) {
        case '<': m_out.append("&lt;"); return;
        case '>': m_out.append("&gt;"); return;
        case '&': m_out.append("&amp;"); return;
        // An XML parser reads a bare CR as a line feed, so only the reference brings it back
        // unchanged.
        case '\r': m_out.append("&#13;"); return;
        default: break;
        }
    }
    if (escape == Escape::Attribute) {
        switch (c) {
        // A parser turns a bare TAB or LF in an attribute value into a space; the references keep
        // them.
        case '\t': m_out.append("&#9;"); return;
        case '\n': m_out.append("&#10;"); return;
        case '"': m_out.append("&quot;"); return;
        default: break;
        }
    }
    m_out.push_back(c);
}

// Takes only c >= 0x80, since there is no one-byte form here. 0x20AC gives E2 82 AC: the top 4
// bits, then two groups of 6.
void CKivXmlWriter::Utf8(char32_t c)
{
    if (c < 0x800) {
        m_out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    } else if (c < 0x10000) {
        m_out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        m_out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    } else {
        m_out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        m_out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        m_out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    }
    m_out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

bool CKivXmlWriter::Flush()
{
    // After a failure the sink is not called again and the result stays false.
    if (!m_bOk || m_out.empty())
        return m_bOk;
    m_nFlushed += m_out.size();
    m_bOk = m_sink.Take(m_out);
    m_out.clear();
    // The sink gets the string itself and may move its buffer away, so the room is reserved anew.
    m_out.reserve(kFlushSize + 4096);
    return m_bOk;
}

// Bytes not yet flushed are dropped. m_paths is left as it is.
void CKivXmlWriter::Reset()
{
    m_out.clear();
    m_nFlushed = 0;
    m_bOk = true;
}

namespace {

HRESULT FileError(const QSaveFile& file)
{
    return file.error() == QFileDevice::PermissionsError ? E_ACCESSDENIED : E_FAIL;
}

class FileSink final : public CKivXmlSink {
public:
    explicit FileSink(QSaveFile& file)
        : m_file(file)
    {
    }

    bool Take(std::string& bytes) override
    {
        // A short write counts as a failure too.
        return m_file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
    }

private:
    QSaveFile& m_file;
};

// Writes the declaration and what body writes beside path, then renames
// the new file over path.
template <typename Body>
HRESULT SaveXmlFile(const QString& path, bool omitPath, Body body)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileError(file);
    FileSink sink(file);
    CKivXmlWriter writer(sink, omitPath);
    writer.Raw(kDeclaration);
    body(writer);
    // Also catches a sink failure from any earlier flush, whose result the callers did not look
    // at.
    if (!writer.Flush()) {
        file.cancelWriting();
        return E_FAIL;
    }
    return file.commit() ? S_OK : FileError(file);
}

// The bytes of chunks, one after the other, without the ranges of leftOut
// (in order and apart).
void WriteKept(CKivXmlWriter& writer, const std::vector<std::string>& chunks, const KivXmlByteRanges& leftOut)
{
    // The ranges count bytes over all chunks together, so one may cross a chunk's end. With two
    // chunks of 10 bytes and the range 8 to 13, the first chunk gives bytes 0 to 7 and the second
    // gives 13 to 19.
    std::size_t offset = 0; // of the chunk's first byte
    auto range = leftOut.begin();
    for (const std::string& chunk : chunks) {
        const std::size_t chunkEnd = offset + chunk.size();
        std::size_t from = offset;
        while (from < chunkEnd) {
            // A range that reaches past this chunk is not skipped yet, because the next chunk
            // still needs it.
            while (range != leftOut.end() && range->second <= from)
                ++range;
            std::size_t to = chunkEnd;
            if (range != leftOut.end() && range->first < chunkEnd) {
                if (range->first <= from) {
                    from = std::min(range->second, chunkEnd);
                    continue;
                }
                to = range->first;
            }
            writer.Raw(std::string_view(chunk).substr(from - offset, to - from));
            // Each piece is handed on at once, so m_out does not have to hold all the chunks.
            writer.Flush();
            from = to;
        }
        offset = chunkEnd;
    }
}

} // namespace

HRESULT KivWriteXmlFile(const QString& path, const CKivXmlNode& root, bool omitPath)
{
    HRESULT hr = CheckTree(root, omitPath);
    // A tree with only texts or omitted nodes at its top is refused.
    if (SUCCEEDED(hr) && !HasElement(root, omitPath))
        hr = E_INVALIDARG;
    if (FAILED(hr))
        return hr;
    // The check, the writer and DocumentWriter must get the same omitPath, or they would disagree
    // on which nodes are written.
    return SaveXmlFile(path, omitPath, [&](CKivXmlWriter& writer) { DocumentWriter(writer, omitPath).Document(root); });
}

HRESULT KivWriteXmlFile(const QString& path, const std::vector<std::string>& chunks, const KivXmlByteRanges& leftOut)
{
    // Also true for an empty list of chunks.
    if (std::all_of(chunks.begin(), chunks.end(), [](const std::string& chunk) { return chunk.empty(); }))
        return E_INVALIDARG;
    // The chunks must not bring a declaration, as SaveXmlFile writes one. omitPath has no effect
    // on raw bytes; what is to be left out comes as ranges.
    return SaveXmlFile(path, false, [&](CKivXmlWriter& writer) {
        WriteKept(writer, chunks, leftOut);
        writer.Raw("\n");
    });
}
