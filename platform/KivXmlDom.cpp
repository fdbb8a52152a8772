#include "KivXmlDom.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <QFile>
#include <QSaveFile>
#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include "platform/KivReadFile.h"

namespace {

// Parse failures as negative HRESULT-style codes: the facility bits of
// MSXML's parse errors with libxml2's error number below them.
HRESULT ParseFailure(int code)
{
    if (code <= 0)
        return E_FAIL;
    return static_cast<HRESULT>(0xC00C0000u | (static_cast<unsigned>(code) & 0xFFFFu));
}

// The first error of the parse running on this thread.
thread_local int t_firstParseError = 0;

void OnParseError(void*, xmlErrorPtr error)
{
    if (error && error->level >= XML_ERR_ERROR && t_firstParseError == 0)
        t_firstParseError = error->code;
}

bool IsOwnContext(xmlParserCtxtPtr ctxt)
{
    return ctxt && ctxt->sax && ctxt->sax->serror == &OnParseError;
}

xmlExternalEntityLoader g_defaultLoader = nullptr;

// Our parsers never load anything but the text they were given: no external
// subset, no external entity, no network. Other users of libxml2 in the
// process keep the default loader.
xmlParserInputPtr RefuseExternalLoad(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    if (IsOwnContext(ctxt) || !g_defaultLoader)
        return nullptr;
    return g_defaultLoader(url, id, ctxt);
}

void IgnoreGenericError(void*, const char*, ...) {}

// Also for the calling thread: the messages that libxml2 prints without a
// parser context (those of its encoding converters) are dropped; a failed
// parse or save is reported by its result.
void InitLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        g_defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(&RefuseExternalLoad);
    });
    xmlSetGenericErrorFunc(nullptr, &IgnoreGenericError);
}

struct CtxtFree {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// No NOENT, DTDLOAD, DTDATTR or DTDVALID: entities stay references and
// nothing outside the text is read.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// A context whose first error is recorded; null when out of memory.
std::unique_ptr<xmlParserCtxt, CtxtFree> NewOwnContext()
{
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt || !ctxt->sax)
        return nullptr;
    t_firstParseError = 0;
    ctxt->sax->serror = &OnParseError;
    return ctxt;
}

// The code of a parse that gave no document.
HRESULT FailureOf(const xmlParserCtxt& ctxt)
{
    const int code = t_firstParseError ? t_firstParseError : ctxt.errNo;
    return ParseFailure(code ? code : XML_ERR_INTERNAL_ERROR);
}

QString FromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QByteArray ToXml(const QString& text)
{
    return text.toUtf8();
}

const xmlChar* XmlChars(const QByteArray& bytes)
{
    return reinterpret_cast<const xmlChar*>(bytes.constData());
}

QString QualifiedName(const xmlChar* name, const xmlNs* ns)
{
    if (ns && ns->prefix)
        return FromXml(ns->prefix) + QLatin1Char(':') + FromXml(name);
    return FromXml(name);
}

bool HoldsChildren(const xmlNode* node)
{
    return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE || node->type == XML_DOCUMENT_FRAG_NODE;
}

void AppendText(const xmlNode* node, QString& out)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            out += FromXml(child->content);
        else if (HoldsChildren(child))
            AppendText(child, out);
    }
}

void CollectElements(xmlNode* node, const QString& name, std::vector<CKivDomNode>& out)
{
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (QualifiedName(child->name, child->ns) == name)
            out.emplace_back(child);
        CollectElements(child, name, out);
    }
}

// The data of the XML declaration at the start of a text, empty when the
// text has none. libxml2 keeps no node for it; MSXML reports it as the
// processing instruction "xml".
QByteArray DeclarationData(const QByteArray& text)
{
    const qsizetype start = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype dataStart = start + 5;
    if (text.size() <= dataStart || text.mid(start, 5) != "<?xml")
        return {};
    const char next = text.at(dataStart);
    if (next != ' ' && next != '\t' && next != '\r' && next != '\n')
        return {};
    const qsizetype end = text.indexOf("?>", dataStart);
    return end < 0 ? QByteArray() : text.mid(dataStart, end - dataStart).trimmed();
}

