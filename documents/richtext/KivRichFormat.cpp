/*
 * Turns markup sizes into twips or points and twips back into sizes; the integer results go
 * through TruncateTo.
 */
#include "KivRichFormat.h"


namespace {

// Integer part of a non-negative value, held to [lo, hi]; NaN gives lo.
int TruncateTo(double value, int lo, int hi)
{
    if (!(value >= lo))
        return lo;
    // Both bounds are checked before the cast, because converting a double outside the range of
    // int is undefined.
    if (value >= hi)
        return hi;
    return static_cast<int>(value);
}

} // namespace

int KivTwipsToMarkupSize(int twips, float dpiScale, float zoom)
{
    const double unit = dpiScale * kKivTwipsPerUnit * zoom;
    // At scale 1 and zoom 1, 330 twips give 17.74 + 0.5, which is cut to 18.
    return TruncateTo(twips / unit + 0.5, kKivMinMarkupSize, kKivMaxMarkupSize);
}

int KivEditorTwips(int size, float zoom, float dpiScale)
{
    const float scaled = static_cast<float>(size) * zoom * dpiScale;
    return TruncateTo(scaled * kKivTwipsPerUnit, 0, 0x7FFFFFFF);
}

int KivTranslationTwips(int size, float dpiScale, double scale)
{
    const float scaled = static_cast<float>(size) * dpiScale;
    return TruncateTo(scaled * kKivTwipsPerUnit * scale, 0, 0x7FFFFFFF);
}

float KivRendererPoints(int size, float dpiScale)
{
    return static_cast<float>(size) * (dpiScale * 18.6f / 20.0f);
}
