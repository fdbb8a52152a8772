// The agent client against the test display on 127.0.0.1.
#include <algorithm>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QWidget>
#include "core/KivFolders.h"
#include "core/KivLog.h"
#include "platform/KivDelay.h"
#include "platform/KivMessageTarget.h"
#include "publish/KivAgentClient.h"
#include "KivTestDisplay.h"
#include "KivTestEnv.h"
#include "KivWaitFor.h"

namespace {

using Behaviour = CKivTestDisplay::Behaviour;

// The fixed seed gives the same bytes in each run, so a failure can be repeated, and random
// content shows lost or shifted pieces that uniform content would hide.
QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}


// Counts the message that gives the export buttons back, told by both parameters being 1. The
// count grows only once the event loop has delivered the message.
class ExportWindow : public QWidget, public CKivMessageTarget {
public:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_KIV_ENABLE_BUTTONS && wParam == 1 && lParam == 1)
            ++enableButtons;
        return 0;
    }
    int enableButtons = 0;
};

// Gives each test a running display and a client set to its ports, both under a fresh home. Tests
// steer the display through Change(), act through the client, then compare the client's public
// fields with what the display recorded.
class AgentClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        // The log's path is reset together with the home, since a test reads the log back from the
        // temp folder there.
        KivLog::ResetPath();
        // A scale of 0 would let the waits return at once; 0.01 keeps their order but shortens
        // them, so the 7000 ms wait for a locked file becomes 70 ms.
        KivDelay::SetScale(0.01); // keep-alives 30 ms apart
        ASSERT_TRUE(QDir().mkpath(m_source));
        ASSERT_TRUE(m_display.Start());
        // The ports are asked of the display once it runs, so this has to follow Start().
        m_client.SetPorts(m_display.DataPort(), m_display.ControlPort());
        qstrcpy(m_client.m_ip, "127.0.0.1");
    }

    void TearDown() override
    {
        // The client goes first, while the display can still answer it. A second disconnect after
        // a test's own one does no harm: it returns 0.
        m_client.Disconnect();
        m_display.Stop();
        // Puts the process-wide scale back to 0, so that later tests do not wait.
        KivDelay::SetScale(0);
    }

    // The QFile is closed on return, so the content is on disk before the path is used. The check
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    QString MakeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_source + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // A publish connection: connected, the connection reply read.
    void ConnectForPublish()
    {
        // Mode 1 is the publish mode and has to be set for each connection, since Disconnect()
        // leaves -1. A failing ASSERT here leaves only this helper, not the test that called it.
        m_client.m_mode = 1;
        ASSERT_GT(m_client.Connect(), 0);
        ASSERT_GT(m_client.ReadConnectionResponse(false, nullptr, 0, nullptr, 0), 0);
    }

    // A negative size means the file's real size; a missing file needs an explicit one. The result
    // is 1 for a stored file, -1 for a refusal by the display, 0 when the socket fails or the
    // details do not fit, and -2 when the client gives the file up.
    int Send(const char* folder, const QString& path, bool* skipped, qint64 size = -1, const QString& name = {})
    {
        return m_client.SendFile(folder, path, GetAgentFileType(path), size < 0 ? GetFileSize64(path) : size, 1000,
                                 skipped, name);
    }

    QByteArray Stored(const QString& folderAndName) const
    {
        QFile file(m_display.Root() + "/" + folderAndName);
        // The marker tells a file that was never stored from one stored empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Covers frames of both the data and the control connection, so a count of 0 means the command
    // was sent on neither.
    int Count(int command) const
    {
        int count = 0;
        for (const auto& frame : m_display.Frames())
            count += frame.command == command;
        return count;
    }

    QString m_source = KivTestEnv::Home() + "/source";
    // Declared before the client, so the client is destroyed first.
    CKivTestDisplay m_display{KivTestEnv::Home() + "/display"};
    CKivAgentClient m_client;
};

