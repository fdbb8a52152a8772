/*
 * Checks the XML writer against the platform DOM: one node tree goes through both, and the two
 * saved files must match byte for byte. VariedTree builds the tree, DomBytes replays it into a DOM
 * document through BuildDom to get the expected file, and WriteXML then writes the actual one.
 * That order matters because the document holds no nodes after WriteXML. A second test covers
 * trees that cannot be written.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include "KivTestEnv.h"
#include "documents/xml/KivXmlDoc.h"
#include "platform/KivXmlDom.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tree built into the platform DOM node by node and saved by it: the
// bytes the writer must give.
HRESULT BuildDom(CKivDomDocument& out, const CKivDomNode& parent, const CKivXmlNode& node, bool omitPath)
{
    switch (node.m_nKind) {
    case CKivXmlNode::KindElement: {
        // Skips the whole subtree at any depth, not just the element itself.
        if (omitPath && node.m_strName == QLatin1String("path"))
            return S_OK;
        // A "#document" node gets no element of its own: its children go straight into the parent
        // and its attributes are dropped.
        const bool document = node.m_strName == QLatin1String("#document");
        const CKivDomNode element = document ? parent : out.AppendElement(parent, node.m_strName);
        if (element.IsNull())
            return E_OUTOFMEMORY;
        for (const auto& [name, value] : node.m_attributes)
            if (!document && FAILED(out.SetAttribute(element, name, value)))
                return E_INVALIDARG;
        for (const CKivXmlNode* child : node.m_children)
            if (const HRESULT hr = BuildDom(out, element, *child, omitPath); FAILED(hr))
                return hr;
        return S_OK;
    }
    case CKivXmlNode::KindText: return out.AppendTextNode(parent, node.m_strText).IsNull() ? E_FAIL : S_OK;
    case CKivXmlNode::KindCData: return out.AppendCDataSection(parent, node.m_strText).IsNull() ? E_FAIL : S_OK;
    // Other kinds add nothing yet count as success, so their siblings are still built.
    default: return S_OK;
    }
}

QByteArray DomBytes(const CKivXmlNode& root, bool omitPath, const QString& path)
{
    CKivDomDocument out;
    // BuildDom makes no processing instructions, so the declaration is added here, ahead of the
    // tree.
    out.AppendProcessingInstruction(out.DocumentNode(), QStringLiteral("xml"),
                                    QStringLiteral("version='1.0' encoding='utf-8'"));
    // A failure gives an empty array, which the caller must reject before comparing, since ReadAll
    // also returns one for a file it cannot open.
    if (FAILED(BuildDom(out, out.DocumentNode(), root, omitPath)) || FAILED(out.Save(path)))
        return {};
    return ReadAll(path);
}

CKivXmlNode& Add(CKivXmlDoc& doc, CKivXmlNode& parent, const QString& name, int kind, const QString& text = {})
{
    CKivXmlNode* node = doc.NewNode(name);
    node->m_nKind = kind;
    node->m_strText = text;
    parent.AppendChild(node);
    return *node;
}

// Holds a control character, a noncharacter, a high surrogate with no low one after it, a low
// surrogate with no high one before it, then a valid pair, line breaks, a tab and the markup
// characters.
const QString kUnclean = QStringLiteral("a") + QChar(0x01) + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("b") +
                         QChar(0xDC00) + QStringLiteral("\U0001F600\r\n\t<&>\"'");

// The fixture file with every node kind, plus what only a writer makes:
// unclean texts and values, CDATA holding "]]>", empty texts, elements
// whose children are not written, a nested document node, texts at the
// top level.
int VariedTree(CKivXmlDoc& doc)
{
    // ASSERT macros need a void function, so failure is returned as -1 and the test's ASSERT_GT
    // stops on it.
    if (FAILED(doc.LoadFile(KivTestEnv::DataPath(QStringLiteral("xml/every-kind.xml")))))
        return -1;
    CKivXmlNode& root = *doc.GetNode(doc.m_nFileRootId);
    std::vector<int> ids;
    doc.FindNodes(ids, QStringLiteral("Content"), root.m_nId);
    // If nothing matched, size() - 1 wraps round and at() throws instead of reading out of bounds.
    CKivXmlNode& content = *doc.GetNode(ids.at(ids.size() - 1)); // after the document type of that name
    content.SetAttribute(QStringLiteral("unclean"), kUnclean);
    content.SetAttribute(QStringLiteral("empty"), QString());
    Add(doc, content, QStringLiteral("#text"), CKivXmlNode::KindText, kUnclean);
    // left(3) appends "a", U+0001 and U+FFFE, so "]]" becomes "]]a" plus two unclean characters,
    // and even the "" case is not empty.
    for (const char* text : {"", "]]>", "]]]>", "x]]>y]]>", "]]", "end]]>"})
        Add(doc, Add(doc, content, QStringLiteral("cd"), CKivXmlNode::KindElement), QStringLiteral("#cdata-section"),
            CKivXmlNode::KindCData, QString::fromUtf8(text) + kUnclean.left(3));
    Add(doc, Add(doc, content, QStringLiteral("emptyText"), CKivXmlNode::KindElement), QStringLiteral("#text"),
        CKivXmlNode::KindText);
    // With omitPath set, neither child is written although the node has two; without it, "path"
    // is.
    CKivXmlNode& hidden = Add(doc, content, QStringLiteral("hidden"), CKivXmlNode::KindElement);
    Add(doc, hidden, QStringLiteral("#comment"), CKivXmlNode::KindNotWritten, QStringLiteral("gone"));
    Add(doc, hidden, QStringLiteral("path"), CKivXmlNode::KindElement);
    CKivXmlNode& nested = Add(doc, content, QStringLiteral("#document"), CKivXmlNode::KindElement);
    Add(doc, nested, QStringLiteral("inDocument"), CKivXmlNode::KindElement);
    Add(doc, nested, QStringLiteral("#text"), CKivXmlNode::KindText, QStringLiteral("tail"));
    Add(doc, content, QString::fromUtf8("näme"), CKivXmlNode::KindElement);
    for (const char* text : {"top", "", "level"})
        Add(doc, root, QStringLiteral("#text"), CKivXmlNode::KindText, QString::fromLatin1(text));
    Add(doc, root, QStringLiteral("second"), CKivXmlNode::KindElement);
    Add(doc, root, QStringLiteral("#text"), CKivXmlNode::KindText);
    return root.m_nId;
}

} // namespace

TEST(KivXmlWriter, WritesTheBytesOfTheDomSaveForEveryNodeKind)
{
    QTemporaryDir dir;
    // Each pass needs a fresh document because WriteXML empties it, as the NodeCount check
    // confirms.
    for (const bool omitPath : {false, true}) {
        SCOPED_TRACE(omitPath);
        CKivXmlDoc doc;
        const int root = VariedTree(doc);
        ASSERT_GT(root, 0);
        const QByteArray expected = DomBytes(*doc.GetNode(root), omitPath, dir.filePath(QStringLiteral("dom.xml")));
        ASSERT_FALSE(expected.isEmpty());
        const QString path = dir.filePath(QStringLiteral("ours.xml"));
        ASSERT_EQ(doc.WriteXML(path, root, omitPath), S_OK);
        EXPECT_EQ(ReadAll(path), expected);
        EXPECT_EQ(doc.NodeCount(), 0u);
    }
}

TEST(KivXmlWriter, AnElementOrAttributeWithoutANameFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.xml"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    // The first pass has an element without a name, the second a named element with a nameless
    // attribute. Both aim at the same file, so one read after the loop shows whether either
    // attempt changed it.
    for (const bool attribute : {false, true}) {
        CKivXmlDoc doc;
        CKivXmlNode& root = *doc.NewNode(QStringLiteral("root"));
        CKivXmlNode& child = Add(doc, root, attribute ? QStringLiteral("child") : QString(), CKivXmlNode::KindElement);
        if (attribute)
            child.SetAttribute(QString(), QStringLiteral("v"));
        EXPECT_EQ(doc.WriteXML(path, root.m_nId, false), attribute ? E_INVALIDARG : E_OUTOFMEMORY);
    }
    EXPECT_EQ(ReadAll(path), QByteArray("previous"));
}
