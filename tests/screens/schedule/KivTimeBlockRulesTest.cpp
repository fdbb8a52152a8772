/*
 * Checks the rules for the time blocks of one schedule row: which typed or resized ranges are
 * accepted, which neighbours are pushed, and how ranges map to the drawn time bar. A table
 * supplies a row of blocks, the edited index and the expected result, and one parameterised test
 * feeds it to ValidateTyped or ValidateResize. Further tests cover the range proposed for new or
 * copied content, and the bar's cells and pixels. Times are minutes from midnight throughout, with
 * 24:00 as the last valid end.
 */
#include <gtest/gtest.h>
#include "screens/schedule/KivTimeBlockRules.h"

namespace {

constexpr int H(int h, int m = 0) { return 60 * h + m; }

// One edit with its full result. In the refused cases after equals before, which proves that no
// half-done push stays in the row.
struct RuleCase {
    const char* name;
    std::vector<TimeRange> before; // the edited block already holds its typed range
    int index;
    // The wanted length in minutes, not a difference: 90 turns 09:00-10:00 into 09:00-10:30.
    int resize; // 0: a typed change
    // The first flag mutes message 4373 but leaves 4259. The second mutes 4222 for a typed change,
    // while a resize still reports it.
    TimeBlockRules::Flags flags;
    bool accepted;
    int message;
    std::vector<TimeRange> after;
};

const TimeRange kEmpty{0, 0};

// A: 09:00-10:00 at key 0, B: 10:00-11:00 at key 1, the empty block last.
const RuleCase kCases[] = {
    {"end 10:30 pushes the next start", {{H(9), H(10, 30)}, {H(10), H(11)}, kEmpty}, 0, 0, {}, true, 0,
     {{H(9), H(10, 30)}, {H(10, 30), H(11)}, kEmpty}},
    {"end 11:00 covers the next block", {{H(9), H(11)}, {H(10), H(11)}, kEmpty}, 0, 0, {}, false, 4259,
     {{H(9), H(11)}, {H(10), H(11)}, kEmpty}},
    {"equal start, shorter block pushes", {{H(10), H(10, 20)}, {H(10), H(11)}, kEmpty}, 0, 0, {}, true, 0,
     {{H(10), H(10, 20)}, {H(10, 20), H(11)}, kEmpty}},
    {"equal start, longer block refused", {{H(10), H(12)}, {H(10), H(11)}, kEmpty}, 0, 0, {}, false, 4222,
     {{H(10), H(12)}, {H(10), H(11)}, kEmpty}},
    {"equal start while batch adding is quiet", {{H(10), H(12)}, {H(10), H(11)}}, 0, 0, {false, true}, false, 0,
     {{H(10), H(12)}, {H(10), H(11)}}},
    {"inside another block", {{H(10, 10), H(10, 40)}, {H(10), H(11)}}, 0, 0, {}, false, 4259,
     {{H(10, 10), H(10, 40)}, {H(10), H(11)}}},
    {"partial overlap and a later block covered", {{H(9), H(14)}, {H(8), H(10)}, {H(12), H(13)}}, 0, 0, {}, false,
     4259, {{H(9), H(14)}, {H(8), H(10)}, {H(12), H(13)}}},
    // B 08:00-10:00, C 11:00-11:20, A typed 09:00-11:15: C would shrink below
    // ten minutes, so the whole change goes and B keeps its end.
    {"a refused push leaves the earlier push undone", {{H(8), H(10)}, {H(11), H(11, 20)}, {H(9), H(11, 15)}}, 2, 0,
     {}, false, 0, {{H(8), H(10)}, {H(11), H(11, 20)}, {H(9), H(11, 15)}}},
    {"shorter than ten minutes", {{H(9), H(9, 5)}}, 0, 0, {}, false, 0, {{H(9), H(9, 5)}}},
    {"end after 24:00", {{H(23), H(24, 30)}}, 0, 0, {}, false, 4373, {{H(23), H(24, 30)}}},
    {"end after 24:00 while loading is quiet", {{H(23), H(24, 30)}}, 0, 0, {true, false}, false, 0,
     {{H(23), H(24, 30)}}},
    {"overlap shows while loading too", {{H(9), H(11)}, {H(10), H(11)}}, 0, 0, {true, false}, false, 4259,
     {{H(9), H(11)}, {H(10), H(11)}}},
    {"resize of the only block", {{H(9), H(10)}, kEmpty}, 0, 90, {}, true, 0, {{H(9), H(10, 30)}, kEmpty}},
    {"resize below 30 minutes", {{H(9), H(10)}}, 0, 20, {}, false, 0, {{H(9), H(10)}}},
    {"resize stops at 24:00", {{H(23), H(23, 30)}}, 0, 120, {}, true, 0, {{H(23), H(24)}}},
    {"resize pushes the next start", {{H(9), H(10)}, {H(10), H(11)}}, 0, 90, {}, true, 0,
     {{H(9), H(10, 30)}, {H(10, 30), H(11)}}},
    {"resize covering the next block", {{H(9), H(10)}, {H(10), H(11)}}, 0, 150, {}, false, 4259,
     {{H(9), H(10)}, {H(10), H(11)}}},
    {"resize with an equal start", {{H(9), H(10)}, {H(9), H(11)}}, 0, 60, {false, true}, false, 4222,
     {{H(9), H(10)}, {H(9), H(11)}}},
};

class RulesTable : public testing::TestWithParam<RuleCase> {};

TEST_P(RulesTable, AcceptsOrRefusesAsWhole)
{
    const RuleCase& c = GetParam();
    // For a typed change before already contains the new range. For a resize it still holds the
    // old one, and the call works out the new end itself.
    const TimeBlockRules::Outcome out = c.resize ? TimeBlockRules::ValidateResize(c.before, c.index, c.resize, c.flags)
                                                 : TimeBlockRules::ValidateTyped(c.before, c.index, c.flags);
    EXPECT_EQ(out.accepted, c.accepted);
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.ranges, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, RulesTable, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // Test names take letters, digits and underscores and must be unique, so "end 10:30" becomes
    // "end_10_30". Case names that differ just in punctuation would collide.
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(TimeBlockRules, LengthIsKeptForTheInputsAlsoWhenRefused)
{
    EXPECT_EQ(TimeBlockRules::ValidateTyped({{H(9), H(9)}}, 0, {}).length, 0);
    // The length is end minus start with its sign kept: 480 - 540 = -60.
    EXPECT_EQ(TimeBlockRules::ValidateTyped({{H(9), H(8)}}, 0, {}).length, -60);
    EXPECT_FALSE(TimeBlockRules::ValidateResize({{H(9), H(10)}}, 0, 20, {}).length.has_value());
}

// The proposal starts at the latest end and lasts an hour if that fits, otherwise half an hour:
// from 23:20 it runs to 23:50, not to 24:00. At 23:30 the day already counts as full, although
// 23:30-24:00 is still returned. After an end of 24:00 the result falls back to 23:00-24:00.
TEST(TimeBlockRules, FirstContentRange)
{
    struct {
        std::vector<TimeRange> ranges;
        TimeRange expected;
        bool dayFull;
    } cases[] = {
        {{kEmpty}, {0, H(1)}, false},
        {{{H(22), H(23)}, kEmpty}, {H(23), H(24)}, false},
        {{{H(22), H(23, 20)}, kEmpty}, {H(23, 20), H(23, 50)}, false},
        {{{H(22), H(23, 30)}, kEmpty}, {H(23, 30), H(24)}, true},
        {{{H(22), H(24)}, kEmpty}, {H(23), H(24)}, true},
        {{{H(8), H(9)}, {H(20), H(20)}}, {H(9), H(10)}, false}, // a block of length 0 is ignored
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeBlockRules::FirstContentRange(c.ranges), c.expected);
        EXPECT_EQ(TimeBlockRules::IsDayFull(c.ranges), c.dayFull);
    }
}

TEST(TimeBlockRules, DuplicateAt2310IsRefusedPastMidnight)
{
    const std::vector<TimeRange> row{{H(22), H(23, 10)}, kEmpty};
    const TimeRange copy = TimeBlockRules::DuplicateRange(row);
    // The source lasts 70 minutes but the copy gets 60. It is not cut at 24:00, so ValidateTyped
    // has to refuse it.
    EXPECT_EQ(copy, (TimeRange{H(23, 10), H(24, 10)}));
    std::vector<TimeRange> tried = row;
    tried[1] = copy;
    const auto out = TimeBlockRules::ValidateTyped(tried, 1, {false, true});
    EXPECT_FALSE(out.accepted);
    EXPECT_EQ(out.message, 0); // the copy button says why
}

// The bar has 144 cells of ten minutes. Free cells are 1101 at the left end, 1102 at the right end
// and 1103 between. Covered cells use 1111, 1112 and 1113 plus ten times the number passed for the
// block, so 5 gives 1161 to 1163.
TEST(TimeBlockRules, TimeBarCells)
{
    const auto empty = TimeBlockRules::TimeBarCells({kEmpty}, {0});
    EXPECT_EQ(empty[0], 1101u);
    EXPECT_EQ(empty[1], 1103u);
    EXPECT_EQ(empty[142], 1103u);
    EXPECT_EQ(empty[143], 1102u);

    const auto whole = TimeBlockRules::TimeBarCells({{0, H(24)}}, {5});
    EXPECT_EQ(whole[0], 1161u);
    EXPECT_EQ(whole[1], 1163u);
    EXPECT_EQ(whole[142], 1163u);
    EXPECT_EQ(whole[143], 1162u);

    // 09:00-09:15 and 09:15-10:00 share cell 55: the later block shows there.
    const auto shared = TimeBlockRules::TimeBarCells({{H(9, 15), H(10)}, {H(9), H(9, 15)}}, {1, 2});
    // Cell 53 ends at 09:00 and stays free. Cell 55 spans 09:10-09:20 and goes to the block that
    // starts later, though it is listed first.
    EXPECT_EQ(shared[53], 1103u);
    EXPECT_EQ(shared[54], 1133u);
    EXPECT_EQ(shared[55], 1123u);
    EXPECT_EQ(shared[59], 1123u);
    EXPECT_EQ(shared[60], 1103u);
}

TEST(TimeBlockRules, Positions)
{
    // Six cells share the 40 pixels of an hour. As 40 does not divide by six, widths mix 6 and 7,
    // and cell 6 starts at 31 + 40 = 71.
    EXPECT_EQ(TimeBlockRules::CellRect(0), QRect(31, 154, 6, 15));
    EXPECT_EQ(TimeBlockRules::CellRect(1), QRect(37, 154, 7, 15));
    EXPECT_EQ(TimeBlockRules::CellRect(5), QRect(65, 154, 6, 15));
    EXPECT_EQ(TimeBlockRules::CellRect(6), QRect(71, 154, 6, 15));
    EXPECT_EQ(TimeBlockRules::CellRect(143), QRect(31 + 40 * 23 + 34, 154, 6, 15));
    EXPECT_EQ(TimeBlockRules::RangeStartX(H(0)), 36);
    EXPECT_EQ(TimeBlockRules::RangeStartX(H(9, 20)), 36 + 360 + 12);
    EXPECT_EQ(TimeBlockRules::RangeEndX(H(10)), 434);
    EXPECT_EQ(TimeBlockRules::RangeEndX(H(10, 30)), 400 + 18 + 35);
}

} // namespace