TEST_F(AgentClientTest, PublishesAScheduleWithItsFilesByteForByte)
{
    struct Item {
        QString name;
        QByteArray content;
        const char* folder;
        int type;
        QString sentAs; // empty: under its own name
    };
    // The two large sizes are not round (300 KB + 17 and 3 MB + 5), so the last piece of each is a
    // partial one. The fourth item has a name outside ASCII, and the fifth is stored under another
    // name than its file has on disk.
    const Item items[] = {
        {"week.sch", "<program id=\"p1\"/>", "Schedules/p1", AGENT_FILE_SCHEDULE, {}},
        {"photo.jpg", RandomBytes(300 * 1024 + 17, 1), "Contents/f1", AGENT_FILE_PICTURE, {}},
        {"clip.mp4", RandomBytes(3 * 1024 * 1024 + 5, 2), "Contents/f2", AGENT_FILE_VIDEO, {}},
        {QString::fromUtf8("Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC.png"), RandomBytes(1024, 3), "Contents/f3",
         AGENT_FILE_PICTURE, {}},
        {"lobby.lfd.tmp", "<Content/>", "Contents/f3", AGENT_FILE_CONTENT, "lobby.lfd"},
    };
    ConnectForPublish();
    qint64 total = 0;
    for (const Item& item : items)
        total += item.content.size();
    // The number of files and their total size go out before the first file, and the reply is read
    // before anything else is sent, as replies arrive in the order of the requests.
    ASSERT_GT(m_client.SendUploadCount(5, total), 0);
    ASSERT_GT(m_client.ReadUploadCountResponse(), 0);
    // 107374182400 is 100 * 1024^3 and does not fit in 32 bits, so a narrower parse would show
    // here.
    EXPECT_EQ(m_client.m_freeSpace, 107374182400LL);

    // The percentage is measured against these two: with one device and a package size equal to
    // the total, the last file has to end at exactly 100.
    m_client.m_publishProgress.m_packageSize = total;
    m_client.m_publishProgress.m_deviceCount = 1;
    for (const Item& item : items) {
        // Starts as true, so the check below proves that SendFile() has set it to false.
        bool skipped = true;
        const QString path = MakeFile(item.name, item.content);
        ASSERT_EQ(m_client.SendFile(item.folder, path, item.type, item.content.size(), 1000, &skipped, item.sentAs), 1)
            << item.name.toStdString();
        EXPECT_FALSE(skipped);
    }
    EXPECT_EQ(m_client.m_bytesSent, total);
    EXPECT_EQ(m_client.m_publishProgress.m_bytesSent, total);
    EXPECT_EQ(m_client.m_publishProgress.m_totalPercent, 100.0);

    const auto files = m_display.Files();
    ASSERT_EQ(files.size(), std::size(items));
    for (size_t i = 0; i < files.size(); ++i) {
        const Item& item = items[i];
        const QString name = item.sentAs.isEmpty() ? item.name : item.sentAs;
        EXPECT_EQ(files[i].name, name.toUtf8());
        EXPECT_EQ(files[i].type, item.type);
        // The 1000 passed as the fifth argument of SendFile() reaches the display unchanged.
        EXPECT_EQ(files[i].fifth, 1000);
        EXPECT_TRUE(files[i].complete);
        // Compared inside EXPECT_TRUE, so a failure does not print megabytes of binary data.
        EXPECT_TRUE(Stored(QString(item.folder) + "/" + name) == item.content) << name.toStdString();
    }
    const auto frames = m_display.Frames();
    const auto count = std::find_if(frames.begin(), frames.end(), [](const auto& f) { return f.command == AGENT_CMD_UPLOAD_COUNT; });
    ASSERT_NE(count, frames.end());
    // ">>>>" separates the fields of a body; here they are the number of files and their bytes.
    EXPECT_EQ(count->body, "5>>>>" + QByteArray::number(total));

    EXPECT_GT(m_client.Disconnect(), 0);
    EXPECT_EQ(m_client.m_mode, -1);
    EXPECT_EQ(Count(AGENT_CMD_DISCONNECT), 1);
    // The cancel command belongs to a cancelled publish and must not go out at a normal end.
    EXPECT_EQ(Count(AGENT_CMD_CANCEL), 0);
    QFile log(GetDocumentsTempFolder() + "/Brenwick.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    // Each text starts at the bracket that closes the line's prefix, so what stands before it is
    // not compared. Tokens count up from upload-1 within a connection, which makes upload-5 the
    // fifth file.
    for (const char* line : {"] Connecting to Agent.\n", "] Sending success. Creating keep-Alive Thread.\n",
                             "] Returning success (upload-5).\n", "] Disconnection Done.\n"})
        EXPECT_TRUE(lines.contains(line)) << line;
}

TEST_F(AgentClientTest, StatusReplyDecidesWhetherTheDisplayIsFree)
{
    const struct {
        QByteArray status;
        int result;
        int code;
    } cases[] = {{"false", 1, 0}, {"TRUE", 0, AGENT_ERR_ALREADY_CONNECTED}, {"tRuE", 0, AGENT_ERR_ALREADY_CONNECTED},
                 {"", 0, AGENT_ERR_CONNECT}};
    // Connect() asks for the status first. "false" means free, "true" in any letter case means
    // taken, and an empty reply is a failed connection rather than a free display.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.constData());
        m_display.Change([&](Behaviour& b) { b.statusBody = c.status; });
        // Cleared for each case, as a code left from the one before could pass for the expected
        // one.
        m_client.m_errorCode = 0;
        EXPECT_EQ(m_client.Connect() > 0, c.result == 1);
        EXPECT_EQ(m_client.m_errorCode, c.code);
        m_client.Disconnect();
    }
    // A failed check leaves no connection: only the accepted one reached the data port.
    EXPECT_EQ(Count(AGENT_CMD_CONNECT), 1);
}

