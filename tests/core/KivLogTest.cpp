/*
 * Checks the form of a log line, appending, writing from two threads and the case without a
 * Documents folder. WriteLog puts a time in brackets before each message, and LogLines reads the
 * file back for comparison. The log keeps its path between calls, so the fixture resets the path
 * together with the home folder.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>
#include <QFile>
#include <QRegularExpression>
#include "KivTestEnv.h"
#include "core/KivFolders.h"
#include "core/KivLog.h"

namespace {

// A log that cannot be opened gives an empty list. Each line ends with a newline, so "a\nb\n"
// splits into "a", "b" and an empty part, which is dropped.
QList<QByteArray> LogLines()
{
    QFile log(GetDocumentsTempFolder() + "/Brenwick.log");
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = log.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        KivLog::ResetPath();
    }
};

TEST_F(LogTest, LineHasAsctimeAndMessage)
{
    WriteLog("File size: 42");
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1);
    // The day of the month may be padded with a space, as asctime does, hence [ 0-9] before its
    // last digit.
    static const QRegularExpression form(
        R"(^\[(Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\] File size: 42$)");
    EXPECT_TRUE(form.match(QString::fromLatin1(lines[0])).hasMatch()) << lines[0].constData();
}

TEST_F(LogTest, LinesAreAppendedAndKeepUtf8)
{
    WriteLog("first");
    WriteLog(QByteArray("File not found: /tmp/\xc3\xbc.png"));
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("] first"));
    EXPECT_TRUE(lines[1].endsWith("] File not found: /tmp/\xc3\xbc.png"));
}

TEST_F(LogTest, LinesOfTwoThreadsDoNotInterleave)
{
    // Long lines of one letter make mixing visible: a line with both letters matches neither
    // ending, and a torn one changes the count of 2 x 200.
    const QByteArray a(300, 'a');
    const QByteArray b(300, 'b');
    std::vector<std::thread> threads;
    for (const QByteArray* text : {&a, &b})
        threads.emplace_back([text] {
            for (int i = 0; i < 200; ++i)
                WriteLog(*text);
        });
    for (auto& t : threads)
        t.join();
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 400);
    for (const QByteArray& line : lines)
        EXPECT_TRUE(line.endsWith("] " + a) || line.endsWith("] " + b));
}

TEST_F(LogTest, NoDocumentsFolderWritesNothing)
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "/proc/kiv-no-such-home");
    WriteLog("lost");
    // Restored before the next write; the single line found later shows that the lost message was
    // not kept back.
    qputenv("HOME", home);
    WriteLog("kept"); // the next call tries again
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("] kept"));
}
