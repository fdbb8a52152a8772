/*
 * Publishes a small generated content to a test display on this machine and compares what arrives
 * with what was made. A pass with send false only counts files and bytes; a pass with send true
 * transmits them and needs Connect first, which announces a count and a total to the display. Both
 * go through the fixture's one client, whose cancel flag and error code the tests set or read. The
 * log is a second record of the files handled, and the .tmp file beside the working path must be
 * gone when a publish ends, whether it succeeded or not.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include "KivContentFixture.h"
#include "KivTestDisplay.h"
#include "KivTestEnv.h"
#include "core/KivFolders.h"
#include "core/KivLog.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivDelay.h"
#include "platform/KivResources.h"
#include "publish/KivAgentContentSender.h"

using namespace KivContentFixture;

namespace {

QByteArray LogText()
{
    return ReadAll(GetDocumentsTempFolder() + QStringLiteral("/Brenwick.log"));
}

// The paths of the log lines that begin with prefix, in order; each walk's
// scratch folder as "walk".
QStringList LoggedPaths(const QByteArray& log, const char* prefix)
{
    QStringList paths;
    // MultilineOption lets $ match at each line end, so every log line yields its own path. The
    // prefix enters the pattern unescaped and must therefore hold no regular expression
    // characters.
    const QRegularExpression line(QStringLiteral("\\] %1(.*)$").arg(QLatin1String(prefix)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpression scratch(QStringLiteral("/walk-[^/]+/"));
    // Scratch folder names differ from walk to walk. Replacing them turns /walk-x1/a.jpg and
    // /walk-x2/a.jpg into the same text, so that the lists of two passes can be compared.
    for (auto it = line.globalMatch(QString::fromUtf8(log)); it.hasNext();)
        paths << it.next().captured(1).replace(scratch, QStringLiteral("/walk/"));
    return paths;
}

} // namespace

class ContentPublishTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        KivLog::ResetPath();
        // The working path lies in the application data folder, apart from the content's own
        // folder. The .tmp and .png files of a publish appear beside it, which is where the tests
        // look for them.
        m_workingPath = GetAppDataFolder(QStringLiteral("c.lfd"));
        ASSERT_EQ(m_store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>"), S_OK);
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // The display has to run before its ports are asked for, since the client is given the
        // ports of the started display.
        ASSERT_TRUE(m_display.Start());
        m_client.SetPorts(m_display.DataPort(), m_display.ControlPort());
        qstrcpy(m_client.m_ip, "127.0.0.1");
    }

    void TearDown() override
    {
        m_client.Disconnect();
        m_display.Stop();
    }

    // A portrait content with a picture, a clip, a text and a background,
    // written beside its media, loaded and rendered.
    std::unique_ptr<CKivContent> Content()
    {
        auto built = Builder(360, 640)
                         .Backgrounds(MakePicture(m_folder + "/bg.png", 36, 64, Qt::gray), {})
                         .Pictures({0, 0, 180, 120}, {MakePicture(m_folder + "/a.jpg", 90, 60, Qt::red)})
                         .Clips({0, 200, 64, 236}, {MakeClip(m_folder + "/promo.mp4", Qt::blue)})
                         .Text({0, 300, 360, 400}, QStringLiteral("<font face=\"Arial\" size=\"20\">News</font>"))
                         .Build();
        EXPECT_EQ(Write(*built, m_folder + "/c.lfd"), S_OK);
        auto content = std::make_unique<CKivContent>();
        EXPECT_EQ(content->Load(m_folder + "/c.lfd", true), S_OK);
        content->RenderThumbnail(false);
        return content;
    }

    // A pass returns 1 on success and 0 on failure or cancel, and reports through count and total.
    // The folder "Contents" and the id "f1" together form the target, so files land in Contents/f1
    // on the display.
    int Publish(CKivContent& content, bool send, int& count, std::int64_t& total)
    {
        return content.PublishToDisplay(m_sender, send, count, total, QStringLiteral("f1"), m_workingPath,
                                        QStringLiteral("Contents"));
    }

    // Opens the session in the order the protocol needs: connect, read the answer, announce count
    // and total, read the answer. A failed ASSERT leaves only this helper, so the calling test
    // still runs on.
    void Connect(int count, std::int64_t total)
    {
        m_client.m_mode = 1;
        ASSERT_GT(m_client.Connect(), 0);
        ASSERT_GT(m_client.ReadConnectionResponse(false, nullptr, 0, nullptr, 0), 0);
        ASSERT_GT(m_client.SendUploadCount(count, total), 0);
        ASSERT_GT(m_client.ReadUploadCountResponse(), 0);
    }

    // Member initialisers run before SetUp, so this path is fixed before ResetHome is called.
    // Home() has to give the same path before and after it.
    QString m_folder = KivTestEnv::Home() + QStringLiteral("/content");
    QString m_workingPath;
    CKivXmlStore m_store;
    // Has to stay below m_store: members are built in order of declaration and destroyed in
    // reverse, so the store exists before the install and outlives it.
    CKivXmlTemplatesInstall m_install{m_store.m_templates};
    CKivTestDisplay m_display{KivTestEnv::Home() + QStringLiteral("/display")};
    CKivAgentClient m_client;
    // The sender works on the fixture's own m_client, which is why the tests can read m_errorCode
    // there after a publish. Keep it declared after the client.
    CKivAgentContentSender m_sender{m_client};
};

TEST_F(ContentPublishTest, BothPassesHandOverTheSameFilesByteForByte)
{
    int count = 0;
    std::int64_t total = 0;
    auto counted = Content();
    // No connection is open at this point, so counting has to manage without the display.
    ASSERT_EQ(Publish(*counted, false, count, total), 1);
    EXPECT_FALSE(QFile::exists(m_workingPath + ".tmp"));
    EXPECT_TRUE(m_display.Files().empty());

    // A second content is built from the same inputs, so that nothing the counting pass left in
    // the first object can help the sending pass.
    auto sent = Content();
    Connect(count, total);
    int sentCount = 0;
    std::int64_t sentTotal = 0;
    ASSERT_EQ(Publish(*sent, true, sentCount, sentTotal), 1);
    EXPECT_FALSE(QFile::exists(m_workingPath + ".tmp"));

    const auto files = m_display.Files();
    ASSERT_EQ(static_cast<int>(files.size()), count);
    QStringList names;
    std::int64_t received = 0;
    for (const auto& file : files) {
        EXPECT_TRUE(file.complete);
        EXPECT_EQ(file.folder, "Contents/f1");
        names << QString::fromUtf8(file.name);
        received += file.size;
    }
    // The counted .lfd still names the media by their full paths.
    const QString countedLfd = m_folder + "/counted.lfd";
    counted->GetLocalPage().RePopulateEleVector();
    counted->GetXml().ExchangeData(counted.get(), CKivContentXml::ModeWrite);
    // Writes the counted content out once more to learn the size its .lfd had in the counting
    // pass. The sent .lfd differs in length, so each side subtracts its own .lfd, and the
    // remaining media bytes must agree.
    ASSERT_EQ(counted->GetXml().WriteXML(countedLfd, counted->m_nNodeId, true), S_OK);
    counted->GetLocalPage().ClearElementList();
    EXPECT_EQ(received - files.back().size, total - QFileInfo(countedLfd).size());
    // The content picture goes first and the content file last, which is what files.back() above
    // relies on. Each turned copy, named with 90_, directly follows its upright picture; the clip
    // has none.
    EXPECT_EQ(names, QStringList({"c.lfd.png", "a.jpg", "90_0_a.jpg", "promo.mp4", "0_textImage.png",
                                  "90_0_textImage.png", "bg.png", "90_bg.png", "c.lfd"}));
    const QString stored = m_display.Root() + QStringLiteral("/Contents/f1/");
    const QString work = GetAppDataFolder(QString()) + QLatin1Char('/');
    EXPECT_EQ(ReadAll(stored + "promo.mp4"), ReadAll(m_folder + "/promo.mp4"));
    EXPECT_EQ(ReadAll(stored + "bg.png"), ReadAll(m_folder + "/bg.png"));
    EXPECT_EQ(ReadAll(stored + "c.lfd.png"), ReadAll(work + "c.lfd.png"));
    // The scaled pictures, the turned background and the text pictures were made in a scratch folder that is gone.
    for (const char* name : {"a.jpg", "90_0_a.jpg", "90_bg.png", "0_textImage.png", "90_0_textImage.png"})
        EXPECT_TRUE(ReadAll(stored + name).startsWith("\x89PNG")) << name;
    EXPECT_TRUE(QDir(work).entryList({QStringLiteral("walk-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
    CKivContent back;
    ASSERT_EQ(back.Load(stored + "c.lfd", true), S_OK);
    // Seven of the nine files: all but the content picture and the .lfd itself.
    EXPECT_EQ(back.GetFileItems().size(), 7u);

    const QByteArray log = LogText();
    EXPECT_EQ(LoggedPaths(log, "SIZE: "), LoggedPaths(log, "SEND: "));
    // Nine files less the three 90_ copies leaves six lines.
    EXPECT_EQ(LoggedPaths(log, "SIZE: ").size(), 6); // rotated copies have no line
}

TEST_F(ContentPublishTest, PictureBesideTheContentIsSentUnchanged)
{
    auto content = Content();
    // Made after Content() has written and loaded the .lfd, so the publish is what finds it. It
    // then sends this file and renders no picture of its own at the working path.
    const QByteArray beside = ReadAll(MakePicture(m_folder + "/c.lfd.png", 36, 64, Qt::yellow));
    // Skips the counting pass: 9 is the number of files this content yields, and the test display
    // accepts a total of 0.
    Connect(9, 0);
    int count = 0;
    std::int64_t total = 0;
    ASSERT_EQ(Publish(*content, true, count, total), 1);
    EXPECT_EQ(ReadAll(m_display.Root() + "/Contents/f1/c.lfd.png"), beside);
    EXPECT_FALSE(QFile::exists(m_workingPath + ".png"));
    EXPECT_TRUE(LogText().contains("Template thumb already present: "));
}

TEST_F(ContentPublishTest, DeclinedContentFileStillSucceeds)
{
    auto content = Content();
    // The display refuses just the last file. A refusal is logged and does not count as failure,
    // so the publish still returns 1.
    m_display.Change([](CKivTestDisplay::Behaviour& b) { b.refusedFiles["c.lfd"] = "0x6001"; });
    Connect(9, 0);
    int count = 0;
    std::int64_t total = 0;
    EXPECT_EQ(Publish(*content, true, count, total), 1);
    EXPECT_FALSE(QFile::exists(m_workingPath + ".tmp"));
    EXPECT_TRUE(LogText().contains("Declined by the display: c.lfd"));
}

TEST_F(ContentPublishTest, CancelledPublishStopsBeforeTheMedia)
{
    auto content = Content();
    // Set before the start, yet the content picture is still counted: the flag takes effect only
    // after it and before the media.
    m_client.m_publishProgress.m_cancelled = 1;
    int count = 0;
    std::int64_t total = 0;
    EXPECT_EQ(Publish(*content, false, count, total), 0);
    EXPECT_EQ(count, 1); // the content picture only
    EXPECT_FALSE(QFile::exists(m_workingPath + ".tmp"));
}

TEST_F(ContentPublishTest, ClipThatIsNoVideoNeverReachesTheDisplay)
{
    // Has the name of a clip but plain text inside, so the extension alone cannot reveal it.
    QFile note(m_folder + "/note.mp4");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a clip");
    note.close();
    auto built = Builder(640, 360).Clips({0, 0, 64, 36}, {m_folder + "/note.mp4"}).Build();
    ASSERT_EQ(Write(*built, m_folder + "/c.lfd"), S_OK);
    CKivContent content;
    ASSERT_EQ(content.Load(m_folder + "/c.lfd", true), S_OK);
    content.RenderThumbnail(false);
    Connect(3, 0);
    int count = 0;
    std::int64_t total = 0;
    EXPECT_EQ(Publish(content, true, count, total), 0);
    EXPECT_EQ(m_client.m_errorCode, 101);
    const auto files = m_display.Files();
    // The content picture had already gone out when the clip was rejected; neither the clip nor
    // the .lfd followed.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "c.lfd.png");
}

TEST_F(ContentPublishTest, UnreadableMediaFailWithTheFileCode)
{
    auto content = Content();
    // Removed after loading, so the publish is what fails, and it does so already in the counting
    // pass.
    QFile::remove(m_folder + "/promo.mp4");
    int count = 0;
    std::int64_t total = 0;
    EXPECT_EQ(Publish(*content, false, count, total), 0);
    EXPECT_EQ(m_client.m_errorCode, 101);
    EXPECT_TRUE(LogText().contains(("File not found: " + m_folder + "/promo.mp4").toUtf8()));
}
