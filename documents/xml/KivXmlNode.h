#pragma once
// One node of the system's own XML tree. Nodes are addressed by ids from one
// counter for the whole program; a CKivXmlDoc's node store (or, for template
// nodes, the template registry) owns them and maps ids to nodes.
#include <cstdint>
#include <vector>
#include <QString>
#include "KivXmlAttributes.h"

class CKivXmlNode {
public:
    // Kinds: what the writer makes of a node.
    static constexpr int KindElement = 0; // also the document node
    static constexpr int KindText = 1;
    static constexpr int KindCData = 2;
    static constexpr int KindNotWritten = 3; // left out with everything below it

    // Takes the next id; once the ids are used up the node gets 0, which
    // no document or registry accepts.
    CKivXmlNode(const QString& name, bool isTemplate);
    CKivXmlNode(const CKivXmlNode&) = delete;
    CKivXmlNode& operator=(const CKivXmlNode&) = delete;

    // Assigns the value, replacing one that is there.
    void SetAttribute(const QString& name, const QString& value);
    // Adds the attribute only when the name is new (the import of a parsed file).
    void InsertAttribute(const QString& name, const QString& value);
    bool RemoveAttribute(const QString& name);
    // The attribute's value, or null when the node has none of that name.
    const QString* FindAttribute(const QString& name) const;

    // The child at m_nValueChild, or null when there is none.
    CKivXmlNode* ValueChild() const;
    // Appends child to m_children and counts this node among its parents.
    void AppendChild(CKivXmlNode* child);

    bool m_bTemplate = false;
    bool m_bConsumed = false; // set by a reader that took the node
    // The children belong to another parent too (a playlist that a reader
    // made around a content): deleting this node leaves them alone.
    bool m_bSharesChildren = false;
    int m_nId = 0;
    int m_nValueChild = 0;
    int m_nKind = KindNotWritten;
    int m_nParents = 0; // how many children lists hold the node; 0 for a root
    QString m_strName;
    QString m_strText;
    CKivXmlAttributes m_attributes;       // ordered by UTF-16 code units
    std::vector<CKivXmlNode*> m_children; // not owned
};

// The next id of the program's counter; 0 once the ids are used up.
int KivNewXmlNodeId();

// Tests only: sets the next node id and returns the one it replaces.
std::int64_t KivExchangeNextXmlNodeId(std::int64_t next);

// The text of the element's value child, or null when it has no children.
QString* GetNodeValue(CKivXmlNode* element);
