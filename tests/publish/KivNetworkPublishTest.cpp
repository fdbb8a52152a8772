// The publish of a schedule to one display: what the walks count and send,
// refusals, missing files and the boxes of each error code.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include "KivContentFixture.h"
#include "KivTestDisplay.h"
#include "KivLoadedTemplates.h"
#include "KivTestEnv.h"
#include "KivTestProgram.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "publish/KivAgentClient.h"
#include "publish/KivPublishError.h"

using namespace KivContentFixture;

namespace {

QByteArray Bytes(const QString& path, int size, char fill)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(size, fill));
    return ReadAll(path);
}

} // namespace

class NetworkPublishTest : public ::testing::Test {
protected:
    // Home is reset before any path is built or file written. The display must be running before
    // its ports are handed to the client.
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        ASSERT_EQ(m_templates.loaded, S_OK);
        m_folder = QDir::homePath() + QStringLiteral("/media");
        // Must be the same directory that m_display was given when the fixture was constructed,
        // because the tests read the received files back through m_root.
        m_root = QDir::homePath() + QStringLiteral("/display");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        ASSERT_TRUE(m_display.Start());
        m_client.SetPorts(m_display.DataPort(), m_display.ControlPort());
        m_client.SetReceiveTimeout(2000);
    }
    void TearDown() override { m_display.Stop(); }

    // Creates a media file of the given size and returns its full path, which is what the blocks
    // of a program hold. Different fill characters let a byte comparison tell two files apart.
    QString Media(const char* name, int size, char fill = 'x')
    {
        const QString path = m_folder + QLatin1Char('/') + QLatin1String(name);
        Bytes(path, size, fill);
        return path;
    }
    QString Content(const char* name, const QString& playerType = {})
    {
        const QString path = WriteContentFile(m_folder, QLatin1String(name), playerType);
        EXPECT_FALSE(path.isEmpty()) << name;
        return path;
    }
    // Returns the client's result, 1 for success. The error code is cleared here by hand beside
    // the transfer state, so that a code read afterwards belongs to this publish.
    int Publish(const std::vector<QStringList>& blocks)
    {
        // The blocks are captured by value because m_schedule keeps the lambda after this call has
        // returned.
        m_schedule.make = [blocks] { return MakeTestProgram(blocks); };
        m_client.ResetTransferState();
        m_client.m_errorCode = 0;
        return m_client.ExportToLFD("127.0.0.1", m_schedule);
    }
    // Lists folder and name in the order the display recorded them. Whether a file arrived whole
    // is kept apart, in its complete flag.
    QStringList Sent() const
    {
        QStringList sent;
        for (const auto& file : m_display.Files())
            sent << QString::fromUtf8(file.folder + '/' + file.name);
        return sent;
    }
    // Gives the number of files the walk would send, or -1 when the walk does not return 1, a
    // value no list of sent files can match. The final false makes it count without sending. It
    // works with m_schedule as the last Publish left it, so the blocks should be those of that
    // publish.
    int CountOf(const std::vector<QStringList>& blocks, std::int64_t* size)
    {
        auto program = MakeTestProgram(blocks);
        int count = 0;
        *size = 0;
        // Comes first because the next line hands m_scheduleFile to the walk.
        m_client.PreProcessSchedule(m_schedule);
        return m_client.NetworkPublish(*program, m_client.m_scheduleFile, &count, size, false) == 1 ? count : -1;
    }

    KivLoadedTemplates m_templates;
    QString m_folder;
    QString m_root;
    CKivTestDisplay m_display{QDir::homePath() + QStringLiteral("/display")};
    CKivAgentClient m_client;
    KivTestSchedulePublish m_schedule;
};

