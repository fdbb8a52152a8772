/*
 * Picks the list face, testing for Thai before LanguageFileFace is asked.
 */
#include "KivControlFont.h"

#include "core/KivLanguage.h"

QString KivListFace(const QString& languageFileName)
{
    return IsThaiLanguageFile(languageFileName) ? QStringLiteral("Malgun Gothic") : LanguageFileFace(languageFileName);
}