TEST_F(AgentClientTest, RefusalsLeaveTheirCodes)
{
    // Connection refused with a decimal code, then with no body (code kept).
    m_display.Change([](Behaviour& b) {
        b.connectKind = 'N';
        b.connectBody = "24581";
    });
    ASSERT_GT(m_client.Connect(), 0);
    EXPECT_EQ(m_client.ReadConnectionResponse(false, nullptr, 0, nullptr, 0), -1);
    // The display sent the code as decimal text: 24581 = 0x6000 + 5.
    EXPECT_EQ(m_client.m_errorCode, 0x6005);
    m_client.Disconnect();
    m_display.Change([](Behaviour& b) { b.connectBody.clear(); });
    ASSERT_GT(m_client.Connect(), 0);
    EXPECT_EQ(m_client.ReadConnectionResponse(false, nullptr, 0, nullptr, 0), -1);
    EXPECT_EQ(m_client.m_errorCode, 0x6005);
    m_client.Disconnect();

    // Count replies.
    const struct {
        char kind;
        QByteArray body;
        int result; // sign
        int code;
        qint64 freeSpace;
    } counts[] = {{'A', "3000000000", 1, 0, 3000000000LL},
                  {'A', "", 1, 0, 7},
                  {'N', "0x6001>>>>12345", -1, 0x6001, 12345},
                  {'N', "oops", -1, 0x6007, 7},
                  {'N', "", -1, 0, 7}};
    m_display.Change([](Behaviour& b) { b.connectKind = 'A'; });
    ConnectForPublish();
    // An acceptance carries the free space, and a refusal may carry it after its code. 3000000000
    // is beyond a signed 32-bit number. Text that is no code becomes 0x6007, while an empty
    // refusal leaves both the code and the free space as they were.
    for (const auto& c : counts) {
        SCOPED_TRACE(c.body.constData());
        m_display.Change([&](Behaviour& b) {
            b.countKind = c.kind;
            b.countBody = c.body;
        });
        m_client.m_errorCode = 0;
        // None of the replies contains 7, so finding it afterwards proves that the field was left
        // alone.
        m_client.m_freeSpace = 7;
        ASSERT_GT(m_client.SendUploadCount(1, 10), 0);
        const int result = m_client.ReadUploadCountResponse();
        // A positive result is a number of bytes and varies with the reply, so it is reduced to 1;
        // 0 and -1 are compared as they are.
        EXPECT_EQ(result > 0 ? 1 : result, c.result);
        EXPECT_EQ(m_client.m_errorCode, c.code);
        EXPECT_EQ(m_client.m_freeSpace, c.freeSpace);
    }
}

TEST_F(AgentClientTest, RefusedFileIsSkippedOnlyWhenItsReplyNamesACode)
{
    const QString path = MakeFile("a.png", "png");
    const struct {
        QByteArray refusal;
        bool skipped;
        int code;
    } cases[] = {{"0X6003", true, 0x6003}, {"0x6009>>>>USB", true, 0x6009}, {"no such code", true, 0x6007},
                 {"0x600300000000", true, 0x6007}, {"", false, 0x6003}};
    ConnectForPublish();
    // A hex code is taken with either case of the prefix, and fields after it are ignored. Text
    // that does not parse gives 0x6007, and so does 0x600300000000, which is too large for 32 bits
    // and must not be cut down to some other code. With an empty reply the file is not marked as
    // skipped and the older code stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.constData());
        m_display.Change([&](Behaviour& b) { b.refusedFiles["a.png"] = c.refusal; });
        m_client.m_errorCode = 0x6003; // left from an earlier file
        // Starts as the opposite of the expected value, so the call has to set it.
        bool skipped = !c.skipped;
        EXPECT_EQ(Send("Contents/f", path, &skipped), -1);
        EXPECT_EQ(skipped, c.skipped);
        EXPECT_EQ(m_client.m_errorCode, c.code);
    }
    // The connection stays usable after refusals.
    m_display.Change([](Behaviour& b) { b.refusedFiles.clear(); });
    bool skipped = true;
    EXPECT_EQ(Send("Contents/f", path, &skipped), 1);
}

TEST_F(AgentClientTest, FilesThatCannotBeSentWhole)
{
    m_client.SetReceiveTimeout(300); // the display may still wait for bytes at the disconnect
    ConnectForPublish();
    bool skipped = true;
    // An empty file is not announced; the next file goes out in step.
    const QString empty = MakeFile("empty.jpg", {});
    // The empty file fails before its details go out. The display therefore expects no bytes, and
    // the same connection can be used for the next file.
    EXPECT_EQ(Send("Contents/f", empty, &skipped), -2);
    EXPECT_FALSE(skipped);
    EXPECT_EQ(m_client.m_errorCode, AGENT_ERR_FILE);
    EXPECT_EQ(m_client.m_bytesSent, 0);
    EXPECT_EQ(Count(AGENT_CMD_FILE_DETAILS), 0);
    EXPECT_EQ(Send("Contents/f", MakeFile("after.jpg", "after"), &skipped), 1);
    EXPECT_EQ(Stored("Contents/f/after.jpg"), "after");

    // The file ends before the size announced for it.
    m_client.Disconnect();
    ConnectForPublish();
    const QString shorter = MakeFile("short.jpg", QByteArray(5000, 's'));
    m_client.m_bytesSent = 0;
    // The file holds 5000 of the 8000 bytes announced, so the display is left waiting for at least
    // 3000 more. Anything sent next would be taken for file content.
    EXPECT_EQ(Send("Contents/f", shorter, &skipped, 8000), -2);
    EXPECT_EQ(m_client.m_bytesSent, 0); // nothing reported as sent

    // The data connection is out of step after the short file, so the next case needs a new one.
    m_client.Disconnect();
    ConnectForPublish();
    m_client.m_errorCode = 0;
    // The size is given because it cannot be read from a file that does not exist.
    EXPECT_EQ(Send("Contents/f", m_source + "/gone.jpg", &skipped, 10), -2);
    EXPECT_EQ(m_client.m_errorCode, AGENT_ERR_FILE);

    // Held by another program for longer than the wait (7000 ms, scaled).
    m_client.Disconnect();
    ConnectForPublish();
    const QString held = MakeFile("held.jpg", "held");
    // A flock belongs to the open file description, not to the process. A second open in this
    // process therefore conflicts with the client's own just as another program's would.
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    m_client.m_errorCode = 0;
    // The size is passed in, and the wait ends after 7000 * 0.01 = 70 ms with the lock still held.
    EXPECT_EQ(Send("Contents/f", held, &skipped, 4), -2);
    EXPECT_EQ(m_client.m_errorCode, AGENT_ERR_FILE);
    ::close(holder);
}

