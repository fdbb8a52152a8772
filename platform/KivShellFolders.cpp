/*
 * Looks up the user's standard folders and creates them when needed, keeps a replaceable install
 * folder behind a mutex, and marks files as hidden in a ".hidden" list beside them. The hidden
 * state lives on disk alone: SetHidden asks IsHidden first and then appends a line, and a query
 * that needs the list reads it again.
 */
#include "KivShellFolders.h"

#include <mutex>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

std::mutex g_mutex;
QString g_installFolder;

QString EnsureFolder(const QString& folder)
{
    // mkpath also succeeds for a folder that exists, so an empty result means an unknown folder or
    // one that cannot be made.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return QDir::cleanPath(folder);
}

QString HiddenListPath(const QFileInfo& info)
{
    return info.absolutePath() + QStringLiteral("/.hidden");
}

QStringList ReadHiddenList(const QString& listPath)
{
    QFile file(listPath);
    // A list that is missing or unreadable counts as empty.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

namespace KivShellFolders {

QString DocumentsFolder()
{
    return EnsureFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString AppDataFolder()
{
    return EnsureFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString InstallFolder()
{
    std::lock_guard lock(g_mutex);
    if (!g_installFolder.isEmpty())
        return g_installFolder;
    // applicationDirPath needs the application object. Before it exists, the link to the running
    // program is resolved and its last part cut off: "/opt/app/bin/tool" gives "/opt/app/bin".
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

void SetInstallFolder(const QString& folder)
{
    std::lock_guard lock(g_mutex);
    g_installFolder = folder;
}

bool SetHidden(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // Keeps a name from being listed twice, and a name with a leading dot from being listed at
    // all.
    if (IsHidden(path))
        return true;
    QFile list(HiddenListPath(info));
    // Append keeps the entries already there and creates the list when it is missing.
    if (!list.open(QIODevice::Append | QIODevice::Text))
        return false;
    return list.write((info.fileName() + QLatin1Char('\n')).toUtf8()) > 0;
}

bool IsHidden(const QString& path)
{
    const QFileInfo info(path);
    return info.fileName().startsWith(QLatin1Char('.')) || ReadHiddenList(HiddenListPath(info)).contains(info.fileName());
}

void NotifyAssociationsChanged()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (tool.isEmpty())
        return;
    const QString mimeFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/mime";
    // Started detached: the caller does not wait and does not learn how the tool ended.
    QProcess::startDetached(tool, {mimeFolder});
}

} // namespace KivShellFolders
