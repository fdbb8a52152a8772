#include "KivControlFont.h"

#include "app/KivLanguage.h"

QString KivListFace(const QString& languageFileName)
{
    return IsThaiLanguageFile(languageFileName) ? QStringLiteral("Malgun Gothic") : LanguageFileFace(languageFileName);
}
