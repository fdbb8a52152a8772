/*
 * Converts between a time value and text laid out by a format, in which runs of the letters D, M,
 * Y, h, m and s are fields and other characters are literals. For a digit or a step, Type and
 * StepUnit parse the text and render it again, so the limits in Parse and Render also bound what a
 * key can produce. Both use the caret position as an index into the format too, which fits as long
 * as fields are padded to their width.
 */
#include "KivTimeText.h"

#include <algorithm>

namespace {

bool IsFormatLetter(QChar c)
{
    return QStringLiteral("DMYhms").contains(c);
}

int RunLength(const QString& format, int pos)
{
    int end = pos;
    while (end < format.size() && format[end] == format[pos])
        ++end;
    return end - pos;
}

// The 10-minute field keeps a first digit below 10 while the second is typed.
int TenMinuteValue(int minutes, int hours)
{
    if (minutes < 10)
        return minutes;
    // 50 is the highest step, so 75 gives 50, while 37 goes on to the division and gives 30.
    if (minutes >= 50)
        return minutes == 50 && hours == 24 ? 0 : 50;
    return minutes / 10 * 10;
}

QString TwoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

bool KivTimeFormat::IsLetter(int pos) const
{
    return pos >= 0 && pos < m_strFormat.size() && IsFormatLetter(m_strFormat[pos]);
}

int KivTimeFormat::SkipLiterals(int pos) const
{
    while (pos < m_strFormat.size() && !IsLetter(pos))
        ++pos;
    return pos;
}

QString KivTimeFormat::Render(const TimeValue& value, bool allowWide, bool unpadded) const
{
    QString out;
    for (int pos = 0; pos < m_strFormat.size();) {
        const QChar letter = m_strFormat[pos];
        if (!IsFormatLetter(letter)) {
            out += letter;
            ++pos;
            continue;
        }
        const int width = RunLength(m_strFormat, pos);
        pos += width;
        int number = 0;
        switch (letter.unicode()) {
        case 'h': number = std::clamp(value.hours, 0, 24); break;
        case 'm':
            // Single minutes need the format to be exactly mm and a step of 1; otherwise the field
            // holds tens, and 37 shows as 30.
            number = m_strFormat == QStringLiteral("mm") && m_nStep == 1
                         ? std::clamp(value.minutes, 0, allowWide ? 999 : 99)
                         : TenMinuteValue(value.minutes, value.hours);
            break;
        case 's': number = std::clamp(value.seconds, 0, 59); break;
        // This continue belongs to the for loop; pos has already passed the run, whose letters are
        // copied unchanged.
        default: out += QString(width, letter); continue;
        }
        // width is a minimum: under hh 7 becomes 07, while a wide 120 under mm keeps its three
        // digits.
        out += unpadded ? QString::number(number) : QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
    }
    return out;
}

bool KivTimeFormat::ParseInt(const QString& text, int* out)
{
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    if (digits.isEmpty())
        return false;
    for (int i = 0; i < digits.size(); ++i) {
        const QChar c = digits[i];
        if (!c.isDigit() && !(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            return false;
    }
    bool ok = false;
    *out = digits.toInt(&ok);
    // toInt still rejects a lone sign or a number too large for int.
    return ok;
}

TimeValue KivTimeFormat::Parse(const QString& text) const
{
    TimeValue v;
    int at = 0;
    for (int pos = 0; pos < m_strFormat.size();) {
        const QChar letter = m_strFormat[pos];
        if (!IsFormatLetter(letter)) {
            // A mismatch ends the reading but keeps the fields found so far: 12 under hh:mm is 12
            // hours and 0 minutes.
            if (at >= text.size() || text[at] != letter)
                break;
            ++at;
            ++pos;
            continue;
        }
        const int width = RunLength(m_strFormat, pos);
        pos += width;
        int number = 0;
        if (!ParseInt(text.mid(at, width), &number))
            break;
        at += width;
        switch (letter.unicode()) {
        case 'h': v.hours = number; break;
        case 'm': v.minutes = number; break;
        case 's': v.seconds = number; break;
        default: break;
        }
    }
    v.hours = std::clamp(v.hours, 0, 24);
    v.minutes = std::clamp(v.minutes, 0, 99);
    v.seconds = std::clamp(v.seconds, 0, 59);
    // 24:00 is the latest time, so 24:30 is read as 24:00.
    if (v.hours == 24)
        v.minutes = v.seconds = 0;
    return v;
}

std::optional<KivTimeEdit> KivTimeFormat::Type(const QString& text, int selStart, int selEnd, QChar ch) const
{
    if (text.isEmpty() || ch == QChar(8) || ch == QLatin1Char('.'))
        return std::nullopt;
    if (ch == QLatin1Char('&'))
        return KivTimeEdit{text, selStart};
    // A selection from the start is replaced whole, and the digit is rendered unpadded so that the
    // next one can be appended: under hh, typing 1 and then 5 shows 1, then 15.
    const bool replace = selStart == 0 && selEnd >= 1;
    const int p = replace ? 0 : selStart;
    QString work = replace ? QString() : text;
    if (ch.isDigit()) {
        if (p <= work.size() && IsLetter(p) && !(p < work.size() && work[p] == ch)) {
            // A lone character is shifted right, not overwritten: 3 typed before 5 makes 35, to
            // which the limits then apply.
            if (work.size() > p && work.size() == 1)
                work.prepend(ch);
            else if (work.size() > p)
                work[p] = ch;
            else
                work += ch;
        }
        work = Render(Parse(work), false, replace);
    } else {
        work = text;
    }
    // The caret skips literals: a digit typed at position 1 of hh:mm moves it to 3, past the
    // colon.
    return KivTimeEdit{work, std::min<int>(SkipLiterals(p + 1), work.size())};
}

std::optional<QString> KivTimeFormat::StepUnit(const QString& text, int selStart, int selEnd, bool up) const
{
    const int p = selStart;
    if (p > m_strFormat.size())
        return std::nullopt;
    // A caret just behind a field still steps that field.
    const int unit = IsLetter(p) ? p : p - 1;
    if (!IsLetter(unit))
        return std::nullopt;
    // With just the first two characters selected, counting starts from zero: Up on a selected 12
    // under hh gives 01.
    TimeValue v = Parse(selStart == 0 && selEnd == 2 ? QString() : text);
    const int sign = up ? 1 : -1;
    switch (m_strFormat[unit].unicode()) {
    case 'h': v.hours += sign; break;
    // TenMinuteValue passes numbers below 10 through, so a negative has to be stopped here. The
    // upper limit comes from Render, with no carry into the hours.
    case 'm': v.minutes = std::max(0, v.minutes + sign * m_nStep); break;
    case 's':
        if (v.hours != 24)
            v.seconds += sign;
        break;
    default: break;
    }
    return Render(v, false, false);
}

QString KivTimeFormat::Leave(const QString& text, const QString& previous) const
{
    if (text.isEmpty())
        return previous;
    const int v = text.toInt();
    // On leaving, a lone first digit is rounded too: 7 gives 00, 37 gives 30 and 75 gives 50.
    if (IsTenMinuteField())
        return TwoDigits(std::min(v / 10 * 10, 50));
    return v < 10 ? TwoDigits(v) : text;
}
