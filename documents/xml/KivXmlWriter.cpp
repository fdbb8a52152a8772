#include "KivXmlWriter.h"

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
    if (IsOmitted(node, omitPath) || node.m_nKind != CKivXmlNode::KindElement)
        return S_OK;
    if (node.m_strName.isEmpty())
        return E_OUTOFMEMORY;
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
    if (IsOmitted(node, omitPath) || node.m_nKind != CKivXmlNode::KindElement)
        return false;
    if (!IsDocumentNode(node))
        return true;
    for (const CKivXmlNode* child : node.m_children)
        if (HasElement(*child, omitPath))
            return true;
    return false;
}

// None: a CDATA text; Text: < > & CR; Attribute: also " TAB LF.
enum class Escape { None, Text, Attribute };

class Writer {
public:
    Writer(QSaveFile& file, bool omitPath)
        : m_file(file)
        , m_omitPath(omitPath)
    {
        m_out.reserve(kFlushSize + 4096);
    }

    bool Document(const CKivXmlNode& root)
    {
        Raw("<?xml version='1.0' encoding='utf-8'?>\n");
        TopLevel(root);
        EndTopLevelText();
        return Flush();
    }

private:
    static constexpr std::size_t kFlushSize = 1 << 20;

    // Top-level nodes each end with a line feed; adjacent texts are one node.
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
        Node(node);
        if (text)
            m_bTopLevelText = true;
        else
            Raw("\n");
    }

    void EndTopLevelText()
    {
        if (m_bTopLevelText)
            Raw("\n");
        m_bTopLevelText = false;
    }

    void Node(const CKivXmlNode& node)
    {
        if (IsOmitted(node, m_omitPath))
            return;
        switch (node.m_nKind) {
        case CKivXmlNode::KindText: Text(node.m_strText, Escape::Text); break;
        case CKivXmlNode::KindCData: CData(node.m_strText); break;
        default: Element(node); break;
        }
    }

    void Element(const CKivXmlNode& node)
    {
        if (IsDocumentNode(node)) {
            Children(node);
            return;
        }
        Raw("<");
        Name(node.m_strName);
        for (const auto& [name, value] : node.m_attributes) {
            Raw(" ");
            Name(name);
            Raw("=\"");
            Text(value, Escape::Attribute);
            Raw("\"");
        }
        if (!WritesChildren(node, m_omitPath)) {
            Raw("/>");
            return;
        }
        Raw(">");
        Children(node);
        Raw("</");
        Name(node.m_strName);
        Raw(">");
        if (m_out.size() >= kFlushSize)
            Flush();
    }

    void Children(const CKivXmlNode& node)
    {
        for (const CKivXmlNode* child : node.m_children)
            Node(*child);
    }

    void CData(const QString& text)
    {
        Raw("<![CDATA[");
        const std::size_t start = m_out.size();
        Text(text, Escape::None);
        if (m_out.find("]]>", start) == std::string::npos) {
            Raw("]]>");
            return;
        }
        // A "]]>" ends one section after its "]]" and starts the next.
        const std::string bytes = m_out.substr(start);
        m_out.resize(start);
        std::size_t from = 0;
        for (std::size_t end = bytes.find("]]>"); end != std::string::npos; end = bytes.find("]]>", end + 2)) {
            m_out.append(bytes, from, end + 2 - from);
            Raw("]]><![CDATA[");
            from = end + 2;
        }
        m_out.append(bytes, from, std::string::npos);
        Raw("]]>");
    }

    void Raw(std::string_view bytes) { m_out.append(bytes); }

    void Name(const QString& name)
    {
        for (const QChar c : name) {
            if (c.unicode() >= 0x80) {
                const QByteArray bytes = name.toUtf8();
                m_out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
                return;
            }
        }
        for (const QChar c : name)
            m_out.push_back(static_cast<char>(c.unicode()));
    }

    // Appends text as UTF-8 without what XML 1.0 does not allow (control
    // characters other than TAB, LF and CR, U+FFFE, U+FFFF, unpaired
    // surrogates), escaped as asked.
    void Text(const QString& text, Escape escape)
    {
        const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
        const char16_t* const end = p + text.size();
        for (; p < end; ++p) {
            char32_t c = *p;
            if (c < 0x80) {
                AsciiChar(static_cast<char>(c), escape);
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF) {
                if (c > 0xDBFF || p + 1 == end || p[1] < 0xDC00 || p[1] > 0xDFFF)
                    continue;
                c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
                ++p;
            } else if (c == 0xFFFE || c == 0xFFFF) {
                continue;
            }
            Utf8(c);
        }
    }

    void AsciiChar(char c, Escape escape)
    {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return;
        if (escape != Escape::None) {
            switch (c) {
            case '<': m_out.append("&lt;"); return;
            case '>': m_out.append("&gt;"); return;
            case '&': m_out.append("&amp;"); return;
            case '\r': m_out.append("&#13;"); return;
            default: break;
            }
        }
        if (escape == Escape::Attribute) {
            switch (c) {
            case '\t': m_out.append("&#9;"); return;
            case '\n': m_out.append("&#10;"); return;
            case '"': m_out.append("&quot;"); return;
            default: break;
            }
        }
        m_out.push_back(c);
    }

    void Utf8(char32_t c)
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

    bool Flush()
    {
        if (!m_bOk || m_out.empty())
            return m_bOk;
        m_bOk = m_file.write(m_out.data(), static_cast<qint64>(m_out.size())) == static_cast<qint64>(m_out.size());
        m_out.clear();
        return m_bOk;
    }

    QSaveFile& m_file;
    const bool m_omitPath;
    std::string m_out;
    bool m_bTopLevelText = false;
    bool m_bOk = true;
};

HRESULT FileError(const QSaveFile& file)
{
    return file.error() == QFileDevice::PermissionsError ? E_ACCESSDENIED : E_FAIL;
}

} // namespace

HRESULT KivWriteXmlFile(const QString& path, const CKivXmlNode& root, bool omitPath)
{
    HRESULT hr = CheckTree(root, omitPath);
    if (SUCCEEDED(hr) && !HasElement(root, omitPath))
        hr = E_INVALIDARG;
    if (FAILED(hr))
        return hr;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileError(file);
    if (!Writer(file, omitPath).Document(root)) {
        file.cancelWriting();
        return E_FAIL;
    }
    return file.commit() ? S_OK : FileError(file);
}
