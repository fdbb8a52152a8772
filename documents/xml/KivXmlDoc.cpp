/*
 * Holds a document's nodes in a store by id, copies template subtrees into it and deletes whole
 * trees. Parent counts decide what goes: a tree is deleted from a node without parents, and a
 * child follows its last parent. Failed clones and template lookups set m_bPrototypeMissing, which
 * makes the next WriteXML fail unless StartWrite clears it first. Readers take elements through
 * lists filled during the parse, which are valid only for the root they were made for.
 */
#include "KivXmlDoc.h"

#include "KivXmlTemplates.h"

CKivXmlDoc::CKivXmlDoc() = default;

CKivXmlDoc::~CKivXmlDoc() = default;

CKivXmlNode* CKivXmlDoc::NewNode(const QString& name)
{
    CKivXmlNode* node = m_nodes.Make(name);
    if (node)
        node->m_nKind = CKivXmlNode::KindElement;
    return node;
}

CKivXmlNode* CKivXmlDoc::RegisterNode(std::unique_ptr<CKivXmlNode> node)
{
    return m_nodes.Adopt(std::move(node));
}

CKivXmlNode* CKivXmlDoc::GetNode(int id) const
{
    return id > 0 ? m_nodes.Find(id) : nullptr;
}

namespace {
void CollectNodes(const CKivXmlNode& node, const QString& name, std::vector<int>& ids)
{
    if (node.m_strName == name)
        ids.push_back(node.m_nId);
    for (const CKivXmlNode* child : node.m_children)
        CollectNodes(*child, name, ids);
}
} // namespace

void CKivXmlDoc::FindNodes(std::vector<int>& ids, const QString& name, int startId) const
{
    if (const CKivXmlNode* start = GetNode(startId))
        CollectNodes(*start, name, ids);
}

CKivXmlNode* CKivXmlDoc::TakeElement(const QString& name)
{
    // Takes always pass the first untaken element of a name, so a cursor
    // per name finds it without walking the tree again.
    if (m_nTakeRootId != m_nFileRootId || m_nTakeRootId <= 0)
        return nullptr;
    const auto it = m_takeLists.find(name);
    if (it == m_takeLists.end())
        return nullptr;
    TakeList& list = it->second;
    while (list.next < list.ids.size()) {
        // The cursor moves on before the node is checked, so a passed id is not looked at again.
        // An id whose node was deleted since the load gives null and is skipped.
        CKivXmlNode* node = GetNode(list.ids[list.next++]);
        if (node && !node->m_bConsumed) {
            node->m_bConsumed = true;
            return node;
        }
    }
    return nullptr;
}

bool CKivXmlDoc::AppendChild(int parentId, int childId)
{
    CKivXmlNode* parent = GetNode(parentId);
    CKivXmlNode* child = GetNode(childId);
    if (!parent || !child)
        return false;
    parent->AppendChild(child);
    return true;
}

bool CKivXmlDoc::AppendTemplateText(const QString& text, int parentId)
{
    // The parent is looked up first, so an unknown parent leaves no stray clone in the document.
    const int cloneId = GetNode(parentId) ? CloneNode(FindTemplateNode(QStringLiteral("#text"), text)) : -1;
    if (cloneId <= 0) {
        m_bPrototypeMissing = true;
        return false;
    }
    return AppendChild(parentId, cloneId);
}

int CKivXmlDoc::CloneNode(int templateId)
{
    const CKivXmlNode* source = templateId > 0 ? KivXmlTemplates().Find(templateId) : nullptr;
    const CKivXmlNode* clone = source ? CloneSubtree(*source) : nullptr;
    if (!clone) {
        m_bPrototypeMissing = true;
        return -1;
    }
    return clone->m_nId;
}

CKivXmlNode* CKivXmlDoc::CloneSubtree(const CKivXmlNode& source)
{
    CKivXmlNode* node = m_nodes.Make(source.m_strName);
    if (!node)
        return nullptr;
    node->m_strText = source.m_strText;
    node->m_nKind = source.m_nKind;
    // This index stays right because the children are copied in the same order.
    node->m_nValueChild = source.m_nValueChild;
    node->m_attributes = source.m_attributes;
    node->m_children.reserve(source.m_children.size());
    for (const CKivXmlNode* child : source.m_children) {
        CKivXmlNode* clone = CloneSubtree(*child);
        if (!clone) {
            // The clones appended so far hang below node, which has no parent yet, so deleting it
            // takes them along.
            DeleteNode(node->m_nId, false);
            return nullptr;
        }
        node->AppendChild(clone);
    }
    return node;
}

const CKivXmlNode* CKivXmlDoc::FindPrototype(const QString& name, const QString& t)
{
    const int id = FindTemplateNode(name, t);
    const CKivXmlNode* prototype = id > 0 ? KivXmlTemplates().Find(id) : nullptr;
    if (!prototype)
        m_bPrototypeMissing = true;
    return prototype;
}

int CKivXmlDoc::NewWrittenElement(bool isRoot)
{
    const int id = KivNewXmlNodeId();
    if (id <= 0) {
        m_bPrototypeMissing = true;
        return -1;
    }
    if (isRoot)
        m_writtenTree.Start(id);
    return id;
}

bool CKivXmlDoc::HasTemplateText(const QString& text)
{
    if (FindTemplateNode(QStringLiteral("#text"), text) > 0)
        return true;
    m_bPrototypeMissing = true;
    return false;
}

bool CKivXmlDoc::DeleteNode(int id, bool isTemplate)
{
    if (id <= 0)
        return false;
    // The elements of a written tree have ids but no entry in m_nodes, so GetNode would not find
    // this root.
    if (!isTemplate && id == m_writtenTree.RootId()) {
        m_writtenTree.Clear();
        return true;
    }
    CKivXmlNode* node = isTemplate ? KivXmlTemplates().Find(id) : GetNode(id);
    // An inner node stays: its parent still refers to it.
    if (!node || node->m_nParents > 0)
        return false;
    // The node must not be used after this call, so the steps below compare the id alone.
    DeleteSubtree(*node, isTemplate, true);
    m_nodes.DropWhenEmpty();
    if (id == m_nTakeRootId) {
        m_takeLists.clear();
        m_nTakeRootId = -1;
    }
    return true;
}

// Takes one parent from each child: a count of 2 falls to 1 and the child stays, a count of 1
// falls to 0 and its subtree goes too. The counts also fall for children that a playlist leaves as
// roots, so DeleteNode accepts them later. Below the deleted root isDeleteRoot is false, so a
// playlist there no longer spares its children.
void CKivXmlDoc::DeleteSubtree(CKivXmlNode& node, bool isTemplate, bool isDeleteRoot)
{
    // A child goes with its last parent. A playlist that shares its children
    // and is deleted on its own leaves them as roots.
    for (CKivXmlNode* child : node.m_children)
        if (--child->m_nParents == 0 && !(node.m_bSharesChildren && isDeleteRoot))
            DeleteSubtree(*child, isTemplate, false);
    if (isTemplate) {
        CKivXmlTemplateRegistry& templates = KivXmlTemplates();
        templates.RemoveName(node.m_strName, node.m_nId);
        templates.Erase(node.m_nId);
    } else {
        m_nodes.Release(node.m_nId);
    }
}
