/*
 * Checks the node tree behind the XML classes: the registry of template prototypes, cloning from
 * it into a document, attributes and value children, searching and taking elements, and deletion.
 * Nodes get their ids from one counter shared by the whole process, while a document and a
 * registry each find only their own nodes. Templates have to be loaded and installed before
 * FindTemplateNode can find them, which the fixture does for each test. Later tests cover ids
 * running out, large stores, nested template stores, and several threads looking up prototypes or
 * making nodes at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <thread>
#include <QFile>
#include <QTemporaryDir>
#include "KivXmlTestTemplates.h"
#include "documents/xml/KivXmlDoc.h"
#include "documents/xml/KivXmlTemplates.h"

namespace {

// Names the element children only, so the expected lists do not depend on the white space texts
// between them.
QString ChildNames(const CKivXmlNode& node)
{
    QStringList names;
    for (const CKivXmlNode* child : node.m_children)
        if (child->m_nKind == CKivXmlNode::KindElement)
            names << child->m_strName;
    return names.join(QLatin1Char(','));
}

} // namespace

using KivXmlTreeTest = KivXmlTemplatesTest;

TEST_F(KivXmlTreeTest, TemplatesParseIntoTheRegistryInDocumentOrder)
{
    const CKivXmlTemplateRegistry& templates = KivXmlTemplates();
    // The store keeps the ids of its two template documents; the nodes themselves are looked up in
    // the installed registry.
    const CKivXmlNode* contentDoc = templates.Find(m_store.m_nContentTemplateDoc);
    ASSERT_NE(contentDoc, nullptr);
    EXPECT_EQ(contentDoc->m_strName, QStringLiteral("#document"));
    EXPECT_EQ(contentDoc->m_nKind, CKivXmlNode::KindElement);
    EXPECT_TRUE(contentDoc->m_bTemplate);
    // The declaration (not written) and the top element.
    ASSERT_EQ(contentDoc->m_children.size(), 2u);
    EXPECT_EQ(contentDoc->m_children[0]->m_strName, QStringLiteral("xml"));
    EXPECT_EQ(contentDoc->m_children[0]->m_nKind, CKivXmlNode::KindNotWritten);
    // Ids are given out in document order, a parent before its children, so the first child has
    // the next id.
    EXPECT_EQ(contentDoc->m_children[0]->m_nId, contentDoc->m_nId + 1);
    EXPECT_EQ(contentDoc->m_children[1]->m_strName, QStringLiteral("ROOT"));
    // The content template is parsed before the schedule template, so its ids are lower.
    EXPECT_GT(m_store.m_nScheduleTemplateDoc, m_store.m_nContentTemplateDoc);

    // "Page": the placeholder inside Content, then global, then local.
    const std::vector<int>& pages = templates.IdsByName(QStringLiteral("Page"));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(templates.Find(pages[0])->FindAttribute(QStringLiteral("T")), nullptr);
    EXPECT_EQ(*templates.Find(pages[1])->FindAttribute(QStringLiteral("T")), QStringLiteral("CON_PG_GLOBAL"));
    EXPECT_EQ(*templates.Find(pages[2])->FindAttribute(QStringLiteral("T")), QStringLiteral("CON_PG_LOCAL"));
}

TEST_F(KivXmlTreeTest, FindTemplateNodeMatchesTheTValueOrTheExactText)
{
    const int local = FindTemplateNode(QStringLiteral("Page"), QStringLiteral("CON_PG_LOCAL"));
    ASSERT_GT(local, 0);
    EXPECT_EQ(*KivXmlTemplates().Find(local)->FindAttribute(QStringLiteral("type")), QStringLiteral("Local"));

    // For texts the second argument is the text itself: writers ask for the exact white space they
    // want, here a line break and four tabs.
    const int tabs = FindTemplateNode(QStringLiteral("#text"), QStringLiteral("\n\t\t\t\t"));
    ASSERT_GT(tabs, 0);
    EXPECT_EQ(KivXmlTemplates().Find(tabs)->m_strText, QStringLiteral("\n\t\t\t\t"));

    // An unknown T, an unknown name and a text that no template contains all give -1, which
    // CloneNode and the appending methods turn down in their turn.
    EXPECT_EQ(FindTemplateNode(QStringLiteral("Page"), QStringLiteral("CON_PG_NONE")), -1);
    EXPECT_EQ(FindTemplateNode(QStringLiteral("NoSuchElement"), QStringLiteral("CON_CON")), -1);
    EXPECT_EQ(FindTemplateNode(QStringLiteral("#text"), QStringLiteral("\n \t")), -1);
    // Only elements match by T, only texts by their text.
    EXPECT_EQ(FindTemplateNode(QStringLiteral("PlayerType"), QStringLiteral("VESTRAN")), -1);
}

TEST_F(KivXmlTreeTest, CloneCopiesTheSubtreeIntoTheDocumentWithItsT)
{
    CKivXmlDoc doc;
    const int templateId = FindTemplateNode(QStringLiteral("Content"), QStringLiteral("CON_CON"));
    // The whole subtree is copied under new ids that belong to the document, so the template's id
    // means nothing to it.
    const int id = doc.CloneNode(templateId);
    CKivXmlNode* clone = doc.GetNode(id);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(id, templateId);
    EXPECT_FALSE(clone->m_bTemplate);
    EXPECT_FALSE(clone->m_bConsumed);
    EXPECT_EQ(ChildNames(*clone), QStringLiteral("PlayerType,FileID,Name,DisplayWidth,Page,EventItems,FileItems"));
    // Child 0 is white space, so the first element, PlayerType, is child 1. GetNodeValue gives a
    // pointer to the text itself, through which it can also be changed.
    EXPECT_EQ(*GetNodeValue(clone->m_children[1]), QStringLiteral("VESTRAN"));
    EXPECT_EQ(doc.GetNode(templateId), nullptr);

    EXPECT_TRUE(clone->RemoveAttribute(QStringLiteral("T")));
    // The second call reports that there was nothing left to remove.
    EXPECT_FALSE(clone->RemoveAttribute(QStringLiteral("T")));
    EXPECT_EQ(clone->m_attributes.size(), 6u);

    // Writing into the clone leaves the template as it was.
    *GetNodeValue(clone->m_children[1]) = QStringLiteral("OTHER");
    EXPECT_EQ(*GetNodeValue(KivXmlTemplates().Find(templateId)->m_children[1]), QStringLiteral("VESTRAN"));

    const std::size_t count = doc.NodeCount();
    // The ids -1 and 0 and the id of a document node are refused, and the unchanged count shows
    // that no node was made for them.
    EXPECT_EQ(doc.CloneNode(-1), -1);
    EXPECT_EQ(doc.CloneNode(0), -1);
    EXPECT_EQ(doc.CloneNode(id), -1); // a document node is no template
    EXPECT_EQ(doc.NodeCount(), count);
}

TEST_F(KivXmlTreeTest, ValueChildIsTheFirstCDataOrTextWithMoreThanSpacesAndTabs)
{
    // In "c" the line break makes the first text count as a value, so the index is 0. In "d" the
    // spaces at 0 and 2 are passed over and the CDATA at 3 is taken. An empty CDATA section
    // counts, as in "b". In "f" nothing qualifies and the index is 0, though child 0 is an element
    // there, so 0 alone does not prove that a value exists.
    const QByteArray text =
        "<ROOT>"
        "<a>VESTRAN</a>"
        "<b><![CDATA[]]></b>"
        "<c>\n\t\t<x/>tail</c>"
        "<d>   <x/> <![CDATA[v]]></d>"
        "<e> \t <x/>value</e>"
        "<f><x/><y/></f>"
        "</ROOT>";
    CKivXmlDoc loader;
    ASSERT_EQ(loader.LoadTemplate(text), S_OK);
    const std::pair<const char*, int> cases[] = {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 3}, {"e", 2}, {"f", 0}};
    for (const auto& [name, index] : cases) {
        const std::vector<int>& ids = KivXmlTemplates().IdsByName(QString::fromLatin1(name));
        // The fixture templates may hold elements of the same name; the last id is the one from
        // the newest load.
        ASSERT_FALSE(ids.empty()) << name;
        EXPECT_EQ(KivXmlTemplates().Find(ids.back())->m_nValueChild, index) << name;
    }
    // The true flag selects the template registry, where LoadTemplate put these nodes, and not the
    // document's own nodes.
    loader.DeleteNode(loader.m_nTemplateRootId, true);
}

TEST_F(KivXmlTreeTest, AttributesAreOrderedByCodeUnitsAndInsertKeepsTheFirstValue)
{
    CKivXmlNode node(QStringLiteral("FileItem"), false);
    // Added out of order on purpose; the node keeps its attributes sorted, with capitals before
    // small letters, so "T" comes before "id".
    for (const char* name : {"FileSize", "id", "FileID", "T", "FileHashValue"})
        node.InsertAttribute(QString::fromLatin1(name), QStringLiteral("first"));
    QStringList order;
    for (const auto& attribute : node.m_attributes)
        order << attribute.first;
    EXPECT_EQ(order.join(QLatin1Char(',')), QStringLiteral("FileHashValue,FileID,FileSize,T,id"));

    // InsertAttribute leaves an existing value alone, while SetAttribute replaces it.
    node.InsertAttribute(QStringLiteral("id"), QStringLiteral("second"));
    EXPECT_EQ(*node.FindAttribute(QStringLiteral("id")), QStringLiteral("first"));
    node.SetAttribute(QStringLiteral("id"), QStringLiteral("second"));
    EXPECT_EQ(*node.FindAttribute(QStringLiteral("id")), QStringLiteral("second"));
}

TEST_F(KivXmlTreeTest, AppendingNeedsKnownIdsAndTemplateTexts)
{
    CKivXmlDoc doc;
    const int program = CloneTemplate(doc, QStringLiteral("program"), QStringLiteral("SCH_PRGM"));
    const int screen = CloneTemplate(doc, QStringLiteral("screen"), QStringLiteral("SCH_SCR"));
    EXPECT_EQ(screen, -1); // the fixture template has no screen prototype
    const int frameSchedule = CloneTemplate(doc, QStringLiteral("frame_schedule"), QStringLiteral("SCH_FRM_SCH"));
    const std::size_t before = doc.GetNode(program)->m_children.size();

    // A failed clone's -1 can be passed on without a check: appending it, or appending to an
    // unknown parent, returns false and changes nothing.
    EXPECT_FALSE(doc.AppendChild(program, -1));
    EXPECT_FALSE(doc.AppendChild(12345678, frameSchedule));
    EXPECT_FALSE(doc.AppendTemplateText(QStringLiteral("\n\t"), -1));
    // The count is taken again so that it shows that a text missing from the templates leaves no
    // orphan node behind.
    const std::size_t count = doc.NodeCount();
    EXPECT_FALSE(doc.AppendTemplateText(QStringLiteral("\n  "), program));
    EXPECT_EQ(doc.NodeCount(), count);
    EXPECT_EQ(doc.GetNode(program)->m_children.size(), before);

    EXPECT_TRUE(doc.AppendTemplateText(QStringLiteral("\n\t"), program));
    EXPECT_TRUE(doc.AppendChild(program, frameSchedule));
    const CKivXmlNode& node = *doc.GetNode(program);
    // The text and the block are two children, in the order of the calls.
    ASSERT_EQ(node.m_children.size(), before + 2);
    EXPECT_EQ(node.m_children[before]->m_strText, QStringLiteral("\n\t"));
    EXPECT_EQ(node.m_children[before]->m_nKind, CKivXmlNode::KindText);
    EXPECT_EQ(node.m_children[before + 1]->m_nId, frameSchedule);
}

TEST_F(KivXmlTreeTest, FindNodesListsTheStartNodeBeforeItsSubtree)
{
    CKivXmlDoc doc;
    const int playlist = CloneTemplate(doc, QStringLiteral("playlist"), QStringLiteral("SCH_PL"));
    doc.AppendChild(playlist, CloneTemplate(doc, QStringLiteral("content"), QStringLiteral("SCH_CON")));
    std::vector<int> ids;
    doc.FindNodes(ids, QStringLiteral("content"), playlist);
    ASSERT_EQ(ids.size(), 2u); // the placeholder and the appended one
    // The list is not emptied between calls, so this search adds a third entry: the start node
    // itself, which has no content below it.
    doc.FindNodes(ids, QStringLiteral("content"), ids[1]);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[2], ids[1]);

    std::vector<int> none;
    // An unknown start id adds nothing to the list.
    doc.FindNodes(none, QStringLiteral("content"), -1);
    doc.FindNodes(none, QStringLiteral("content"), 0);
    EXPECT_TRUE(none.empty());
}

TEST_F(KivXmlTreeTest, ReadersTakeOnlyElementsOfANameInDocumentOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE content>\n<?content pi?>\n"
               "<r><content n=\"1\"><content n=\"2\"/></content><!--content--><x><content n=\"3\"/></x></r>\n");
    file.close();

    CKivXmlDoc doc;
    ASSERT_EQ(doc.LoadFile(path), S_OK);
    std::vector<int> named;
    doc.FindNodes(named, QStringLiteral("content"), doc.m_nFileRootId);
    // Three elements, the document type and the instruction make five. The comment only has the
    // word as its text, not as its name.
    EXPECT_EQ(named.size(), 5u); // the document type and the instruction carry the name too
    for (const char* n : {"1", "2", "3"}) {
        // Elements come in document order, so the nested "2" precedes "3". Each one is marked as
        // consumed and not handed out again.
        const CKivXmlNode* taken = doc.TakeElement(QStringLiteral("content"));
        ASSERT_NE(taken, nullptr) << n;
        EXPECT_EQ(*taken->FindAttribute(QStringLiteral("n")), QString::fromLatin1(n));
        EXPECT_TRUE(taken->m_bConsumed);
    }
    // Running out and a name that does not occur look the same to the caller: null.
    EXPECT_EQ(doc.TakeElement(QStringLiteral("content")), nullptr);
    EXPECT_EQ(doc.TakeElement(QStringLiteral("missing")), nullptr);

    // A new load starts the takes again.
    ASSERT_EQ(doc.LoadFile(path), S_OK);
    // The first tree was not deleted and all its elements are consumed, so this one has to come
    // from the new tree.
    const CKivXmlNode* first = doc.TakeElement(QStringLiteral("content"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first->FindAttribute(QStringLiteral("n")), QStringLiteral("1"));
}

TEST_F(KivXmlTreeTest, DeleteFreesASharedPlaylistChildOnceAndOrdinaryPlaylistsWhole)
{
    CKivXmlDoc doc;
    // A frame_schedule holding a content directly and, as the schedule
    // reader makes it, a playlist that shares that content.
    const int frameSchedule = CloneTemplate(doc, QStringLiteral("frame_schedule"), QStringLiteral("SCH_FRM_SCH"));
    const int content = CloneTemplate(doc, QStringLiteral("content"), QStringLiteral("SCH_CON"));
    doc.AppendChild(frameSchedule, content);
    // A node made by hand belongs to the unique_ptr until RegisterNode takes it over; only then
    // can the document find it by id.
    auto made = std::make_unique<CKivXmlNode>(QStringLiteral("playlist"), false);
    made->m_nKind = CKivXmlNode::KindElement;
    made->m_bSharesChildren = true;
    const int shared = doc.RegisterNode(std::move(made))->m_nId;
    // The content now hangs under two parents. The sharing flag makes deletion leave it to the
    // frame_schedule, so that it is freed once.
    doc.AppendChild(shared, content);
    doc.AppendChild(frameSchedule, shared);

    // An ordinary playlist with one child, beside it.
    auto ordinary = std::make_unique<CKivXmlNode>(QStringLiteral("playlist"), false);
    // Without the sharing flag a playlist owns its child, even a single one, and takes it along
    // when it is deleted.
    const int single = doc.RegisterNode(std::move(ordinary))->m_nId;
    const int lone = CloneTemplate(doc, QStringLiteral("content"), QStringLiteral("SCH_CON"));
    doc.AppendChild(single, lone);
    doc.AppendChild(frameSchedule, single);

    // Ids are collected before the deletion, since the tree cannot be searched afterwards. The
    // shared content may appear twice, which does no harm here.
    std::vector<int> all;
    for (const auto& name : {"frame_schedule", "playlist", "content", "file", "#text", "start_date"})
        doc.FindNodes(all, QString::fromLatin1(name), frameSchedule);

    EXPECT_TRUE(doc.DeleteNode(frameSchedule, false));
    for (int id : all)
        EXPECT_EQ(doc.GetNode(id), nullptr) << id;
    EXPECT_EQ(doc.NodeCount(), 0u);
    // Deleting an id that is already gone, or that never named a node, returns false.
    EXPECT_FALSE(doc.DeleteNode(frameSchedule, false));
    EXPECT_FALSE(doc.DeleteNode(-1, false));
    EXPECT_FALSE(doc.DeleteNode(0, true));
}

TEST_F(KivXmlTreeTest, AnInnerNodeIsNotDeletedAndTheRootThenDeletesItOnce)
{
    CKivXmlDoc doc;
    const int program = CloneTemplate(doc, QStringLiteral("program"), QStringLiteral("SCH_PRGM"));
    const int inner = doc.GetNode(program)->m_children[1]->m_nId;
    const std::size_t count = doc.NodeCount();
    // The parent would keep pointing at a freed child, so a node inside a tree is refused and the
    // tree stays as it was.
    EXPECT_FALSE(doc.DeleteNode(inner, false));
    EXPECT_NE(doc.GetNode(inner), nullptr);
    EXPECT_EQ(doc.NodeCount(), count);
    EXPECT_TRUE(doc.DeleteNode(program, false));
    EXPECT_EQ(doc.NodeCount(), 0u);
}

TEST(KivXmlNodeStore, DocumentsMakingNodesInTurnFindOnlyTheirOwn)
{
    // Interleaved ids, a node adopted out of order, and a store that is
    // emptied and used again.
    CKivXmlDoc first;
    CKivXmlDoc second;
    // Made before all the others, so it has the lowest id, yet it is registered last; the store
    // must still find it.
    auto early = std::make_unique<CKivXmlNode>(QStringLiteral("early"), false);
    std::vector<int> firstIds;
    std::vector<int> secondIds;
    for (int i = 0; i < 5; ++i) {
        // The two documents take ids by turns, so the gaps in each one's sequence are ids that
        // belong to the other.
        firstIds.push_back(first.NewNode(QStringLiteral("a"))->m_nId);
        secondIds.push_back(second.NewNode(QStringLiteral("b"))->m_nId);
        if (i > 0)
            first.AppendChild(firstIds[0], firstIds[i]);
    }
    const int earlyId = early->m_nId;
    ASSERT_NE(first.RegisterNode(std::move(early)), nullptr);
    auto again = std::make_unique<CKivXmlNode>(QStringLiteral("again"), false);
    // Gives the node an id already in use; registering it fails with null and the existing node
    // keeps its place.
    again->m_nId = firstIds[2];
    EXPECT_EQ(first.RegisterNode(std::move(again)), nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(first.GetNode(firstIds[i])->m_strName, QStringLiteral("a"));
        EXPECT_EQ(first.GetNode(secondIds[i]), nullptr);
        EXPECT_EQ(second.GetNode(firstIds[i]), nullptr);
    }
    EXPECT_EQ(first.GetNode(earlyId)->m_strName, QStringLiteral("early"));
    EXPECT_EQ(first.NodeCount(), 6u);

    EXPECT_TRUE(first.DeleteNode(firstIds[0], false));
    EXPECT_EQ(first.GetNode(firstIds[4]), nullptr);
    // The root took its four appended children along, and of six nodes only the separately
    // registered one is left.
    EXPECT_EQ(first.NodeCount(), 1u);
    EXPECT_TRUE(first.DeleteNode(earlyId, false));
    EXPECT_EQ(first.NodeCount(), 0u);
    const int later = first.NewNode(QStringLiteral("later"))->m_nId;
    EXPECT_EQ(first.GetNode(later)->m_strName, QStringLiteral("later"));
    EXPECT_EQ(first.GetNode(firstIds[1]), nullptr);
    EXPECT_EQ(second.NodeCount(), 5u);
}

TEST(KivXmlNodeStore, AStoreGrownPastItsSmallBlocksFindsAndFreesEveryNode)
{
    // More nodes than the small blocks hold: the rest go into large blocks.
    CKivXmlDoc doc;
    // The reference is used while 60000 more nodes are made, so growing the store must not move
    // nodes that already exist.
    CKivXmlNode& root = *doc.NewNode(QStringLiteral("root"));
    std::vector<int> ids;
    for (int i = 0; i < 60000; ++i) {
        CKivXmlNode* node = doc.NewNode(QStringLiteral("n"));
        node->m_strText = QString::number(i);
        root.AppendChild(node);
        ids.push_back(node->m_nId);
    }
    // Each text holds its own index, so a lookup that lands on the wrong node shows up at the
    // start, in the middle or at the end.
    for (const std::size_t i : {std::size_t(0), std::size_t(20000), ids.size() - 1})
        EXPECT_EQ(doc.GetNode(ids[i])->m_strText, QString::number(i));
    EXPECT_EQ(doc.NodeCount(), 60001u);
    EXPECT_TRUE(doc.DeleteNode(root.m_nId, false));
    EXPECT_EQ(doc.NodeCount(), 0u);
    EXPECT_EQ(doc.GetNode(ids.back()), nullptr);
}

TEST_F(KivXmlTreeTest, NoIdsLeftFailsTheCloneAndTheLoadCleanly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<a><b/><c/><d/></a>");
    file.close();

    CKivXmlDoc doc;
    const int templateId = FindTemplateNode(QStringLiteral("Content"), QStringLiteral("CON_CON"));
    // Leaves at most three ids, too few for the Content subtree, for the file with its document
    // node and four elements, or for the template. The counter serves the whole process, so the
    // saved value has to go back.
    const std::int64_t saved = KivExchangeNextXmlNodeId(std::int64_t(INT_MAX) - 2);
    EXPECT_EQ(doc.CloneNode(templateId), -1);
    EXPECT_LT(doc.LoadFile(path), 0);
    EXPECT_EQ(doc.m_nFileRootId, -1);
    EXPECT_LT(doc.LoadTemplate("<ROOT><x/><y/><z/></ROOT>"), 0);
    // A node made when no ids are left gets 0, a value that lookups do not accept as a node.
    EXPECT_EQ(CKivXmlNode(QStringLiteral("x"), false).m_nId, 0);
    KivExchangeNextXmlNodeId(saved);
    // The nodes made before the ids ran out were freed again, in the document as well as in the
    // template registry.
    EXPECT_EQ(doc.NodeCount(), 0u);
    EXPECT_TRUE(KivXmlTemplates().IdsByName(QStringLiteral("x")).empty());
    // The failure is not lasting: once ids are available the same document clones normally.
    EXPECT_GT(doc.CloneNode(templateId), 0);
}

TEST_F(KivXmlTreeTest, DeletingASharedPlaylistAloneKeepsItsChild)
{
    CKivXmlDoc doc;
    const int content = CloneTemplate(doc, QStringLiteral("content"), QStringLiteral("SCH_CON"));
    auto made = std::make_unique<CKivXmlNode>(QStringLiteral("playlist"), false);
    made->m_bSharesChildren = true;
    const int shared = doc.RegisterNode(std::move(made))->m_nId;
    doc.AppendChild(shared, content);
    // The playlist only borrows its child, so deleting the playlist alone must leave the content
    // findable, and it can then be deleted as a root of its own.
    EXPECT_TRUE(doc.DeleteNode(shared, false));
    EXPECT_NE(doc.GetNode(content), nullptr);
    EXPECT_TRUE(doc.DeleteNode(content, false));
    EXPECT_EQ(doc.NodeCount(), 0u);
}

TEST_F(KivXmlTreeTest, FreeingTemplatesEmptiesTheRegistry)
{
    EXPECT_GT(KivXmlTemplates().NodeCount(), 0u);
    m_store.FreeTemplates();
    EXPECT_EQ(KivXmlTemplates().NodeCount(), 0u);
    // The index by name has to be emptied along with the nodes, or lookups would hand out ids of
    // freed templates.
    EXPECT_TRUE(KivXmlTemplates().IdsByName(QStringLiteral("Page")).empty());
    EXPECT_EQ(FindTemplateNode(QStringLiteral("Content"), QStringLiteral("CON_CON")), -1);
    EXPECT_EQ(m_store.m_nContentTemplateDoc, -1);
}

TEST_F(KivXmlTreeTest, AnInnerStoreEndsAndTheOuterTemplatesAreFoundAgain)
{
    const int outer = FindTemplateNode(QStringLiteral("Content"), QStringLiteral("CON_CON"));
    ASSERT_GT(outer, 0);
    {
        CKivXmlStore inner;
        ASSERT_EQ(inner.LoadTemplates("<ROOT><Content T=\"INNER\"/></ROOT>", "<ROOT/>"), S_OK);
        // Loading fills the inner registry only, not the installed one.
        EXPECT_EQ(FindTemplateNode(QStringLiteral("Content"), QStringLiteral("INNER")), -1);
        // Declared after the store, so it ends first: the outer registry is installed again before
        // the inner one is destroyed.
        CKivXmlTemplatesInstall install(inner.m_templates);
        EXPECT_GT(FindTemplateNode(QStringLiteral("Content"), QStringLiteral("INNER")), 0);
        EXPECT_EQ(FindTemplateNode(QStringLiteral("Content"), QStringLiteral("CON_CON")), -1);
    }
    // The same id as before, so the outer templates were neither reloaded nor changed.
    EXPECT_EQ(FindTemplateNode(QStringLiteral("Content"), QStringLiteral("CON_CON")), outer);
}

TEST_F(KivXmlTreeTest, WritersOnSeveralThreadsFindTheSamePrototypes)
{
    // Every (name, T) and text of the templates, with the answer found alone.
    std::vector<std::pair<QString, QString>> keys;
    // An explicit stack walks both templates. The order does not matter, because each key is
    // compared with the answer at its own index.
    std::vector<const CKivXmlNode*> pending{KivXmlTemplates().Find(m_store.m_nContentTemplateDoc),
                                            KivXmlTemplates().Find(m_store.m_nScheduleTemplateDoc)};
    while (!pending.empty()) {
        const CKivXmlNode* node = pending.back();
        pending.pop_back();
        ASSERT_NE(node, nullptr);
        if (const QString* t = node->FindAttribute(QStringLiteral("T")))
            keys.emplace_back(node->m_strName, *t);
        else if (node->m_nKind == CKivXmlNode::KindText)
            keys.emplace_back(node->m_strName, node->m_strText);
        pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
    }
    std::vector<int> expected;
    // Answered on one thread first. A text that occurs several times must give the same id each
    // time.
    for (const auto& [name, value] : keys)
        expected.push_back(FindTemplateNode(name, value));
    // Guards against a walk that found next to nothing and would let the comparison pass without
    // testing anything.
    ASSERT_GT(keys.size(), 20u);

    for (int round = 0; round < 20; ++round) {
        // A registered node empties the answers the threads then fill at once.
        ASSERT_EQ(CKivXmlDoc().LoadTemplate("<ROOT/>"), S_OK);
        std::vector<std::thread> threads;
        // Sized before the threads start, so the references stay valid, and each thread counts in
        // its own element without a lock.
        std::vector<int> wrong(8, 0);
        for (int& count : wrong)
            threads.emplace_back([&keys, &expected, &count] {
                // A wrong answer adds 1, so 0 means that the thread agreed on every key.
                for (std::size_t i = 0; i < keys.size(); ++i)
                    count += FindTemplateNode(keys[i].first, keys[i].second) != expected[i];
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(std::count(wrong.begin(), wrong.end(), 0), 8) << round;
    }
}

TEST(KivXmlNodeIds, AreDistinctAndAscendingAcrossThreads)
{
    constexpr int kThreads = 8;
    constexpr int kNodes = 2000;
    // The outer list has its full size from the start and each thread appends only to its own
    // inner list, so no lock is needed.
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kNodes; ++i)
                ids[t].push_back(CKivXmlNode(QStringLiteral("x"), false).m_nId);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<int> distinct;
    for (const std::vector<int>& list : ids) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_GT(list[i], 0);
            if (i > 0) {
                // Within one thread the ids rise, though they may skip those taken by other
                // threads.
                EXPECT_GT(list[i], list[i - 1]);
            }
            distinct.insert(list[i]);
        }
    }
    // 8 threads with 2000 nodes each must give 16000 different ids.
    EXPECT_EQ(distinct.size(), std::size_t(kThreads * kNodes));

    const int first = CKivXmlNode(QStringLiteral("a"), false).m_nId;
    // With no other thread running the ids follow directly; the first node is already destroyed,
    // and its id is not used again.
    EXPECT_EQ(CKivXmlNode(QStringLiteral("b"), false).m_nId, first + 1);
}
