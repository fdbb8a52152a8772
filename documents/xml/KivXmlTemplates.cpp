#include "KivXmlTemplates.h"

#include <algorithm>
#include "KivXmlNode.h"

CKivXmlTemplateRegistry::~CKivXmlTemplateRegistry() = default;

CKivXmlNode* CKivXmlTemplateRegistry::Find(int id) const
{
    const auto it = m_templateNodesById.find(id);
    return it == m_templateNodesById.end() ? nullptr : it->second.get();
}

int CKivXmlTemplateRegistry::FindTemplateNode(const QString& name, const QString& value) const
{
    for (int id : IdsByName(name)) {
        const CKivXmlNode* node = id > 0 ? Find(id) : nullptr;
        if (!node)
            continue;
        if (node->m_nKind == CKivXmlNode::KindElement) {
            const QString* t = node->FindAttribute(QStringLiteral("T"));
            if (t && *t == value)
                return id;
        } else if (node->m_nKind == CKivXmlNode::KindText && node->m_strText == value) {
            return id;
        }
    }
    return -1;
}

const std::vector<int>& CKivXmlTemplateRegistry::IdsByName(const QString& name) const
{
    static const std::vector<int> none;
    const auto it = m_templateNodesByName.find(name);
    return it == m_templateNodesByName.end() ? none : it->second;
}

CKivXmlNode* CKivXmlTemplateRegistry::Register(std::unique_ptr<CKivXmlNode> node)
{
    if (!node || node->m_nId <= 0)
        return nullptr;
    const auto [it, added] = m_templateNodesById.emplace(node->m_nId, std::move(node));
    if (!added)
        return nullptr;
    m_templateNodesByName[it->second->m_strName].push_back(it->first);
    return it->second.get();
}

void CKivXmlTemplateRegistry::RemoveName(const QString& name, int id)
{
    const auto it = m_templateNodesByName.find(name);
    if (it == m_templateNodesByName.end())
        return;
    std::vector<int>& ids = it->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

bool CKivXmlTemplateRegistry::Erase(int id)
{
    return m_templateNodesById.erase(id) > 0;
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
