/*
 * Runs XML files through CKivXmlDoc from end to end: validating, loading, editing, writing and
 * reading back. Trees are built from cloned template prototypes or loaded from a file, handled by
 * node id, and passed to WriteXML, which frees the tree whether or not the write succeeds;
 * NodeCount is used to show that nothing stays behind. Negative results mean the file could not be
 * read, parsed or written, while 1 means validation rejected it and the code variable holds the
 * reason. The last tests feed the parser input that could make it block, read other files or open
 * connections.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <tuple>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "KivXmlTestTemplates.h"
#include "documents/xml/KivPlayerTypeCheck.h"
#include "documents/xml/KivXmlDoc.h"
#include "platform/KivXmlDom.h"

namespace {

QString Fixture(const char* name)
{
    return KivTestEnv::DataPath(QStringLiteral("xml/") + QString::fromLatin1(name));
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare the
// content they expect.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper, not
// the calling test.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray AfterFirstLine(const QByteArray& bytes)
{
    // Without a line break indexOf gives -1, so the cut starts at 0 and the whole input comes
    // back.
    return bytes.mid(bytes.indexOf('\n') + 1);
}

// Every name, text and attribute of a loaded tree, to look for leaked text.
QString TreeText(const CKivXmlDoc& doc, int id)
{
    const CKivXmlNode* node = doc.GetNode(id);
    // An unknown id, such as the -1 of a failed load, gives an empty text.
    if (!node)
        return {};
    QString out = node->m_strName + QLatin1Char('|') + node->m_strText;
    for (const auto& [name, value] : node->m_attributes)
        out += QLatin1Char('|') + name + QLatin1Char('=') + value;
    // Children are joined on without a separator, so the result suits substring searches, not
    // comparisons of two trees.
    for (const CKivXmlNode* child : node->m_children)
        out += TreeText(doc, child->m_nId);
    return out;
}

// Everything but the number of contents is valid and fixed, so the count alone decides the
// validation code. The default_content outside the playlist is not counted: with 200 contents
// beside it the file still passes.
QByteArray ScheduleWithContents(int count)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<program><frame_schedule tab=\"0\"><repeat type=\"daily\"/><playlist>";
    for (int i = 0; i < count; ++i)
        xml += "<content/>";
    return xml + "</playlist><default_content/></frame_schedule></program>\n";
}

} // namespace

// Adds a temporary folder to the loaded templates. It is removed with its files after each test,
// so tests can reuse file names.
class KivXmlFileTest : public KivXmlTemplatesTest {
protected:
    // Only joins the path; nothing is created, which the tests for missing folders and failed
    // writes rely on.
    QString Temp(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

TEST_F(KivXmlFileTest, ContentValidationComparesThePlayerTypeInUpperCase)
{
    struct Case {
        const char* file;
        int code;
        HRESULT result;
        bool playerType; // CheckPlayerType compares exactly and looks at every PlayerType
    };
    // The two checks differ on purpose. An empty PlayerType passes ValidateFile but not
    // CheckPlayerType, and content-other-player.lfd does the reverse, since only CheckPlayerType
    // goes on to look at every PlayerType.
    const Case cases[] = {
        {"content-vestran.lfd", 0, 0, true},
        {"content-lowercase.lfd", 0, 0, false},
        {"content-empty-playertype.lfd", 0, 0, false},
        {"content-no-playertype.lfd", 1, 1, false},
        {"content-other-player.lfd", 1, 1, true},
        {"content-folded.lfd", 1, 1, false}, // only A to Z change case
    };
    for (const Case& c : cases) {
        CKivXmlDoc doc;
        int code = 0;
        EXPECT_EQ(doc.ValidateFile(&code, Fixture(c.file), true), c.result) << c.file;
        EXPECT_EQ(code, c.code) << c.file;
        // Validation reads the file but keeps nothing: neither nodes nor a root id may remain,
        // whatever the verdict.
        EXPECT_EQ(doc.NodeCount(), 0u) << c.file;
        EXPECT_EQ(doc.m_nFileRootId, -1) << c.file;
        EXPECT_EQ(CheckPlayerType(Fixture(c.file)), c.playerType) << c.file;
    }
    // CheckPlayerType has no error code, so a null path, a malformed file and a missing file all
    // come back as a plain false.
    EXPECT_FALSE(CheckPlayerType(QString()));
    EXPECT_FALSE(CheckPlayerType(Fixture("content-not-wellformed.lfd")));
    EXPECT_FALSE(CheckPlayerType(Fixture("no-such-file.lfd")));
}

TEST_F(KivXmlFileTest, ScheduleValidationCodes)
{
    // Code 2 stands for a repeat whose type is unknown or absent, and 4 for a count that does not
    // match. A schedule with no repeat element at all is accepted.
    const std::pair<const char*, int> cases[] = {
        {"schedule-weekdays.sch", 0},
        {"schedule-count-mismatch.sch", 4},
        {"schedule-bad-repeat.sch", 2},
        {"schedule-repeat-without-type.sch", 2},
        {"schedule-no-repeat.sch", 0},
        {"schedule-folded-repeat.sch", 2}, // a Kelvin sign is no "k"
    };
    for (const auto& [file, expected] : cases) {
        CKivXmlDoc doc;
        int code = 0;
        // The result is 1 for every rejection; only the code tells the reasons apart.
        EXPECT_EQ(doc.ValidateFile(&code, Fixture(file), false), expected ? 1 : 0) << file;
        EXPECT_EQ(code, expected) << file;
        // Without a code variable every check still runs.
        CKivXmlDoc quiet;
        EXPECT_EQ(quiet.Load(nullptr, Fixture(file), false, true), expected ? 1 : 0) << file;
    }
}

TEST_F(KivXmlFileTest, ScheduleValidationAllowsTwoHundredContents)
{
    // The limit is inclusive: 200 contents give code 0, and the 201st gives code 3.
    for (const auto& [count, expected] : {std::pair{200, 0}, std::pair{201, 3}}) {
        const QString path = Temp("many.sch");
        WriteAll(path, ScheduleWithContents(count));
        CKivXmlDoc doc;
        int code = 0;
        EXPECT_EQ(doc.ValidateFile(&code, path, false), expected ? 1 : 0) << count;
        EXPECT_EQ(code, expected) << count;
    }
}

TEST_F(KivXmlFileTest, ScheduleValidationMapsTabsToTheirLastWeekdays)
{
    CKivXmlDoc doc;
    // Validation writes entries for the tabs it meets and does not clear the map first, so this
    // entry for an unused tab must survive.
    doc.m_weekdaysByTab[9] = QStringLiteral("kept");
    int code = 0;
    ASSERT_EQ(doc.ValidateFile(&code, Fixture("schedule-weekdays.sch"), false), 0);
    // Tab 4's element is no weekday: its K is a Kelvin sign.
    const std::map<int, QString> expected = {
        {0, QStringLiteral("Sun")},     {1, QStringLiteral("Mon")}, {2, QStringLiteral("Wed,Thu")},
        {3, QStringLiteral("Sat")}, // the hardware control replaces the block's Fri
        {9, QStringLiteral("kept")},
    };
    EXPECT_EQ(doc.m_weekdaysByTab, expected);
}

TEST_F(KivXmlFileTest, FailedLoadsGiveNegativeCodesAndNoRoot)
{
    CKivXmlDoc doc;
    ASSERT_EQ(doc.LoadFile(Fixture("content-vestran.lfd")), S_OK);
    // Saved because the next failing load resets m_nFileRootId, and the id is then the only way to
    // reach and free this tree.
    const int firstRoot = doc.m_nFileRootId;
    ASSERT_GT(firstRoot, 0);

    const HRESULT broken = doc.LoadFile(Fixture("content-not-wellformed.lfd"));
    EXPECT_LT(broken, 0);
    // A parse failure carries the parser's own code; the general E_FAIL is what a document that
    // has parsed nothing reports, as checked below.
    EXPECT_NE(broken, E_FAIL);
    EXPECT_EQ(doc.m_nFileRootId, -1);
    EXPECT_NE(doc.GetNode(firstRoot), nullptr); // the earlier tree is untouched

    EXPECT_LT(doc.LoadFile(Fixture("no-such-file.lfd")), 0);
    EXPECT_LT(doc.ValidateFile(nullptr, Fixture("content-not-wellformed.lfd"), true), 0);
    // With the first tree gone the count drops to 0, which shows that the failed loads and the
    // validation left no partial nodes.
    EXPECT_TRUE(doc.DeleteNode(firstRoot, false));
    EXPECT_EQ(doc.NodeCount(), 0u);

    CKivDomDocument dom;
    EXPECT_EQ(GetXmlParseError(dom), E_FAIL);
    EXPECT_FALSE(dom.LoadXml("<a><b></a>"));
    EXPECT_EQ(GetXmlParseError(dom), dom.ParseErrorCode());
    EXPECT_LT(GetXmlParseError(dom), 0);
}

TEST_F(KivXmlFileTest, APipeOrAFolderIsNoFileToParse)
{
    const QString pipe = Temp("pipe.lfd");
    const QByteArray pipeName = QFile::encodeName(pipe);
    // Opening a pipe for reading normally blocks until some process opens it for writing, and here
    // nobody does.
    ASSERT_EQ(::mkfifo(pipeName.constData(), 0600), 0);
    const QString folder = Temp("folder.lfd");
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& path : {pipe, folder}) {
        // The work runs on its own thread so that this one can time it. Braces evaluate the
        // tuple's parts from left to right, so the root id is read after the load and the
        // validation have both run.
        auto parses = std::async(std::launch::async, [path] {
            CKivXmlDoc doc;
            int code = 0;
            return std::tuple{doc.LoadFile(path), doc.ValidateFile(&code, path, true), CheckPlayerType(path),
                              doc.m_nFileRootId};
        });
        // A parse that waits for a writer on the pipe is let go, so the test fails instead of hanging.
        if (parses.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "a parse blocked on " << path.toStdString();
            // Opening for writing without blocking succeeds only while a reader has the pipe open
            // or waits for it; closing at once then gives that reader an end of file. It is
            // repeated because each of the three calls may block in turn.
            while (parses.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
                const int writer = ::open(pipeName.constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
            }
        }
        const auto [loaded, validated, playerType, root] = parses.get();
        EXPECT_LT(loaded, 0) << path.toStdString();
        EXPECT_LT(validated, 0) << path.toStdString();
        EXPECT_FALSE(playerType) << path.toStdString();
        EXPECT_EQ(root, -1) << path.toStdString();
    }
}

TEST_F(KivXmlFileTest, LoadAndWriteGiveTheFileBackApartFromTheDeclaration)
{
    CKivXmlDoc doc;
    ASSERT_EQ(doc.LoadFile(Fixture("roundtrip.sch")), S_OK);
    const QString out = Temp("out.sch");
    ASSERT_EQ(doc.WriteXML(out, doc.m_nFileRootId, false), S_OK);
    // WriteXML has freed the tree, which is why the file is loaded again before the second write.
    EXPECT_EQ(doc.NodeCount(), 0u);

    const QByteArray written = ReadAll(out);
    EXPECT_TRUE(written.startsWith("<?xml version='1.0' encoding='utf-8'?>\n")) << written.left(60).constData();
    // The declaration is made anew with single quotes and utf-8, so only the lines after it can be
    // compared byte for byte.
    EXPECT_EQ(AfterFirstLine(written), AfterFirstLine(ReadAll(Fixture("roundtrip.sch"))));

    // omitPath drops every path element with its content.
    ASSERT_EQ(doc.LoadFile(Fixture("roundtrip.sch")), S_OK);
    ASSERT_EQ(doc.WriteXML(out, doc.m_nFileRootId, true), S_OK);
    const QByteArray published = ReadAll(out);
    // Both the tag and the file name inside it must be gone, while the sibling size element stays.
    EXPECT_FALSE(published.contains("<path>"));
    EXPECT_FALSE(published.contains("pic one.png"));
    EXPECT_TRUE(published.contains("<size>1234</size>"));
}

TEST_F(KivXmlFileTest, WrittenClonesCarryTheirAssignedAttributesAndNoT)
{
    CKivXmlDoc writer;
    // Child 1 of the cloned program is its program_id; reading the file back at the end confirms
    // that the value landed there.
    const int program = CloneTemplate(writer, QStringLiteral("program"), QStringLiteral("SCH_PRGM"));
    *GetNodeValue(writer.GetNode(program)->m_children[1]) = QStringLiteral("id-1");
    for (const char* tab : {"1", "2"}) {
        const int block = CloneTemplate(writer, QStringLiteral("frame_schedule"), QStringLiteral("SCH_FRM_SCH"));
        writer.GetNode(block)->SetAttribute(QStringLiteral("tab"), QString::fromLatin1(tab));
        // The white space goes in before the block, since children are written in order and this
        // text is what indents the block.
        ASSERT_TRUE(writer.AppendTemplateText(QStringLiteral("\n\t"), program));
        ASSERT_TRUE(writer.AppendChild(program, block));
    }
    // The placeholder "screen" and the white space before it are not written.
    CKivXmlNode& root = *writer.GetNode(program);
    // Starts at 1 because the loop also marks the node before the placeholder. Marked nodes stay
    // in the tree and are still freed with it.
    for (std::size_t i = 1; i < root.m_children.size(); ++i) {
        if (root.m_children[i]->m_strName == QLatin1String("screen")) {
            root.m_children[i]->m_nKind = CKivXmlNode::KindNotWritten;
            root.m_children[i - 1]->m_nKind = CKivXmlNode::KindNotWritten;
        }
    }
    ASSERT_TRUE(writer.AppendTemplateText(QStringLiteral("\n"), program));
    const QString path = Temp("written.sch");
    ASSERT_EQ(writer.WriteXML(path, program, false), S_OK);
    EXPECT_EQ(writer.NodeCount(), 0u);

    const QByteArray bytes = ReadAll(path);
    EXPECT_FALSE(bytes.contains(" T=\"")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("<screen>")) << bytes.constData();
    // The first block follows the version directly, with a single line break, so the placeholder
    // took its white space with it.
    EXPECT_TRUE(bytes.contains("<version>0</version>\n\t<frame_schedule tab=\"1\">")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema\" "
                               "xsi:noNamespaceSchemaLocation=\"scheduleV2.0.xsd\""))
        << bytes.constData();

    CKivXmlDoc reader;
    ASSERT_EQ(reader.LoadFile(path), S_OK);
    std::vector<int> ids;
    reader.FindNodes(ids, QStringLiteral("frame_schedule"), reader.m_nFileRootId);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(*reader.GetNode(ids[0])->FindAttribute(QStringLiteral("tab")), QStringLiteral("1"));
    EXPECT_EQ(*reader.GetNode(ids[1])->FindAttribute(QStringLiteral("tab")), QStringLiteral("2"));
    // FindNodes adds to the list and does not empty it, so the earlier ids have to go before the
    // next count.
    ids.clear();
    reader.FindNodes(ids, QStringLiteral("program_id"), reader.m_nFileRootId);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(*GetNodeValue(reader.GetNode(ids[0])), QStringLiteral("id-1"));
    reader.DeleteNode(reader.m_nFileRootId, false);
}

TEST_F(KivXmlFileTest, WriteWithoutATreeFailsAndKeepsThePreviousFile)
{
    const QString path = Temp("kept.lfd");
    WriteAll(path, "previous");
    CKivXmlDoc doc;
    // A writer whose template was missing has no root to hand over.
    const int missing = CloneTemplate(doc, QStringLiteral("Content"), QStringLiteral("CON_MISSING"));
    // CloneTemplate handed on -1 for the unknown T value, and WriteXML answers such an id with a
    // negative code.
    EXPECT_LT(doc.WriteXML(path, missing, false), 0);
    // A root that writes nothing gives no file either.
    const int hidden = CloneTemplate(doc, QStringLiteral("Content"), QStringLiteral("CON_CON"));
    doc.GetNode(hidden)->m_nKind = CKivXmlNode::KindNotWritten;
    EXPECT_LT(doc.WriteXML(path, hidden, false), 0);
    // The hidden root was freed although its write failed, so a caller must not use or delete it
    // afterwards.
    EXPECT_EQ(doc.NodeCount(), 0u);
    // A folder that cannot be written.
    const int content = CloneTemplate(doc, QStringLiteral("Content"), QStringLiteral("CON_CON"));
    EXPECT_LT(doc.WriteXML(Temp("no-such-folder/x.lfd"), content, false), 0);
    EXPECT_EQ(doc.NodeCount(), 0u);

    EXPECT_EQ(ReadAll(path), QByteArray("previous"));
    // The old file is the only one in the folder: failed writes leave no half-written or temporary
    // file beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.lfd")});
}

TEST_F(KivXmlFileTest, WrittenTextStaysWellFormed)
{
    CKivXmlDoc doc;
    const int item = CloneTemplate(doc, QStringLiteral("FileItem"), QStringLiteral("CON_FITM"));
    CKivXmlNode& node = *doc.GetNode(item);
    // "]]>" would end a CDATA section early, and U+0001, U+FFFE and a lone surrogate are not
    // allowed in XML 1.0. The writer splits the section at the first and drops the other three;
    // the accented letter and the surrogate pair of U+1F600 must survive.
    const QString nasty = QStringLiteral("a]]>b") + QChar(0x01) + QStringLiteral("c") + QChar(0xFFFE) +
                          QChar(0xD800) + QStringLiteral("d \u00e9\U0001F600");
    *GetNodeValue(&node) = nasty;
    // A parser turns a raw tab or line break in an attribute into a space, so both come back below
    // only if they are written as character references. U+001F is dropped.
    node.SetAttribute(QStringLiteral("FileID"), QStringLiteral("<&\"\t\n") + QChar(0x1F) + QStringLiteral("'"));
    const QString path = Temp("nasty.lfd");
    ASSERT_EQ(doc.WriteXML(path, item, false), S_OK);

    CKivXmlDoc reader;
    ASSERT_EQ(reader.LoadFile(path), S_OK) << ReadAll(path).constData();
    std::vector<int> ids;
    reader.FindNodes(ids, QStringLiteral("FileItem"), reader.m_nFileRootId);
    ASSERT_EQ(ids.size(), 1u);
    CKivXmlNode& back = *reader.GetNode(ids[0]);
    // The value reads back whole, although it was written as two CDATA sections.
    ASSERT_NE(GetNodeValue(&back), nullptr);
    EXPECT_EQ(*GetNodeValue(&back), QStringLiteral("a]]>bcd \u00e9\U0001F600"));
    EXPECT_EQ(*back.FindAttribute(QStringLiteral("FileID")), QStringLiteral("<&\"\t\n'"));
    // Written again (which frees the tree), it gives the same bytes.
    const QString again = Temp("nasty-again.lfd");
    ASSERT_EQ(reader.WriteXML(again, reader.m_nFileRootId, false), S_OK);
    EXPECT_EQ(ReadAll(again), ReadAll(path));
}

TEST_F(KivXmlFileTest, ExternalEntitiesAreNeitherReadNorExpanded)
{
    const QString path = Fixture("external-entity.lfd");
    CKivXmlDoc doc;
    // An external entity is no load error; the tree is built without the entity's content.
    ASSERT_EQ(doc.LoadFile(path), S_OK);
    const QString tree = TreeText(doc, doc.m_nFileRootId);
    EXPECT_FALSE(tree.contains(QStringLiteral("VESTRAN"))) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("LEAKED"))) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("INNER"))) << tree.toStdString();
    const QString out = Temp("entity-out.lfd");
    ASSERT_EQ(doc.WriteXML(out, doc.m_nFileRootId, false), S_OK);
    EXPECT_FALSE(ReadAll(out).contains("VESTRAN"));
    EXPECT_FALSE(ReadAll(out).contains("LEAKED"));

    int code = 0;
    // The player type is not taken from the entity, so validation answers with code 1, as it does
    // for a file without a player type.
    EXPECT_EQ(doc.ValidateFile(&code, path, true), 1);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(CheckPlayerType(path));
}

TEST_F(KivXmlFileTest, ExternalEntitiesMakeNoConnection)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The port stays 0, so the system picks a free one; getsockname reads it back for the URL.
    // Listening starts before the file exists, so no connection attempt can be missed.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(ntohs(address.sin_port)) + "/x";

    const QString path = Temp("remote.lfd");
    // Three separate ways to make a parser fetch something: the external document type, a general
    // entity used in the content, and a parameter entity used inside the document type.
    WriteAll(path, "<?xml version=\"1.0\"?>\n<!DOCTYPE Content SYSTEM \"" + url + "/dtd\" [\n<!ENTITY r SYSTEM \"" + url +
                       "/entity\">\n<!ENTITY % p SYSTEM \"" + url + "/pe\">\n%p;\n]>\n"
                       "<Content><PlayerType>&r;</PlayerType></Content>\n");
    // The parses run on a worker; a connection they make is taken and
    // closed here, so a parser that connects fails the test without hanging.
    std::atomic<bool> done{false};
    CKivXmlDoc doc;
    HRESULT loaded = E_FAIL;
    bool playerType = true;
    // The flag is set last, after all three parses. The results are plain variables that the main
    // thread reads only after the join.
    std::thread worker([&] {
        loaded = doc.LoadFile(path);
        int code = 0;
        doc.ValidateFile(&code, path, true);
        playerType = CheckPlayerType(path);
        done = true;
    });
    int connections = 0;
    while (!done) {
        pollfd poller{listener, POLLIN, 0};
        // The wait is limited to 20 ms so that the loop looks at the flag again even when nobody
        // connects.
        if (::poll(&poller, 1, 20) > 0) {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection >= 0) {
                ++connections;
                ::close(connection);
            }
        }
    }
    worker.join();
    ::close(listener);
    EXPECT_EQ(connections, 0) << "the parser connected to " << url.constData();
    EXPECT_EQ(loaded, S_OK);
    EXPECT_FALSE(playerType);
    doc.DeleteNode(doc.m_nFileRootId, false);
}
