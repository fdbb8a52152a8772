// Reading, checking and writing files for CKivXmlDoc.
#include "KivXmlDoc.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "KivValueText.h"
#include "KivXmlTemplates.h"
#include "KivXmlWriter.h"
#include "platform/KivXmlDom.h"

namespace {

// The value-child rule: a CDATA section, or a text that keeps a character
// once spaces and tabs are trimmed from its ends.
bool CarriesValue(const CKivXmlNode& child)
{
    if (child.m_nKind == CKivXmlNode::KindCData)
        return true;
    // Line breaks are not skipped: a text of one line break and two spaces carries a value, while
    // two spaces or an empty text do not.
    return child.m_nKind == CKivXmlNode::KindText
           && std::any_of(child.m_strText.cbegin(), child.m_strText.cend(),
                          [](QChar c) { return c != QLatin1Char(' ') && c != QLatin1Char('\t'); });
}

// The name must match exactly, case included. An absent attribute and an empty one both give an
// empty string, so a caller that must tell them apart passes found.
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
    // A failed load whose stored code is no failure still gives an error, so the caller cannot
    // take it for success.
    return FAILED(code) ? code : E_FAIL;
}

namespace {

// With is_transparent and std::equal_to<>, a lookup takes the parser's bytes as they are; a
// std::string is built only for a new key.
struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
};

struct NameKeyHash {
    std::size_t operator()(const std::pair<const void*, const void*>& key) const
    {
        // The factor makes the order of the two pointers count, so a swapped pair normally gets
        // another hash.
        return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
    }
};

