/*
 * Translates a block's hour between 24-hour and AM/PM form, treating start and end differently
 * because an end of 12 AM can mean 24:00.
 */
#include "KivTwelveHourClock.h"

KivTwelveHourClock::Hour24 KivTwelveHourClock::To24(int h, int list, bool start, bool endIs24, bool endHourEnabled,
                                                    int minute)
{
    if (list == PM)
        return h < 12 ? Hour24{h + 12, true} : Hour24{h, false};
    if (list != AM || h != 12)
        return {h, false};
    if (start)
        return {0, true};
    if (endIs24)
        return {24, true};
    // An end of 12:00 AM becomes 24 while its hour input is enabled; 12:30 AM becomes 0.
    return {endHourEnabled && minute == 0 ? 24 : 0, true};
}

KivTwelveHourClock::Shown KivTwelveHourClock::From24(const QString& hourText, bool start, bool allowAm, int list,
                                                     bool endIs24, const EndContext& end)
{
    const int h = hourText.toInt();
    Shown shown{hourText, list, false, start && endIs24};
    const auto toAm = [&](bool allowed) {
        if (list == PM && allowed) {
            shown.list = AM;
            return true;
        }
        return false;
    };
    if (!start && h == 24) {
        shown.endIs24 = true;
        shown.hourText = QStringLiteral("12");
        shown.switched = toAm(true);
        return shown;
    }
    if (h >= 12) {
        shown.hourText = QString::number(h == 12 ? 12 : h - 12);
        // Minutes compare as text, which follows numeric order when both have two digits. A 12:10
        // start with a 12:40 end keeps AM if the length is 60 to 719.
        const bool keepAm = !start && h == 12 && end.startHourText.toInt() == 12 && end.startMinuteText < end.minuteText
                            && end.length >= 60 && end.length < 720;
        if (list == AM && !keepAm) {
            shown.list = PM;
            shown.switched = true;
        }
        return shown;
    }
    if (h == 0)
        shown.hourText = QStringLiteral("12");
    // Hours below 12 leave a PM list alone unless allowAm is set, and do not report a switch.
    toAm(allowAm);
    return shown;
}
