#pragma once
// Writes CKivXmlNode trees as XML: UTF-8, the declaration
// "<?xml version='1.0' encoding='utf-8'?>", no indentation of its own (the
// tree's texts carry it), each top-level node followed by a line feed.
// Elements without written children close as "<name/>"; texts escape
// < > & and CR; attribute values also escape " TAB LF; a CDATA text holding
// "]]>" is split over two sections. Characters that XML 1.0 does not allow
// are left out of texts and values.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <QString>
#include "platform/KivTypes.h"

class CKivXmlAttributes;
class CKivXmlNode;

// Byte ranges [first, second) of what a writer wrote.
using KivXmlByteRanges = std::vector<std::pair<std::size_t, std::size_t>>;

// Where a writer's bytes go: a file, or the memory of a written tree.
class CKivXmlSink {
public:
    virtual ~CKivXmlSink() = default;
    // Takes the bytes (bytes may be left empty or moved from); false when
    // they could not be kept.
    virtual bool Take(std::string& bytes) = 0;
};

// Appends nodes as XML to a buffer that goes to its sink after each
// element once it is large, and at Flush.
class CKivXmlWriter {
public:
    // "path" elements are left out when omitPath.
    CKivXmlWriter(CKivXmlSink& sink, bool omitPath);

    // The node and everything below it ("#document" nodes stand for their children).
    void Node(const CKivXmlNode& node);
    // The element as Node writes it, with these attributes in place of its
    // own and, when value is given, that text in place of its value child's.
    void Element(const CKivXmlNode& element, const CKivXmlAttributes& attributes, const QString* value);
    // The tags of an element whose children the caller writes between them.
    void StartTag(const QString& name, const CKivXmlAttributes& attributes);
    void EndTag(const QString& name);
    // A text node's text.
    void Text(const QString& text);
    void Raw(std::string_view bytes) { m_out.append(bytes); }
    // From now on the byte range of each "path" element that Node or
    // Element writes goes into ranges, which stay in order and apart (a
    // path element inside another is covered by the outer one's range).
    void RecordPaths(KivXmlByteRanges* ranges) { m_paths = ranges; }
    // Hands the buffer to the sink; false once the sink failed.
    bool Flush();
    // Forgets what was written, as a new writer.
    void Reset();

private:
    enum class Escape { None, Text, Attribute };
    void Children(const CKivXmlNode& node, const QString* value);
    void CData(const QString& text);
    void Name(const QString& name);
    void OpenTag(const QString& name, const CKivXmlAttributes& attributes);
    void Escaped(const QString& text, Escape escape);
    // Characters below 0x80, one byte each.
    void Ascii(const char16_t* begin, const char16_t* end);
    void AsciiChar(char c, Escape escape);
    void Utf8(char32_t c);

    std::size_t Offset() const { return m_nFlushed + m_out.size(); }

    CKivXmlSink& m_sink;
    const bool m_omitPath;
    std::string m_out;
    std::size_t m_nFlushed = 0; // bytes handed to the sink
    KivXmlByteRanges* m_paths = nullptr;
    bool m_bOk = true;
};

// Writes the tree below root ("path" elements left out when omitPath)
// beside path and renames it over path, so a failure leaves the previous
// file. E_INVALIDARG when the tree gives no element or holds an attribute
// without a name, E_OUTOFMEMORY for an element without a name,
// E_ACCESSDENIED or E_FAIL when the file cannot be written.
HRESULT KivWriteXmlFile(const QString& path, const CKivXmlNode& root, bool omitPath);

// Writes one element already in its written form, the bytes of chunks one
// after the other without the byte ranges leftOut, as a file the same way.
HRESULT KivWriteXmlFile(const QString& path, const std::vector<std::string>& chunks, const KivXmlByteRanges& leftOut);