bool IsAllowedXmlChar(char16_t c)
{
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    return c != 0xFFFE && c != 0xFFFF;
}

CKivDomNode Link(xmlNode* parent, xmlNode* child)
{
    if (!child)
        return {};
    xmlNode* linked = parent ? xmlAddChild(parent, child) : nullptr;
    if (!linked)
        xmlFreeNode(child);
    // A text node may be merged into the text before it; the merged node is returned.
    return CKivDomNode(linked);
}

// The whole of a regular file. A folder, device or pipe is refused (a pipe
// would block the open), and so is a file too long for the parser.
bool ReadWholeFile(const QString& path, QByteArray& text)
{
    CKivReadFile file;
    if (file.Open(path) != CKivReadFile::OpenResult::Opened)
        return false;
    const std::int64_t size = file.Size();
    if (size < 0 || size > INT_MAX)
        return false;
    text.resize(static_cast<qsizetype>(size));
    qsizetype done = 0;
    while (done < text.size()) {
        const std::int64_t count = file.Read(text.data() + done, text.size() - done);
        if (count < 0)
            return false;
        if (count == 0)
            break;
        done += static_cast<qsizetype>(count);
    }
    text.truncate(done);
    return true;
}

} // namespace

namespace {
// True when KivXmlCleanText would drop nothing from text.
bool IsCleanXmlText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate() || !IsAllowedXmlChar(c.unicode())) {
            return false;
        }
    }
    return true;
}
} // namespace

QString KivXmlCleanText(const QString& text)
{
    // Most texts are clean: share them instead of copying.
    if (IsCleanXmlText(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            }
        } else if (!c.isLowSurrogate() && IsAllowedXmlChar(c.unicode())) {
            out += c;
        }
    }
    return out;
}

// ---- CKivDomNode ----

KivDomNodeType CKivDomNode::NodeType() const
{
    if (!m_node)
        return KivDomNodeType::Other;
    switch (m_node->type) {
    case XML_ELEMENT_NODE: return KivDomNodeType::Element;
    case XML_ATTRIBUTE_NODE: return KivDomNodeType::Attribute;
    case XML_TEXT_NODE: return KivDomNodeType::Text;
    case XML_CDATA_SECTION_NODE: return KivDomNodeType::CDataSection;
    case XML_ENTITY_REF_NODE: return KivDomNodeType::EntityReference;
    case XML_ENTITY_NODE: return KivDomNodeType::Entity;
    case XML_PI_NODE: return KivDomNodeType::ProcessingInstruction;
    case XML_COMMENT_NODE: return KivDomNodeType::Comment;
    case XML_DOCUMENT_NODE: return KivDomNodeType::Document;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE: return KivDomNodeType::DocumentType;
    case XML_DOCUMENT_FRAG_NODE: return KivDomNodeType::DocumentFragment;
    case XML_NOTATION_NODE: return KivDomNodeType::Notation;
    default: return KivDomNodeType::Other;
    }
}

QString CKivDomNode::NodeName() const
{
    if (!m_node)
        return {};
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return QualifiedName(m_node->name, m_node->ns);
    case XML_TEXT_NODE: return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE: return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE: return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE: return QStringLiteral("#document");
    case XML_DOCUMENT_FRAG_NODE: return QStringLiteral("#document-fragment");
    default: return FromXml(m_node->name);
    }
}

QString CKivDomNode::NodeValue() const
{
    if (!m_node)
        return {};
    switch (m_node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return FromXml(m_node->content);
    default: return {};
    }
}

QString CKivDomNode::Text() const
{
    if (!m_node)
        return {};
    if (!HoldsChildren(m_node))
        return NodeValue();
    QString out;
    AppendText(m_node, out);
    return out;
}

std::vector<std::pair<QString, QString>> CKivDomNode::Attributes() const
{
    std::vector<std::pair<QString, QString>> out;
    if (!m_node || m_node->type != XML_ELEMENT_NODE)
        return out;
    for (const xmlNs* ns = m_node->nsDef; ns; ns = ns->next) {
        const QString name = ns->prefix ? QStringLiteral("xmlns:") + FromXml(ns->prefix) : QStringLiteral("xmlns");
        out.emplace_back(name, FromXml(ns->href));
    }
    for (const xmlAttr* attr = m_node->properties; attr; attr = attr->next) {
        // Entity references in a value are not expanded: only its text is kept.
        QString value;
        for (const xmlNode* part = attr->children; part; part = part->next)
            if (part->type == XML_TEXT_NODE)
                value += FromXml(part->content);
        out.emplace_back(QualifiedName(attr->name, attr->ns), value);
    }
    return out;
}

