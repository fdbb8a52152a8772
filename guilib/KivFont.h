#pragma once
// Fonts of the skinned controls and the language rule they follow.
#include <QFont>
#include <QString>
#include "guilib/KivGuiExport.h"

class KIVGUI_EXPORT CKivFont {
public:
    // Rendering quality values of GetKivFont.
    enum Quality {
        DefaultQuality = 0,
        NonAntialiasedQuality = 3,
        AntialiasedQuality = 4,
        ClearTypeQuality = 5,
        ClearTypeNaturalQuality = 6,
    };
    // Language ids the rule knows.
    enum Language { LangThai = 30, LangUkrainian = 34, LangKazakh = 63 };

    // (Re)creates font: size in pixels (a 12-pixel request becomes 14 for
    // Thai unless noThaiEnlargement), the face as given (at most 31
    // characters), the weight (400 normal, 700 bold) and quality.
    static void GetKivFont(QFont& font, int size, const QString& face, int weight, int quality,
                           bool noThaiEnlargement = false);

    // The language id of the rule: the Locale setting's low 16 bits, else the
    // user's primary language. Read on every call.
    static int LanguageId();
    // "Arial" for Ukrainian and Kazakh, "Malgun Gothic" for every other language.
    static QString LabelFace(int languageId);
    // "Tahoma" for Thai, "Arial" for Ukrainian and Kazakh, "Malgun Gothic" otherwise.
    static QString LanguageFace(int languageId);

    // Maps the requested faces ("Malgun Gothic", "Gulim", "Tahoma", "Arial")
    // to installed families. Done once; GetKivFont calls it too.
    static void InstallFontSubstitutions();
};
