/*
 * Owns template nodes by id and lists their ids by name; a search walks one name's list for the
 * first match and remembers the answer. Every change of the node or name maps empties the
 * remembered answers. The mutex guards those answers alone, so the maps must not change while
 * other threads read them. A node leaves in two steps, RemoveName for its list entry and Erase for
 * the node itself.
 */
#include "KivXmlTemplates.h"

#include <algorithm>
#include "KivXmlNode.h"

CKivXmlTemplateRegistry::~CKivXmlTemplateRegistry() = default;

CKivXmlNode* CKivXmlTemplateRegistry::Find(int id) const
{
    const auto it = m_templateNodesById.find(id);
    return it == m_templateNodesById.end() ? nullptr : it->second.get();
}

bool CKivXmlTemplateRegistry::Matches(int id, const QString& value) const
{
    const CKivXmlNode* node = id > 0 ? Find(id) : nullptr;
    if (!node)
        return false;
    // CDATA and not-written nodes never match, nor does an element without the attribute.
    if (node->m_nKind == CKivXmlNode::KindElement) {
        const QString* t = node->FindAttribute(QStringLiteral("T"));
        return t && *t == value;
    }
    return node->m_nKind == CKivXmlNode::KindText && node->m_strText == value;
}

int CKivXmlTemplateRegistry::ScanTemplateNode(const QString& name, const QString& value) const
{
    for (int id : IdsByName(name))
        if (Matches(id, value))
            return id;
    return -1;
}

int CKivXmlTemplateRegistry::FindTemplateNode(const QString& name, const QString& value) const
{
    // Writers ask for the same few prototypes for every node they write.
    // Writers on several threads share the answers.
    const std::pair<QString, QString> key(name, value);
    const std::lock_guard<std::mutex> lock(m_foundMutex);
    const auto it = m_found.constFind(key);
    // The remembered node is compared again, so one whose text or attribute has changed since
    // leads to a new scan.
    if (it != m_found.cend() && Matches(it.value(), value))
        return it.value();
    const int id = ScanTemplateNode(name, value);
    // A miss is not remembered, so asking again scans the list again.
    if (id > 0)
        m_found.insert(key, id);
    return id;
}

void CKivXmlTemplateRegistry::ForgetFound()
{
    const std::lock_guard<std::mutex> lock(m_foundMutex);
    m_found.clear();
}

const std::vector<int>& CKivXmlTemplateRegistry::IdsByName(const QString& name) const
{
    static const std::vector<int> none;
    const auto it = m_templateNodesByName.constFind(name);
    return it == m_templateNodesByName.cend() ? none : it.value();
}

CKivXmlNode* CKivXmlTemplateRegistry::Register(std::unique_ptr<CKivXmlNode> node)
{
    if (!node || node->m_nId <= 0)
        return nullptr;
    // The id stays readable during the move, since only the pointer moves and not the node.
    const auto [it, added] = m_templateNodesById.emplace(node->m_nId, std::move(node));
    if (!added)
        return nullptr;
    m_templateNodesByName[it->second->m_strName].push_back(it->first);
    ForgetFound();
    return it->second.get();
}

void CKivXmlTemplateRegistry::RemoveName(const QString& name, int id)
{
    ForgetFound();
    const auto it = m_templateNodesByName.find(name);
    if (it == m_templateNodesByName.end())
        return;
    std::vector<int>& ids = it.value();
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

bool CKivXmlTemplateRegistry::Erase(int id)
{
    ForgetFound();
    // Frees the node, so a name taken by reference from it must go to RemoveName first.
    return m_templateNodesById.erase(id) > 0;
}

void CKivXmlTemplateRegistry::ClearNames()
{
    m_templateNodesByName.clear();
    ForgetFound();
}

CKivXmlTemplateRegistry& KivXmlTemplates()
{
    if (CKivXmlTemplateRegistry* installed = CKivXmlTemplatesInstall::Current())
        return *installed;
    static CKivXmlTemplateRegistry fallback;
    return fallback;
}

int FindTemplateNode(const QString& name, const QString& value)
{
    return KivXmlTemplates().FindTemplateNode(name, value);
}
