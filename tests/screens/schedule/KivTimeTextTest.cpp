/*
 * Checks how time fields react to keys and how hours convert between a 24-hour value and a 12-hour
 * display. KivTimeFormat is built from a pattern and a step, then takes the current text and
 * selection and returns the new text, or nothing when default handling should go on. Typing may
 * leave a value off the step; Leave brings it back when the field is left. KivTwelveHourClock is
 * tested in both directions, with extra care for 12 and 24, where start and end differ.
 */
#include <gtest/gtest.h>
#include "screens/schedule/KivTimeText.h"
#include "screens/schedule/KivTwelveHourClock.h"

namespace {

// One key press on a field. Equal selStart and selEnd mean a bare caret; 0 to 2 selects a whole
// two-digit field, so the next digit replaces it.
struct TypeCase {
    const char* format;
    int step;
    const char* text;
    int selStart, selEnd;
    char key;
    const char* expectedText;
    int expectedCaret;
};

// A block's minute field has step 10, its hour field and a slot's fields step 1.
const TypeCase kTyping[] = {
    {"mm", 10, "00", 0, 2, '3', "3", 1},   // replace: rendered unpadded
    {"mm", 10, "3", 1, 1, '0', "30", 2},   // second digit appended, padded
    {"mm", 10, "0", 1, 1, '5', "05", 2},   // below 10 kept while typing
    {"mm", 10, "30", 0, 0, '4', "40", 1},  // overwrite at the caret
    {"mm", 10, "30", 0, 0, '3', "30", 1},  // the same digit: text left alone
    {"mm", 10, "45", 0, 2, 'x', "45", 1},  // not a digit: only the caret moves
    {"hh", 1, "3", 1, 1, '0', "24", 2},    // hours clamp to 24
    {"hh", 1, "3", 0, 0, '1', "13", 1},    // a one-character text gets it in front
    {"mm", 1, "7", 1, 1, '5', "75", 2},    // slot minutes go to 99
    {"ss", 1, "7", 1, 1, '5', "59", 2},    // seconds to 59
    {"hh:mm", 1, "12:30", 1, 1, '4', "14:30", 3}, // the caret skips the literal
};

TEST(KivTimeFormat, Typing)
{
    for (const TypeCase& c : kTyping) {
        const KivTimeFormat f(QString::fromLatin1(c.format), c.step);
        const auto edit = f.Type(QString::fromLatin1(c.text), c.selStart, c.selEnd, QLatin1Char(c.key));
        // An empty result means that the edit control should handle the key itself, so it must be
        // ruled out before edit is dereferenced.
        ASSERT_TRUE(edit.has_value()) << c.format << " " << c.text << " " << c.key;
        EXPECT_EQ(*edit, (KivTimeEdit{QString::fromLatin1(c.expectedText), c.expectedCaret}))
            << c.format << " " << c.text << " " << c.key << " -> " << qPrintable(edit->text);
    }
}

TEST(KivTimeFormat, DefaultTypingForEmptyFieldBackspaceAndDot)
{
    const KivTimeFormat f(QStringLiteral("mm"), 10);
    EXPECT_FALSE(f.Type(QString(), 0, 0, QLatin1Char('3')));
    EXPECT_FALSE(f.Type(QStringLiteral("30"), 2, 2, QChar(8)));
    EXPECT_FALSE(f.Type(QStringLiteral("30"), 2, 2, QLatin1Char('.')));
    // An unsupported sign is swallowed: the text stays and the caret goes to the selection start.
    // The letter x in the typing table moves the caret on by one instead.
    EXPECT_EQ(f.Type(QStringLiteral("30"), 0, 2, QLatin1Char('&')), (KivTimeEdit{QStringLiteral("30"), 0}));
}

// Stepping stops at the limits and does not wrap: minutes in tens stay at 50, hours at 24. With
// the whole text selected the count starts from zero, so 40 goes up to 10 and not to 50.
TEST(KivTimeFormat, UpDown)
{
    struct {
        const char* format;
        int step;
        const char* text;
        int selStart, selEnd;
        bool up;
        const char* expected;
    } cases[] = {
        {"mm", 10, "50", 2, 2, true, "50"}, {"mm", 10, "00", 0, 0, false, "00"}, {"mm", 10, "20", 1, 1, true, "30"},
        {"mm", 10, "40", 0, 2, true, "10"}, {"hh", 1, "24", 2, 2, true, "24"},  {"hh", 1, "00", 0, 0, false, "00"},
        {"mm", 1, "98", 2, 2, true, "99"},  {"ss", 1, "59", 1, 1, true, "59"},  {"hh", 1, "07", 0, 0, true, "08"},
    };
    for (const auto& c : cases) {
        const KivTimeFormat f(QString::fromLatin1(c.format), c.step);
        EXPECT_EQ(f.StepUnit(QString::fromLatin1(c.text), c.selStart, c.selEnd, c.up), QString::fromLatin1(c.expected))
            << c.format << " " << c.text;
    }
    // A caret beyond the two characters of the text belongs to no unit, so nothing is stepped.
    EXPECT_FALSE(KivTimeFormat(QStringLiteral("mm"), 10).StepUnit(QStringLiteral("20"), 3, 3, true));
}

// Leaving rounds down to the step and pads to two digits: 37 becomes 30, and 3 becomes 00. The
// second argument is the fallback, used here for an empty field; it does not replace a value that
// can be read.
TEST(KivTimeFormat, Leaving)
{
    const KivTimeFormat tens(QStringLiteral("mm"), 10);
    EXPECT_EQ(tens.Leave(QStringLiteral("05"), QStringLiteral("30")), QStringLiteral("00"));
    EXPECT_EQ(tens.Leave(QStringLiteral("37"), QStringLiteral("30")), QStringLiteral("30"));
    EXPECT_EQ(tens.Leave(QStringLiteral("3"), QStringLiteral("30")), QStringLiteral("00"));
    EXPECT_EQ(tens.Leave(QString(), QStringLiteral("40")), QStringLiteral("40"));
    const KivTimeFormat hours(QStringLiteral("hh"), 1);
    EXPECT_EQ(hours.Leave(QStringLiteral("7"), QString()), QStringLiteral("07"));
    EXPECT_EQ(hours.Leave(QStringLiteral("13"), QString()), QStringLiteral("13"));
}

TEST(KivTimeFormat, ParseAndRender)
{
    const KivTimeFormat f(QStringLiteral("hh:mm:ss"), 1);
    // Hour 24 is the end of the day, so the minutes and seconds after it are dropped.
    EXPECT_EQ(f.Parse(QStringLiteral("24:30:10")), (TimeValue{24, 0, 0}));
    EXPECT_EQ(f.Parse(QStringLiteral("01:x5:10")), (TimeValue{1, 0, 0})); // a failed unit stops parsing
    EXPECT_EQ(f.Parse(QStringLiteral("01-05")), (TimeValue{1, 0, 0}));   // a literal must match
    EXPECT_EQ(f.Render({3, 7, 75}, false, false), QStringLiteral("03:07:59"));
    EXPECT_EQ(KivTimeFormat(QStringLiteral("mm"), 1).Render({0, 250, 0}, true, false), QStringLiteral("250"));
    // The minutes vanish because the hour is 24, even though this format does not show hours.
    EXPECT_EQ(KivTimeFormat(QStringLiteral("mm"), 10).Render({24, 50, 0}, false, false), QStringLiteral("00"));
    int v = 0;
    EXPECT_TRUE(KivTimeFormat::ParseInt(QStringLiteral(" -4 "), &v));
    EXPECT_EQ(v, -4);
    EXPECT_FALSE(KivTimeFormat::ParseInt(QStringLiteral("4-"), &v));
    EXPECT_FALSE(KivTimeFormat::ParseInt(QString(), &v));
}

TEST(KivTwelveHourClock, To24)
{
    using C = KivTwelveHourClock;
    // At 12 AM a start means 0. An end means 24 when endIs24 is set or when the field is enabled
    // with minute 0; 12:30 AM without endIs24 gives 0. List -1 leaves the hour as it is, and
    // converted tells whether the number changed.
    struct {
        int h, list;
        bool start, endIs24, enabled;
        int minute, expected;
        bool converted;
    } cases[] = {
        {1, C::PM, true, false, true, 0, 13, true},  {12, C::PM, false, false, true, 0, 12, false},
        {12, C::AM, true, false, true, 0, 0, true},  {12, C::AM, false, true, true, 30, 24, true},
        {12, C::AM, false, false, false, 0, 0, true}, {12, C::AM, false, false, true, 0, 24, true},
        {12, C::AM, false, false, true, 30, 0, true}, {9, C::AM, false, false, true, 0, 9, false},
        {7, -1, true, false, true, 0, 7, false},
    };
    for (const auto& c : cases) {
        const C::Hour24 r = C::To24(c.h, c.list, c.start, c.endIs24, c.enabled, c.minute);
        EXPECT_EQ(r.hour, c.expected) << c.h << " " << c.list << " " << c.start;
        EXPECT_EQ(r.converted, c.converted) << c.h << " " << c.list << " " << c.start;
    }
}

TEST(KivTwelveHourClock, From24)
{
    using C = KivTwelveHourClock;
    const C::EndContext none;
    // Hours from 12 to 23 select PM by themselves, and 24 selects AM and sets endIs24. A morning
    // hour moves the list back to AM just when allowAm is set, and that move is not reported in
    // switched: 05 with PM gives AM and false. Hours that need no conversion keep their padding,
    // so 09 stays 09 while 13 becomes 1.
    struct {
        const char* hour;
        bool start, allowAm;
        int list;
        const char* shown;
        int expectedList;
        bool switched, endIs24;
    } cases[] = {
        {"13", true, false, C::AM, "1", C::PM, true, false},  {"12", true, false, C::AM, "12", C::PM, true, false},
        {"00", true, true, C::PM, "12", C::AM, false, false}, {"09", true, false, C::PM, "09", C::PM, false, false},
        {"24", false, false, C::PM, "12", C::AM, true, true}, {"24", false, false, C::AM, "12", C::AM, false, true},
        {"18", false, true, C::AM, "6", C::PM, true, false},  {"05", false, true, C::PM, "05", C::AM, false, false},
    };
    for (const auto& c : cases) {
        const C::Shown s = C::From24(QString::fromLatin1(c.hour), c.start, c.allowAm, c.list, false, none);
        EXPECT_EQ(s.hourText, QString::fromLatin1(c.shown)) << c.hour << " " << c.start;
        EXPECT_EQ(s.list, c.expectedList) << c.hour << " " << c.start;
        EXPECT_EQ(s.switched, c.switched) << c.hour << " " << c.start;
        EXPECT_EQ(s.endIs24, c.endIs24) << c.hour << " " << c.start;
    }
    // 12:10 AM to 12:40: the end stays in the 12 o'clock hour of the morning.
    const C::Shown noon = C::From24(QStringLiteral("12"), false, true, C::AM, false,
                                    {QStringLiteral("12"), QStringLiteral("10"), QStringLiteral("40"), 90});
    // The start time and minutes passed as context override the usual move of hour 12 to PM.
    EXPECT_EQ(noon.list, C::AM);
    EXPECT_FALSE(noon.switched);
}

} // namespace