TEST_F(AgentClientTest, NamesTheDisplayCannotTakeAreNotSent)
{
    const QString path = MakeFile("a.jpg", "abc");
    const struct {
        const char* folder;
        QString name;
        int result;
    } cases[] = {
        {"Contents/a>b", "a.jpg", -2},
        {"Contents/f", "x>y.jpg", -2},
        {"Contents/f", QString(1100, 'n') + ".jpg", 0}, // the details body would pass 1023 bytes
    };
    ConnectForPublish();
    // A ">" in the folder or the name would break up the ">>>>" separated fields, so the file is
    // given up with -2. The long name, 1104 characters, fails with 0 when the details are built.
    // Both leave the file code and send nothing, so one connection serves all the cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        m_client.m_errorCode = 0;
        bool skipped = true;
        EXPECT_EQ(Send(c.folder, path, &skipped, -1, c.name), c.result);
        EXPECT_FALSE(skipped);
        EXPECT_EQ(m_client.m_errorCode, AGENT_ERR_FILE);
    }
    EXPECT_EQ(Count(AGENT_CMD_FILE_DETAILS), 0);
    bool skipped = true;
    // A valid name still goes through on the same connection, which shows that the failures left
    // it in step.
    EXPECT_EQ(Send("Contents/f", path, &skipped), 1);
    // The name of a firmware package is held to the same rule, and here too nothing is sent.
    EXPECT_EQ(m_client.SendFirmwareUpgradeRequest("up>grade.msd", 3), 0);
    EXPECT_EQ(Count(AGENT_CMD_FIRMWARE_UPGRADE), 0);
}

TEST_F(AgentClientTest, DisplayThatStopsReadingFailsTheFileInTime)
{
    // 32 MB is meant to exceed what the socket buffers take in, so the send blocks once the
    // display stops reading.
    const QString path = MakeFile("big.mp4", RandomBytes(32 * 1024 * 1024, 7));
    m_client.SetReceiveTimeout(300);
    ConnectForPublish();
    // Set after the connection reply has been read, so only the file is affected.
    m_display.Change([](Behaviour& b) { b.stopReadingFiles = true; });
    bool skipped = true;
    EXPECT_EQ(Send("Contents/f", path, &skipped), 0);
    EXPECT_FALSE(skipped);
    EXPECT_EQ(m_client.m_errorCode, AGENT_ERR_SOCKET);
    // The receive time-out of 300 ms limits a blocked send too, and the failure is reported as a
    // time-out.
    EXPECT_EQ(m_client.m_socketError, ETIMEDOUT);
}

TEST_F(AgentClientTest, FileHeldByAnotherProgramIsSentOnceReleased)
{
    // The lock is released after about 20 ms, well within the 700 ms, which leaves room for a slow
    // machine.
    KivDelay::SetScale(0.1); // 700 ms of waiting for the file
    ConnectForPublish();
    const QString held = MakeFile("held.jpg", "held");
    int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // Closing the only descriptor of this open releases the lock. The descriptor is captured by
    // value, since the variable is used again below.
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::close(holder);
    });
    bool skipped = true;
    EXPECT_EQ(Send("Contents/f", held, &skipped, 4), 1);
    release.join();
    EXPECT_EQ(Stored("Contents/f/held.jpg"), "held");

    // A cancel ends the wait without the file code.
    holder = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    std::thread cancel([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Set from another thread while the client waits for the file. The lock is held until
        // after the call, so only the cancel can end the wait with success for this test.
        m_client.m_publishProgress.m_cancelled = 1;
    });
    m_client.m_errorCode = 0;
    // Called directly, without announcing the file, because only the wait is of interest. A result
    // of -2 with code 0 tells a cancel from a file that stayed locked, which would leave
    // AGENT_ERR_FILE.
    EXPECT_EQ(m_client.SendFileData("held.jpg", held, true, 4), -2);
    EXPECT_EQ(m_client.m_errorCode, 0);
    cancel.join();
    ::close(holder);
}

TEST_F(AgentClientTest, AcknowledgementMustMatchTheTokenExactly)
{
    ConnectForPublish();
    m_display.Change([](Behaviour& b) { b.ackOverride = "UPLOAD-1"; }); // the token is "upload-1"
    bool skipped = true;
    // The display has the whole file, but its acknowledgement differs in letter case, so the file
    // counts as failed and its bytes are not added to m_bytesSent.
    EXPECT_EQ(Send("Contents/f", MakeFile("a.jpg", "abc"), &skipped), -2);
    EXPECT_FALSE(skipped);
    EXPECT_EQ(m_client.m_errorCode, AGENT_ERR_UNKNOWN);
    EXPECT_EQ(m_client.m_bytesSent, 0);
}

