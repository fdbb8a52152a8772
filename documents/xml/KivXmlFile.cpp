// Reading, checking and writing files for CKivXmlDoc.
#include "KivXmlDoc.h"

#include <string_view>
#include <unordered_map>

#include "KivValueText.h"
#include "KivXmlTemplates.h"
#include "KivXmlWriter.h"
#include "platform/KivXmlDom.h"

namespace {

int KindOf(KivDomNodeType type)
{
    switch (type) {
    case KivDomNodeType::Element:
    case KivDomNodeType::Document: return CKivXmlNode::KindElement;
    case KivDomNodeType::Text: return CKivXmlNode::KindText;
    case KivDomNodeType::CDataSection: return CKivXmlNode::KindCData;
    default: return CKivXmlNode::KindNotWritten;
    }
}

// The value-child rule: a CDATA section, or a text that keeps a character
// once spaces and tabs are trimmed from its ends.
bool CarriesValue(const CKivXmlNode& child)
{
    if (child.m_nKind == CKivXmlNode::KindCData)
        return true;
    return child.m_nKind == CKivXmlNode::KindText && !TrimXmlText(child.m_strText, QStringLiteral(" \t")).isEmpty();
}

QString AttributeValue(const CKivDomNode& element, const QString& name, bool* found = nullptr)
{
    for (const auto& [attrName, value] : element.Attributes()) {
        if (attrName == name) {
            if (found)
                *found = true;
            return value;
        }
    }
    if (found)
        *found = false;
    return {};
}

bool NameIs(const CKivDomNode& node, QStringView name)
{
    return node.NodeType() == KivDomNodeType::Element && EqualsIgnoringAsciiCase(node.NodeName(), name);
}

} // namespace

HRESULT GetXmlParseError(const CKivDomDocument& dom)
{
    const HRESULT code = dom.ParseErrorCode();
    return FAILED(code) ? code : E_FAIL;
}

// The names and short white-space texts of one parsed document, converted
// once and shared by the nodes that carry them.
struct CKivXmlDoc::ImportCache {
    struct KeyHash {
        std::size_t operator()(const std::pair<const void*, const void*>& key) const
        {
            return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
        }
    };
    std::unordered_map<std::pair<const void*, const void*>, QString, KeyHash> names;
    std::unordered_map<std::string_view, QString> spaces;

    const QString& Name(const CKivDomNode& node)
    {
        const auto [it, added] = names.try_emplace(node.NameKey());
        if (added)
            it->second = node.NodeName();
        return it->second;
    }

    QString Value(const CKivDomNode& node)
    {
        const std::string_view bytes = node.ValueBytes();
        constexpr std::size_t kShort = 32;
        if (bytes.size() > kShort || bytes.find_first_not_of(" \t\r\n") != std::string_view::npos)
            return node.NodeValue();
        const auto [it, added] = spaces.try_emplace(bytes);
        if (added)
            it->second = node.NodeValue();
        return it->second;
    }
};

HRESULT CKivXmlDoc::Import(const CKivDomDocument& dom, bool isTemplate, int& rootId)
{
    ImportCache cache;
    const CKivXmlNode* root = ImportDomNode(dom.DocumentNode(), isTemplate, cache);
    rootId = root ? root->m_nId : -1;
    return root ? S_OK : E_OUTOFMEMORY;
}

HRESULT CKivXmlDoc::LoadTemplate(const QByteArray& text)
{
    CKivDomDocument dom;
    if (!dom.LoadXml(text)) {
        m_nTemplateRootId = -1;
        return GetXmlParseError(dom);
    }
    return Import(dom, true, m_nTemplateRootId);
}

HRESULT CKivXmlDoc::Load(int* code, const QString& path, bool isContent, bool validate)
{
    CKivDomDocument dom;
    if (!dom.Load(path)) {
        if (!validate)
            m_nFileRootId = -1;
        return GetXmlParseError(dom);
    }
    if (!validate)
        return Import(dom, false, m_nFileRootId);
    int localCode = 0;
    int& result = code ? *code : localCode;
    return isContent ? ValidateContent(dom, result) : ValidateSchedule(dom, result);
}

HRESULT CKivXmlDoc::LoadFile(const QString& path)
{
    return Load(nullptr, path, false, false);
}

HRESULT CKivXmlDoc::ValidateFile(int* code, const QString& path, bool isContent)
{
    return Load(code, path, isContent, true);
}

