/*
 * Keeps a node's attributes sorted by name and finds them by binary search, which works because
 * both ways of adding put a new entry at the position LowerBound gives. Reading goes through
 * Entries, which gives a shared empty list for a null pointer. Adding goes through MutableEntries,
 * which allocates the list on first use.
 */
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

// A list emptied by erase is copied as a null pointer, so the copy needs no allocation.
CKivXmlAttributes::CKivXmlAttributes(const CKivXmlAttributes& other)
    : m_entries(other.empty() ? nullptr : std::make_unique<std::vector<Entry>>(*other.m_entries))
{
}

CKivXmlAttributes& CKivXmlAttributes::operator=(const CKivXmlAttributes& other)
{
    // The copy is complete before it is moved in, so an allocation that throws leaves this list
    // unchanged.
    if (this != &other)
        *this = CKivXmlAttributes(other);
    return *this;
}

const std::vector<CKivXmlAttributes::Entry>& CKivXmlAttributes::Entries() const
{
    static const std::vector<Entry> none;
    return m_entries ? *m_entries : none;
}

std::vector<CKivXmlAttributes::Entry>& CKivXmlAttributes::MutableEntries()
{
    if (!m_entries)
        m_entries = std::make_unique<std::vector<Entry>>();
    return *m_entries;
}

void CKivXmlAttributes::Set(const QString& name, const QString& value)
{
    std::vector<Entry>& entries = MutableEntries();
    const auto it = LowerBound(entries, name);
    if (it != entries.end() && it->first == name)
        it->second = value;
    else
        entries.emplace(it, name, value);
}

bool CKivXmlAttributes::insert(const Entry& entry)
{
    std::vector<Entry>& entries = MutableEntries();
    const auto it = LowerBound(entries, entry.first);
    if (it != entries.end() && it->first == entry.first)
        return false;
    entries.insert(it, entry);
    return true;
}

bool CKivXmlAttributes::erase(const QString& name)
{
    if (!m_entries)
        return false;
    const auto it = LowerBound(*m_entries, name);
    if (it == m_entries->end() || it->first != name)
        return false;
    // Removing the last entry leaves an allocated, empty list, which empty() and == treat like a
    // null pointer.
    m_entries->erase(it);
    return true;
}

const QString* CKivXmlAttributes::Find(const QString& name) const
{
    const std::vector<Entry>& entries = Entries();
    const auto it = LowerBound(entries, name);
    return it != entries.end() && it->first == name ? &it->second : nullptr;
}
