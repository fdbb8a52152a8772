#pragma once
// Settings store standing in for the registry: an INI file in the user's
// config folder with one section per hive. Values are DWORDs or strings.
// Reads keep the values while the file is unchanged; every write opens and
// closes the file. Calls from any thread are safe.
#include <optional>
#include <QString>
#include "KivTypes.h"

enum class KivHive { CurrentUser, ClassesRoot };

// The program's key in both hives.
inline constexpr const char* kSettingsKey = "Software\\Corvanta";

namespace KivRegistry {

// The INI file; defaults to <config folder>/Corvanta/registry.ini.
QString FilePath();
void SetFilePath(const QString& path); // empty restores the default

// The raw bytes a value would hold in the registry (DWORD: 4 bytes little
// endian; string: UTF-16 with its terminating zero). nullopt when missing.
std::optional<QByteArray> ReadValueBytes(KivHive hive, const QString& key, const QString& name);
// A value of at most 4 bytes into a DWORD buffer; false when missing or longer.
bool ReadDword(KivHive hive, const QString& key, const QString& name, DWORD* value);

bool WriteDword(KivHive hive, const QString& key, const QString& name, DWORD value);
bool WriteString(KivHive hive, const QString& key, const QString& name, const QString& value);
bool DeleteValue(KivHive hive, const QString& key, const QString& name);

} // namespace KivRegistry
