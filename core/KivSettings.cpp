/*
 * Reads and writes the program's named settings through KivRegistry and registers the picture of
 * .lfd files. Settings go to kSettingsKey under the current user, except that ReadClassesRootDword
 * looks under the classes root. Nothing is cached here, so each call goes to the registry layer
 * again. RegisterLfdFileIcon writes the registry value first and stops if that fails; the MIME
 * package and the notification follow.
 */
#include "KivSettings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include "platform/KivRegistry.h"
#include "platform/KivShellFolders.h"

namespace {

constexpr int kStringBufferBytes = 1040; // 519 characters and the terminating zero
// Counted in bytes of UTF-16, so it stands for 260 units including the terminating zero.
constexpr int kIconBufferBytes = 520;

// A shared-mime-info package so that file managers know .lfd files and their icon.
bool WriteLfdMimePackage(const QString& iconPath)
{
    const QString dataFolder = KivShellFolders::AppDataFolder();
    if (dataFolder.isEmpty())
        return false;
    const QString iconName = QStringLiteral("application-x-kiv-lfd");
    const QString iconFolder = dataFolder + "/icons/hicolor/48x48/mimetypes";
    const QString packageFolder = dataFolder + "/mime/packages";
    if (!QDir().mkpath(iconFolder) || !QDir().mkpath(packageFolder))
        return false;
    // The aspect ratio is kept, so a 96x48 picture is stored as 48x24 in the 48x48 folder.
    const QImage icon(iconPath);
    if (icon.isNull() || !icon.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              .save(iconFolder + "/" + iconName + ".png", "PNG"))
        return false;
    QFile package(packageFolder + "/kiv-lfd.xml");
    if (!package.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-kiv-lfd\">\n"
        "    <comment>Signage content</comment>\n"
        "    <glob pattern=\"*.lfd\"/>\n"
        "    <icon name=\"" + iconName.toUtf8() + "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    return package.write(xml) == xml.size();
}

} // namespace

bool ReadRegistryDword(const QString& name, DWORD* value)
{
    return KivRegistry::ReadDword(KivHive::CurrentUser, QString::fromLatin1(kSettingsKey), name, value);
}

bool ReadClassesRootDword(const QString& name, DWORD* value)
{
    return KivRegistry::ReadDword(KivHive::ClassesRoot, QString::fromLatin1(kSettingsKey), name, value);
}

bool WriteRegistryDword(const QString& name, DWORD value)
{
    return KivRegistry::WriteDword(KivHive::CurrentUser, QString::fromLatin1(kSettingsKey), name, value);
}

bool ReadSettingString(const QString& name, QString& text)
{
    const auto bytes = KivRegistry::ReadValueBytes(KivHive::CurrentUser, QString::fromLatin1(kSettingsKey), name);
    // The limit is checked before text is touched. A stored terminating zero counts too: 519
    // characters with it make 1040 bytes and pass, 520 make 1042 and fail.
    if (!bytes || bytes->size() > kStringBufferBytes)
        return false;
    text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes->constData()), bytes->size() / 2);
    // Given an explicit size, fromUtf16 keeps zeros as characters, so the text is cut at the first
    // one. A value stored without a zero is taken whole.
    const qsizetype end = text.indexOf(QChar(0));
    if (end >= 0)
        text.truncate(end);
    return true;
}

bool WriteSettingString(const QString& name, const QString& text)
{
    return KivRegistry::WriteString(KivHive::CurrentUser, QString::fromLatin1(kSettingsKey), name, text);
}

void RegisterLfdFileIcon(const QString& iconPath)
{
    // 520 / 2 - 1 leaves at most 259 characters; a longer path is cut, not refused.
    const QString path = iconPath.left(kIconBufferBytes / 2 - 1);
    if (!KivRegistry::WriteString(KivHive::ClassesRoot, QStringLiteral(".lfd\\DefaultIcon"), QString(), path))
        return;
    // The result is ignored: the notification is sent even if the package could not be written.
    WriteLfdMimePackage(path);
    KivShellFolders::NotifyAssociationsChanged();
}
