/*
 * Looks up inputs by id or by displayed name in one constant table, so returned pointers and spans
 * stay valid for the whole run.
 */
#include "KivInputSource.h"

#include "core/KivLanguage.h"

namespace {

constexpr KivInputSource kSources[] = {
    {1, 4267, 0},  {2, 4045, 0},  {KIV_SOURCE_TV, 4044, 4376}, {3, 4047, 0},  {7, 4049, 4377},
    {11, 4050, 0}, {17, 4051, 0}, {4, 4046, 0},                {14, 4048, 0},
};

} // namespace

std::span<const KivInputSource> KivInputSources()
{
    return kSources;
}

const KivInputSource* KivFindInputSource(int id)
{
    for (const KivInputSource& source : kSources)
        if (source.id == id)
            return &source;
    return nullptr;
}

QString KivInputSourceName(const KivInputSource& source)
{
    QString name = GetLangString(source.textId);
    if (source.extraId)
        name += QStringLiteral(" (") + GetLangString(source.extraId) + QLatin1Char(')');
    return name;
}

int KivInputSourceIdFromName(const QString& text)
{
    // Names are built in the current language, so text saved under another language may match
    // nothing and yield TV. If two names are equal, the earlier entry wins.
    for (const KivInputSource& source : kSources)
        if (KivInputSourceName(source) == text)
            return source.id;
    return KIV_SOURCE_TV;
}
