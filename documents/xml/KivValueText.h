#pragma once
// Value texts of the content and schedule files: numbers, times of day,
// durations, booleans, colours, dates and identifiers. Numbers are read and
// written in the C locale whatever the user's locale. The parsers never
// fail: text that does not match gives 0 for the missing parts.
#include <cstdint>
#include <functional>
#include <QString>

// Sets text to a new GUID (36 lower-case characters, no braces); leaves it
// unchanged when none can be made.
void CreateGuidString(QString& text);
using KivGuidMaker = std::function<void(QString&)>;
// The local date of a time in seconds since 1970-01-01 UTC as "%Y.%m.%d";
// empty for a time without a local calendar date (negative, or past 9999).
QString FormatDate(std::int64_t time);
// The leading decimal number after white space and an optional sign, as a
// 32-bit value (saturated); 0 when there is none.
int ParseLeadingInt(const QString& text);
// The daily-schedule number of a "tab" attribute: the text's leading
// decimal digits when they give 0 to 6 (seven daily schedules); 0 for any
// other text, so a tab is never out of range.
int TabOf(const QString& text);
// Decimal text with an optional sign; else the leading number as a 32-bit value.
std::int64_t ParseInt64(const QString& text);
// Reads up to three integers "%d:%d:%d" into hours, minutes and seconds;
// fields that are missing keep the caller's values. With no text nothing is
// read. The result is hours * 3600 + minutes * 60 + seconds.
std::int64_t ParseTimeToSeconds(const QString* text, int& hours, int& minutes, int& seconds);
// "%d:%d:%d" with every field starting at 0, as seconds; a fraction after
// the seconds is ignored.
std::int64_t ParseHms(const QString& text);
// True for "Y", "T", "TRUE" and "Yes", ignoring case.
bool ParseBool(const QString& text);
// Equal when only the case of the letters A to Z differs; no other
// character folds (the long s U+017F is no "s").
bool EqualsIgnoringAsciiCase(QStringView text, QStringView word);
// "r;g;b": each part keeps its low 8 bits.
struct KivRgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const KivRgb&) const = default;
};
KivRgb ParseRgb(const QString& text);
// Hours, minutes and seconds joined with ":", each at least two digits;
// hours are not wrapped (360000 gives 100:00:00).
QString FormatSecondsHms(std::int64_t seconds);