std::vector<CKivDomNode> CKivDomNode::ChildNodes() const
{
    std::vector<CKivDomNode> out;
    // Entity references and document types show no content: nothing is expanded.
    if (!m_node || !HoldsChildren(m_node))
        return out;
    for (xmlNode* child = m_node->children; child; child = child->next)
        out.emplace_back(child);
    return out;
}

// ---- CKivDomDocument ----

void CKivDomDocument::DocFree::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

CKivDomDocument::CKivDomDocument()
{
    InitLibxml();
    m_doc.reset(xmlNewDoc(BAD_CAST "1.0"));
}

CKivDomDocument::~CKivDomDocument() = default;

bool CKivDomDocument::Load(const QString& path, bool preserveWhiteSpace)
{
    QByteArray text;
    if (!ReadWholeFile(path, text)) {
        m_doc.reset();
        m_parseError = ParseFailure(XML_IO_LOAD_ERROR);
        return false;
    }
    return Parse(text, QFile::encodeName(path), preserveWhiteSpace);
}

bool CKivDomDocument::LoadXml(const QByteArray& text, bool preserveWhiteSpace)
{
    return Parse(text, QByteArray(), preserveWhiteSpace);
}

bool CKivDomDocument::Parse(const QByteArray& text, const QByteArray& url, bool preserveWhiteSpace)
{
    InitLibxml();
    m_doc.reset();
    if (text.size() > INT_MAX) {
        m_parseError = ParseFailure(XML_ERR_INTERNAL_ERROR);
        return false;
    }
    const std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt = NewOwnContext();
    if (!ctxt) {
        m_parseError = E_OUTOFMEMORY;
        return false;
    }
    const int options = preserveWhiteSpace ? kParseOptions : kParseOptions | XML_PARSE_NOBLANKS;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), text.constData(), static_cast<int>(text.size()),
                                      url.isEmpty() ? nullptr : url.constData(), nullptr, options);
    if (!doc) {
        m_parseError = FailureOf(*ctxt);
        return false;
    }
    m_doc.reset(doc);

    const QByteArray declaration = DeclarationData(text);
    if (!declaration.isEmpty()) {
        xmlNodePtr pi = xmlNewDocPI(doc, BAD_CAST "xml", XmlChars(declaration));
        if (pi && !(doc->children ? xmlAddPrevSibling(doc->children, pi) : xmlAddChild(reinterpret_cast<xmlNodePtr>(doc), pi)))
            xmlFreeNode(pi);
    }
    m_parseError = E_FAIL;
    return true;
}

CKivDomNode CKivDomDocument::DocumentNode() const
{
    return CKivDomNode(reinterpret_cast<xmlNodePtr>(m_doc.get()));
}

std::vector<CKivDomNode> CKivDomDocument::GetElementsByTagName(const QString& name) const
{
    std::vector<CKivDomNode> out;
    if (m_doc)
        CollectElements(reinterpret_cast<xmlNodePtr>(m_doc.get()), name, out);
    return out;
}

CKivDomNode CKivDomDocument::AppendElement(const CKivDomNode& parent, const QString& name)
{
    if (!m_doc || parent.IsNull() || name.isEmpty())
        return {};
    return Link(parent.Handle(), xmlNewDocNode(m_doc.get(), nullptr, XmlChars(ToXml(name)), nullptr));
}

CKivDomNode CKivDomDocument::AppendTextNode(const CKivDomNode& parent, const QString& text)
{
    if (!m_doc || parent.IsNull())
        return {};
    return Link(parent.Handle(), xmlNewDocText(m_doc.get(), XmlChars(ToXml(KivXmlCleanText(text)))));
}

