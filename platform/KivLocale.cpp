/*
 * Yields the number that selects the text language: a stored setting wins, and Qt's default locale
 * is mapped through a switch only when the setting cannot be read.
 */
#include "KivLocale.h"

#include <QLocale>
#include "KivRegistry.h"

namespace {

// Windows primary language ids of the languages the program has texts for.
int PrimaryLanguageId(QLocale::Language language)
{
    switch (language) {
    case QLocale::Arabic: return 1;
    case QLocale::Chinese: return 4;
    case QLocale::German: return 7;
    case QLocale::English: return 9;
    case QLocale::Spanish: return 10;
    case QLocale::French: return 12;
    case QLocale::Hungarian: return 14;
    case QLocale::Italian: return 16;
    case QLocale::Japanese: return 17;
    case QLocale::Korean: return 18;
    case QLocale::Polish: return 21;
    case QLocale::Portuguese: return 22;
    case QLocale::Russian: return 25;
    case QLocale::Swedish: return 29;
    case QLocale::Thai: return 30;
    case QLocale::Turkish: return 31;
    case QLocale::Ukrainian: return 34;
    case QLocale::Kazakh: return 63;
    default: return 0;
    }
}

} // namespace

int KivLanguageId()
{
    DWORD locale = 0;
    // A stored 0x0407 is returned whole, with the sublanguage in its upper bits, while the
    // fallback gives plain 7 for German. Callers can meet both forms for one language.
    if (KivRegistry::ReadDword(KivHive::ClassesRoot, QString::fromLatin1(kSettingsKey), QStringLiteral("Locale"), &locale))
        return static_cast<int>(locale & 0xFFFF);
    return PrimaryLanguageId(QLocale().language());
}
