#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "platform/KivFileCopy.h"

namespace {

QByteArray Bytes(qsizetype size)
{
    std::mt19937 generator(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(generator());
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class FileCopyTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QStringList Entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QTemporaryDir m_dir;
};

TEST_F(FileCopyTest, CopiesEveryByteAndReportsFromZeroToTheWhole)
{
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(17 * 1024 * 1024 + 3)}) {
        const QByteArray bytes = Bytes(size);
        WriteFile(Path("source"), bytes);
        WriteFile(Path("target"), "older");
        std::vector<std::pair<std::int64_t, std::int64_t>> reports;
        ASSERT_EQ(KivCopyFile(Path("source"), Path("target"), [&](std::int64_t total, std::int64_t copied) {
                      reports.emplace_back(total, copied);
                      return true;
                  }),
                  0);
        EXPECT_TRUE(ReadFile(Path("target")) == bytes) << size;
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front(), std::make_pair(std::int64_t(size), std::int64_t(0)));
        EXPECT_EQ(reports.back().second, size);
        EXPECT_EQ(Entries(), QStringList({"source", "target"}));
    }
}

TEST_F(FileCopyTest, CancelKeepsTheOldTargetAndLeavesNoPartialFile)
{
    WriteFile(Path("source"), Bytes(20 * 1024 * 1024));
    WriteFile(Path("target"), "older");
    for (const std::int64_t stopAt : {std::int64_t(0), std::int64_t(1)}) {
        EXPECT_EQ(KivCopyFile(Path("source"), Path("target"),
                              [&](std::int64_t, std::int64_t copied) { return copied < stopAt; }),
                  ECANCELED);
        EXPECT_EQ(ReadFile(Path("target")), "older");
        EXPECT_EQ(Entries(), QStringList({"source", "target"}));
    }
}

TEST_F(FileCopyTest, OnlyRegularFilesAreCopied)
{
    ASSERT_TRUE(QDir().mkpath(Path("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
    EXPECT_EQ(KivCopyFile(Path("missing"), Path("target")), ENOENT);
    EXPECT_EQ(KivCopyFile(Path("folder"), Path("target")), EISDIR);
    EXPECT_EQ(KivCopyFile(Path("pipe"), Path("target")), EINVAL);
    WriteFile(Path("source"), "x");
    EXPECT_EQ(KivCopyFile(Path("source"), Path("nowhere/target")), ENOENT);
    EXPECT_FALSE(QFile::exists(Path("target")));
}
