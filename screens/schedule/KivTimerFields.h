#pragma once
// The arithmetic of the on/off timer dialog's fields: what they show for a
// time of the record, the time a record gets from them, and how a typed
// field is corrected. In 12-hour mode the hours are 1 to 12 with AM/PM. No window.
#include <cstdint>
#include <QString>

class KivTimerFields {
public:
    enum List { Unchanged = -1, AM = 0, PM = 1 };

    struct Shown {
        int hours;
        int minutes;
        int list; // AM or PM in 12-hour mode, AM otherwise
    };
    // Seconds after midnight as shown; seconds are dropped.
    static Shown FromSeconds(std::int64_t seconds, bool twelveHour);
    // The fields' time in seconds after midnight, whole minutes.
    static std::int64_t ToSeconds(int hours, int minutes, int list, bool twelveHour);

    struct Corrected {
        int value;
        int list; // Unchanged, or the list's new choice
    };
    // The field's value once it is left: in [low, high]; a 12-hour hour of 0
    // reads 12 AM, one above 12 loses 12 and reads PM.
    static Corrected Normalise(const QString& text, int low, int high, bool hourField, bool twelveHour);
    // "%02d".
    static QString TwoDigits(int value);
};
