#include "KivXmlNode.h"

#include <atomic>

namespace {
// Ids start at 1 and are never reused while the program runs.
std::atomic<int> g_nextXmlNodeId{1};
}

CKivXmlNode::CKivXmlNode(const QString& name, bool isTemplate)
    : m_bTemplate(isTemplate)
    , m_nId(g_nextXmlNodeId.fetch_add(1, std::memory_order_relaxed))
    , m_strName(name)
{
}

void CKivXmlNode::SetAttribute(const QString& name, const QString& value)
{
    m_attributes[name] = value;
}

void CKivXmlNode::InsertAttribute(const QString& name, const QString& value)
{
    m_attributes.emplace(name, value);
}

bool CKivXmlNode::RemoveAttribute(const QString& name)
{
    return m_attributes.erase(name) > 0;
}

const QString* CKivXmlNode::FindAttribute(const QString& name) const
{
    const auto it = m_attributes.find(name);
    return it == m_attributes.end() ? nullptr : &it->second;
}

CKivXmlNode* CKivXmlNode::ValueChild() const
{
    if (m_nValueChild < 0 || static_cast<size_t>(m_nValueChild) >= m_children.size())
        return nullptr;
    return m_children[m_nValueChild];
}

QString* GetNodeValue(CKivXmlNode* element)
{
    CKivXmlNode* child = element ? element->ValueChild() : nullptr;
    return child ? &child->m_strText : nullptr;
}
