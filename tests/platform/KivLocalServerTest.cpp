#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <sys/stat.h>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "platform/KivLocalServer.h"

TEST(LocalServerTest, TakesEachClientsMessageOverAStaleFileForThisUserOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("studio.socket");
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_FALSE(KivSendToLocalServer(path, "raise\n", 500));

    std::vector<QByteArray> messages;
    CKivLocalServer server;
    ASSERT_TRUE(server.Listen(path, [&messages](const QByteArray& m) { messages.push_back(m); }));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_TRUE(KivSendToLocalServer(path, "raise\n", 500));
    EXPECT_TRUE(KivSendToLocalServer(path, "no line end", 500)); // ends when the client closes
    ASSERT_TRUE(QTest::qWaitFor([&messages] { return messages.size() == 2; }, 5000));
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<QByteArray>{"no line end", "raise\n"}));

    server.Close();
    EXPECT_FALSE(KivSendToLocalServer(path, "raise\n", 500));
    EXPECT_FALSE(server.Listen(dir.filePath(QString(200, 'x')), {})); // longer than a socket address holds
}
