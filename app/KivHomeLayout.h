#pragma once
// Where the home screen puts its language-dependent texts.
#include <QString>
#include "platform/KivTypes.h"

// y of the headline (text 4002) for the language file.
int HomeHeadlineY(const QString& languageFile);
// x of the sub-headline (text 4378) for the language file.
int HomeSubHeadlineX(const QString& languageFile);
// x of a step caption (4004, 4030, 4110, 4200) of that width in pixels.
int HomeCaptionX(int textId, const QString& languageFile, int textWidth);

// The notice bubble under the help button for a notice text of that width.
struct HomeNoticeBubble {
    RECT bubble;
    int textX;
};
HomeNoticeBubble HomeNoticeBubbleFor(int textWidth);
