#include "KivXmlAttributes.h"

#include <algorithm>

namespace {
template <typename Entries>
auto LowerBound(Entries& entries, const QString& name)
{
    return std::lower_bound(entries.begin(), entries.end(), name,
                            [](const auto& entry, const QString& key) { return entry.first < key; });
}
} // namespace

void CKivXmlAttributes::Set(const QString& name, const QString& value)
{
    const auto it = LowerBound(m_entries, name);
    if (it != m_entries.end() && it->first == name)
        it->second = value;
    else
        m_entries.emplace(it, name, value);
}

bool CKivXmlAttributes::insert(const Entry& entry)
{
    const auto it = LowerBound(m_entries, entry.first);
    if (it != m_entries.end() && it->first == entry.first)
        return false;
    m_entries.insert(it, entry);
    return true;
}

bool CKivXmlAttributes::erase(const QString& name)
{
    const auto it = LowerBound(m_entries, name);
    if (it == m_entries.end() || it->first != name)
        return false;
    m_entries.erase(it);
    return true;
}

const QString* CKivXmlAttributes::Find(const QString& name) const
{
    const auto it = LowerBound(m_entries, name);
    return it != m_entries.end() && it->first == name ? &it->second : nullptr;
}
