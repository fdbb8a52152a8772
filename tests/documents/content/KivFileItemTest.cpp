/*
 * Covers the file item, which holds a path together with the size, hash and id that Refresh
 * derives from it. Each test writes files into the fixture's temporary folder, points an item at
 * one by name and reads the item's public fields after a refresh. Expected hashes come from
 * OpenSSL, turned into text by the same function the hasher offers. The id behaves unlike the
 * other two fields: it is new after each refresh, even when the file is unchanged or cannot be
 * read.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "KivHashTestUtil.h"
#include "documents/content/KivFileHash.h"
#include "documents/content/KivFileItem.h"

namespace {

class FileItemTest : public ::testing::Test {
protected:
    // Setting the path reads nothing yet: size and hash keep their defaults until Refresh is
    // called. The file therefore need not exist.
    CKivFileItem ItemFor(const QString& name)
    {
        CKivFileItem item;
        item.SetFilePath(dir.filePath(name));
        return item;
    }
    QTemporaryDir dir;
};

// Ids are lower-case hex without braces, whereas hash texts are upper-case and have an extra
// group, so one cannot pass for the other.
bool IsGuidText(const QString& text)
{
    static const QRegularExpression guid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    return guid.match(text).hasMatch();
}

} // namespace

TEST_F(FileItemTest, NewItemIsEmpty)
{
    const CKivFileItem item;
    EXPECT_TRUE(item.m_strFileHashValue.isEmpty());
    EXPECT_TRUE(item.m_strFileID.isEmpty());
    EXPECT_TRUE(item.GetFileName().isEmpty());
    EXPECT_TRUE(item.GetFilePath().isEmpty());
    EXPECT_EQ(item.m_nFileSize, 0);
    EXPECT_EQ(item.m_nNodeId, -1);
}

TEST_F(FileItemTest, RefreshTwiceKeepsSizeAndHashButGivesANewId)
{
    const QByteArray bytes = PatternBytes(70000);
    ASSERT_TRUE(WriteBytes(dir.filePath("clip.mp4"), bytes));
    CKivFileItem item = ItemFor("clip.mp4");

    item.Refresh();
    // This is a copy, so the second refresh cannot change the values it is compared with.
    const CKivFileItem first = item;
    item.Refresh();

    EXPECT_EQ(item.m_nFileSize, 70000);
    EXPECT_EQ(item.m_strFileHashValue, KivFileHash::DigestToText(OpenSslSha1(bytes)));
    EXPECT_EQ(item.m_nFileSize, first.m_nFileSize);
    EXPECT_EQ(item.m_strFileHashValue, first.m_strFileHashValue);
    EXPECT_TRUE(IsGuidText(first.m_strFileID));
    EXPECT_TRUE(IsGuidText(item.m_strFileID));
    EXPECT_NE(item.m_strFileID, first.m_strFileID);
}

// A refresh keeps the hash only of the very file it hashed: new bytes of the
// same size, another file moved in its place and another path all count.
TEST_F(FileItemTest, RefreshHashesAgainOnceTheFileChanged)
{
    const QString path = dir.filePath("clip.mp4");
    QByteArray bytes = PatternBytes(4096);
    ASSERT_TRUE(WriteBytes(path, bytes));
    CKivFileItem item = ItemFor("clip.mp4");
    item.Refresh();
    // The helper refreshes the item itself, so each step below only has to change the file or the
    // path before calling it.
    const auto expectHashOf = [&](const QByteArray& content, const char* what) {
        item.Refresh();
        EXPECT_EQ(item.m_strFileHashValue, KivFileHash::DigestToText(OpenSslSha1(content))) << what;
    };

    bytes[0] = static_cast<char>(bytes[0] + 1);
    ASSERT_TRUE(WriteBytes(path, bytes));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The time is moved 5 seconds ahead because a rewrite right after the first refresh could get
    // the same timestamp on a file system with coarse times. With an equal size as well, the
    // change might then go unseen.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    expectHashOf(bytes, "same size, new bytes");

    QByteArray other = PatternBytes(4096);
    other[1] = 'x';
    ASSERT_TRUE(WriteBytes(dir.filePath("other.mp4"), other));
    // QFile::rename does not overwrite, so the old file has to go first. The file that takes its
    // place has the same path and the same 4096 bytes of length.
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(dir.filePath("other.mp4"), path));
    expectHashOf(other, "another file moved in its place");

    // The third file holds the content from the first step, which differs from the one hashed
    // last, so a hash kept across the path change would be noticed.
    ASSERT_TRUE(WriteBytes(dir.filePath("third.mp4"), bytes));
    item.SetFilePath(dir.filePath("third.mp4"));
    expectHashOf(bytes, "another path");
}

// An empty file has a size of 0 just like a missing one, but it does get a hash, the one of zero
// bytes. Only the hash tells the two apart.
TEST_F(FileItemTest, RefreshOfEmptyFile)
{
    ASSERT_TRUE(WriteBytes(dir.filePath("empty.png"), {}));
    CKivFileItem item = ItemFor("empty.png");
    item.Refresh();
    EXPECT_EQ(item.m_nFileSize, 0);
    EXPECT_EQ(item.m_strFileHashValue, "EEA339DA-6B5E-0D4B-3255-BFEF95601890-0907D8AF");
}

TEST_F(FileItemTest, MissingFileGivesNoSizeNoHashButANewId)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    // The cases are a path that does not exist, no path at all and a folder with a picture's name.
    // The loop takes copies because the elements of the list are const and the body changes them.
    for (CKivFileItem item : {ItemFor("missing.jpg"), CKivFileItem(), ItemFor("folder.jpg")}) {
        // Stale values are put in first, so the test shows that Refresh clears them and does not
        // merely leave the defaults.
        item.m_nFileSize = 99;
        item.m_strFileHashValue = "old";
        item.Refresh();
        EXPECT_EQ(item.m_nFileSize, 0);
        EXPECT_TRUE(item.m_strFileHashValue.isEmpty());
        EXPECT_TRUE(IsGuidText(item.m_strFileID)) << item.GetFilePath().toStdString();
    }
}

// GetFileSize asks the disk each time and leaves the stored size alone, so m_nFileSize can be out
// of step until Refresh runs.
TEST_F(FileItemTest, GetFileSizeMeasuresWithoutStoring)
{
    ASSERT_TRUE(WriteBytes(dir.filePath("a.jpg"), "12345"));
    CKivFileItem item = ItemFor("a.jpg");
    EXPECT_EQ(item.GetFileSize(), 5);
    EXPECT_EQ(item.m_nFileSize, 0);
    EXPECT_EQ(CKivFileItem().GetFileSize(), 0);
}
