#pragma once
// The 12-hour form of a time block's inputs: an hour of 1 to 12 with an AM/PM
// list, and an end of 12:00 AM that stands for 24:00. No window.
#include <QString>

class KivTwelveHourClock {
public:
    enum List { AM = 0, PM = 1 }; // any other selection is neither

    // The 24-hour hour of a typed hour h; converted false when the typed text stays as it is.
    struct Hour24 {
        int hour;
        bool converted;
    };
    // endHourEnabled and minute (the end's minute value) decide an end of 12 AM.
    static Hour24 To24(int h, int list, bool start, bool endIs24, bool endHourEnabled, int minute);

    // What the inputs show for a 24-hour hour text.
    struct Shown {
        QString hourText;
        int list;
        bool switched; // to PM, or from PM to AM for an end of 24:00
        bool endIs24;
    };
    // The end of the 12 o'clock hour with earlier start minutes stays AM; it
    // needs the start's hour and minute texts, the new minute text and the
    // block's last length.
    struct EndContext {
        QString startHourText;
        QString startMinuteText;
        QString minuteText;
        int length = -1;
    };
    static Shown From24(const QString& hourText, bool start, bool allowAm, int list, bool endIs24,
                        const EndContext& end);
};
