/*
 * Converts value texts to numbers, times, flags and colours, and formats some of them back. The
 * number parsers build on ScanInt, which stops at the first character that does not fit, so
 * malformed text gives its leading number or 0 instead of an error.
 */
#include "KivValueText.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include "platform/KivGuid.h"

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsSpace(QChar c)
{
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

// Reads an integer the way "%d" does from position pos: white space, an
// optional sign, at least one digit. Saturates at the 32-bit range.
bool ScanInt(const QString& text, qsizetype& pos, int& value)
{
    // Scanning works on a copy, so pos and value stay untouched when no digit is found.
    qsizetype i = pos;
    while (i < text.size() && IsSpace(text.at(i)))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    if (i >= text.size() || !IsDigit(text.at(i)))
        return false;
    std::int64_t magnitude = 0;
    // Capping at every digit keeps the product within 64 bits however long the text is. The cap is
    // INT_MAX + 1 so that -2147483648 still comes out exactly.
    for (; i < text.size() && IsDigit(text.at(i)); ++i)
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text.at(i).unicode() - '0'), std::int64_t(INT_MAX) + 1);
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    value = static_cast<int>(std::clamp<std::int64_t>(signedValue, INT_MIN, INT_MAX));
    pos = i;
    return true;
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

QString TwoDigits(std::int64_t value)
{
    const QString text = QString::number(value);
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

} // namespace

// When no GUID can be made, text keeps what it held.
void CreateGuidString(QString& text)
{
    const QString guid = NewGuidText();
    if (!guid.isEmpty())
        text = guid;
}

QString FormatDate(std::int64_t time)
{
    if (time < 0)
        return {};
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    // The year limit keeps the text at ten characters, which fits the buffer. The date is in local
    // time.
    if (!localtime_r(&t, &local) || local.tm_year + 1900 > 9999)
        return {};
    char buffer[16];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y.%m.%d", &local);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(length));
}

int ParseLeadingInt(const QString& text)
{
    qsizetype pos = 0;
    int value = 0;
    return ScanInt(text, pos, value) ? value : 0;
}

// The first character must be a digit, so " 3" and "-1" give 0; "3x" gives 3, and "7" is out of
// range and gives 0.
int TabOf(const QString& text)
{
    constexpr int kDailySchedules = 7;
    if (text.isEmpty() || !IsDigit(text.at(0)))
        return 0;
    const int tab = ParseLeadingInt(text);
    return tab < kDailySchedules ? tab : 0;
}

std::int64_t ParseInt64(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // Text that is not wholly a 64-bit number falls back to its leading digits: "12abc" gives 12.
    // The fallback saturates at the 32-bit range.
    return ok ? value : ParseLeadingInt(text);
}

// Parts that are missing or unreadable keep the caller's values, and a null text uses all three as
// passed. Parts are not range checked: from zeros, "1:30" gives 5400 and "1:90" gives 9000.
std::int64_t ParseTimeToSeconds(const QString* text, int& hours, int& minutes, int& seconds)
{
    if (text) {
        int* fields[] = {&hours, &minutes, &seconds};
        qsizetype pos = 0;
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                if (pos >= text->size() || text->at(pos) != QLatin1Char(':'))
                    break;
                ++pos;
            }
            if (!ScanInt(*text, pos, *fields[i]))
                break;
        }
    }
    return std::int64_t(hours) * 3600 + std::int64_t(minutes) * 60 + seconds;
}

std::int64_t ParseHms(const QString& text)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    return ParseTimeToSeconds(&text, hours, minutes, seconds);
}

bool ParseBool(const QString& text)
{
    for (const char16_t* word : {u"Y", u"T", u"TRUE", u"Yes"})
        if (EqualsIgnoringAsciiCase(text, word))
            return true;
    return false;
}

bool EqualsIgnoringAsciiCase(QStringView text, QStringView word)
{
    if (text.size() != word.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (AsciiLower(text[i].unicode()) != AsciiLower(word[i].unicode()))
            return false;
    return true;
}

// Red ends at the first semicolon, green at the second, and blue follows the last. So "10;20"
// gives red 10, green 0, blue 20, and "5" alone sets only blue. Each part keeps its low eight
// bits: 256 becomes 0.
KivRgb ParseRgb(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char(';'));
    const QString redText = first < 0 ? QString() : text.left(first);
    const QString rest = first < 0 ? text : text.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char(';'));
    const QString greenText = second < 0 ? QString() : rest.left(second);
    const QString blueText = text.mid(text.lastIndexOf(QLatin1Char(';')) + 1);
    auto byte = [](const QString& part) { return static_cast<std::uint8_t>(ParseLeadingInt(part) & 0xFF); };
    return {byte(redText), byte(greenText), byte(blueText)};
}

// Hours do not wrap at a day: 90061 gives "25:01:01".
QString FormatSecondsHms(std::int64_t seconds)
{
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = (seconds - hours * 3600) / 60;
    const std::int64_t rest = seconds - hours * 3600 - minutes * 60;
    return TwoDigits(hours) + QLatin1Char(':') + TwoDigits(minutes) + QLatin1Char(':') + TwoDigits(rest);
}
