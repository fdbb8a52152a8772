#include <gtest/gtest.h>

#include <thread>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "platform/KivFolderChanges.h"

namespace {

void Write(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Reads until at least count changes came (or a read ended the watch).
std::vector<KivFolderChange> ReadChanges(CKivFolderChanges& changes, size_t count)
{
    std::vector<KivFolderChange> out;
    for (int i = 0; i < 50 && out.size() < count; ++i) {
        if (!changes.Read(out))
            break;
    }
    return out;
}

} // namespace

TEST(FolderChanges, ReportsWritesMovesRemovalsAndPairsRenames)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString folder = dir.path();
    Write(outside.filePath("in.jpg"));
    Write(folder + "/gone.jpg");
    Write(folder + "/out.jpg");
    Write(folder + "/old.jpg");
    CKivFolderChanges changes;
    ASSERT_TRUE(changes.Open(folder));

    Write(folder + "/new.jpg");
    QDir().mkdir(folder + "/sub"); // folders are not reported
    ASSERT_TRUE(QFile::rename(outside.filePath("in.jpg"), folder + "/in.jpg"));
    ASSERT_TRUE(QFile::remove(folder + "/gone.jpg"));
    ASSERT_TRUE(QFile::rename(folder + "/out.jpg", outside.filePath("out.jpg")));
    ASSERT_TRUE(QFile::rename(folder + "/old.jpg", folder + "/renamed.jpg"));

    ASSERT_TRUE(QFile::link(folder + "/renamed.jpg", folder + "/link.jpg"));

    const std::vector<KivFolderChange> got = ReadChanges(changes, 6);
    ASSERT_EQ(got.size(), 6u);
    const std::pair<KivFolderChange::Kind, QString> want[] = {
        {KivFolderChange::Written, "new.jpg"}, {KivFolderChange::MovedIn, "in.jpg"},
        {KivFolderChange::Removed, "gone.jpg"}, {KivFolderChange::MovedOut, "out.jpg"},
        {KivFolderChange::Renamed, "renamed.jpg"}, {KivFolderChange::Created, "link.jpg"}};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].first) << i;
        EXPECT_EQ(got[i].name, want[i].second) << i;
    }
    EXPECT_EQ(got[4].oldName, "old.jpg");
}

TEST(FolderChanges, QueueOverflowIsReported)
{
    QTemporaryDir dir;
    CKivFolderChanges changes;
    ASSERT_TRUE(changes.Open(dir.path()));
    // More closed writes than the kernel queues by default (16384), none read meanwhile.
    for (int i = 0; i < 17000; ++i)
        Write(dir.filePath(QString("f%1").arg(i)));
    std::vector<KivFolderChange> got;
    while (got.empty() || got.back().kind != KivFolderChange::Overflow) {
        const size_t before = got.size();
        ASSERT_TRUE(changes.Read(got));
        ASSERT_GT(got.size(), before);
    }
}

TEST(FolderChanges, WakeEndsAWaitingReadAndARemovedFolderEndsTheWatch)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("watched");
    ASSERT_TRUE(QDir().mkdir(folder));
    CKivFolderChanges changes;
    EXPECT_FALSE(changes.Open(dir.filePath("missing")));
    ASSERT_TRUE(changes.Open(folder));

    std::thread waker([&] { changes.Wake(); });
    std::vector<KivFolderChange> got;
    EXPECT_TRUE(changes.Read(got));
    waker.join();
    EXPECT_TRUE(got.empty());

    ASSERT_TRUE(QDir(folder).removeRecursively());
    bool open = true;
    for (int i = 0; i < 10 && open; ++i)
        open = changes.Read(got);
    EXPECT_FALSE(open);
}
