#pragma once
// Values of an INI file ("[Section]" lines, "key=value" lines, ';' comments),
// read the way the private-profile functions read them: section and key
// names compare case-insensitively, values are trimmed and may be quoted.
// The file is read as 8-bit text.
#include <QByteArray>
#include <QString>

// The value, or fallback when the file, the section or the key is missing.
QByteArray KivGetProfileString(const QString& path, const QByteArray& section, const QByteArray& key,
                               const QByteArray& fallback);
