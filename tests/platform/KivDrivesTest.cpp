#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "platform/KivDrives.h"

namespace {

// A sysfs tree, a mount table and a label folder for four disks: a USB
// stick (removable), a USB hard disk (fixed), an internal disk and a card
// reader whose mount point cannot be read.
class DrivesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddDisk("8:33", "pci0/usb2/2-1/host/block/sdc", "sdc1", "1");
        AddDisk("8:17", "pci0/usb1/1-1/host/block/sdb", "sdb1", "0");
        AddDisk("8:1", "pci0/ata1/host/block/sda", "sda1", "0");
        AddDisk("179:1", "platform/mmc0/block/mmcblk0", "mmcblk0p1", "1");
        QDir(m_dir.path()).mkpath("labels");
        QFile::link("../../sdc1", Path("labels/MY\\x20STICK"));
        for (const char* folder : {"media/MY STICK", "media/backup", "root"})
            QDir(m_dir.path()).mkpath(folder);
        const QString table = QStringLiteral(
            "22 1 0:21 / /proc rw - proc proc rw\n"
            "30 1 8:1 / %1/root rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
            "41 30 8:33 / %1/media/MY\\040STICK rw,nosuid - vfat /dev/sdc1 rw\n"
            "42 30 8:17 / %1/media/backup rw - ntfs3 /dev/sdb1 rw\n"
            "43 30 8:17 / %1/media/backup-again rw - ntfs3 /dev/sdb1 rw\n"
            "44 30 179:1 / %1/media/gone rw - exfat /dev/mmcblk0p1 rw\n"
            "45 30 0:40 / %1/run rw - tmpfs tmpfs rw\n"
            "broken line\n")
                                  .arg(m_dir.path());
        Write("mountinfo", table.toUtf8());
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    void Write(const QString& name, const QByteArray& bytes)
    {
        QDir(m_dir.path()).mkpath(QFileInfo(Path(name)).path());
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void AddDisk(const QString& majorMinor, const QString& disk, const QString& partition, const QByteArray& removable)
    {
        const QString folder = "sys/devices/" + disk;
        Write(folder + "/removable", removable + "\n");
        Write(folder + "/" + partition + "/partition", "1\n");
        QDir(m_dir.path()).mkpath("sys/dev/block");
        ASSERT_TRUE(QFile::link(Path(folder + "/" + partition), Path("sys/dev/block/" + majorMinor)));
    }

    CKivDrives Drives() const { return CKivDrives(Path("sys"), Path("mountinfo"), Path("labels")); }

    QTemporaryDir m_dir;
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
    EXPECT_EQ(drives[1].DisplayName(), "MY STICK (" + Path("media/MY STICK") + ")");
}

TEST_F(DrivesFixture, RemovableListsSticksAndUsbDisksThatCanBeRead)
{
    const std::vector<KivDrive> drives = Drives().Removable();
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].device, "/dev/sdc1");
    EXPECT_EQ(drives[1].device, "/dev/sdb1");
    EXPECT_GT(drives[0].freeBytes, 0u);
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
