#pragma once
// The attributes of one node: a flat list kept ordered by name (UTF-16 code
// units), so a copy is one allocation and the writer's order is the list's.
#include <utility>
#include <vector>
#include <QString>

class CKivXmlAttributes {
public:
    using Entry = std::pair<QString, QString>;

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

    // Assigns the value, replacing one that is there.
    void Set(const QString& name, const QString& value);
    // Adds the entry only when the name is new; true when it was added.
    bool insert(const Entry& entry);
    bool erase(const QString& name);
    // The value of that name, or null.
    const QString* Find(const QString& name) const;

    friend bool operator==(const CKivXmlAttributes&, const CKivXmlAttributes&) = default;

private:
    std::vector<Entry> m_entries;
};
