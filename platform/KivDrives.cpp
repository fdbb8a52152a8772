/*
 * Lists mounted block devices by parsing the mount table and looking up each accepted device in
 * sysfs and the label folder. Mounted does this work, and Removable and FileSystemAt filter or
 * search its result. Nothing is cached, so each call reads the system's present state.
 */
#include "KivDrives.h"

#include <sys/statvfs.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Escaped bytes: lead, then digits digits of base (the mount table writes
// space as \040, udev's label names write it as \x20).
QString Unescape(const QByteArray& in, const QByteArray& lead, int digits, int base)
{
    // Bytes are collected first and decoded as UTF-8 at the end, because a character may be
    // escaped as several bytes: \xc3\xa9 is one letter.
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        bool ok = false;
        // For \040 the lead is 1 byte and the digits 3, so end is i + 4 and the value 32, a space.
        // A lead without enough valid digits is copied as it stands.
        const qsizetype end = i + lead.size() + digits;
        const int value = end <= in.size() && in.mid(i, lead.size()) == lead
                              ? in.mid(i + lead.size(), digits).toInt(&ok, base)
                              : 0;
        if (ok) {
            out.append(static_cast<char>(value));
            i = end - 1;
        } else {
            out.append(in[i]);
        }
    }
    return QString::fromUtf8(out);
}

QString UnescapeMountField(const QByteArray& field)
{
    return Unescape(field, "\\", 3, 8);
}

// An unreadable file gives an empty array, which ReadDevice takes as not removable. Trimming drops
// the newline that sysfs puts after the value.
QByteArray ReadAttribute(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

} // namespace

QString KivDrive::DisplayName() const
{
    if (!label.isEmpty())
        return label;
    // /media/stick gives stick. The path / has no last name, so it is shown itself.
    const QString folder = QFileInfo(root).fileName();
    return folder.isEmpty() ? root : folder;
}

int KivFileSystemKind(const QString& name)
{
    if (name == QLatin1String("vfat"))
        return KivDrive::Fat;
    // A FUSE driver on a block device, as often used for NTFS, shows up as fuseblk.
    if (name == QLatin1String("ntfs") || name == QLatin1String("ntfs3") || name == QLatin1String("fuseblk"))
        return KivDrive::Ntfs;
    return KivDrive::Other;
}

bool KivFreeSpace(const QString& path, std::uint64_t* freeBytes)
{
    struct statvfs info {};
    // On failure freeBytes keeps its old value.
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *freeBytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    return true;
}

CKivDrives::CKivDrives(QString sysRoot, QString mountTable, QString labelFolder)
    : m_sysRoot(std::move(sysRoot)), m_mountTable(std::move(mountTable)), m_labelFolder(std::move(labelFolder))
{
}

std::vector<KivDrive> CKivDrives::Mounted() const
{
    std::vector<KivDrive> drives;
    QFile table(m_mountTable);
    if (!table.open(QIODevice::ReadOnly))
        return drives;
    QSet<QString> seen;
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().trimmed().split(' ');
        // A variable number of optional fields comes before the dash, so the type and device are
        // found from it. In "36 35 8:17 / /media/stick rw - vfat /dev/sdb1 rw" the dash is field
        // 6, the type 7 and the device 8.
        const qsizetype dash = fields.indexOf("-");
        if (dash < 6 || dash + 2 >= fields.size())
            continue;
        KivDrive drive;
        drive.device = UnescapeMountField(fields[dash + 2]);
        // Drops file systems without a device node, such as proc, and further mounts of a device
        // already listed, whose first mount point is kept.
        if (!drive.device.startsWith(QLatin1String("/dev/")) || seen.contains(drive.device))
            continue;
        const QString majorMinor = QString::fromLatin1(fields[2]);
        if (!QFileInfo::exists(m_sysRoot + QStringLiteral("/dev/block/") + majorMinor))
            continue;
        // Marked after the sysfs check, so a line that fails it does not hide a later one for the
        // same device.
        seen.insert(drive.device);
        drive.root = UnescapeMountField(fields[4]);
        drive.fileSystemName = QString::fromUtf8(fields[dash + 1]);
        drive.fileSystem = KivFileSystemKind(drive.fileSystemName);
        drive.label = LabelOf(drive.device);
        ReadDevice(majorMinor, drive);
        drives.push_back(drive);
    }
    return drives;
}

std::vector<KivDrive> CKivDrives::Removable() const
{
    std::vector<KivDrive> drives;
    for (KivDrive& drive : Mounted()) {
        // The flags are tested first, so statvfs is not called for other drives. The call also
        // fills in freeBytes, which Mounted leaves at 0.
        if ((drive.removable || drive.usb) && KivFreeSpace(drive.root, &drive.freeBytes))
            drives.push_back(drive);
    }
    return drives;
}

int CKivDrives::FileSystemAt(const QString& root) const
{
    // Both sides are cleaned so that /media/stick/ matches /media/stick.
    const QString wanted = QDir::cleanPath(root);
    for (const KivDrive& drive : Mounted()) {
        if (QDir::cleanPath(drive.root) == wanted)
            return drive.fileSystem;
    }
    return KivDrive::Other;
}

// A partition takes the removable flag of its disk, the folder above it.
void CKivDrives::ReadDevice(const QString& majorMinor, KivDrive& drive) const
{
    // Resolving the link gives the device's real place in the sysfs tree, whose folders name the
    // disk and the bus above it.
    const QString path = QFileInfo(m_sysRoot + QStringLiteral("/dev/block/") + majorMinor).canonicalFilePath();
    QString disk = path;
    // A partition's folder holds a file named partition; for sdb1 the disk is then the parent
    // folder sdb. A disk mounted whole is used as it is.
    if (QFileInfo::exists(path + QStringLiteral("/partition")))
        disk = QFileInfo(path).path();
    drive.removable = ReadAttribute(disk + QStringLiteral("/removable")) == "1";
    drive.usb = path.contains(QLatin1String("/usb"));
}

// udev links each label to its device ("../../sdb1").
QString CKivDrives::LabelOf(const QString& device) const
{
    const QString name = QFileInfo(device).fileName();
    const QDir folder(m_labelFolder);
    // QDir::System is needed because the links lead to device nodes, which QDir::Files alone
    // leaves out.
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (link.isSymLink() && QFileInfo(link.symLinkTarget()).fileName() == name)
            return Unescape(link.fileName().toUtf8(), "\\x", 2, 16);
    }
    return {};
}