TEST_F(NetworkPublishTest, WhatIsCountedIsSentInOrderAndArrivesWhole)
{
    const QString clip = Media("clip.mp4", 300000, 'c');
    const QString picture = Media("a.png", 5000, 'p');
    const QString content = Content("news.lfd");
    // The content stands in two playlists: one folder for each entry.
    const std::vector<QStringList> blocks{{clip, content}, {picture, content}};
    // Folder numbers run on across the playlists: clip is f1, the first news.lfd f2, a.png f3 and
    // the second news.lfd f4.
    ASSERT_EQ(Publish(blocks), 1) << m_client.m_errorCode;

    const QStringList sent = Sent();
    // Six is the least the checks below need: the .sch, the clip, two files in f2, the picture and
    // the second news.lfd. It is an ASSERT because first() and sent[1] may not be used on a
    // shorter list.
    ASSERT_GE(sent.size(), 6);
    EXPECT_EQ(sent.first(), "Schedules/prog-1/Lobby.sch");
    EXPECT_EQ(sent[1], "Contents/f1/clip.mp4");
    EXPECT_TRUE(sent.filter("Contents/f2/").size() >= 2) << qPrintable(sent.join(' '));
    EXPECT_TRUE(sent.contains("Contents/f2/news.lfd")) << qPrintable(sent.join(' '));
    EXPECT_TRUE(sent.contains("Contents/f3/a.png")) << qPrintable(sent.join(' '));
    EXPECT_TRUE(sent.contains("Contents/f4/news.lfd")) << qPrintable(sent.join(' '));
    // The order across folders counts too: the entries of the first playlist go out before those
    // of the second.
    EXPECT_LT(sent.indexOf("Contents/f1/clip.mp4"), sent.indexOf("Contents/f2/news.lfd"));
    EXPECT_LT(sent.indexOf("Contents/f2/news.lfd"), sent.indexOf("Contents/f3/a.png"));
    for (const auto& file : m_display.Files())
        EXPECT_TRUE(file.complete) << file.name.constData();
    EXPECT_EQ(ReadAll(m_root + "/Contents/f1/clip.mp4"), ReadAll(clip));
    EXPECT_EQ(ReadAll(m_root + "/Contents/f3/a.png"), ReadAll(picture));
    // The .sch goes without the local paths.
    EXPECT_FALSE(ReadAll(m_root + "/Schedules/prog-1/Lobby.sch").contains(m_folder.toUtf8()));

    // The count walk announced exactly what was sent.
    std::int64_t size = 0;
    // Counted after the publish, so the display's list still holds just the files of that one
    // publish.
    const int count = CountOf(blocks, &size);
    EXPECT_EQ(count, sent.size());
    std::int64_t received = 0;
    for (const auto& file : m_display.Files())
        received += file.size;
    // Only the counted .lfd texts differ: they still name the media by their paths.
    EXPECT_EQ(m_client.m_publishProgress.m_packageSize, size);
    EXPECT_LE(size, received);
    // Together with the line above this allows the received bytes to exceed the counted ones by 0
    // to 1023.
    EXPECT_LT(received - size, 1024);
}

