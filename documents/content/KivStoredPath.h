#pragma once
// Media paths as a content file stores them: written on this machine or on
// another one, with '/' or '\' between the parts, absolute ("/...",
// "\...", "X:\...") or relative to the content's folder.
#include <QString>

// The part after the last '/' or '\'; the whole text when it has neither.
QString StoredFileName(const QString& path);

// Where a stored media path is found for a content in contentFolder: a
// relative path inside that folder; an absolute one where it is, or, when
// nothing is there (always for "X:\..."), by its file name in that folder.
// A path that steps up with ".." counts as missing and is looked up by name
// too. Without a content folder the stored path as it is. Empty for an
// empty path and for a name that is no file name. Whether the result may be
// opened is for IsOpenableMedia to say.
QString ResolveStoredPath(const QString& contentFolder, const QString& stored);

// A file name that every file system takes: <>:"/\|?* and control
// characters become '_'.
QString SafeFileName(const QString& name);
