#pragma once
// The program's settings under Software\Corvanta (the registry of the
// original, kept in the settings store of the platform layer).
#include <QString>
#include "platform/KivRegistry.h"

bool ReadRegistryDword(const QString& name, DWORD* value);
bool ReadClassesRootDword(const QString& name, DWORD* value);
bool WriteRegistryDword(const QString& name, DWORD value);
// Fails, leaving text as it was, when the value is missing or longer than 519 characters.
bool ReadSettingString(const QString& name, QString& text);
bool WriteSettingString(const QString& name, const QString& text);
// Registers the icon of .lfd files; failures are silent.
void RegisterLfdFileIcon(const QString& iconPath);
