#pragma once
// Where the full-screen preview draws a content and its zones.
#include <QSize>
#include "platform/KivTypes.h"

// A portrait content is drawn at full height, centred between bands; a
// landscape or square one fills the screen, stretched.
RECT GetPreviewDisplayRect(QSize screen, QSize display);
// A zone rectangle of the content, on screen.
RECT ScalePreviewZone(const RECT& zone, const RECT& displayRect, QSize display);
// The part of a zone a clip fills keeping the aspect of its picture: full
// width centred vertically, or full height centred horizontally; the zone
// itself without a picture.
RECT FitVideoRect(const RECT& zone, QSize picture);
