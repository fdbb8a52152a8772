#pragma once
// A small DOM in the style of MSXML over libxml2.
//
// Node names follow MSXML: "#document", "#text", "#cdata-section",
// "#comment", the target of a processing instruction, and qualified names of
// elements and attributes. Namespace declarations are reported as attributes
// ("xmlns", "xmlns:p") and can be written back the same way.
//
// Every parse runs with no network access, no DTD loading and no entity
// expansion: an entity reference stays a node of its own with no content.
// A failed parse gives a negative HRESULT-style code.
//
// A document is used by one thread at a time; different documents may be
// used on different threads at once.
#include <memory>
#include <string_view>
#include <utility>
#include <vector>
#include <QByteArray>
#include <QString>
#include "platform/KivTypes.h"

class QIODevice;
struct _xmlNode;
struct _xmlDoc;

// Node types with the numbers of the MSXML DOMNodeType.
enum class KivDomNodeType {
    Other = 0,
    Element = 1,
    Attribute = 2,
    Text = 3,
    CDataSection = 4,
    EntityReference = 5,
    Entity = 6,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
    DocumentType = 10,
    DocumentFragment = 11,
    Notation = 12,
};

// A node of a CKivDomDocument. It does not own the node and is valid while
// the document lives.
class CKivDomNode {
public:
    CKivDomNode() = default;
    explicit CKivDomNode(_xmlNode* node) : m_node(node) {}

    bool IsNull() const { return m_node == nullptr; }
    KivDomNodeType NodeType() const;
    QString NodeName() const;
    // The value of a text, CDATA section, comment or processing instruction;
    // empty for every other node.
    QString NodeValue() const;
    // The text and CDATA content of the node and everything below it.
    QString Text() const;
    // Namespace declarations first, then the attributes, in document order.
    std::vector<std::pair<QString, QString>> Attributes() const;
    std::vector<CKivDomNode> ChildNodes() const;

    _xmlNode* Handle() const { return m_node; }

private:
    _xmlNode* m_node = nullptr;
};

class CKivDomDocument {
public:
    // An empty document, ready to be built and saved.
    CKivDomDocument();
    ~CKivDomDocument();
    CKivDomDocument(const CKivDomDocument&) = delete;
    CKivDomDocument& operator=(const CKivDomDocument&) = delete;

    // Parse a file or a text, replacing the document. False on failure;
    // ParseErrorCode() then tells why. Load reads regular files only.
    // preserveWhiteSpace false drops text nodes that hold only white space
    // between elements.
    bool Load(const QString& path, bool preserveWhiteSpace = true);
    bool LoadXml(const QByteArray& text, bool preserveWhiteSpace = true);
    // The negative code of the last failed parse; E_FAIL when there is none.
    HRESULT ParseErrorCode() const { return m_parseError; }

    CKivDomNode DocumentNode() const;
    // Every element with exactly this qualified name, in document order
    // (the XPath "//name").
    std::vector<CKivDomNode> GetElementsByTagName(const QString& name) const;

    // Building. Each call creates the node as the last child of parent and
    // returns it, or a null node when it cannot be made. Characters that
    // XML 1.0 does not allow are left out of texts and attribute values.
    CKivDomNode AppendElement(const CKivDomNode& parent, const QString& name);
    CKivDomNode AppendTextNode(const CKivDomNode& parent, const QString& text);
    CKivDomNode AppendCDataSection(const CKivDomNode& parent, const QString& text);
    CKivDomNode AppendProcessingInstruction(const CKivDomNode& parent, const QString& target, const QString& data);
    HRESULT SetAttribute(const CKivDomNode& element, const QString& name, const QString& value);

    bool HasDocumentElement() const;
    // Writes the document as UTF-8, exactly as built (no declaration and no
    // indentation of its own; each top-level node ends with a line feed),
    // beside path and then renames it over path, so a failed save leaves
    // the previous file as it was.
    HRESULT Save(const QString& path) const;

private:
    // Streams the document to the device; the bytes written, -1 on failure.
    qint64 WriteTo(QIODevice& device) const;
    bool Parse(const QByteArray& text, const QByteArray& url, bool preserveWhiteSpace);

    struct DocFree {
        void operator()(_xmlDoc* doc) const;
    };
    std::unique_ptr<_xmlDoc, DocFree> m_doc;
    HRESULT m_parseError = E_FAIL;
};

// One attribute of an element event, as UTF-8 valid during the call.
struct KivXmlAttribute {
    std::string_view name;
    std::string_view value;
};

// The events of a streaming parse, in document order. Names and texts are
// UTF-8, valid during the call. They follow what a parsed CKivDomDocument
// holds: the names and values of its nodes, its attributes in the order
// Attributes() gives them, and nothing of the document type's inside.
class CKivXmlEvents {
public:
    virtual ~CKivXmlEvents() = default;
    // nameKey is equal for equal element names within one parse.
    virtual void StartElement(std::string_view name, std::pair<const void*, const void*> nameKey,
                              const std::vector<KivXmlAttribute>& attributes) = 0;
    virtual void EndElement() = 0;
    // The text of an element, possibly in several pieces.
    virtual void Text(std::string_view text) = 0;
    virtual void CData(std::string_view text) = 0;
    // A node that holds nothing: a comment, a processing instruction (the
    // XML declaration first, as "xml"), the document type, or an entity
    // reference (also one met before any element).
    virtual void Leaf(KivDomNodeType type, std::string_view name, std::string_view value) = 0;
};

// Parse a regular file or a text as CKivDomDocument::Load and LoadXml do
// (white space kept), with the same limits and failure codes, reporting
// events instead of building a document. False on failure, with the code
// in error.
bool KivParseXmlFile(const QString& path, CKivXmlEvents& events, HRESULT& error);
bool KivParseXmlText(const QByteArray& text, CKivXmlEvents& events, HRESULT& error);

// Readies libxml2 for this layer (done by every parse and load too); on the
// UI thread before a worker or a direct libxml2 call parses alongside it.
void KivXmlInit();

// A text without the characters that XML 1.0 does not allow (control
// characters other than tab, line feed and carriage return, U+FFFE, U+FFFF
// and unpaired surrogates).
QString KivXmlCleanText(const QString& text);
