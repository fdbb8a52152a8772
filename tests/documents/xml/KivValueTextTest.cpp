/*
 * Checks the functions that turn the text of XML values into colours, times, flags, numbers,
 * GUIDs, dates and tab numbers, or make such text. The table tests stream the input into the
 * failure message, so a failing row names itself. The date test changes the time zone of the whole
 * process and has to put it back.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <QRegularExpression>
#include "documents/xml/KivValueText.h"

TEST(KivValueText, ParseRgbTakesPartsBySemicolonsAndKeepsLowBits)
{
    struct Case {
        const char* text;
        KivRgb rgb;
    };
    // Two parts fill the first and third fields, and of four parts the third is skipped. Numbers
    // keep their low eight bits: 300 - 256 gives 44 and -1 gives 255. The "x" counts as 0.
    const Case cases[] = {
        {"181;181;181", {181, 181, 181}},
        {"0", {0, 0, 0}},
        {"255;128", {255, 0, 128}},
        {"1;2;3;4", {1, 2, 4}},
        {"300;0;0", {44, 0, 0}},
        {"-1;x;7", {255, 0, 7}},
        {"", {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRgb(QString::fromLatin1(c.text)), c.rgb) << c.text;
}

TEST(KivValueText, FormatSecondsHmsPadsToTwoDigitsWithoutWrappingHours)
{
    // 2^40 seconds are 305419896 whole hours and 2176 seconds, and 2176 is 36 * 60 + 16.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"},
        {3725, "01:02:05"},
        {86400, "24:00:00"},
        {360000, "100:00:00"},
        {30600, "08:30:00"},
        {std::int64_t(1) << 40, "305419896:36:16"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatSecondsHms(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(KivValueText, ParseHmsReadsUpToThreeFieldsAndIgnoresFractions)
{
    // Reading stops at a field that is no number: "08:xx:10" gives 8 * 3600 and drops the 10.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"24:00:00.00", 86400},
        {"00:00:05.50", 5},
        {"12:30", 45000},
        {"0", 0},
        {"1:2:3", 3723},
        {"100:00:00", 360000},
        {"08:xx:10", 28800},
        {"", 0},
        {"not a time", 0},
        {"00:00:00000000000000000000000000000007", 7},
    };
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(ParseHms(QString::fromLatin1(text)), seconds) << text;
}

TEST(KivValueText, ParseTimeToSecondsKeepsTheCallersMissingFields)
{
    int hours = 0, minutes = 0, seconds = 0;
    const QString text = QStringLiteral("12:30");
    EXPECT_EQ(ParseTimeToSeconds(&text, hours, minutes, seconds), 45000);
    EXPECT_EQ(hours, 12);
    EXPECT_EQ(minutes, 30);

    // The three variables are input as well as output: "5" replaces only the hours, and a null
    // text leaves all three as they are.
    hours = 1, minutes = 2, seconds = 3;
    const QString onlyHours = QStringLiteral("5");
    EXPECT_EQ(ParseTimeToSeconds(&onlyHours, hours, minutes, seconds), 5 * 3600 + 2 * 60 + 3);

    hours = 1, minutes = 0, seconds = 9;
    EXPECT_EQ(ParseTimeToSeconds(nullptr, hours, minutes, seconds), 3609);
}

TEST(KivValueText, ParseBoolAcceptsOnlyItsWords)
{
    for (const char* yes : {"Y", "y", "T", "t", "TRUE", "true", "True", "Yes", "yes", "YES"})
        EXPECT_TRUE(ParseBool(QString::fromLatin1(yes))) << yes;
    // "\xC5\xBF" is the long s, which only a Unicode case fold makes an "s".
    for (const char* no : {"False", "", "1", "N", "on", "Tru", " true", "Ye\xC5\xBF"})
        EXPECT_FALSE(ParseBool(QString::fromUtf8(no))) << no;
}

TEST(KivValueText, ParseInt64ReadsSixtyFourBitsElseTheLeadingNumber)
{
    // Text that is wholly a number has the full 64-bit range, but "99999999999x", with a character
    // after the digits, is capped at 2147483647.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"-42", -42},
        {"+7", 7},
        {"9876543210", 9876543210},
        {"-9223372036854775808", INT64_MIN},
        {"no digits", 0},
        {"", 0},
        {"12abc", 12},
        {"  -5 px", -5},
        {"99999999999x", 2147483647},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseInt64(QString::fromLatin1(text)), value) << text;
}

TEST(KivValueText, GuidsAreNewLowerCaseAndThirtySixLong)
{
    QString first;
    QString second;
    CreateGuidString(first);
    CreateGuidString(second);
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

TEST(KivValueText, FormatDateGivesTheLocalDate)
{
    const QByteArray zone = qgetenv("TZ");
    const std::int64_t time = 1367906400; // 2013-05-07 06:00 UTC
    // POSIX zones count west as positive: "EAST-14" is 14 hours ahead of UTC (20:00 the same day),
    // "WEST+12" is 12 behind (18:00 the day before).
    const std::pair<const char*, const char*> cases[] = {
        {"UTC0", "2013.05.07"}, {"EAST-14", "2013.05.07"}, {"WEST+12", "2013.05.06"}};
    for (const auto& [tz, expected] : cases) {
        qputenv("TZ", tz);
        // Makes the C library take up the new TZ value before the date is formatted.
        tzset();
        EXPECT_EQ(FormatDate(time), QString::fromLatin1(expected)) << tz;
    }
    EXPECT_TRUE(FormatDate(-1).isEmpty());
    // A null array means TZ was not set at all, which differs from set but empty, so the variable
    // is removed again.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

TEST(KivValueText, TabsOutsideTheSevenDailySchedulesReadAsTheFirst)
{
    // Only 0 to 6 count as tabs. A leading space gives 0, while "3x" still gives 3.
    const std::pair<const char*, int> cases[] = {{"-3", 0}, {"0", 0}, {" 2", 0}, {"2", 2},   {"6", 6},
                                                 {"7", 0},  {"8", 0}, {"99999", 0}, {"3x", 3}, {"", 0}};
    for (const auto& [text, tab] : cases)
        EXPECT_EQ(TabOf(QString::fromLatin1(text)), tab) << text;
}
