/*
 * Converts between seconds after midnight and the displayed hour, minute and AM/PM choice, and
 * corrects typed values, keeping no state between calls.
 */
#include "KivTimerFields.h"

KivTimerFields::Shown KivTimerFields::FromSeconds(std::int64_t seconds, bool twelveHour)
{
    Shown shown{static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60), AM};
    if (!twelveHour)
        return shown;
    // 47100 seconds is hour 13, shown as 1 PM. Noon stays 12 but turns PM, and hour 0 becomes 12
    // AM.
    if (shown.hours > 12) {
        shown.hours -= 12;
        shown.list = PM;
    } else if (shown.hours == 12) {
        shown.list = PM;
    } else if (shown.hours == 0) {
        shown.hours = 12;
    }
    return shown;
}

std::int64_t KivTimerFields::ToSeconds(int hours, int minutes, int list, bool twelveHour)
{
    // 12 is the exception: 12 PM stays 12 and 12 AM becomes 0, so 12:30 AM gives 30 * 60 = 1800.
    if (twelveHour && list == PM && hours != 12)
        hours += 12;
    else if (twelveHour && list == AM && hours == 12)
        hours = 0;
    return (static_cast<std::int64_t>(hours) * 60 + minutes) * 60;
}

KivTimerFields::Corrected KivTimerFields::Normalise(const QString& text, int low, int high, bool hourField,
                                                    bool twelveHour)
{
    if (text.isEmpty())
        return {low, Unchanged};
    const int value = text.toInt();
    const bool twelveHourHour = twelveHour && hourField;
    if (value < low)
        return twelveHourHour && value == 0 ? Corrected{12, AM} : Corrected{low, Unchanged};
    if (value <= high)
        return {value, Unchanged};
    if (!twelveHourHour)
        return {high, Unchanged};
    // With high 12, 15 becomes 3 PM; 30 leaves 18, still too large, and ends as 12 AM.
    return value - 12 > high ? Corrected{high, AM} : Corrected{value - 12, PM};
}

QString KivTimerFields::TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
