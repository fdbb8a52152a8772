#pragma once
// The drives a schedule can be written onto: mounted block devices that are
// removable, or fixed but attached to a USB bus. Read from the mount table
// (/proc/self/mountinfo) and sysfs; the free space from statvfs. Tests give
// their own sysfs root, mount table and label folder. Any thread.
#include <cstdint>
#include <vector>
#include <QString>

struct KivDrive {
    enum FileSystem { Fat = 0, Ntfs = 1, Other = 2 };

    QString root; // the mount point
    QString device; // the mounted device, /dev/sdb1
    QString label; // the volume label; empty when it has none
    QString fileSystemName; // as the mount table names it
    int fileSystem = Other;
    bool removable = false;
    bool usb = false;
    std::uint64_t freeBytes = 0;

    // The name a user knows the drive by: its label, else its mount folder's name.
    QString DisplayName() const;
};

// vfat 0; ntfs, ntfs3 and fuseblk 1; anything else 2.
int KivFileSystemKind(const QString& name);
// The bytes free to this user on the file system holding path; false when it cannot be asked.
bool KivFreeSpace(const QString& path, std::uint64_t* freeBytes);

class CKivDrives {
public:
    CKivDrives(QString sysRoot = QStringLiteral("/sys"), QString mountTable = QStringLiteral("/proc/self/mountinfo"),
               QString labelFolder = QStringLiteral("/dev/disk/by-label"));

    // Every mounted block device, in mount-table order, a device once.
    std::vector<KivDrive> Mounted() const;
    // Those a schedule may go to: removable, or fixed on a USB bus; each
    // readable (statvfs answers) at its mount point.
    std::vector<KivDrive> Removable() const;
    // The file system kind of the drive mounted at root; Other when none is.
    int FileSystemAt(const QString& root) const;

private:
    void ReadDevice(const QString& majorMinor, KivDrive& drive) const;
    QString LabelOf(const QString& device) const;

    QString m_sysRoot;
    QString m_mountTable;
    QString m_labelFolder;
};