TEST_F(NetworkPublishTest, WhatIsLeftOutAndWhatFails)
{
    const QString clip = Media("clip.mp4", 2000);
    const QString picture = Media("b.png", 1000);
    const QString foreign = Content("other.lfd", QStringLiteral("OTHERPLAYER"));
    // One block more than the 24 that are still sent with their media.
    std::vector<QStringList> many(25, QStringList{clip});

    // Each row gives the blocks, an optional change to the display, and the expected result, error
    // code and arrivals. A refused media file still yields result 1 but leaves its code behind,
    // and b.png keeps folder f2 although f1 never arrives. With a missing media file not even the
    // .sch arrives, so that failure comes before the first send.
    struct Case {
        const char* name;
        std::vector<QStringList> blocks;
        std::function<void(CKivTestDisplay::Behaviour&)> display;
        int result;
        int code;
        QStringList sent;
    } cases[] = {
        {"a foreign content sends the .sch only", {{foreign}}, {}, 1, 0, {"Schedules/prog-1/Lobby.sch"}},
        {"over 24 blocks sends the .sch only", many, {}, 1, 0, {"Schedules/prog-1/Lobby.sch"}},
        {"a refused media file is left out",
         {{clip, picture}},
         [](auto& b) { b.refusedFiles["clip.mp4"] = "0x6003"; },
         1,
         0x6003,
         {"Schedules/prog-1/Lobby.sch", "Contents/f2/b.png"}},
        {"a refused .sch fails the display",
         {{clip}},
         [](auto& b) { b.refusedFiles["Lobby.sch"] = "0x6003"; },
         0,
         0x6003,
         {}},
        {"a missing media file fails with 101", {{clip, m_folder + "/gone.png"}}, {}, 0, AGENT_ERR_FILE, {}},
        {"a refused count with no free space gives 102",
         {{clip}},
         [](auto& b) {
             b.countKind = 'N';
             b.countBody.clear();
         },
         0,
         AGENT_ERR_NO_SPACE,
         {}},
    };
    for (const Case& c : cases) {
        m_display.Stop();
        // Every case gets a display of its own with a folder named after the case, so its file
        // list starts empty.
        CKivTestDisplay display(m_root + QLatin1Char('/') + QLatin1String(c.name));
        // Rows without a change hold an empty std::function, which throws when called. The change
        // is made before Start so that it holds from the first connection.
        if (c.display)
            display.Change(c.display);
        ASSERT_TRUE(display.Start());
        m_client.SetPorts(display.DataPort(), display.ControlPort());
        // Capturing the row by reference is enough here, as the lambda is replaced in the next
        // round and the publish ends within this one.
        m_schedule.make = [&c] { return MakeTestProgram(c.blocks); };
        m_client.ResetTransferState();
        m_client.m_errorCode = 0;
        EXPECT_EQ(m_client.ExportToLFD("127.0.0.1", m_schedule), c.result) << c.name;
        EXPECT_EQ(m_client.m_errorCode, c.code) << c.name;
        QStringList sent;
        for (const auto& file : display.Files())
            sent << QString::fromUtf8(file.folder + '/' + file.name);
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}

TEST(PublishErrorBoxTest, EachCodeByPositionInTheRun)
{
    // remain tells whether more displays follow in the run. A failed connection or a full display
    // then gives type 4 and hides the dialog, while for the last display it is a plain type 0 box.
    // A missing file lets the run go on in both positions. The socket error prints the system
    // error passed in, 104, whereas an agent code such as 0x6003 prints itself in hex.
    struct Case {
        int code;
        bool remain;
        QString text;
        int type;
        bool hide;
        bool goOn;
    } cases[] = {
        {AGENT_ERR_CONNECT, true, GetLangString(4209) + " (Lobby)\n" + GetLangString(4211), 4, true, false},
        {AGENT_ERR_CONNECT, false, GetLangString(4186), 0, false, false},
        {AGENT_ERR_FILE, true, GetLangString(4213), 0, false, true},
        {AGENT_ERR_FILE, false, GetLangString(4213), 0, false, true},
        {AGENT_ERR_NO_SPACE, true, GetLangString(4209) + " " + GetLangString(4210) + " " + GetLangString(4211), 4,
         true, false},
        {AGENT_ERR_MEMORY_FULL, false, GetLangString(4209) + " " + GetLangString(4210), 0, false, false},
        {AGENT_ERR_SOCKET, true, GetLangString(4263) + "\nError Code: 104", 0, false, false},
        {0x6003, false, GetLangString(4263) + "\nError Code: 0x6003", 0, false, false},
        {AGENT_ERR_NO_USB, true, GetLangString(4274), 0, false, false},
        {0, true, GetLangString(4209), 0, false, false}, // no code of its own: never left turning
    };
    for (const Case& c : cases) {
        const KivPublishErrorBox box = PublishErrorBox(c.code, "Lobby", c.remain, 104);
        EXPECT_EQ(box.text, c.text) << c.code << c.remain;
        EXPECT_EQ(box.type, c.type) << c.code;
        EXPECT_EQ(box.hideDialog, c.hide) << c.code;
        EXPECT_EQ(box.goOn, c.goOn) << c.code;
    }
    EXPECT_TRUE(PublishErrorBox(AGENT_ERR_NO_USB, "", false, 0).tall);
    EXPECT_TRUE(PublishErrorBox(AGENT_ERR_SOCKET, "", false, 0).boxOverDialog);
}

TEST(PublishErrorBoxTest, VersionCheckTexts)
{
    // The version check joins texts 4209 and 4210 with a line break where the publish box uses a
    // space. A code outside the known ones, here 0x6001 + 100, gives an empty text.
    const std::pair<int, QString> cases[] = {
        {AGENT_ERR_CONNECT, GetLangString(4186)},
        {AGENT_ERR_NO_SPACE, GetLangString(4209) + "\n" + GetLangString(4210)},
        {AGENT_ERR_SOCKET, GetLangString(4263) + "\nError Code: 32"},
        {0x6008, GetLangString(4263) + "\nError Code: 0x6008"},
        {AGENT_ERR_MODEL_CODE, GetLangString(4341)},
        {0x6001 + 100, QString()},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(UpdateErrorText(code, 32).text, text) << code;
    EXPECT_TRUE(UpdateErrorText(AGENT_ERR_NO_USB, 0).tall);
}