TEST_F(AgentClientTest, CancelBetweenPiecesStopsTheFileAndTellsTheDisplay)
{
    ExportWindow window;
    m_client.SetExportWindow(CKivTargetHandle(&window));
    const QByteArray content = RandomBytes(32 * 1024 * 1024, 4);
    const QString path = MakeFile("big.mp4", content);
    m_client.SetReceiveTimeout(500); // the display still waits for the file's bytes at the disconnect
    // Runs once with whole replies and once with replies sent byte by byte, as the cancel has to
    // work in both.
    for (const bool bytePerSend : {false, true}) {
        SCOPED_TRACE(bytePerSend ? "one byte per send" : "whole replies");
        // Takes back what the round before has set. Its observer would otherwise cancel again as
        // soon as bytes are seen.
        m_display.Change([&](Behaviour& b) {
            b.bytePerSend = bytePerSend;
            b.storeFiles = true;
            b.byteObserver = nullptr;
        });
        m_client.m_publishProgress.m_cancelled = 0;
        // The cancel mark is cleared before this connection, or the file would be given up before
        // its first piece.
        ConnectForPublish();
        ASSERT_GT(m_client.SendUploadCount(1, content.size()), 0);
        ASSERT_GT(m_client.ReadUploadCountResponse(), 0);
        EXPECT_EQ(m_client.m_freeSpace, 107374182400LL);
        // Installed only after the count exchange, so the cancel comes with the first bytes of the
        // file and not earlier.
        m_display.Change([this](Behaviour& b) {
            b.storeFiles = false;
            // Runs on the display's side while Send() is still busy in the test's thread, so the
            // mark is set in the middle of the file.
            b.byteObserver = [this](qint64) { m_client.m_publishProgress.m_cancelled = 1; };
        });
        bool skipped = true;
        // The index that the next file will have in the display's list.
        const size_t before = m_display.Files().size();
        EXPECT_EQ(Send("Contents/f", path, &skipped), -2);
        EXPECT_FALSE(skipped);
        // The transfer stopped between pieces: fewer than the 32 MB arrived.
        EXPECT_LT(m_display.Files().at(before).received, content.size());
        EXPECT_EQ(m_client.m_bytesSent, 0);

        // The search below starts here, so the second round cannot find the cancel frame of the
        // first.
        const size_t framesBefore = m_display.Frames().size();
        m_client.Disconnect();
        const auto frames = m_display.Frames();
        const auto cancel = std::find_if(frames.begin() + framesBefore, frames.end(),
                                         [](const auto& f) { return f.command == AGENT_CMD_CANCEL; });
        ASSERT_NE(cancel, frames.end());
        // The cancel has to use the control connection, because the data connection is in the
        // middle of a file and the display would take the frame for content.
        EXPECT_TRUE(cancel->control);
        EXPECT_EQ(cancel->body, "1");
        EXPECT_EQ(cancel->size, 12);
    }
    // The window's messages are handled only when the event loop runs, so this comes before the
    // count: one message for each of the two rounds.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.enableButtons, 2);
}

TEST_F(AgentClientTest, DisplayDroppingInTheMiddleOfAFileFailsIt)
{
    const QByteArray content = RandomBytes(32 * 1024 * 1024, 5);
    const QString path = MakeFile("big.mp4", content);
    ConnectForPublish();
    // The display drops the connection after 64 KB of 32 MB, so the client is still sending when
    // it happens.
    m_display.Change([](Behaviour& b) { b.dropAfterBytes = 64 * 1024; });
    m_client.m_publishProgress.m_packageSize = content.size();
    bool skipped = true;
    EXPECT_EQ(Send("Contents/f", path, &skipped), 0);
    EXPECT_FALSE(skipped);
    EXPECT_EQ(m_client.m_errorCode, AGENT_ERR_SOCKET);
    // The exact error depends on the moment at which the client notices the drop, so only its
    // presence is checked.
    EXPECT_NE(m_client.m_socketError, 0);
    EXPECT_EQ(m_client.m_bytesSent, 0);
    // The pieces already sent do not stay in the totals, so a failed file leaves the progress
    // where it was before it.
    EXPECT_EQ(m_client.m_publishProgress.m_bytesSent, 0);
    EXPECT_EQ(m_client.m_publishProgress.m_currentPercent, 0.0);
    // Not sent again, and nothing stored.
    EXPECT_EQ(Count(AGENT_CMD_FILE_DETAILS), 1);
    EXPECT_FALSE(m_display.Files().at(0).complete);
    EXPECT_FALSE(QFile::exists(m_display.Root() + "/Contents/f/big.mp4"));
    m_client.Disconnect();
    EXPECT_EQ(m_client.m_mode, -1);
}

