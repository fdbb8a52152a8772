/*
 * Checks the arithmetic behind the timer fields without opening a dialog. Normalise turns typed
 * text into a value within the spin range and may ask for a change of the AM/PM list. ToSeconds
 * and FromSeconds convert between the shown fields and seconds from midnight.
 */
#include <gtest/gtest.h>
#include "screens/schedule/KivTimerFields.h"

namespace {

using F = KivTimerFields;

struct NormaliseCase {
    const char* text;
    bool hourField;
    bool twelveHour;
    int value;
    // Unchanged leaves the user's choice in the list alone; AM or PM is given when the typed hour
    // itself decides it, as 15 becomes 3 PM.
    int list;
};

// Hour spins run 1-12 (12-hour) or 0-23; minute spins 0-59.
const NormaliseCase kNormalise[] = {
    {"0", true, true, 12, F::AM},        // midnight hour
    {"15", true, true, 3, F::PM},        // loses 12
    {"30", true, true, 12, F::AM},       // still above 12: the top, AM
    {"12", true, true, 12, F::Unchanged},
    {"", true, true, 1, F::Unchanged},   // empty: the bottom of the range
    {"75", false, true, 59, F::Unchanged},
    {"7", false, false, 7, F::Unchanged},
    {"30", true, false, 23, F::Unchanged},
    {"", false, false, 0, F::Unchanged},
};

TEST(KivTimerFields, NormaliseATypedField)
{
    for (const NormaliseCase& c : kNormalise) {
        const int low = c.hourField && c.twelveHour ? 1 : 0;
        const int high = c.hourField ? (c.twelveHour ? 12 : 23) : 59;
        // The limits come from the caller, so an empty text gives 1 for a 12-hour field and 0
        // elsewhere.
        const F::Corrected got = F::Normalise(QString::fromLatin1(c.text), low, high, c.hourField, c.twelveHour);
        EXPECT_EQ(got.value, c.value) << c.text << " hour " << c.hourField << " twelve " << c.twelveHour;
        EXPECT_EQ(got.list, c.list) << c.text << " hour " << c.hourField << " twelve " << c.twelveHour;
    }
    EXPECT_EQ(F::TwoDigits(7), QStringLiteral("07"));
}

TEST(KivTimerFields, TwelveHourTimesBothWays)
{
    EXPECT_EQ(F::ToSeconds(12, 0, F::AM, true), 0);
    EXPECT_EQ(F::ToSeconds(12, 30, F::PM, true), 45000);
    EXPECT_EQ(F::ToSeconds(10, 0, F::PM, true), 79200);
    EXPECT_EQ(F::ToSeconds(22, 0, F::AM, false), 79200) << "the list means nothing with a 24-hour clock";

    struct Shown {
        std::int64_t seconds;
        bool twelve;
        int hours, minutes, list;
    } const cases[] = {
        {3599, false, 0, 59, F::AM}, {3599, true, 12, 59, F::AM},   // seconds dropped
        {43200, true, 12, 0, F::PM}, {45000, true, 12, 30, F::PM},
        {79200, true, 10, 0, F::PM}, {28800, true, 8, 0, F::AM},
        {79200, false, 22, 0, F::AM},
    };
    for (const Shown& c : cases) {
        // 45000 seconds are 12 hours and 30 minutes, shown as 12:30 PM. With the 24-hour clock the
        // list stays AM even for 22:00.
        const F::Shown got = F::FromSeconds(c.seconds, c.twelve);
        EXPECT_EQ(got.hours, c.hours) << c.seconds << " " << c.twelve;
        EXPECT_EQ(got.minutes, c.minutes) << c.seconds << " " << c.twelve;
        EXPECT_EQ(got.list, c.list) << c.seconds << " " << c.twelve;
    }
}

} // namespace
