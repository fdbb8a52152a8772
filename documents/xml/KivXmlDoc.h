#pragma once
// An XML document of the system's own tree: its nodes by id, the roots of
// the last loads, and the reading, checking and writing of files. The base
// of the content and schedule exchange objects.
//
// A document and its trees are used by one thread at a time. Several
// documents may load and write on different threads at once; they share
// only the read-only template registry and the atomic node-id counter.
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>
#include <QString>
#include "KivXmlNode.h"
#include "KivXmlNodeStore.h"
#include "KivXmlWrittenTree.h"
#include "platform/KivTypes.h"

class CKivDomDocument;

// The player-type word of content files.
inline constexpr char16_t KIV_PLAYER_TYPE_WORD[] = u"VESTRAN";

class CKivXmlDoc {
public:
    CKivXmlDoc();
    // Frees the nodes that are still registered.
    virtual ~CKivXmlDoc();
    CKivXmlDoc(const CKivXmlDoc&) = delete;
    CKivXmlDoc& operator=(const CKivXmlDoc&) = delete;

    // ---- Tree ----
    // A new element node of this document; null when no ids are left.
    CKivXmlNode* NewNode(const QString& name);
    // Takes ownership and enters the node by its id; returns it, or null
    // (the node is then freed) when it is null or its id is taken.
    CKivXmlNode* RegisterNode(std::unique_ptr<CKivXmlNode> node);
    // This document's node of that id, or null. Template nodes are never found.
    CKivXmlNode* GetNode(int id) const;
    // Appends the ids of the nodes named name in the subtree of startId
    // (startId included), depth first, in document order.
    void FindNodes(std::vector<int>& ids, const QString& name, int startId) const;
    bool AppendChild(int parentId, int childId);
    // Appends to the parent a copy of the template text node whose text is
    // exactly text; false, adding nothing, when there is none.
    bool AppendTemplateText(const QString& text, int parentId);
    // A deep copy of a template subtree into this document; -1 when the
    // template registry has no such node or no ids are left.
    int CloneNode(int templateId);
    // Destroys the tree whose root is id (also a written tree), from the
    // template registry when isTemplate. False for an inner node: its parent
    // still refers to it.
    // The memory of deleted nodes is freed once the document holds none.
    bool DeleteNode(int id, bool isTemplate);
    std::size_t NodeCount() const { return m_nodes.Count(); }

    // Readers: the first element of the name below the loaded file's root,
    // in document order, that no take has taken yet; it is marked taken.
    // Only elements are taken (never a document type, processing
    // instruction or comment of that name), and only those of the file as
    // it was read. Null when none is left.
    CKivXmlNode* TakeElement(const QString& name);

    // ---- Files ----
    // Parses a template text (the caller's copy of an embedded template)
    // into the installed template registry, root in m_nTemplateRootId.
    HRESULT LoadTemplate(const QByteArray& text);
    // Parses the file at path. validate true checks it (code 1 to 4 through
    // code, result 1; 0 when it passes) and imports nothing; validate false
    // imports it, root in m_nFileRootId.
    // A failed parse gives its negative code and leaves the root id at -1.
    HRESULT Load(int* code, const QString& path, bool isContent, bool validate);
    HRESULT LoadFile(const QString& path);
    HRESULT ValidateFile(int* code, const QString& path, bool isContent);
    // Writes the tree below rootId (a writer's root, the root of the written
    // tree, or a loaded file's document node, which writes its children),
    // leaving out "path" elements
    // when omitPath, then deletes the tree.
    // Fails, writing nothing, when the tree is missing or gives no element,
    // or when a clone or template text the writer asked for was missing
    // since the last write; the target is replaced only by a complete file.
    HRESULT WriteXML(const QString& path, int rootId, bool omitPath);

    std::map<int, QString> m_weekdaysByTab;
    int m_nFileRootId = -1;
    int m_nTemplateRootId = -1;

protected:
    // A writer starts a new tree: clones missing from an earlier one no
    // longer fail the next write.
    void StartWrite() { m_bPrototypeMissing = false; }

    // Writers that write their tree as they build it, into the document's
    // written tree. The template element (name, T) that such a writer
    // copies; null, and the next write fails, when there is none.
    const CKivXmlNode* FindPrototype(const QString& name, const QString& t);
    // The id of a new element of the written tree; a root starts the tree
    // anew. -1, and the next write fails, when no ids are left.
    int NewWrittenElement(bool isRoot);
    CKivXmlWriter& WrittenOut() { return m_writtenTree.Writer(); }
    // True when the template has a text node of exactly text; false, and
    // the next write fails, when it has none.
    bool HasTemplateText(const QString& text);

private:
    // The elements of the loaded file by name, in document order, and how
    // many of each list the takes have passed.
    struct TakeList {
        std::vector<int> ids;
        std::size_t next = 0;
    };
    class TreeBuilder;
    CKivXmlNode* MakeNode(const QString& name, bool isTemplate);
    HRESULT FinishTree(TreeBuilder& builder, bool parsed, HRESULT error, bool isTemplate, int& rootId);
    CKivXmlNode* CloneSubtree(const CKivXmlNode& source);
    void DeleteSubtree(CKivXmlNode& node, bool isTemplate, bool isDeleteRoot);
    HRESULT ValidateContent(const CKivDomDocument& dom, int& code);
    HRESULT ValidateSchedule(const CKivDomDocument& dom, int& code);
    void CollectWeekdays(const CKivDomDocument& dom);

    CKivXmlNodeStore m_nodes;
    CKivXmlWrittenTree m_writtenTree;
    std::unordered_map<QString, TakeList> m_takeLists;
    int m_nTakeRootId = -1; // the loaded root m_takeLists were made for
    bool m_bPrototypeMissing = false; // a writer's tree since the last write is incomplete
};

// The code of the last failed parse of the document; E_FAIL when none.
HRESULT GetXmlParseError(const CKivDomDocument& dom);
