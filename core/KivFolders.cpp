/*
 * Builds the folder paths, mostly through MakeSubFolder. An empty path stands for failure and
 * passes down the chain: an empty parent gives an empty child, so nested calls need no checks
 * between them.
 */
#include "KivFolders.h"

#include <QDir>
#include <QFileInfo>
#include "platform/KivShellFolders.h"

namespace {

// Appends a folder to parent, creating it when missing; empty on failure.
QString MakeSubFolder(const QString& parent, const QString& name, bool* created = nullptr)
{
    if (parent.isEmpty())
        return {};
    const QString path = parent + QLatin1Char('/') + name;
    const bool exists = QFileInfo(path).isDir();
    if (!exists && !QDir().mkpath(path))
        return {};
    // Written on success only, so callers set their flag to false beforehand.
    if (created)
        *created = !exists;
    return path;
}

} // namespace

QString GetTemplatesFolder()
{
    return KivShellFolders::InstallFolder() + QStringLiteral("/Templates");
}

QString GetDocumentsProductFolder()
{
    return MakeSubFolder(KivShellFolders::DocumentsFolder(), QStringLiteral("Quorvex Corvanta"));
}

QString GetDocumentsTempFolder()
{
    bool created = false;
    const QString temp = MakeSubFolder(GetDocumentsProductFolder(), QStringLiteral("Temp"), &created);
    // Hidden only when just made; a folder the user has unhidden stays visible.
    if (created)
        KivShellFolders::SetHidden(temp);
    return temp;
}

QString GetAppDataFolder(const QString& name, bool* joined)
{
    const QString maker = MakeSubFolder(KivShellFolders::AppDataFolder(), QStringLiteral("Quorvex"));
    // Tells about the Quorvex level alone; the named folder below it may not exist.
    if (joined)
        *joined = !maker.isEmpty();
    if (maker.isEmpty())
        return {};
    return name.isEmpty() ? maker : maker + QLatin1Char('/') + name;
}

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}
