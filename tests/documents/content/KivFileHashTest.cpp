/*
 * Checks the file hasher against fixed hash texts and against digests that OpenSSL computes from
 * the same bytes. The fixture gives each test its own temporary folder, writes files there and
 * passes their paths to the single hasher instance. An all-zero digest is the hasher's sign for
 * "no hash", and its text form is empty, so the failure tests compare with one or the other. The
 * parameterised suite repeats the boundary sizes with each SHA-1 engine the processor can run.
 */
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <QFile>
#include <QTemporaryDir>
#include "KivHashTestUtil.h"
#include "documents/content/KivFileHash.h"

namespace {

constexpr qsizetype kReadPiece = 1 << 20; // the hasher's read size

class FileHashTest : public ::testing::Test {
protected:
    // A failed write is recorded as a test failure, but the path is still returned and the test
    // goes on.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    static QString HashText(const QString& path)
    {
        return KivFileHash::DigestToText(KivFileHash::GetInstance().HashFile(path));
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileHashTest, KnownFilesGiveTheirHashTexts)
{
    EXPECT_EQ(HashText(Write("abc", "abc")), "363E99A9-0647-6A81-BA3E-25717850C26C-9DD8D09C");
    EXPECT_EQ(HashText(Write("empty", "")), "EEA339DA-6B5E-0D4B-3255-BFEF95601890-0907D8AF");
}

// The first three groups are little-endian numbers of 4, 2 and 2 bytes, so bytes 00 01 02 03 print
// as 03020100. The next eight bytes keep their order, and the last four are reversed again as one
// number, giving 13121110.
TEST(FileHashTextTest, GroupsFollowTheGuidLayout)
{
    KivSha1Digest digest;
    for (int i = 0; i < 20; ++i)
        digest[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(KivFileHash::DigestToText(digest), "03020100-0504-0706-0809-0A0B0C0D0E0F-13121110");

    EXPECT_EQ(KivFileHash::DigestToText(KivSha1Digest{}), QString());
    // One nonzero byte, even the very last, is enough to make the digest count as a hash and print
    // in full. Byte 19 is the high byte of the last group, hence AB000000.
    KivSha1Digest last{};
    last[19] = 0xAB;
    EXPECT_EQ(KivFileHash::DigestToText(last), "00000000-0000-0000-0000-000000000000-AB000000");
}

class FileHashEngineTest : public FileHashTest, public ::testing::WithParamInterface<Sha1Engine> {
protected:
    void SetUp() override
    {
        // The skip has to happen in SetUp, because GTEST_SKIP returns from the function it stands
        // in and a constructor cannot use it. The engine member is already built by then and knows
        // whether its engine could be selected.
        KIV_SKIP_UNLESS_SELECTED(engine, GetParam());
    }
    Sha1EngineScope engine{GetParam()};
};

// SHA-1 works on blocks of 64 bytes, so 63, 64 and 65 cover a block that is one short, full and
// just passed. The same is done around 1024 bytes, or 16 blocks, and around one read. The largest
// size takes two full reads and leaves one block and one byte over.
TEST_P(FileHashEngineTest, FilesAroundBlockAndReadBoundariesMatchOpenSsl)
{
    for (qsizetype size : std::initializer_list<qsizetype>{0, 1, 63, 64, 65, 1023, 1024, 1025, kReadPiece - 1, kReadPiece, kReadPiece + 1,
                           2 * kReadPiece + 65}) {
        // Seeding with the size gives each file its own content, so a digest left over from the
        // previous size cannot match.
        const QByteArray bytes = PatternBytes(size, static_cast<std::uint32_t>(size));
        const QString path = Write(QString::number(size), bytes);
        EXPECT_EQ(KivFileHash::GetInstance().HashFile(path), OpenSslSha1(bytes)) << "size " << size;
    }
}

KIV_INSTANTIATE_FOR_EVERY_SHA1_ENGINE(FileHashEngineTest);

// Past 512 MiB the bit count no longer fits in its low word. The file is
// sparse, so it costs no disk.
TEST_F(FileHashTest, FileLongerThan512MiBMatchesOpenSsl)
{
    // The length is 2^29 + 100 bytes, which is 2^32 + 800 bits: the high word of the bit count
    // must become 1 and the low word 800. A hasher that drops the carry would give a different
    // digest.
    const qint64 size = (qint64(512) << 20) + 100;
    QFile file(dir.filePath("long.mp4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
    file.close();

    // The reference is computed in pieces, as holding the whole content in one array would take
    // over 512 MiB of memory.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    ASSERT_TRUE(EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr));
    const QByteArray zeros(kReadPiece, '\0');
    // The last round takes only the 100 bytes that remain. It leaves the counter below zero, which
    // is why the loop tests for greater than zero.
    for (qint64 left = size; left > 0; left -= zeros.size())
        EVP_DigestUpdate(context.get(), zeros.constData(), static_cast<size_t>(std::min<qint64>(left, zeros.size())));
    KivSha1Digest expected{};
    ASSERT_TRUE(EVP_DigestFinal_ex(context.get(), expected.data(), nullptr));

    EXPECT_EQ(KivFileHash::GetInstance().HashFile(file.fileName()), expected);
}

// A file that another holder locks exclusively counts as not openable; the
// hash must not wait for the lock.
TEST_F(FileHashTest, WhatCannotBeReadGivesNoHash)
{
    // Opening a pipe for reading normally blocks until a writer comes, so the hasher has to turn
    // it down without waiting.
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile locked(Write("locked.mp4", "abc"));
    ASSERT_TRUE(locked.open(QIODevice::ReadOnly));
    // The lock belongs to this open file description. The hasher opens the file anew and so meets
    // the lock even though it runs in the same process. It is held until the QFile goes out of
    // scope, after the loop.
    ASSERT_EQ(::flock(locked.handle(), LOCK_EX), 0);
    for (const QString& path : {QString(), dir.filePath("missing.mp4"), dir.path(), fifo, locked.fileName()})
        EXPECT_EQ(KivFileHash::GetInstance().HashFile(path), KivSha1Digest{}) << path.toStdString();
}

// Reading this file fails at once; that must not pass for the hash of an empty file.
TEST_F(FileHashTest, ReadErrorGivesNoHash)
{
    // The file opens normally, but the read at offset 0 fails since no memory is mapped there.
    const QString path = "/proc/self/mem";
    if (!QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "cannot open " << path.toStdString();
    EXPECT_EQ(HashText(path), QString());
}

TEST_F(FileHashTest, FileThatIsOpenForWritingCanBeHashed)
{
    const QString path = dir.filePath("growing");
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    const QByteArray bytes = PatternBytes(5000);
    ASSERT_EQ(writer.write(bytes), bytes.size());
    // QFile buffers writes; without the flush the hasher, reading through its own handle, could
    // miss bytes that are still in the writer.
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(KivFileHash::GetInstance().HashFile(path), OpenSslSha1(bytes));
}

// Run alone (as ctest runs each test), the two threads also make the hasher at once.
TEST_F(FileHashTest, TwoThreadsHashAtOnce)
{
    const QByteArray first = PatternBytes(3 * kReadPiece + 11, 1);
    const QByteArray second = PatternBytes(2 * kReadPiece + 5, 2);
    const QString paths[2] = {Write("first", first), Write("second", second)};
    const KivSha1Digest expected[2] = {OpenSslSha1(first), OpenSslSha1(second)};

    // The latch holds both threads until each has started, so that their first GetInstance calls
    // and reads overlap.
    std::latch start(2);
    // Each thread writes only its own row and the checks run after both joins, so the results need
    // no lock. Four rounds per thread give interference more chances to show.
    KivSha1Digest results[2][4];
    const KivFileHash* instances[2] = {};
    auto work = [&](int n) {
        start.arrive_and_wait();
        instances[n] = &KivFileHash::GetInstance();
        for (KivSha1Digest& result : results[n])
            result = instances[n]->HashFile(paths[n]);
    };
    std::thread a(work, 0);
    std::thread b(work, 1);
    a.join();
    b.join();

    EXPECT_EQ(instances[0], instances[1]);
    for (int n = 0; n < 2; ++n)
        for (const KivSha1Digest& result : results[n])
            EXPECT_EQ(result, expected[n]) << "thread " << n;
}
