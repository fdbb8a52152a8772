#include <gtest/gtest.h>

#include "platform/KivDrives.h"
#include "KivDriveTree.h"

namespace {

class DrivesFixture : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_tree.Path(name); }
    CKivDrives Drives() const { return m_tree.Drives(); }

    KivDriveTree m_tree;
};

} // namespace

TEST_F(DrivesFixture, MountedBlockDevicesAreReadOnceWithTheirBusAndFlags)
{
    const std::vector<KivDrive> drives = Drives().Mounted();
    ASSERT_EQ(drives.size(), 4u);
    struct Expected {
        const char* device;
        bool removable, usb;
        int fileSystem;
        const char* label;
    };
    const Expected expected[] = {{"/dev/sda1", false, false, KivDrive::Other, ""},
                                 {"/dev/sdc1", true, true, KivDrive::Fat, "MY STICK"},
                                 {"/dev/sdb1", false, true, KivDrive::Ntfs, ""},
                                 {"/dev/mmcblk0p1", true, false, KivDrive::Other, ""}};
    for (size_t i = 0; i < drives.size(); ++i) {
        SCOPED_TRACE(expected[i].device);
        EXPECT_EQ(drives[i].device, expected[i].device);
        EXPECT_EQ(drives[i].removable, expected[i].removable);
        EXPECT_EQ(drives[i].usb, expected[i].usb);
        EXPECT_EQ(drives[i].fileSystem, expected[i].fileSystem);
        EXPECT_EQ(drives[i].label, expected[i].label);
    }
    EXPECT_EQ(drives[1].root, Path("media/MY STICK"));
    EXPECT_EQ(drives[1].DisplayName(), "MY STICK");
    EXPECT_EQ(drives[2].DisplayName(), "backup");
}

TEST_F(DrivesFixture, RemovableListsSticksAndUsbDisksThatCanBeRead)
{
    const std::vector<KivDrive> drives = Drives().Removable();
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].device, "/dev/sdc1");
    EXPECT_EQ(drives[1].device, "/dev/sdb1");
    EXPECT_GT(drives[0].freeBytes, 0u);
}

TEST_F(DrivesFixture, FileSystemAtTheMountPoint)
{
    EXPECT_EQ(Drives().FileSystemAt(Path("media/MY STICK") + "/"), KivDrive::Fat);
    EXPECT_EQ(Drives().FileSystemAt(Path("media/backup")), KivDrive::Ntfs);
    EXPECT_EQ(Drives().FileSystemAt(Path("media/backup/sub")), KivDrive::Other);
    EXPECT_EQ(Drives().FileSystemAt(Path("elsewhere")), KivDrive::Other);
}

TEST(DrivesTest, FileSystemKinds)
{
    const std::pair<const char*, int> cases[] = {{"vfat", 0}, {"ntfs", 1},  {"ntfs3", 1},
                                                 {"fuseblk", 1}, {"exfat", 2}, {"VFAT", 2}};
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(KivFileSystemKind(name), kind) << name;
}

TEST(DrivesTest, MissingMountTableListsNothing)
{
    EXPECT_TRUE(CKivDrives("/nonexistent", "/nonexistent/mountinfo", "/nonexistent").Removable().empty());
}