TEST_F(AgentClientTest, SlowSplitRepliesAndEveryNulFormAreReadWhole)
{
    using NulForm = CKivTestDisplay::NulForm;
    const struct {
        NulForm nul;
        bool split;
        bool bytePerSend;
        int delay;
    } cases[] = {{NulForm::None, false, false, 0},     {NulForm::Uncounted, false, false, 0},
                 {NulForm::Counted, false, false, 0},  {NulForm::None, true, false, 0},
                 {NulForm::Uncounted, true, false, 0}, {NulForm::Counted, true, false, 0},
                 {NulForm::None, false, true, 0},      {NulForm::Uncounted, false, true, 0},
                 {NulForm::Counted, false, true, 0},   {NulForm::Uncounted, false, false, 150}};
    const QString path = MakeFile("a.jpg", "0123456789");
    // Each case reads several replies in a row on one connection. A NUL left unread after one
    // reply would shift the start of the next, so an error in one form shows in a later check of
    // the same case.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.nul) << " split " << c.split << " bytes " << c.bytePerSend
                                        << " delay " << c.delay);
        m_display.Change([&](Behaviour& b) {
            b.nulForm = c.nul;
            b.splitReplies = c.split;
            b.bytePerSend = c.bytePerSend;
            b.replyDelayMs = c.delay;
        });
        char name[260] = {};
        char type[10] = {};
        // Connects by hand rather than through the helper, because here the name and type are to
        // be taken from the connection reply.
        m_client.m_mode = 1;
        ASSERT_GT(m_client.Connect(), 0);
        ASSERT_GT(m_client.ReadConnectionResponse(true, name, sizeof name, type, sizeof type), 0);
        EXPECT_STREQ(name, "Test Display");
        EXPECT_STREQ(type, "0x01");
        ASSERT_GT(m_client.SendUploadCount(2, 20), 0);
        ASSERT_GT(m_client.ReadUploadCountResponse(), 0);
        EXPECT_EQ(m_client.m_freeSpace, 107374182400LL);
        bool skipped = false;
        EXPECT_EQ(Send("Contents/f", path, &skipped), 1);
        // A second file on the same connection proves that the replies to the first were read to
        // their end.
        EXPECT_EQ(Send("Contents/g", path, &skipped), 1);
        ASSERT_GT(m_client.SendFirmwareInfoRequest(), 0);
        ASSERT_GT(m_client.ReadFirmwareInfoResponse(), 0);
        EXPECT_STREQ(m_client.m_productId, "PRODID");
        EXPECT_STREQ(m_client.m_version, "1200.5");
        EXPECT_GT(m_client.Disconnect(), 0);
        // A keep-alive of the control connection may be recorded after it.
        const auto frames = m_display.Frames();
        const auto last = std::find_if(frames.rbegin(), frames.rend(),
                                       [](const auto& f) { return f.command != AGENT_CMD_KEEP_ALIVE; });
        // Guards the access below: the search gives rend() when there are only keep-alives.
        ASSERT_NE(last, frames.rend());
        EXPECT_EQ(last->command, AGENT_CMD_DISCONNECT);
    }
    // Two files in each of the ten cases make 20.
    EXPECT_EQ(m_display.Files().size(), 2 * std::size(cases));
    for (const auto& file : m_display.Files())
        EXPECT_TRUE(file.complete);
}

TEST_F(AgentClientTest, ReplyThatDoesNotComeInTimeIsASocketFailure)
{
    ConnectForPublish();
    // Set after connecting, so the new limit has to reach connections that are already open.
    m_client.SetReceiveTimeout(100);
    m_display.Change([](Behaviour& b) { b.replyDelayMs = 1000; });
    ASSERT_GT(m_client.SendUploadCount(1, 1), 0);
    // The reply would need 1000 ms and the limit is 100 ms, so the read fails with 0 and not with
    // -1, which stands for a refusal.
    EXPECT_EQ(m_client.ReadUploadCountResponse(), 0);
    EXPECT_EQ(m_client.m_errorCode, AGENT_ERR_SOCKET);
    EXPECT_EQ(m_client.m_socketError, ETIMEDOUT);
}

TEST_F(AgentClientTest, ReplyLengthBeyondTheReplyIsReadToItsLimit)
{
    // The largest length a display can claim: the reply is read as far as it goes.
    m_display.Change([](Behaviour& b) {
        b.countLength = 0x7FFFFFFF;
        // The body is four bytes longer than AGENT_MAX_REPLY, so the read stops at its limit and
        // not for want of data. The spaces after the number do not disturb its parsing.
        b.countBody = "5000" + QByteArray(AGENT_MAX_REPLY, ' ');
    });
    ConnectForPublish();
    m_client.SetReceiveTimeout(200); // the rest of the reply is still waiting at the disconnect
    ASSERT_GT(m_client.SendUploadCount(1, 1), 0);
    EXPECT_EQ(m_client.ReadUploadCountResponse(), AGENT_MAX_REPLY);
    EXPECT_EQ(m_client.m_freeSpace, 5000);
}

TEST_F(AgentClientTest, KeepAliveStopsAtDisconnect)
{
    ConnectForPublish();
    // Keep-alives are counted per connection, in the order in which the connections were made;
    // index 0 is the first.
    ASSERT_TRUE(WaitFor([&] { return m_display.KeepAliveCounts().at(0) >= 2; }));
    EXPECT_GT(m_client.Disconnect(), 0);
    // A new connection at once: the old worker has nothing more to say. The
    // counts are taken once a keep-alive still on the way has been counted.
    ConnectForPublish();
    // Twice the 30 ms interval, time enough for a keep-alive already sent to be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const int first = m_display.KeepAliveCounts().at(0);
    // Three keep-alives on the new connection show that time has passed in which an old worker, if
    // still running, would have raised the first count.
    ASSERT_TRUE(WaitFor([&] { return m_display.KeepAliveCounts().size() == 2 && m_display.KeepAliveCounts()[1] >= 3; }));
    EXPECT_EQ(m_display.KeepAliveCounts()[0], first);
    m_client.Disconnect();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::vector<int> after = m_display.KeepAliveCounts();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // several keep-alive intervals
    EXPECT_EQ(m_display.KeepAliveCounts(), after);
}

