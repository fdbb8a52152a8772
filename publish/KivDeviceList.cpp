/*
 * Keeps the hand-added displays in a text file and brings them together with the shared map of
 * known displays. Loading reads the file, looks each address up in the map, asks the unknown ones
 * through a callback and collects name changes, which are written back once the loop is over. The
 * file is guarded by the object's own mutex and the map by the state's lock; neither is held while
 * a display is being asked. Names and addresses are UTF-8 bytes in the file and QString in the
 * map, so both forms appear side by side.
 */
#include "KivDeviceList.h"

#include <cstdio>
#include <map>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "core/KivAppState.h"
#include "core/KivLog.h"
#include "core/KivSettings.h"

namespace {

// The value starts at 0, so a switch counts as off unless the read stores something greater.
bool SwitchOn(const char* name)
{
    DWORD value = 0;
    ReadClassesRootDword(QString::fromLatin1(name), &value);
    return value > 0;
}

// Ignores letter case, so "LOBBY" from a display matches "Lobby" in the file.
bool SameText(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name is taken by value because it is stripped here. A line break left inside it would split
// one record into two lines on the next read.
QByteArray FileLine(QByteArray name, const QByteArray& ip)
{
    name.removeIf([](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return name + ',' + ip + '\n';
}

} // namespace

bool IsSupportedDeviceType(const QString& type)
{
    if (type.compare(QLatin1String("0x01"), Qt::CaseInsensitive) == 0)
        return true;
    if (type.compare(QLatin1String("0x03"), Qt::CaseInsensitive) == 0)
        return SwitchOn("DiscoverTalvSeries");
    if (type.compare(QLatin1String("0x04"), Qt::CaseInsensitive) == 0)
        return SwitchOn("DiscoverMirkModel");
    return false;
}

void AddDeviceToMap(CKivAppState& state, const QString& name, const QString& ip, int status, const QString& type)
{
    // Discovery and the page's threads share this map, so the lock covers the whole insertion.
    std::lock_guard lock(state.m_deviceMapLock);
    // An entry already stored under the address keeps its name, type and status; this call cannot
    // update one.
    state.m_deviceMap.try_emplace(ip, DeviceRecord{name, ip, type, status});
}

// Both fields must match exactly, letter case included: an entry whose name has changed since the
// caller read it stays in the map.
void RemoveDeviceFromMap(CKivAppState& state, const QString& name, const QString& ip)
{
    std::lock_guard lock(state.m_deviceMapLock);
    for (auto it = state.m_deviceMap.begin(); it != state.m_deviceMap.end(); ++it) {
        if (it->second.name == name && it->second.ip == ip) {
            // Erasing invalidates the iterator, so the loop must end here.
            state.m_deviceMap.erase(it);
            return;
        }
    }
}

CKivDeviceList::CKivDeviceList(const QString& folder)
    : m_path(QDir(folder).filePath(QStringLiteral("DeviceList.txt"))),
      m_tempPath(QDir(folder).filePath(QStringLiteral("DeviceListTemp.txt")))
{
}

std::vector<CKivDeviceList::Line> CKivDeviceList::ReadLines()
{
    std::lock_guard lock(m_fileLock);
    return ReadLinesLocked();
}

// The caller must hold m_fileLock. RemoveDeviceFromFile needs this variant because the mutex is
// not recursive and ReadLines would lock it a second time.
std::vector<CKivDeviceList::Line> CKivDeviceList::ReadLinesLocked() const
{
    std::vector<Line> lines;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // The empty piece after the final newline has no comma and so adds no entry.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        const qsizetype comma = line.lastIndexOf(',');
        if (comma >= 0)
            lines.push_back({line.left(comma), line.mid(comma + 1)});
    }
    return lines;
}

void CKivDeviceList::AppendDeviceToFile(const QByteArray& name, const QByteArray& ip)
{
    std::lock_guard lock(m_fileLock);
    QFile file(m_path);
    // Append mode creates a missing file. When the file cannot be opened, the entry is dropped
    // without a report.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(FileLine(name, ip));
}

void CKivDeviceList::RemoveDeviceFromFile(const QByteArray& name, const QByteArray& ip)
{
    std::lock_guard lock(m_fileLock);
    // ReadLinesLocked returns no lines when it cannot open the file. Without this test an
    // unreadable list would be replaced by an empty one.
    if (!QFileInfo(m_path).isReadable())
        return;
    const std::vector<Line> lines = ReadLinesLocked();
    QFile temp(m_tempPath);
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    bool written = true;
    for (const Line& line : lines) {
        // The write stands left of the && so that it runs even after an earlier failure; one
        // failed line keeps the result false.
        if (!(SameText(line.name, name) && SameText(line.ip, ip)))
            written = temp.write(FileLine(line.name, line.ip)) >= 0 && written;
    }
    written = temp.flush() && written;
    temp.close();
    // The list is replaced only after each write and the flush succeeded. Otherwise the temporary
    // file goes and the old list stays as it was.
    if (!written || std::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_path).constData()) != 0)
        QFile::remove(m_tempPath);
}

void CKivDeviceList::LoadDeviceListFile(CKivAppState& state, const IdentityQuery& query)
{
    // Renames by address: the old line goes, one under the new name is added.
    std::map<QByteArray, std::pair<QByteArray, QByteArray>> renames; // ip -> (old name, new name)
    for (const Line& line : ReadLines()) {
        // Lines with an overlong address are passed over here but stay in the file.
        if (line.ip.size() > kMaxAddress)
            continue;
        const QString ip = QString::fromUtf8(line.ip);
        const QString fileName = QString::fromUtf8(line.name);
        QString known;
        {
            // Held for the lookup alone, since the query further down may wait on the network.
            std::lock_guard lock(state.m_deviceMapLock);
            const auto found = state.m_deviceMap.find(ip);
            if (found != state.m_deviceMap.end())
                known = found->second.name;
        }
        if (!known.isNull()) {
            // This comparison heeds letter case, so "lobby" in the file becomes "Lobby" if the map
            // says so.
            if (known != fileName)
                renames.try_emplace(line.ip, line.name, known.toUtf8());
            continue;
        }
        QByteArray name, type;
        // A silent display still gets an entry, as unreachable and with type "0x01", so the user
        // can see and delete it.
        if (!query(line.ip, &name, &type) || name.isEmpty()) {
            AddDeviceToMap(state, fileName, ip, DeviceRecord::Unreachable, QStringLiteral("0x01"));
        } else if (!IsSupportedDeviceType(QString::fromUtf8(type))) {
            WriteLog("Device from File not added. Model not supported. Name: " + name + ", IP: " + line.ip +
                     ", Type: " + type);
        } else if (SameText(name, line.name)) {
            AddDeviceToMap(state, fileName, ip, DeviceRecord::Connected, QString::fromUtf8(type));
        } else {
            AddDeviceToMap(state, QString::fromUtf8(name), ip, DeviceRecord::Connected, QString::fromUtf8(type));
            renames.try_emplace(line.ip, line.name, name);
        }
    }
    // All removals come before the additions. Removal ignores letter case, so when "lobby" becomes
    // "Lobby", adding first would let the removal take the new line as well.
    for (const auto& [ip, names] : renames)
        RemoveDeviceFromFile(names.first, ip);
    for (const auto& [ip, names] : renames)
        AppendDeviceToFile(names.second, ip);
}
