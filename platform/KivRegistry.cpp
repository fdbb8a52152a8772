/*
 * Keeps each setting as prefixed text in an INI file and hands it back as bytes in the layout of a
 * registry value. Reads go through a cache that is filled again when the file's status, its path
 * or the write counter has moved. Writes and deletions open the file afresh, bump the counter and
 * sync before they report success. One mutex covers the cache, the counter and the path override,
 * so the helpers called with it held must not lock it again.
 */
#include "KivRegistry.h"

#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>

namespace {

std::mutex g_mutex;
QString g_overridePath;

// The stored values as last read, kept while the file is unchanged: the
// same path, size, inode and change time, and no write of ours since.
struct StoredValues {
    // False until the first load, so the first lookup reads the file whatever the other fields
    // hold.
    bool read = false;
    QString path;
    struct stat status {};
    bool exists = false;
    quint64 writes = 0;
    QHash<QString, QString> values;
};
StoredValues g_cache;
// Counts calls of Store and DeleteValue. It catches a write of ours that the file's status alone
// might not show, such as one of equal length within the same clock tick.
quint64 g_writes = 0;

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
    // With the key "Software\Corvanta" and the name "Size" the result is
    // "HKEY_CURRENT_USER|Software|Corvanta/Size". An empty name, the key's default value, is
    // stored as "@".
    QString group = HiveName(hive) + QLatin1Char('\\') + key;
    group.replace(QLatin1Char('\\'), QLatin1Char('|'));
    return group + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("@") : name);
}

// Inode and device tell a file that was replaced by another; the change time tells one rewritten
// with its old size and modification time.
bool SameStatus(const struct stat& a, const struct stat& b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size
           && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
           && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The stored text of a value; the file is read again only when it changed. g_mutex held.
std::optional<QString> StoredValue(const QString& settingKey)
{
    const QString path = KivRegistry::FilePath();
    struct stat status {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    // A missing file is cached too: the empty table stays valid until the file appears, and no
    // status is compared meanwhile.
    const bool fresh = g_cache.read && g_cache.path == path && g_cache.exists == exists && g_cache.writes == g_writes
                       && (!exists || SameStatus(g_cache.status, status));
    if (!fresh) {
        // The status was taken before the file is read. If another program changes the file during
        // the load, the next lookup sees a different status and loads again.
        g_cache = StoredValues{true, path, status, exists, g_writes, {}};
        if (exists) {
            QSettings settings(path, QSettings::IniFormat);
            for (const QString& key : settings.allKeys())
                g_cache.values.insert(key, settings.value(key).toString());
        }
    }
    const auto it = g_cache.values.constFind(settingKey);
    if (it == g_cache.values.constEnd())
        return std::nullopt;
    return *it;
}

bool Store(const QString& settingKey, const QString& stored)
{
    std::lock_guard lock(g_mutex);
    // Counted before anything can fail, so even a failed write makes the next read go back to the
    // file.
    ++g_writes;
    const QString path = KivRegistry::FilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(settingKey, stored);
    // QSettings writes lazily; without the sync the status below would be tested before the file
    // was written.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

namespace KivRegistry {

QString FilePath()
{
    // Takes no lock: StoredValue, Store and DeleteValue call it with g_mutex held, and a
    // std::mutex cannot be locked twice by one thread.
    if (!g_overridePath.isEmpty())
        return g_overridePath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Corvanta/registry.ini";
}

void SetFilePath(const QString& path)
{
    std::lock_guard lock(g_mutex);
    // The cache needs no reset here, because it remembers its path and a different one makes it
    // stale.
    g_overridePath = path;
}

std::optional<QByteArray> ReadValueBytes(KivHive hive, const QString& key, const QString& name)
{
    std::lock_guard lock(g_mutex);
    const std::optional<QString> value = StoredValue(SettingKey(hive, key, name));
    if (!value)
        return std::nullopt;
    const QString& stored = *value;
    // "dword:0000000a" is parsed as hexadecimal 10 and gives the bytes 0a 00 00 00.
    if (stored.startsWith(kDwordPrefix)) {
        bool ok = false;
        const DWORD dword = stored.mid(kDwordPrefix.size()).toUInt(&ok, 16);
        // Digits that do not parse count as a missing value, not as 0.
        if (!ok)
            return std::nullopt;
        QByteArray bytes(4, '\0');
        qToLittleEndian(dword, bytes.data());
        return bytes;
    }
    // Text with neither prefix is taken whole as a string.
    const QString text = stored.startsWith(kStringPrefix) ? stored.mid(kStringPrefix.size()) : stored;
    // Two bytes for each UTF-16 unit, then two zero bytes as terminator: "ab" gives 6 bytes, and
    // an empty string 2.
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append(2, '\0');
    return bytes;
}

bool ReadDword(KivHive hive, const QString& key, const QString& name, DWORD* value)
{
    const auto bytes = ReadValueBytes(hive, key, name);
    // The test goes by length, not by type: the string "a" with its terminator is 4 bytes long and
    // passes as well.
    if (!bytes || bytes->size() > 4 || !value)
        return false;
    std::memcpy(value, bytes->constData(), bytes->size());
    return true;
}

bool WriteDword(KivHive hive, const QString& key, const QString& name, DWORD value)
{
    // Padded with zeros to eight hexadecimal digits, so 10 is stored as "dword:0000000a".
    return Store(SettingKey(hive, key, name), kDwordPrefix + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')));
}

bool WriteString(KivHive hive, const QString& key, const QString& name, const QString& value)
{
    return Store(SettingKey(hive, key, name), kStringPrefix + value);
}

bool DeleteValue(KivHive hive, const QString& key, const QString& name)
{
    std::lock_guard lock(g_mutex);
    ++g_writes;
    QSettings settings(FilePath(), QSettings::IniFormat);
    // Removing a value that is not there is no error; the result tells only whether the file could
    // be processed.
    settings.remove(SettingKey(hive, key, name));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace KivRegistry
