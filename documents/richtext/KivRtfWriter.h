#pragma once
// Writes formatted text as 7-bit RTF: font table with character sets,
// colour table, paragraph alignment and bullets, the six character effects,
// sizes, and every character above 0x7F as \uN?.
#include <QByteArray>
#include "KivRichFormat.h"

class KivRtfWriter {
public:
    static QByteArray Write(const KivRichRuns& runs);
};