TEST_F(AgentClientTest, DisconnectWakesAKeepAliveWaitingForItsReply)
{
    m_client.SetReceiveTimeout(60000);
    m_display.HoldKeepAlives(true);
    ConnectForPublish();
    // A count of 1 means the keep-alive has reached the display, whose reply is held back, so the
    // worker has nothing left to do but wait for it.
    ASSERT_TRUE(WaitFor([&] { return m_display.KeepAliveCounts().at(0) == 1; }));
    // Runs in another thread so that its duration can be limited: without the wake-up it could
    // last the full 60 seconds.
    auto disconnect = std::async(std::launch::async, [this] { return m_client.Disconnect(); });
    // Far below the receive time-out: the keep-alive's receive was woken.
    ASSERT_EQ(disconnect.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_GT(disconnect.get(), 0);
    m_display.HoldKeepAlives(false);
}

TEST_F(AgentClientTest, DisconnectClosesBothConnectionsWhateverTheDisplayDoes)
{
    m_display.Change([](Behaviour& b) { b.closeOnDisconnect = true; });
    ConnectForPublish();
    m_client.m_socketError = 0;
    // The display closes the connection instead of replying. The result 0 alone could also mean a
    // failure; the socket error that stays 0 tells the two apart.
    EXPECT_EQ(m_client.Disconnect(), 0); // an orderly close: success, no bytes
    EXPECT_EQ(m_client.m_socketError, 0);
    // Both connections are gone: the display's control side sees no more keep-alives
    // (once one still on the way has been counted) and a new connection works.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::vector<int> counts = m_display.KeepAliveCounts();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(m_display.KeepAliveCounts(), counts);
    m_display.Change([](Behaviour& b) { b.closeOnDisconnect = false; });
    ConnectForPublish();
    EXPECT_GT(m_client.Disconnect(), 0);
    // Disconnect with nothing connected fails quietly.
    m_client.m_errorCode = 0;
    // The code stays 0 as well, so callers may disconnect without knowing whether they are
    // connected.
    EXPECT_EQ(m_client.Disconnect(), 0);
    EXPECT_EQ(m_client.m_errorCode, 0);
}

TEST_F(AgentClientTest, IdentityQuery)
{
    const QByteArray longName = QByteArray(258, 'n') + "\xC3\xA9"; // 260 bytes
    m_display.Change([&](Behaviour& b) {
        b.name = longName;
        b.type = "0x0123456789";
    });
    char name[260] = {};
    char type[10] = {};
    EXPECT_GT(m_client.QueryDisplayIdentity("127.0.0.1", name, sizeof name, type, sizeof type), 0);
    // The buffer has room for 259 bytes and the terminating zero. The last character takes bytes
    // 259 and 260, so cutting at 259 would leave half of it; the name therefore ends after 258.
    EXPECT_EQ(QByteArray(name), QByteArray(258, 'n')); // cut before the character that does not fit
    // The buffer of 10 holds nine characters and the zero, so the twelve sent are cut to
    // "0x0123456".
    EXPECT_STREQ(type, "0x0123456");
    // The query makes a connection of its own and has to end it as well, or the display would stay
    // taken.
    EXPECT_EQ(Count(AGENT_CMD_DISCONNECT), 1);

    // No display there: both texts stay empty, code 100.
    m_display.Stop();
    // Emptied first, so the checks below show that a failed query writes nothing into them.
    name[0] = type[0] = '\0';
    EXPECT_EQ(m_client.QueryDisplayIdentity("127.0.0.1", name, sizeof name, type, sizeof type), 0);
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(type, "");
    EXPECT_EQ(m_client.m_errorCode, AGENT_ERR_CONNECT);
}

TEST_F(AgentClientTest, FirmwareInfoReply)
{
    const struct {
        char kind;
        QByteArray body;
        int result;
        const char* model;
        const char* productId;
        const char* extension;
        const char* version;
    } cases[] = {
        {'A', "LH55>>>>55-A>>>>T-KTM-1203.1;x;PID9;y", 1, "LH55", "PID9", "T-KTM", "1203.1"},
        {'A', "LH55>>>>55-A>>>>NODASH;x;;y", 1, "LH55", "042QMB", "NODASH", ""},
        {'A', "LH55>>>>55-A>>>>FW-1", 1, "LH55", "042QMB", "FW", "1"},
        {'A', "", 0, "", "", "", ""}, // nothing to check: a failure, never empty success
        {'A', "LH55>>>>55-A;x;PID9;y", 0, "", "", "", ""},
        {'N', "24582", -1, "", "", "", ""},
    };
    ConnectForPublish();
    // The third field is split at its last dash: "T-KTM-1203.1" gives the extension "T-KTM" and
    // the version "1203.1", and without a dash the version is empty. The product id is the third
    // part between semicolons, with "042QMB" in its place when it is empty or absent. With fewer
    // than three ">>>>" fields the reply fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.constData());
        m_display.Change([&](Behaviour& b) {
            b.firmwareInfoKind = c.kind;
            b.firmwareInfoBody = c.body;
        });
        // An old value is put in first, because a reply that fails or refuses has to clear it
        // rather than leave it to be taken for this display's version.
        qstrcpy(m_client.m_version, "old");
        ASSERT_GT(m_client.SendFirmwareInfoRequest(), 0);
        const int result = m_client.ReadFirmwareInfoResponse();
        EXPECT_EQ(result > 0 ? 1 : result, c.result);
        if (c.result == 0) {
            EXPECT_EQ(m_client.m_errorCode, AGENT_ERR_SOCKET);
        }
        EXPECT_STREQ(m_client.m_modelName, c.model);
        EXPECT_STREQ(m_client.m_productId, c.productId);
        EXPECT_STREQ(m_client.m_extension, c.extension);
        EXPECT_STREQ(m_client.m_version, c.version);
    }
    // The last case is the refusal, so its decimal code is the one that remains.
    EXPECT_EQ(m_client.m_errorCode, 24582);
}