CKivXmlNode* CKivXmlDoc::ImportDomNode(const CKivDomNode& source, bool isTemplate, ImportCache& cache)
{
    CKivXmlNode* node = isTemplate ? KivXmlTemplates().Register(std::make_unique<CKivXmlNode>(cache.Name(source), true))
                                   : m_nodes.Make(cache.Name(source));
    if (!node)
        return nullptr;
    node->m_nKind = KindOf(source.NodeType());
    node->m_strText = cache.Value(source);
    if (source.NodeType() == KivDomNodeType::Element)
        for (const auto& [name, value] : source.Attributes())
            node->InsertAttribute(name, value);

    std::size_t count = 0;
    for (CKivDomNode child = source.FirstChild(); !child.IsNull(); child = child.NextSibling())
        ++count;
    node->m_children.reserve(count);
    bool valueChildFound = false;
    for (CKivDomNode sourceChild = source.FirstChild(); !sourceChild.IsNull(); sourceChild = sourceChild.NextSibling()) {
        // Adjacent CDATA sections are one text that held "]]>" when written.
        if (sourceChild.NodeType() == KivDomNodeType::CDataSection && !node->m_children.empty()
            && node->m_children.back()->m_nKind == CKivXmlNode::KindCData) {
            node->m_children.back()->m_strText += sourceChild.NodeValue();
            continue;
        }
        CKivXmlNode* child = ImportDomNode(sourceChild, isTemplate, cache);
        if (!child) {
            DeleteNode(node->m_nId, isTemplate);
            return nullptr;
        }
        if (!valueChildFound && CarriesValue(*child)) {
            node->m_nValueChild = static_cast<int>(node->m_children.size());
            valueChildFound = true;
        }
        node->AppendChild(child);
    }
    return node;
}

HRESULT CKivXmlDoc::WriteXML(const QString& path, int rootId, bool omitPath)
{
    HRESULT hr = m_bPrototypeMissing ? E_FAIL : S_OK;
    if (SUCCEEDED(hr)) {
        const CKivXmlNode* root = GetNode(rootId);
        hr = root ? KivWriteXmlFile(path, *root, omitPath) : E_INVALIDARG;
    }
    m_bPrototypeMissing = false;
    DeleteNode(rootId, false);
    return hr;
}

HRESULT CKivXmlDoc::ValidateContent(const CKivDomDocument& dom, int& code)
{
    const std::vector<CKivDomNode> playerTypes = dom.GetElementsByTagName(QStringLiteral("PlayerType"));
    if (playerTypes.empty()) {
        code = 1;
        return 1;
    }
    const std::vector<CKivDomNode> children = playerTypes.front().ChildNodes();
    if (children.empty())
        return 0;
    for (const CKivDomNode& child : children) {
        if (EqualsIgnoringAsciiCase(child.NodeValue(), KIV_PLAYER_TYPE_WORD)) {
            code = 0;
            return 0;
        }
        code = 1;
    }
    return 1;
}

void CKivXmlDoc::CollectWeekdays(const CKivDomDocument& dom)
{
    const QStringView repeat = u"repeat";
    const QStringView weekday = u"weekday";
    for (const CKivDomNode& frameSchedule : dom.GetElementsByTagName(QStringLiteral("frame_schedule"))) {
        const int tab = TabOf(AttributeValue(frameSchedule, QStringLiteral("tab")));
        for (const CKivDomNode& child : frameSchedule.ChildNodes()) {
            if (!NameIs(child, repeat))
                continue;
            for (const CKivDomNode& day : child.ChildNodes())
                if (NameIs(day, weekday))
                    m_weekdaysByTab[tab] = day.Text();
        }
    }
    // A hardware control's weekdays replace those of a block with its tab.
    for (const CKivDomNode& control : dom.GetElementsByTagName(QStringLiteral("hardware_control"))) {
        const int tab = TabOf(AttributeValue(control, QStringLiteral("tab")));
        for (const CKivDomNode& day : control.ChildNodes())
            if (NameIs(day, weekday))
                m_weekdaysByTab[tab] = day.Text();
    }
}

HRESULT CKivXmlDoc::ValidateSchedule(const CKivDomDocument& dom, int& code)
{
    CollectWeekdays(dom);

    const std::vector<CKivDomNode> repeats = dom.GetElementsByTagName(QStringLiteral("repeat"));
    const std::size_t frameSchedules = dom.GetElementsByTagName(QStringLiteral("frame_schedule")).size();
    if (frameSchedules > 0 && !repeats.empty()) {
        if (frameSchedules != repeats.size()) {
            code = 4;
            return 1;
        }
        code = 0;
    }

    for (const CKivDomNode& repeat : repeats) {
        bool found = false;
        const QString type = AttributeValue(repeat, QStringLiteral("type"), &found);
        if (!found || (!EqualsIgnoringAsciiCase(type, u"daily") && !EqualsIgnoringAsciiCase(type, u"day_of_week"))) {
            code = 2;
            return 1;
        }
        code = 0;
    }

    if (dom.GetElementsByTagName(QStringLiteral("content")).size() > 200) {
        code = 3;
        return 1;
    }
    code = 0;
    return 0;
}
