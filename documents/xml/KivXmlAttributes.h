#pragma once
// The attributes of one node: a flat list kept ordered by name (UTF-16 code
// units), so a copy is one allocation and the writer's order is the list's.
// A node without attributes holds only a null pointer.
#include <memory>
#include <utility>
#include <vector>
#include <QString>

class CKivXmlAttributes {
public:
    using Entry = std::pair<QString, QString>;

    CKivXmlAttributes() = default;
    CKivXmlAttributes(const CKivXmlAttributes& other);
    CKivXmlAttributes& operator=(const CKivXmlAttributes& other);
    CKivXmlAttributes(CKivXmlAttributes&&) noexcept = default;
    CKivXmlAttributes& operator=(CKivXmlAttributes&&) noexcept = default;

    std::vector<Entry>::const_iterator begin() const { return Entries().begin(); }
    std::vector<Entry>::const_iterator end() const { return Entries().end(); }
    std::size_t size() const { return Entries().size(); }
    bool empty() const { return Entries().empty(); }
    void clear() { m_entries.reset(); }

    // Assigns the value, replacing one that is there.
    void Set(const QString& name, const QString& value);
    // Adds the entry only when the name is new; true when it was added.
    bool insert(const Entry& entry);
    bool erase(const QString& name);
    // The value of that name, or null.
    const QString* Find(const QString& name) const;

    friend bool operator==(const CKivXmlAttributes& a, const CKivXmlAttributes& b)
    {
        return a.Entries() == b.Entries();
    }

private:
    const std::vector<Entry>& Entries() const;
    std::vector<Entry>& MutableEntries();
    std::unique_ptr<std::vector<Entry>> m_entries;
};
