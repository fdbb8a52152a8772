#pragma once
// The markup of text zones: a flat run of tags (<b>, <i>, <u>, <s>, <sup>,
// <sub>, <p align="...">, <li>, <font face=... charset=... color=... size=...>)
// and escaped text, one writer and one reader for every target.
#include <QString>
#include "KivRichFormat.h"

// The reader's format for the text that follows the tags read so far.
struct KivMarkupFormat {
    QString face;
    int charset = 0;
    COLORREF color = 0;
    int size = 0; // markup units; 0 until a font tag gives one
    unsigned effects = 0;
    KivRichParaFormat para;
};

// What a reader fills.
class IKivMarkupSink {
public:
    virtual ~IKivMarkupSink() = default;
    // Appends a piece of text (entities decoded; paragraph ends are CR, LF or
    // CR LF) in the format.
    virtual void InsertText(const QString& text, const KivMarkupFormat& format) = 0;
};

// The markup of the runs: font tags with sizes for (dpiScale, zoom), effect,
// alignment and bullet tags, the five escapes.
QString KivWriteMarkup(const KivRichRuns& runs, float dpiScale, float zoom);

// Reads the markup into the sink, starting from the given format. Closing
// tags end their effect, <li> turns bullets on for the rest.
void KivReadMarkup(const QString& markup, const KivMarkupFormat& start, IKivMarkupSink& sink);

// Replaces the named references of HTML 4.01 and &apos; in one pass.
QString DecodeHtmlEntities(const QString& text);
// The colour of hexadecimal digits (without the "#") as 0xAARRGGBB; white
// for any length but 6 or 3 digits.
quint32 ParseHtmlColor(const QString& digits);
// "#rrggbb" of a Windows colour.
QString KivColorToHtml(COLORREF color);
