#pragma once
// The user's special folders and the program's install folder.
#include <QString>

namespace KivShellFolders {

// The user's Documents folder, created when missing; empty when unknown.
QString DocumentsFolder();
// The user's application-data folder, created when missing; empty when unknown.
QString AppDataFolder();
// The folder of the program (the build tree has the same layout).
QString InstallFolder();
void SetInstallFolder(const QString& folder); // empty restores the default

// Marks a file or folder hidden for file managers (its name in the
// parent's ".hidden" list).
bool SetHidden(const QString& path);
bool IsHidden(const QString& path);

// Tells the desktop that file associations changed.
void NotifyAssociationsChanged();

} // namespace KivShellFolders
