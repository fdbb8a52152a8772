#pragma once
// A sysfs tree, a mount table and a label folder in a temporary folder for
// four disks: a USB stick (removable, vfat, labelled "MY STICK"), a USB hard
// disk (fixed, ntfs3), an internal disk and a card reader whose mount point
// cannot be read. The mount points of the first three exist.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "platform/KivDrives.h"

class KivDriveTree {
public:
    KivDriveTree()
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
    CKivDrives Drives() const { return CKivDrives(Path("sys"), Path("mountinfo"), Path("labels")); }

private:
    void Write(const QString& name, const QByteArray& bytes)
    {
        QDir(m_dir.path()).mkpath(QFileInfo(Path(name)).path());
        QFile file(Path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    void AddDisk(const QString& majorMinor, const QString& disk, const QString& partition, const QByteArray& removable)
    {
        const QString folder = "sys/devices/" + disk;
        Write(folder + "/removable", removable + "\n");
        Write(folder + "/" + partition + "/partition", "1\n");
        QDir(m_dir.path()).mkpath("sys/dev/block");
        QFile::link(Path(folder + "/" + partition), Path("sys/dev/block/" + majorMinor));
    }

    QTemporaryDir m_dir;
};
