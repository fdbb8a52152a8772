#pragma once
// The effect tags of the markup, shared by its writer and its reader.
#include <QLatin1StringView>
#include "KivRichFormat.h"

struct KivEffectTag {
    unsigned bit;
    QLatin1StringView open;
    QLatin1StringView close;
};

// In the order the readers compare them.
inline constexpr KivEffectTag kKivEffectTags[] = {
    {KivBold, QLatin1StringView("<b>"), QLatin1StringView("</b>")},
    {KivItalic, QLatin1StringView("<i>"), QLatin1StringView("</i>")},
    {KivUnderline, QLatin1StringView("<u>"), QLatin1StringView("</u>")},
    {KivStrike, QLatin1StringView("<s>"), QLatin1StringView("</s>")},
    {KivSuperscript, QLatin1StringView("<sup>"), QLatin1StringView("</sup>")},
    {KivSubscript, QLatin1StringView("<sub>"), QLatin1StringView("</sub>")},
};

inline const KivEffectTag& KivEffectTagOf(unsigned bit)
{
    for (const KivEffectTag& tag : kKivEffectTags) {
        if (tag.bit == bit)
            return tag;
    }
    return kKivEffectTags[0];
}
