#include "KivRegistry.h"

#include <cstring>
#include <mutex>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>

namespace {

std::mutex g_mutex;
QString g_overridePath;

// Stored form: "dword:0000000a" for DWORDs, "sz:<text>" for strings.
const QString kDwordPrefix = QStringLiteral("dword:");
const QString kStringPrefix = QStringLiteral("sz:");

QString HiveName(KivHive hive)
{
    return hive == KivHive::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_CLASSES_ROOT");
}

// QSettings treats '/' and '\' as group separators; keep the key as one group name.
QString SettingKey(KivHive hive, const QString& key, const QString& name)
{
    QString group = HiveName(hive) + QLatin1Char('\\') + key;
    group.replace(QLatin1Char('\\'), QLatin1Char('|'));
    return group + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("@") : name);
}

bool Store(const QString& settingKey, const QString& stored)
{
    std::lock_guard lock(g_mutex);
    const QString path = KivRegistry::FilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(settingKey, stored);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

namespace KivRegistry {

QString FilePath()
{
    if (!g_overridePath.isEmpty())
        return g_overridePath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Corvanta/registry.ini";
}

void SetFilePath(const QString& path)
{
    std::lock_guard lock(g_mutex);
    g_overridePath = path;
}

std::optional<QByteArray> ReadValueBytes(KivHive hive, const QString& key, const QString& name)
{
    std::lock_guard lock(g_mutex);
    QSettings settings(FilePath(), QSettings::IniFormat);
    const QVariant value = settings.value(SettingKey(hive, key, name));
    if (!value.isValid())
        return std::nullopt;
    const QString stored = value.toString();
    if (stored.startsWith(kDwordPrefix)) {
        bool ok = false;
        const DWORD dword = stored.mid(kDwordPrefix.size()).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        QByteArray bytes(4, '\0');
        qToLittleEndian(dword, bytes.data());
        return bytes;
    }
    const QString text = stored.startsWith(kStringPrefix) ? stored.mid(kStringPrefix.size()) : stored;
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append(2, '\0');
    return bytes;
}

bool ReadDword(KivHive hive, const QString& key, const QString& name, DWORD* value)
{
    const auto bytes = ReadValueBytes(hive, key, name);
    if (!bytes || bytes->size() > 4 || !value)
        return false;
    std::memcpy(value, bytes->constData(), bytes->size());
    return true;
}

bool WriteDword(KivHive hive, const QString& key, const QString& name, DWORD value)
{
    return Store(SettingKey(hive, key, name), kDwordPrefix + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')));
}

bool WriteString(KivHive hive, const QString& key, const QString& name, const QString& value)
{
    return Store(SettingKey(hive, key, name), kStringPrefix + value);
}

bool DeleteValue(KivHive hive, const QString& key, const QString& name)
{
    std::lock_guard lock(g_mutex);
    QSettings settings(FilePath(), QSettings::IniFormat);
    settings.remove(SettingKey(hive, key, name));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace KivRegistry
