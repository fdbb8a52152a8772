/*
 * Builds the controls' fonts and picks their faces by language. GetKivFont first makes sure the
 * substitutions are in place, so requests for the Windows faces find a family on systems that lack
 * them.
 */
#include "KivFont.h"

#include <algorithm>
#include <QStringList>
#include "platform/KivLocale.h"

namespace {

constexpr int kMaxFaceLength = 31;

QFont::StyleStrategy StrategyForQuality(int quality)
{
    switch (quality) {
    case CKivFont::NonAntialiasedQuality:
        return QFont::NoAntialias;
    case CKivFont::AntialiasedQuality:
    case CKivFont::ClearTypeQuality:
    case CKivFont::ClearTypeNaturalQuality:
        return QFont::PreferAntialias;
    default:
        return QFont::PreferDefault;
    }
}

} // namespace

void CKivFont::InstallFontSubstitutions()
{
    // The static's initializer runs once, even when several threads get here together.
    static const bool installed = [] {
        const QString korean = QStringLiteral("NanumGothic");
        const QString latin = QStringLiteral("Liberation Sans");
        QFont::insertSubstitutions(QStringLiteral("Malgun Gothic"), {korean, latin});
        QFont::insertSubstitutions(QStringLiteral("Gulim"), {korean, latin});
        QFont::insertSubstitutions(QStringLiteral("Tahoma"), {latin});
        QFont::insertSubstitutions(QStringLiteral("Arial"), {latin});
        return true;
    }();
    (void)installed;
}

void CKivFont::GetKivFont(QFont& font, int size, const QString& face, int weight, int quality, bool noThaiEnlargement)
{
    InstallFontSubstitutions();
    // Only a request for exactly 12 is enlarged; 11 or 13 stays as it is for Thai too.
    if (size == 12 && !noThaiEnlargement && LanguageId() == LangThai)
        size = 14;
    // Starts from a new font, so nothing of the caller's old one survives.
    font = QFont(face.left(kMaxFaceLength));
    // Qt rejects pixel sizes of zero or less, so these keep the default size.
    if (size > 0)
        font.setPixelSize(size);
    // Zero or a negative weight means normal; 1200 becomes 1000, the top of Qt's range.
    font.setWeight(weight > 0 ? static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)) : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleHint(QFont::SansSerif, StrategyForQuality(quality));
}

int CKivFont::LanguageId()
{
    return KivLanguageId();
}

QString CKivFont::LabelFace(int languageId)
{
    if (languageId == LangUkrainian || languageId == LangKazakh)
        return QStringLiteral("Arial");
    return QStringLiteral("Malgun Gothic");
}

QString CKivFont::LanguageFace(int languageId)
{
    if (languageId == LangThai)
        return QStringLiteral("Tahoma");
    // Thai is the only language for which the two face rules differ.
    return LabelFace(languageId);
}
