#include "KivXmlDom.h"

#include <climits>
#include <mutex>
#include <QFile>
#include <QSaveFile>
#include <libxml/parser.h>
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

CKivDomNode CKivDomNode::FirstChild() const
{
    return CKivDomNode(m_node && HoldsChildren(m_node) ? m_node->children : nullptr);
}

CKivDomNode CKivDomNode::NextSibling() const
{
    return CKivDomNode(m_node && m_node->parent && HoldsChildren(m_node->parent) ? m_node->next : nullptr);
}

std::pair<const void*, const void*> CKivDomNode::NameKey() const
{
    if (!m_node)
        return {nullptr, nullptr};
    switch (m_node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        // One name for the whole type.
        return {nullptr, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(m_node->type))};
    default:
        // Names of a parsed document come from the parser's dictionary.
        return {m_node->name, m_node->type == XML_ELEMENT_NODE && m_node->ns ? m_node->ns->prefix : nullptr};
    }
}

std::string_view CKivDomNode::ValueBytes() const
{
    if (NodeType() == KivDomNodeType::Other || !m_node->content)
        return {};
    switch (m_node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return reinterpret_cast<const char*>(m_node->content);
    default: return {};
    }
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
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt || !ctxt->sax) {
        m_parseError = E_OUTOFMEMORY;
        return false;
    }
    t_firstParseError = 0;
    ctxt->sax->serror = &OnParseError;

    // No NOENT, DTDLOAD, DTDATTR or DTDVALID: entities stay references and
    // nothing outside the text is read.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (!preserveWhiteSpace)
        options |= XML_PARSE_NOBLANKS;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), text.constData(), static_cast<int>(text.size()),
                                      url.isEmpty() ? nullptr : url.constData(), nullptr, options);
    if (!doc) {
        const int code = t_firstParseError ? t_firstParseError : ctxt->errNo;
        m_parseError = ParseFailure(code ? code : XML_ERR_INTERNAL_ERROR);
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
