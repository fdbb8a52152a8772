// The agent protocol's frames, texts and tables, without a display.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include "core/KivFolders.h"
#include "core/KivLog.h"
#include "platform/KivDelay.h"
#include "platform/KivReadFile.h"
#include "publish/KivAgentClient.h"
#include "KivTestEnv.h"

namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Builds a reply with a 12-byte header: the length in bytes 6 to 9, the kind in byte 10, then rest
// from byte 12. The length is written as given and never checked against rest, so a test can
// announce fewer bytes than follow, none at all, or a negative number.
AgentReply MakeReply(int length, char kind, const QByteArray& rest)
{
    QByteArray bytes(12, '\0');
    // The shifts run 24, 16, 8, 0, so the highest byte comes first: 5 is stored as 00 00 00 05.
    // The cast to unsigned gives a negative length a defined bit pattern; -3 becomes FF FF FF FD.
    for (int i = 0; i < 4; ++i)
        bytes[6 + i] = char((static_cast<std::uint32_t>(length) >> (24 - 8 * i)) & 0xFF);
    bytes[10] = kind;
    return AgentReply{bytes + rest};
}

} // namespace

TEST(AgentFrame, CommandWithoutBodyIsTenBytes)
{
    EXPECT_EQ(BuildAgentFrame(AGENT_CMD_DISCONNECT), Bytes({0xAD, 0x10, 0x08, 0xAF, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(BuildAgentFrame(AGENT_CMD_KEEP_ALIVE).size(), 10);
}

TEST(AgentFrame, CancelFrameIsTwelveBytes)
{
    // The four bytes from offset 5 hold the body length, here 1. The closing zero byte is sent but
    // not counted, which makes 10 header bytes, '1' and the zero: 12 in all.
    EXPECT_EQ(BuildAgentFrame(AGENT_CMD_CANCEL, "1"), Bytes({0xAD, 0x20, 0x14, 0xAF, 0, 0, 0, 0, 1, 0, '1', 0}));
}

TEST(AgentFrame, BodyLengthIsBigEndianAndBounded)
{
    const QByteArray longest(AGENT_MAX_BODY, 'x');
    const QByteArray frame = BuildAgentFrame(AGENT_CMD_FILE_DETAILS, longest);
    // 11 is the 10-byte header plus the closing zero. The length bytes below show that the longest
    // body is 0x03FF, or 1023, bytes.
    ASSERT_EQ(frame.size(), AGENT_MAX_BODY + 11);
    EXPECT_EQ(frame.mid(5, 4), Bytes({0, 0, 0x03, 0xFF}));
    EXPECT_EQ(frame.back(), '\0');
    // One byte over the limit gives an empty frame, not a shortened body, so a caller can tell
    // that nothing was built.
    EXPECT_TRUE(BuildAgentFrame(AGENT_CMD_FILE_DETAILS, longest + 'x').isEmpty());
}

TEST(AgentReply, FieldsAtTheirOffsets)
{
    // The body ends at the announced length or at the first zero byte, whichever comes first:
    // "ab\0cd" with length 4 gives "ab". With a length of zero or less there is no body, even
    // though bytes follow, while the kind can still be read.
    const struct {
        AgentReply reply;
        bool hasBody;
        char kind;
        QByteArray body;
    } cases[] = {
        {MakeReply(4, 'A', "TRUE"), true, 'A', "TRUE"},
        {MakeReply(5, 'A', QByteArray("TRUE\0", 5)), true, 'A', "TRUE"},
        {MakeReply(4, 'N', QByteArray("ab\0cd", 5)), true, 'N', "ab"},
        {MakeReply(0, 'A', "ignored"), false, 'A', ""},
        {MakeReply(-3, 'N', "ignored"), false, 'N', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.bytes.toHex().constData());
        EXPECT_EQ(c.reply.HasBody(), c.hasBody);
        EXPECT_EQ(c.reply.Kind(), c.kind);
        EXPECT_EQ(c.reply.Body(), c.body);
    }
}

TEST(AgentText, FieldsSplitAtRunsOfSeparators)
{
    // A run of '>' counts as one separator, whatever its length, and separators at either end add
    // nothing. An empty field can therefore not be expressed; the fields after it move up.
    EXPECT_EQ(SplitAgentFields("Lobby TV>>>>0x01"), (QList<QByteArray>{"Lobby TV", "0x01"}));
    EXPECT_EQ(SplitAgentFields(">>a>>>>>>>b>"), (QList<QByteArray>{"a", "b"}));
    EXPECT_TRUE(SplitAgentFields("").isEmpty());
}

TEST(AgentText, AgentCodeTable)
{
    // The prefix may be 0x or 0X. Unlisted codes, empty text and decimal text all fall back to
    // 0x6007; 24581 equals 0x6005 but is not read as a number here.
    const struct {
        const char* text;
        int code;
    } cases[] = {{"0x6001", 0x6001}, {"0X6003", 0x6003}, {"0x6009", 0x6009}, {"0x6008", 0x6008},
                 {"0x6010", 0x6007}, {"24581", 0x6007},  {"", 0x6007}};
    for (const auto& c : cases)
        EXPECT_EQ(AgentCodeFromText(c.text), c.code) << c.text;
}

TEST(AgentText, FileTypeByExtension)
{
    // Letter case does not matter, and only a dot in the file name counts: the one in the folder
    // "a.b" gives "noextension" no type.
    const struct {
        const char* path;
        int type;
    } cases[] = {{"a/b/photo.JPG", AGENT_FILE_PICTURE}, {"x.jpeg", AGENT_FILE_PICTURE}, {"clip.3gpp", AGENT_FILE_VIDEO},
                 {"clip.Ts", AGENT_FILE_VIDEO},         {"week.sch", AGENT_FILE_SCHEDULE},  {"page.lfd", AGENT_FILE_CONTENT},
                 {"notes.txt", AGENT_FILE_OTHER},       {"a.b/noextension", AGENT_FILE_OTHER}, {"", AGENT_FILE_OTHER}};
    for (const auto& c : cases)
        EXPECT_EQ(GetAgentFileType(QString::fromUtf8(c.path)), c.type) << c.path;
}

TEST(AgentText, JoinAgentPathNeverCutsACharacter)
{
    char out[260];
    JoinAgentPath("Contents", "3f2a", out, sizeof out);
    EXPECT_STREQ(out, "Contents/3f2a");
    const QString name = QString::fromUtf8("\xC3\xA9\xC3\xA9"); // two 2-byte characters
    // The size includes the closing zero. "Contents/" takes 9 bytes, so 12 leave room for one
    // 2-byte character (9 + 2 + 1), while 11 would hold just half of it, and the whole character
    // is dropped.
    JoinAgentPath("Contents", name, out, 12);
    EXPECT_STREQ(out, "Contents/\xC3\xA9");
    JoinAgentPath("Contents", name, out, 11);
    EXPECT_STREQ(out, "Contents/");
}

TEST(AgentText, SplitFirmwareVersion)
{
    // The split is at the last dash, so "T-KTM2-1201.3" keeps its first dash in the extension.
    // Without a dash the whole text becomes the extension, the result is 0 and m_version keeps its
    // old value.
    const struct {
        const char* text;
        int result;
        const char* extension;
        const char* version;
    } cases[] = {{"T-KTM2-1201.3", 1, "T-KTM2", "1201.3"}, {"NODASH", 0, "NODASH", "kept"}, {"", 0, "", "kept"}};
    for (const auto& c : cases) {
        // A new client for each case, so that "kept" in m_version cannot stem from the case
        // before.
        CKivAgentClient client;
        qstrcpy(client.m_version, "kept");
        EXPECT_EQ(client.SplitFirmwareVersion(c.text), c.result) << c.text;
        EXPECT_STREQ(client.m_extension, c.extension);
        EXPECT_STREQ(client.m_version, c.version);
    }
    CKivAgentClient client;
    qstrcpy(client.m_firmwareVersion, "A-B");
    EXPECT_EQ(client.SplitFirmwareVersion(client.m_firmwareVersion), 1); // from its own field
    EXPECT_STREQ(client.m_extension, "A");
}

TEST(AgentFile, SizeOfAFileInUseWaitsForItsRelease)
{
    KivTestEnv::ResetHome();
    const QString path = KivTestEnv::Home() + "/held.bin";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    file.close();
    EXPECT_EQ(GetFileSize64(path), 1234);
    EXPECT_EQ(GetFileSize64(path + ".missing"), -1);

    // Another program's exclusive lock: the size waits up to 7000 ms (scaled here).
    KivDelay::SetScale(0.01);
    // An flock lock belongs to the open file, not to the process, so it also blocks the separate
    // open made by GetFileSize64 in this same test. Closing the descriptor releases it.
    const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_EQ(GetFileSize64(path), -1); // held for longer than the wait
    // This sleep is real time and not scaled by KivDelay: 10 ms, well within the 700 ms that the
    // next call may wait.
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(holder);
    });
    KivDelay::SetScale(0.1); // 700 ms of waiting: the release comes first
    EXPECT_EQ(GetFileSize64(path), 1234);
    release.join();
    // The scale is static and would otherwise carry over into the tests that run after this one.
    KivDelay::SetScale(0);
}

TEST(AgentFile, OnlyRegularFilesOpenAndFailuresNameTheirOwnCode)
{
    KivTestEnv::ResetHome();
    const QString fifo = KivTestEnv::Home() + "/pipe";
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test instead of failing.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        int error;
    } cases[] = {{fifo, EINVAL}, {KivTestEnv::Home(), EISDIR}, {KivTestEnv::Home() + "/missing", ENOENT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A folder or a pipe can be refused without a failing system call. Open then has to set
        // the code itself, or Error would report this leftover.
        errno = EAGAIN; // left behind by an earlier call
        CKivReadFile file;
        EXPECT_EQ(file.Open(c.path), CKivReadFile::OpenResult::Failed);
        EXPECT_EQ(file.Error(), c.error);
        EXPECT_EQ(GetFileSize64(c.path), -1);
    }
}

TEST(AgentLog, LongLineIsCutAtACharacterBoundary)
{
    KivTestEnv::ResetHome();
    KivLog::ResetPath();
    // 16 prefix bytes and 251 two-byte characters make 518. The one byte left of 519 cannot hold
    // the next character, so it stays unused.
    LogFileNotFound(QString(300, QChar(0xE9))); // 600 bytes in UTF-8
    QFile log(GetDocumentsTempFolder() + "/Brenwick.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QByteArray line = log.readAll();
    line = line.mid(line.indexOf("] ") + 2);
    line.chop(1); // the line end
    // 519 bytes hold the 16 of the prefix and 251 whole characters.
    EXPECT_EQ(line, "File not found: " + QString(251, QChar(0xE9)).toUtf8());
}

TEST(AgentProgress, PublishPercentagesCountEveryDisplayAsOnePackage)
{
    CKivProgressBar bar;
    bar.m_deviceCount = 2;
    bar.m_packageSize = 200;
    bar.m_bytesSent = 50;
    bar.UpdateProgress();
    EXPECT_EQ(bar.m_currentPercent, 25.0);
    // The division is in whole numbers: 12.5 is cut to 12.
    EXPECT_EQ(bar.m_totalPercent, 12.0); // 5000 / 400
    bar.m_devicesDone = 1;
    // One display done and the second fully sent: (200 + 200) * 100 / 400 gives 100.
    bar.m_bytesSent = 200;
    bar.UpdateProgress();
    EXPECT_EQ(bar.m_totalPercent, 100.0);
    bar.m_deviceCount = 0; // not set: the upper bar follows the current display
    bar.m_bytesSent = 100;
    bar.UpdateProgress();
    EXPECT_EQ(bar.m_totalPercent, 50.0);

    CKivSoftwareUpdateProgressBar update;
    update.SetProgress(42.5);
    EXPECT_EQ(update.m_progress, 42.5);
    // A negative value stands for completion and is stored as 100.
    update.SetProgress(-1);
    EXPECT_EQ(update.m_progress, 100.0);
}