CKivDomNode CKivDomDocument::AppendCDataSection(const CKivDomNode& parent, const QString& text)
{
    if (!m_doc || parent.IsNull())
        return {};
    // The writer splits a "]]>" in the text over two sections.
    const QByteArray bytes = ToXml(KivXmlCleanText(text));
    return Link(parent.Handle(), xmlNewCDataBlock(m_doc.get(), XmlChars(bytes), static_cast<int>(bytes.size())));
}

CKivDomNode CKivDomDocument::AppendProcessingInstruction(const CKivDomNode& parent, const QString& target,
                                                         const QString& data)
{
    if (!m_doc || parent.IsNull() || target.isEmpty())
        return {};
    return Link(parent.Handle(), xmlNewDocPI(m_doc.get(), XmlChars(ToXml(target)), XmlChars(ToXml(KivXmlCleanText(data)))));
}

HRESULT CKivDomDocument::SetAttribute(const CKivDomNode& element, const QString& name, const QString& value)
{
    if (element.NodeType() != KivDomNodeType::Element || name.isEmpty())
        return E_INVALIDARG;
    // The value is stored as plain text; the writer escapes it.
    return xmlSetProp(element.Handle(), XmlChars(ToXml(name)), XmlChars(ToXml(KivXmlCleanText(value)))) ? S_OK
                                                                                                       : E_OUTOFMEMORY;
}

bool CKivDomDocument::HasDocumentElement() const
{
    return m_doc && xmlDocGetRootElement(m_doc.get());
}

namespace {

int WriteToDevice(void* context, const char* bytes, int length)
{
    return static_cast<QIODevice*>(context)->write(bytes, length) == length ? length : -1;
}

} // namespace

qint64 CKivDomDocument::WriteTo(QIODevice& device) const
{
    if (!m_doc)
        return -1;
    InitLibxml();
    // The writer streams through a small buffer of its own, so a large
    // document is never held twice in memory.
    xmlSaveCtxtPtr save = xmlSaveToIO(&WriteToDevice, nullptr, &device, "UTF-8", XML_SAVE_NO_DECL);
    if (!save)
        return -1;
    const long written = xmlSaveDoc(save, m_doc.get());
    const int closed = xmlSaveClose(save);
    return written < 0 || closed < 0 ? -1 : closed;
}

HRESULT CKivDomDocument::Save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.error() == QFileDevice::PermissionsError ? E_ACCESSDENIED : E_FAIL;
    if (WriteTo(file) <= 0) {
        file.cancelWriting();
        return E_FAIL;
    }
    if (!file.commit())
        return file.error() == QFileDevice::PermissionsError ? E_ACCESSDENIED : E_FAIL;
    return S_OK;
}

// ---- Streaming parse ----

namespace {

struct EventParse {
    xmlParserCtxtPtr ctxt = nullptr;
    CKivXmlEvents* events = nullptr;
    std::vector<KivXmlAttribute> attributes;
    std::vector<std::string> scratch; // the names and values attributes refer to
    std::string name;
};

EventParse* EventParseOf(void* ctx)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    auto* parse = ctxt ? static_cast<EventParse*>(ctxt->_private) : nullptr;
    // An entity's text is checked in a context of its own: nothing of it is reported.
    return parse && parse->ctxt == ctxt ? parse : nullptr;
}

std::string_view View(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string_view View(const xmlChar* text, std::ptrdiff_t length)
{
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)};
}

std::string_view QualifiedBytes(const xmlChar* prefix, const xmlChar* local, std::string& out)
{
    if (!prefix)
        return View(local);
    out.assign(View(prefix));
    out += ':';
    out.append(View(local));
    return out;
}

// The text of an attribute value. A value the parser copied ends with a
// NUL and keeps "&#38;" for "&" and "&name;" for other entities, which give
// no text.
std::string_view AttributeText(const xmlChar* value, const xmlChar* end, std::string& out)
{
    if (*end != 0)
        return View(value, end - value);
    out.clear();
    for (const xmlChar* p = value; p < end;) {
        if (*p != '&') {
            out += static_cast<char>(*p++);
            continue;
        }
        const xmlChar* semicolon = p;
        while (semicolon < end && *semicolon != ';')
            ++semicolon;
        if (semicolon == end)
            break;
        if (p[1] == '#') {
            const bool hex = p[2] == 'x';
            const long code = std::strtol(reinterpret_cast<const char*>(p + (hex ? 3 : 2)), nullptr, hex ? 16 : 10);
            xmlChar bytes[8];
            if (code > 0 && code <= 0x10FFFF)
                out.append(reinterpret_cast<const char*>(bytes),
                           static_cast<std::size_t>(xmlCopyCharMultiByte(bytes, static_cast<int>(code))));
        }
        p = semicolon + 1;
    }
    return out;
}

void OnStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*, int namespaceCount,
                    const xmlChar** namespaces, int attributeCount, int defaultedCount, const xmlChar** attributes)
{
    EventParse* parse = EventParseOf(ctx);
    if (!parse)
        return;
    // Defaults from the document type are no attributes of the element.
    if ((parse->ctxt->loadsubset & XML_COMPLETE_ATTRS) == 0)
        attributeCount -= defaultedCount;
    const std::size_t needed = static_cast<std::size_t>(namespaceCount + 2 * attributeCount);
    if (parse->scratch.size() < needed)
        parse->scratch.resize(needed);
    parse->attributes.clear();
    std::size_t used = 0;
    for (int i = 0; i < namespaceCount; ++i) {
        std::string& name = parse->scratch[used++];
        name.assign("xmlns");
        if (namespaces[2 * i]) {
            name += ':';
            name.append(View(namespaces[2 * i]));
        }
        parse->attributes.push_back({name, View(namespaces[2 * i + 1])});
    }
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar** attribute = attributes + 5 * i;
        const std::string_view name = QualifiedBytes(attribute[1], attribute[0], parse->scratch[used++]);
        parse->attributes.push_back({name, AttributeText(attribute[3], attribute[4], parse->scratch[used++])});
    }
    parse->events->StartElement(QualifiedBytes(prefix, localname, parse->name), {localname, prefix}, parse->attributes);
}

void OnEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    if (EventParse* parse = EventParseOf(ctx))
        parse->events->EndElement();
}

void OnCharacters(void* ctx, const xmlChar* text, int length)
{
    if (EventParse* parse = EventParseOf(ctx))
        parse->events->Text(View(text, length));
}

void OnCData(void* ctx, const xmlChar* text, int length)
{
    if (EventParse* parse = EventParseOf(ctx))
        parse->events->CData(View(text, length));
}

// Comments and processing instructions inside the document type belong to it.
void OnComment(void* ctx, const xmlChar* text)
{
    EventParse* parse = EventParseOf(ctx);
    if (parse && parse->ctxt->inSubset == 0)
        parse->events->Leaf(KivDomNodeType::Comment, "#comment", View(text));
}

void OnProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data)
{
    EventParse* parse = EventParseOf(ctx);
    if (parse && parse->ctxt->inSubset == 0)
        parse->events->Leaf(KivDomNodeType::ProcessingInstruction, View(target), View(data));
}

void OnReference(void* ctx, const xmlChar* name)
{
    if (EventParse* parse = EventParseOf(ctx))
        parse->events->Leaf(KivDomNodeType::EntityReference, View(name), {});
}

void OnInternalSubset(void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId)
{
    // The parser's own document keeps the declared entities.
    xmlSAX2InternalSubset(ctx, name, externalId, systemId);
    if (EventParse* parse = EventParseOf(ctx))
        parse->events->Leaf(KivDomNodeType::DocumentType, View(name), {});
}

// Runs a parse that reports events: read starts it on the prepared context.
// start holds the first bytes of the text, with its XML declaration if any.
template <typename Read>
bool ParseEvents(const QByteArray& start, CKivXmlEvents& events, HRESULT& error, Read read)
{
    InitLibxml();
    const std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt = NewOwnContext();
    if (!ctxt) {
        error = E_OUTOFMEMORY;
        return false;
    }
    xmlSAXHandler& sax = *ctxt->sax;
    sax.startElementNs = &OnStartElement;
    sax.endElementNs = &OnEndElement;
    sax.characters = &OnCharacters;
    sax.ignorableWhitespace = &OnCharacters;
    sax.cdataBlock = &OnCData;
    sax.comment = &OnComment;
    sax.processingInstruction = &OnProcessingInstruction;
    sax.reference = &OnReference;
    sax.internalSubset = &OnInternalSubset;
    EventParse parse;
    parse.ctxt = ctxt.get();
    parse.events = &events;
    ctxt->_private = &parse;

    const QByteArray declaration = DeclarationData(start);
    if (!declaration.isEmpty())
        events.Leaf(KivDomNodeType::ProcessingInstruction, "xml",
                    std::string_view(declaration.constData(), static_cast<std::size_t>(declaration.size())));
    // The parser's document holds only the document type: the content went to events.
    xmlDocPtr doc = read(ctxt.get());
    if (!doc) {
        error = FailureOf(*ctxt);
        return false;
    }
    xmlFreeDoc(doc);
    error = S_OK;
    return true;
}

