/*
 * Turns a language file name, a text id and a measured width into pixel positions for the home
 * screen. Some language files have fixed coordinates; the rest get a default or a position centred
 * from the width. The only data kept are constant tables, so a result depends on the arguments
 * alone.
 */
#include "KivHomeLayout.h"

#include <map>

namespace {

const QString kRussian = QStringLiteral("Language_Russian.xml");
const QString kUkrainian = QStringLiteral("Language_Ukrainian.xml");
const QString kKazakh = QStringLiteral("Language_Kazakhs.xml");

// A caption centred on an x starts half its width before it.
int CentredOn(int x, int textWidth)
{
    // Integer division drops the odd pixel: a width of 61 centred on 154 starts at 154 - 30 = 124.
    return x - textWidth / 2;
}

} // namespace

int HomeHeadlineY(const QString& languageFile)
{
    if (languageFile == QLatin1String("Language_Turkish.xml"))
        return 57;
    if (languageFile == QLatin1String("Language_Thai.xml"))
        return 60;
    return 52;
}

int HomeSubHeadlineX(const QString& languageFile)
{
    static const std::map<QString, int> xByFile = {
        {kRussian, 656},
        {QStringLiteral("Language_German.xml"), 510},
        {QStringLiteral("Language_Portugese.xml"), 510},
        {QStringLiteral("Language_Chinese.xml"), 310},
        {QStringLiteral("Language_Spanish.xml"), 565},
        {QStringLiteral("Language_Italian.xml"), 490},
        {QStringLiteral("Language_Polish.xml"), 490},
        {QStringLiteral("Language_Korean.xml"), 370},
        {QStringLiteral("Language_Turkish.xml"), 450},
        {QStringLiteral("Language_French.xml"), 530},
        {kUkrainian, 670},
        {QStringLiteral("Language_Thai.xml"), 350},
    };
    const auto it = xByFile.find(languageFile);
    return it == xByFile.end() ? 440 : it->second;
}

int HomeCaptionX(int textId, const QString& languageFile, int textWidth)
{
    const bool russian = languageFile == kRussian;
    const bool ukrainian = languageFile == kUkrainian;
    const bool kazakh = languageFile == kKazakh;
    switch (textId) {
    case 4004:
        return russian || ukrainian || kazakh ? 106 : CentredOn(154, textWidth);
    case 4030:
        return russian || ukrainian || kazakh ? 324 : CentredOn(377, textWidth);
    case 4110:
        if (russian || ukrainian)
            return 554;
        return kazakh ? 574 : CentredOn(647, textWidth);
    case 4200:
        // Only the Russian file has a fixed x here; Ukrainian and Kazakh are centred like the
        // others.
        return russian ? 808 : CentredOn(865, textWidth);
    default:
        return 0;
    }
}

HomeNoticeBubble HomeNoticeBubbleFor(int textWidth)
{
    // Both bubble sizes end at x 957. A text 100 wide takes the 162 size: the bubble starts at 795
    // and the text at 787 + 31 = 818, 8 pixels left of the exact centre.
    const int width = textWidth > 92 ? 162 : 126;
    return {{957 - width, 32, 957, 95}, 949 - width + (width - textWidth) / 2};
}
