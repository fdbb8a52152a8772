#pragma once
// Character and paragraph formats of the formatted text of text zones, and
// the rules that turn markup size units into twips and points.
#include <vector>
#include <QString>
#include "platform/KivTypes.h"

// Twips per markup size unit at DPI scale 1 and zoom 1 (the float 18.6, widened).
constexpr double kKivTwipsPerUnit = static_cast<double>(18.6f);
// Sizes read from markup are held to this range: at most 32754 twips, so a
// crafted size never overflows a twips height or lays out a giant glyph.
constexpr int kKivMinMarkupSize = 1;
constexpr int kKivMaxMarkupSize = 1761;
// The size of new text.
constexpr int kKivDefaultMarkupSize = 35;

// Character effects, as bits.
enum KivRichEffect : unsigned {
    KivBold = 1u << 0,
    KivItalic = 1u << 1,
    KivUnderline = 1u << 2,
    KivStrike = 1u << 3,
    KivSuperscript = 1u << 4,
    KivSubscript = 1u << 5,
};

enum class KivRichAlign { Left, Center, Right, Justify };

struct KivRichCharFormat {
    QString face;
    int charset = 0;
    COLORREF color = 0;
    int height = 0; // twips
    unsigned effects = 0;
    bool operator==(const KivRichCharFormat&) const = default;
};

struct KivRichParaFormat {
    KivRichAlign align = KivRichAlign::Left;
    bool bullets = false;
    bool operator==(const KivRichParaFormat&) const = default;
};

// A stretch of text in one format. A paragraph end is U+000D and carries the
// paragraph format of the paragraph it ends.
struct KivRichRun {
    QString text;
    KivRichCharFormat chars;
    KivRichParaFormat para;
};
using KivRichRuns = std::vector<KivRichRun>;

// The markup size written for a height: integer part of
// height / (dpiScale * 18.6 * zoom) + 0.5, held to the markup size range.
int KivTwipsToMarkupSize(int twips, float dpiScale, float zoom);
// The editor's height for a size: integer part of size * zoom * dpiScale * 18.6.
int KivEditorTwips(int size, float zoom, float dpiScale);
// The translation document's height: integer part of size * dpiScale * 18.6 * scale.
int KivTranslationTwips(int size, float dpiScale, double scale);
// The renderer's point size: size * (dpiScale * 18.6 / 20), in float.
float KivRendererPoints(int size, float dpiScale);