QString FromUtf8(std::string_view bytes)
{
    return bytes.empty() ? QString() : QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

// Builds the nodes of one parse: the document node, then every node in
// document order. An element's children are gathered as they start and
// given to it at its end in one list. Names, and short white-space texts,
// are converted once and shared. A file's elements also go into the
// document's take lists as they start.
class CKivXmlDoc::TreeBuilder final : public CKivXmlEvents {
public:
    TreeBuilder(CKivXmlDoc& doc, bool isTemplate)
        : m_doc(doc)
        , m_bTemplate(isTemplate)
    {
        // The lists of the previous file go before the parse starts, so a load that fails leaves
        // nothing to take. Loading a template leaves them alone.
        if (!m_bTemplate) {
            m_doc.m_takeLists.clear();
            m_doc.m_nTakeRootId = -1;
        }
        // Nothing is open yet, so the document node gets no parent and DeleteNode can later accept
        // it as a root.
        m_pRoot = Make(QStringLiteral("#document"), CKivXmlNode::KindElement);
        if (m_pRoot)
            Open(m_pRoot);
    }

    // The document node; null when a node could not be made.
    CKivXmlNode* Finish()
    {
        if (!Active())
            return nullptr;
        EndText();
        return CloseAll();
    }
    // Closes every open element with the children gathered so far; the
    // document node, also what was made, to delete after a failure.
    CKivXmlNode* CloseAll()
    {
        // After a failure the gathered nodes are not yet in their parents' lists. Closing puts
        // them there, so that deleting the document node reaches every node made.
        while (!m_open.empty())
            Close();
        return m_pRoot;
    }

    void StartElement(std::string_view name, std::pair<const void*, const void*> nameKey,
                      const std::vector<KivXmlAttribute>& attributes) override
    {
        if (!Active())
            return;
        EndText();
        // The key is a pair of addresses, so a known name is found without converting or comparing
        // its text.
        auto [it, added] = m_elementNames.try_emplace(nameKey);
        ElementName& known = it->second;
        if (added) {
            known.name = FromUtf8(name);
            // An unordered_map keeps its values in place when it grows, so this pointer stays good
            // while other names are added. Two keys with the same name reach the same list.
            known.takes = m_bTemplate ? nullptr : &m_doc.m_takeLists[known.name].ids;
        }
        CKivXmlNode* element = Make(known.name, CKivXmlNode::KindElement);
        if (!element)
            return;
        // Recording the id at the start tag puts a parent ahead of its descendants, which is the
        // document order that TakeElement relies on.
        if (known.takes)
            known.takes->push_back(element->m_nId);
        for (const KivXmlAttribute& attribute : attributes)
            element->InsertAttribute(Shared(m_attributeNames, attribute.name), FromUtf8(attribute.value));
        // Opened last: Make has already entered the element among its parent's children, and from
        // here on new nodes become children of the element itself.
        Open(element);
    }

    void EndElement() override
    {
        // The document node is the first entry of m_open. Below two entries no element is open, so
        // an end event cannot close the document node.
        if (!Active() || m_open.size() < 2)
            return;
        EndText();
        Close();
    }

    // Texts outside the elements are not kept.
    void Text(std::string_view text) override
    {
        if (!Active() || m_open.size() < 2)
            return;
        // A text may arrive in several pieces. The node is made at the first, which fixes its
        // place among its siblings, and gets its characters in EndText.
        if (!m_pText) {
            m_pText = Make(QStringLiteral("#text"), CKivXmlNode::KindText);
            m_text.clear();
        }
        m_text.append(text);
    }

    // Adjacent CDATA sections are one text that held "]]>" when written.
    void CData(std::string_view text) override
    {
        if (!Active() || m_open.size() < 2)
            return;
        // A pending text must end first, or its node would lack its characters. It also stands
        // between two sections, which then stay separate.
        EndText();
        const std::vector<CKivXmlNode*>& siblings = m_children[m_open.size() - 1];
        // Sections holding "x]]" and ">y" thus become one node with the text "x]]>y".
        if (!siblings.empty() && siblings.back()->m_nKind == CKivXmlNode::KindCData) {
            siblings.back()->m_strText += FromUtf8(text);
            return;
        }
        if (CKivXmlNode* node = Make(QStringLiteral("#cdata-section"), CKivXmlNode::KindCData))
            node->m_strText = FromUtf8(text);
    }

    void Leaf(KivDomNodeType type, std::string_view name, std::string_view value) override
    {
        // An entity reference outside the elements is not kept.
        if (!Active() || (type == KivDomNodeType::EntityReference && m_open.size() < 2))
            return;
        EndText();
        const bool comment = type == KivDomNodeType::Comment;
        // These nodes keep their place among the siblings but are marked as not written. A comment
        // or processing instruction keeps its text; other kinds keep just the name.
        CKivXmlNode* node = Make(comment ? QStringLiteral("#comment") : FromUtf8(name), CKivXmlNode::KindNotWritten);
        if (node && (comment || type == KivDomNodeType::ProcessingInstruction))
            node->m_strText = FromUtf8(value);
    }

private:
    using SharedTexts = std::unordered_map<std::string, QString, BytesHash, std::equal_to<>>;

    bool Active() const { return !m_bFailed && !m_open.empty(); }

    CKivXmlNode* Make(const QString& name, int kind)
    {
        CKivXmlNode* node = m_doc.MakeNode(name, m_bTemplate);
        if (!node) {
            m_bFailed = true;
            return nullptr;
        }
        node->m_nKind = kind;
        if (!m_open.empty()) {
            // The count rises here, although the parent gets its list only in Close. DeleteSubtree
            // lowers it once per listed child, so both must happen for each child.
            ++node->m_nParents;
            m_children[m_open.size() - 1].push_back(node);
        }
        return node;
    }

    void Open(CKivXmlNode* element)
    {
        m_open.push_back(element);
        // The list at index n belongs to the open element at depth n. A second element at the same
        // depth reuses the list that Close emptied, so the vector grows only with a new greatest
        // depth.
        if (m_children.size() < m_open.size())
            m_children.emplace_back();
    }

    // The innermost open element takes its children and is closed.
    void Close()
    {
        std::vector<CKivXmlNode*>& children = m_children[m_open.size() - 1];
        CKivXmlNode& element = *m_open.back();
        // The whole list is assigned at once and the gathering list keeps its memory for the next
        // element.
        element.m_children.assign(children.begin(), children.end());
        children.clear();
        SetValueChild(element);
        m_open.pop_back();
    }

    // The reference stays valid as more texts are added, since the map does not move its values.
    static const QString& Shared(SharedTexts& texts, std::string_view bytes)
    {
        auto it = texts.find(bytes);
        if (it == texts.end())
            it = texts.emplace(std::string(bytes), FromUtf8(bytes)).first;
        return it->second;
    }

    void EndText()
    {
        if (!m_pText)
            return;
        constexpr std::size_t kShort = 32;
        // Indentation repeats throughout a file: a line break and four spaces are 5 bytes and
        // share one string. Forty spaces exceed kShort and are converted separately.
        const bool space = m_text.size() <= kShort && m_text.find_first_not_of(" \t\r\n") == std::string::npos;
        m_pText->m_strText = space ? Shared(m_spaces, m_text) : FromUtf8(m_text);
        // Without this reset, the next text would be added to a node that is already finished.
        m_pText = nullptr;
    }

    static void SetValueChild(CKivXmlNode& node)
    {
        // The first match wins: for a text of spaces followed by a CDATA section the index is 1.
        // When no child carries a value, the node keeps the index it was made with.
        for (std::size_t i = 0; i < node.m_children.size(); ++i) {
            if (CarriesValue(*node.m_children[i])) {
                node.m_nValueChild = static_cast<int>(i);
                return;
            }
        }
    }

    CKivXmlDoc& m_doc;
    const bool m_bTemplate;
    // Once set it stays set, so the remaining events of the parse are ignored and Finish gives
    // null.
    bool m_bFailed = false;
    CKivXmlNode* m_pRoot = nullptr;
    std::vector<CKivXmlNode*> m_open; // the document node and the open elements
    // The children gathered for each open element (lists kept for reuse).
    std::vector<std::vector<CKivXmlNode*>> m_children;
    CKivXmlNode* m_pText = nullptr;   // the text being read, its bytes in m_text
    std::string m_text;
    struct ElementName {
        QString name;
        std::vector<int>* takes = nullptr; // the take list of the name
    };
    std::unordered_map<std::pair<const void*, const void*>, ElementName, NameKeyHash> m_elementNames;
    SharedTexts m_attributeNames;
    SharedTexts m_spaces;
};

CKivXmlNode* CKivXmlDoc::MakeNode(const QString& name, bool isTemplate)
{
    return isTemplate ? KivXmlTemplates().Register(std::make_unique<CKivXmlNode>(name, true)) : m_nodes.Make(name);
}

// Turns the end of a parse into a root id or a clean-up. A parser error is passed on as it is; a
// parse that succeeded but could not make all its nodes gives E_OUTOFMEMORY. Either way the
// partial tree is deleted and rootId becomes -1.
HRESULT CKivXmlDoc::FinishTree(TreeBuilder& builder, bool parsed, HRESULT error, bool isTemplate, int& rootId)
{
    const CKivXmlNode* root = builder.Finish();
    if (parsed && root) {
        rootId = root->m_nId;
        // TakeElement works only while this equals m_nFileRootId, which ties the lists to the tree
        // just loaded. A tree loaded earlier stays in the document until it is deleted by its id.
        if (!isTemplate)
            m_nTakeRootId = rootId;
        return S_OK;
    }
    if (!isTemplate)
        m_takeLists.clear();
    if (const CKivXmlNode* made = builder.CloseAll())
        DeleteNode(made->m_nId, isTemplate);
    rootId = -1;
    return parsed ? E_OUTOFMEMORY : error;
}

HRESULT CKivXmlDoc::LoadTemplate(const QByteArray& text)
{
    TreeBuilder builder(*this, true);
    HRESULT error = E_FAIL;
    const bool parsed = KivParseXmlText(text, builder, error);
    return FinishTree(builder, parsed, error, true, m_nTemplateRootId);
}

HRESULT CKivXmlDoc::Load(int* code, const QString& path, bool isContent, bool validate)
{
    // Importing feeds parser events straight into the builder, and isContent plays no part in it.
    // Checking uses a separate DOM that is dropped at the end, so no nodes enter the document.
    if (!validate) {
        TreeBuilder builder(*this, false);
        HRESULT error = E_FAIL;
        const bool parsed = KivParseXmlFile(path, builder, error);
        return FinishTree(builder, parsed, error, false, m_nFileRootId);
    }
    CKivDomDocument dom;
    if (!dom.Load(path))
        return GetXmlParseError(dom);
    int localCode = 0;
    // A caller may pass no code; the checks then write into the local one.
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

HRESULT CKivXmlDoc::WriteXML(const QString& path, int rootId, bool omitPath)
{
    // A missing template part rules out both ways of writing, so the target file is not touched.
    HRESULT hr = m_bPrototypeMissing ? E_FAIL : S_OK;
    if (SUCCEEDED(hr) && rootId > 0 && rootId == m_writtenTree.RootId()) {
        hr = m_writtenTree.WriteFile(path, omitPath);
    } else if (SUCCEEDED(hr)) {
        const CKivXmlNode* root = GetNode(rootId);
        hr = root ? KivWriteXmlFile(path, *root, omitPath) : E_INVALIDARG;
    }
    // The flag and the tree are cleared whether or not the write succeeded: the next writer starts
    // afresh, and rootId must not be used again.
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
    // Only the first PlayerType of the file is checked, and one without children passes.
    const std::vector<CKivDomNode> children = playerTypes.front().ChildNodes();
    if (children.empty())
        return 0;
    for (const CKivDomNode& child : children) {
        // One matching child is enough. The whole value is compared: "vestran" passes, while the
        // word with anything before or after it does not.
        if (EqualsIgnoringAsciiCase(child.NodeValue(), KIV_PLAYER_TYPE_WORD)) {
            code = 0;
            return 0;
        }
        code = 1;
    }
    return 1;
}

// Fills m_weekdaysByTab by plain assignment, so among several weekday elements with one tab the
// last one read counts. A missing tab, or one such as "9", falls under key 0 through TabOf.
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

// The first failed check sets the code, in the order 4, 2, 3. The weekdays are collected before
// the checks, so they are there even for a file that fails.
HRESULT CKivXmlDoc::ValidateSchedule(const CKivDomDocument& dom, int& code)
{
    CollectWeekdays(dom);

    const std::vector<CKivDomNode> repeats = dom.GetElementsByTagName(QStringLiteral("repeat"));
    const std::size_t frameSchedules = dom.GetElementsByTagName(QStringLiteral("frame_schedule")).size();
    // Totals over the whole file are compared: three frame_schedule and two repeat elements give
    // code 4. When either kind is absent, this check is skipped.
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
        // Every repeat in the file needs a type of "daily" or "day_of_week" in any letter case;
        // the first one without it ends the check.
        if (!found || (!EqualsIgnoringAsciiCase(type, u"daily") && !EqualsIgnoringAsciiCase(type, u"day_of_week"))) {
            code = 2;
            return 1;
        }
        code = 0;
    }

    // Counts the content elements of the whole file: 200 pass, 201 give code 3.
    if (dom.GetElementsByTagName(QStringLiteral("content")).size() > 200) {
        code = 3;
        return 1;
    }
    code = 0;
    return 0;
}
