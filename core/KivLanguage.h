#pragma once
// Language texts: a per-language file Language_<Name>.xml, with the
// built-in English table behind it.
#include <QHash>
#include <QString>
#include "platform/KivLocale.h"

// The language file for the language id ("Language_English.xml" by default).
QString GetLanguageFileName();
QString LanguageFileNameForId(int languageId);
// The face of the program's texts for a language file: "Arial" for the
// Kazakh and Ukrainian files, "Tahoma" for the Thai file, else "Malgun Gothic".
QString LanguageFileFace(const QString& fileName);
bool IsThaiLanguageFile(const QString& fileName);

// The texts of one language file. Loaded once at start-up, then only read
// (from any thread).
class CKivLanguage {
public:
    QString m_strFileName;

    // Loads m_strFileName, taken relative to the program's folder unless absolute.
    // A missing or unreadable file leaves the table empty.
    void Load();
    // The text of an id present exactly once in the file; empty otherwise.
    QString Lookup(int id) const;

private:
    struct Entry {
        int count = 0;
        QString text;
    };
    QHash<int, Entry> m_entries;
};

// The language file's text, else the built-in English one, else empty.
QString GetLangString(const CKivLanguage* language, int id);
// The same with the application's language table.
QString GetLangString(int id);
