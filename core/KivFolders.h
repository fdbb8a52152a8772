#pragma once
// The program's folders under the user's Documents and application-data
// folders, and the installed templates folder.
#include <QString>

// <install folder>/Templates; never created.
QString GetTemplatesFolder();
// <Documents>/Quorvex Corvanta, created when missing; empty when Documents is unknown.
QString GetDocumentsProductFolder();
// <Documents>/Quorvex Corvanta/Temp, created (and hidden) when missing; empty when Documents is unknown.
QString GetDocumentsTempFolder();
// <AppData>/Quorvex/<name>: the Quorvex level is created, the name is not.
// Empty, with *joined false, when the folder cannot be built.
QString GetAppDataFolder(const QString& name, bool* joined = nullptr);
// True when the path names an existing file or folder.
bool FileExists(const QString& path);
