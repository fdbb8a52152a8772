#include <gtest/gtest.h>

#include <map>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include "KivTestEnv.h"
#include "documents/xml/KivXmlDoc.h"
#include "platform/KivXmlDom.h"

namespace {

int KindOf(KivDomNodeType type)
{
    switch (type) {
    case KivDomNodeType::Element:
    case KivDomNodeType::Document: return CKivXmlNode::KindElement;
    case KivDomNodeType::Text: return CKivXmlNode::KindText;
    case KivDomNodeType::CDataSection: return CKivXmlNode::KindCData;
    default: return CKivXmlNode::KindNotWritten;
    }
}

// The loaded tree holds what the platform DOM parses from the same file:
// each node's name, kind, value and attributes (the first of a name), its
// children in order with adjacent CDATA sections as one.
void ExpectSameTree(const CKivDomNode& dom, const CKivXmlNode& node, const QString& where)
{
    const QString here = where + QLatin1Char('/') + dom.NodeName();
    EXPECT_EQ(node.m_strName, dom.NodeName()) << here.toStdString();
    EXPECT_EQ(node.m_nKind, KindOf(dom.NodeType())) << here.toStdString();
    EXPECT_EQ(node.m_strText, dom.NodeValue()) << here.toStdString();
    std::map<QString, QString> attributes;
    for (const auto& attribute : dom.Attributes())
        attributes.insert(attribute);
    const std::map<QString, QString> held(node.m_attributes.begin(), node.m_attributes.end());
    EXPECT_EQ(held, attributes) << here.toStdString();

    std::vector<CKivDomNode> children;
    std::vector<QString> cdata; // the merged text of each CDATA child
    for (const CKivDomNode& child : dom.ChildNodes()) {
        const bool isCData = child.NodeType() == KivDomNodeType::CDataSection;
        if (isCData && !children.empty() && children.back().NodeType() == KivDomNodeType::CDataSection) {
            cdata.back() += child.NodeValue();
            continue;
        }
        children.push_back(child);
        cdata.push_back(child.NodeValue());
    }
    ASSERT_EQ(node.m_children.size(), children.size()) << here.toStdString();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].NodeType() == KivDomNodeType::CDataSection)
            EXPECT_EQ(node.m_children[i]->m_strText, cdata[i]) << here.toStdString();
        else
            ExpectSameTree(children[i], *node.m_children[i], here);
    }
}

void ExpectReadLikeTheDom(const QString& path)
{
    SCOPED_TRACE(path.toStdString());
    CKivDomDocument dom;
    CKivXmlDoc doc;
    const HRESULT hr = doc.LoadFile(path);
    if (!dom.Load(path)) {
        EXPECT_EQ(hr, dom.ParseErrorCode());
        EXPECT_EQ(doc.m_nFileRootId, -1);
        EXPECT_EQ(doc.NodeCount(), 0u);
        return;
    }
    ASSERT_EQ(hr, S_OK);
    ExpectSameTree(dom.DocumentNode(), *doc.GetNode(doc.m_nFileRootId), QString());
}

} // namespace

TEST(KivXmlReader, ReadsEveryDataFileAsTheDomParsesIt)
{
    const QStringList patterns = {QStringLiteral("*.xml"), QStringLiteral("*.lfd"), QStringLiteral("*.sch")};
    QDirIterator files(KivTestEnv::DataPath(QString()), patterns, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        ExpectReadLikeTheDom(files.next());
        ++count;
    }
    EXPECT_GT(count, 10);
}

TEST(KivXmlReader, ReadsCraftedFilesAsTheDomParsesThem)
{
    QByteArray longText = "<r>";
    for (int i = 0; i < 3000; ++i)
        longText += "ab&amp;\n ";
    longText += "<![CDATA[" + QByteArray(20000, 'c') + "]]></r>";
    const QByteArray texts[] = {
        // Entities and character references in values, defaults from the
        // document type, comments and instructions inside it.
        "<!DOCTYPE r [<!ENTITY e 'v<x/>'><!ENTITY t 'text'><!ATTLIST r d CDATA 'def'><!-- in --><?in pi?>]>"
        "<r a='&#38;#60;&amp;&t;x&#x1F600;' b=' n\t\n'>&e;&e;<s>&#233;&lt;&e;tail</s></r>",
        // Namespaces: default, prefixed, undeclared prefixes.
        "<r xmlns='urn:d' xmlns:p='urn:p' p:a='1' q:b='2'><p:s/><q:t xml:lang='en'/></r>",
        // An undeclared entity where the document type has an external part.
        "<!DOCTYPE r SYSTEM 'none.dtd'><r><s a='&u;'/>&u;</r>",
        // Texts the parser gives in pieces, CDATA after text, a PI without data;
        // a declaration longer than the first piece.
        longText,
        "<?xml version='1.0'" + QByteArray(5000, ' ') + "encoding='UTF-8'?><r/>",
        "<r>a&amp;b<![CDATA[c]]>d<![CDATA[]]><?p?><x>   </x></r><!--after--><?after?>",
        // Failures: not well formed, an entity that does not parse, empty.
        "<r><s></r>",
        "<!DOCTYPE r [<!ENTITY e '<a>'>]><r>&e;</r>",
        "",
    };
    QTemporaryDir dir;
    int index = 0;
    for (const QByteArray& text : texts) {
        const QString path = dir.filePath(QStringLiteral("crafted-%1.xml").arg(index++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        ExpectReadLikeTheDom(path);
    }
}