TEST_F(AgentClientTest, FirmwareUpload)
{
    const QByteArray package = RandomBytes(200 * 1024 + 3, 6);
    const QString path = MakeFile("Upgrade.msd", package);
    // Mode 0 is the firmware mode: progress goes to m_updateProgress instead of m_publishProgress.
    m_client.m_mode = 0;
    m_client.m_updateProgress.m_totalBytes = 2 * package.size(); // download, then transfer
    // The transfer continues from the bytes already counted: it starts at 204803 of 409606, which
    // is half, and has to end at exactly 100 percent.
    m_client.m_bytesSent = package.size(); // the download's half
    ASSERT_GT(m_client.Connect(), 0);
    ASSERT_GT(m_client.ReadConnectionResponse(false, nullptr, 0, nullptr, 0), 0);
    // The request announces the name and size, and the display's consent is read before the data
    // goes out. No file details are sent for a package.
    ASSERT_GT(m_client.SendFirmwareUpgradeRequest("Upgrade.msd", package.size()), 0);
    ASSERT_GT(m_client.ReadFirmwareUpgradeResponse(), 0);
    EXPECT_EQ(m_client.SendFileData("Upgrade.msd", path, false, package.size()), 1);
    EXPECT_EQ(m_client.m_updateProgress.m_currentBytes, 2 * package.size());
    EXPECT_EQ(m_client.m_updateProgress.m_progress, 100.0);
    EXPECT_GT(m_client.Disconnect(), 0);
    EXPECT_TRUE(m_display.Files().at(0).complete);
    EXPECT_TRUE(Stored("Firmware/Upgrade.msd") == package);

    // A refused upgrade keeps the display's code.
    m_display.Change([](Behaviour& b) {
        b.upgradeKind = 'N';
        b.upgradeBody = "24583";
    });
    // Set again because the disconnect above has left -1.
    m_client.m_mode = 0;
    ASSERT_GT(m_client.Connect(), 0);
    ASSERT_GT(m_client.ReadConnectionResponse(false, nullptr, 0, nullptr, 0), 0);
    ASSERT_GT(m_client.SendFirmwareUpgradeRequest("Upgrade.msd", package.size()), 0);
    EXPECT_EQ(m_client.ReadFirmwareUpgradeResponse(), -1);
    EXPECT_EQ(m_client.m_errorCode, 24583);
}

TEST(TestDisplayAnnouncement, DatagramOnLoopback)
{
    const int receiver = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(receiver, 0);
    const int one = 1;
    setsockopt(receiver, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, so the system picks a free one and parallel runs do not collide.
    inet_pton(AF_INET, "235.5.5.5", &address.sin_addr); // the port is free for this test
    ASSERT_EQ(bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    // Reads back the port that was picked; the announcement needs it in host byte order.
    getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length);
    ip_mreq membership{};
    inet_pton(AF_INET, "235.5.5.5", &membership.imr_multiaddr);
    // Joins the group on the loopback interface, so the test does not depend on a network.
    inet_pton(AF_INET, "127.0.0.1", &membership.imr_interface);
    ASSERT_EQ(setsockopt(receiver, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership), 0);
    // Without this limit a lost datagram would block the test for good.
    const timeval wait{5, 0};
    setsockopt(receiver, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

    ASSERT_TRUE(CKivTestDisplay::Announce("Lobby", "0x01", "7", ntohs(address.sin_port)));
    char buffer[2048];
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t received = recvfrom(receiver, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
    ::close(receiver);
    ASSERT_GE(received, 12);
    EXPECT_EQ(QByteArray(buffer + 2, 2), QByteArray("\x10\x01", 2));
    // The text follows a header of 12 bytes, with the name, type and third value joined by ">>>>".
    EXPECT_EQ(QByteArray(buffer + 12, received - 12), "Lobby>>>>0x01>>>>7");
    // The datagram has to leave through loopback as well, which its source address shows.
    EXPECT_EQ(sender.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
}

} // namespace