// A file given to the parser in pieces, its first bytes read ahead.
struct FileInput {
    CKivReadFile file;
    QByteArray head;
    qsizetype headGiven = 0;
    std::int64_t left = 0; // what the file held when opened, not read yet
    bool failed = false;
};

int ReadFileInput(void* context, char* buffer, int length)
{
    auto& input = *static_cast<FileInput*>(context);
    if (input.headGiven < input.head.size()) {
        const qsizetype count = std::min<qsizetype>(length, input.head.size() - input.headGiven);
        std::memcpy(buffer, input.head.constData() + input.headGiven, static_cast<std::size_t>(count));
        input.headGiven += count;
        return static_cast<int>(count);
    }
    const std::int64_t count = input.left > 0 ? input.file.Read(buffer, std::min<std::int64_t>(length, input.left)) : 0;
    if (count < 0) {
        input.failed = true;
        return -1;
    }
    input.left = count == 0 ? 0 : input.left - count;
    return static_cast<int>(count);
}

// True while the first bytes may still turn out to start an XML declaration.
bool DeclarationMayFollow(const QByteArray& head)
{
    const qsizetype start = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (head.size() <= start + 5)
        return true;
    return DeclarationData(head).isEmpty() && head.mid(start, 5) == "<?xml" && head.indexOf("?>", start + 5) < 0;
}

// Opens a regular file no longer than the parser takes and reads its head.
bool OpenFileInput(const QString& path, FileInput& input)
{
    if (input.file.Open(path) != CKivReadFile::OpenResult::Opened)
        return false;
    input.left = input.file.Size();
    if (input.left < 0 || input.left > INT_MAX)
        return false;
    constexpr std::int64_t kHead = 4096;
    while (input.left > 0 && DeclarationMayFollow(input.head)) {
        const qsizetype done = input.head.size();
        input.head.resize(done + static_cast<qsizetype>(std::min(kHead, input.left)));
        const std::int64_t count = input.file.Read(input.head.data() + done, input.head.size() - done);
        if (count < 0)
            return false;
        input.head.truncate(done + static_cast<qsizetype>(count));
        input.left = count == 0 ? 0 : input.left - count;
    }
    return true;
}

} // namespace

bool KivParseXmlFile(const QString& path, CKivXmlEvents& events, HRESULT& error)
{
    // Read as the parser goes, so the file is never held whole in memory.
    FileInput input;
    if (!OpenFileInput(path, input)) {
        error = ParseFailure(XML_IO_LOAD_ERROR);
        return false;
    }
    const QByteArray url = QFile::encodeName(path);
    const bool parsed = ParseEvents(input.head, events, error, [&](xmlParserCtxtPtr ctxt) {
        return xmlCtxtReadIO(ctxt, &ReadFileInput, nullptr, &input, url.constData(), nullptr, kParseOptions);
    });
    if (input.failed)
        error = ParseFailure(XML_IO_LOAD_ERROR);
    return parsed && !input.failed;
}

bool KivParseXmlText(const QByteArray& text, CKivXmlEvents& events, HRESULT& error)
{
    if (text.size() > INT_MAX) {
        error = ParseFailure(XML_ERR_INTERNAL_ERROR);
        return false;
    }
    return ParseEvents(text, events, error, [&](xmlParserCtxtPtr ctxt) {
        return xmlCtxtReadMemory(ctxt, text.constData(), static_cast<int>(text.size()), nullptr, nullptr,
                                 kParseOptions);
    });
}

void KivXmlInit()
{
    InitLibxml();
}
