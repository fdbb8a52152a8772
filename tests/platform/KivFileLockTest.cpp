#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "platform/KivFileLock.h"

TEST(FileLockTest, OneHolderAtATimeAndTheLockEndsWithItsHolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("studio.lock");
    {
        CKivFileLock first(path);
        ASSERT_TRUE(first.TryLock());
        EXPECT_TRUE(first.TryLock()); // held already
        CKivFileLock second(path);
        EXPECT_FALSE(second.TryLock());
    }
    // The file stays behind, as after a crash; it locks nothing.
    EXPECT_TRUE(QFile::exists(path));
    CKivFileLock later(path);
    EXPECT_TRUE(later.TryLock());
    EXPECT_FALSE(CKivFileLock(dir.filePath("missing/studio.lock")).TryLock());
}

TEST(FileLockTest, AnotherProcessDoesNotGetIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("studio.lock");
    CKivFileLock held(path);
    ASSERT_TRUE(held.TryLock());
    // flock(1) exits 1 at once when the lock is taken.
    QProcess other;
    other.start(QStringLiteral("flock"), {QStringLiteral("--nonblock"), path, QStringLiteral("true")});
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.exitCode(), 1);
}
