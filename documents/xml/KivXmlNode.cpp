#include "KivXmlNode.h"

#include <atomic>
#include <climits>

namespace {
// Ids start at 1 and are never reused while the program runs. The counter
// is wider than an id, so it never wraps to a negative or reused id.
std::atomic<std::int64_t> g_nextXmlNodeId{1};
} // namespace

int KivNewXmlNodeId()
{
    const std::int64_t id = g_nextXmlNodeId.fetch_add(1, std::memory_order_relaxed);
    return id > 0 && id <= INT_MAX ? static_cast<int>(id) : 0;
}

std::int64_t KivExchangeNextXmlNodeId(std::int64_t next)
{
    return g_nextXmlNodeId.exchange(next);
}

CKivXmlNode::CKivXmlNode(const QString& name, bool isTemplate)
    : m_bTemplate(isTemplate)
    , m_nId(KivNewXmlNodeId())
    , m_strName(name)
{
}

void CKivXmlNode::SetAttribute(const QString& name, const QString& value)
{
    m_attributes.Set(name, value);
}

void CKivXmlNode::InsertAttribute(const QString& name, const QString& value)
{
    m_attributes.insert({name, value});
}

bool CKivXmlNode::RemoveAttribute(const QString& name)
{
    return m_attributes.erase(name);
}

const QString* CKivXmlNode::FindAttribute(const QString& name) const
{
    return m_attributes.Find(name);
}

CKivXmlNode* CKivXmlNode::ValueChild() const
{
    if (m_nValueChild < 0 || static_cast<size_t>(m_nValueChild) >= m_children.size())
        return nullptr;
    return m_children[m_nValueChild];
}

void CKivXmlNode::AppendChild(CKivXmlNode* child)
{
    ++child->m_nParents;
    m_children.push_back(child);
}

QString* GetNodeValue(CKivXmlNode* element)
{
    CKivXmlNode* child = element ? element->ValueChild() : nullptr;
    return child ? &child->m_strText : nullptr;
}
