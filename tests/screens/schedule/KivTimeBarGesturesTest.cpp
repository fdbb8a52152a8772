/*
 * Checks the arithmetic behind mouse gestures on a day's time bar, with plain numbers and no
 * window. The tests share one scale of 40 px an hour and ten-minute cells, so 10:00-11:00 is the
 * block from 436 to 474. They follow a gesture in order: a point becomes a cell, a press becomes a
 * mode, and the mode with a distance moves or grows the block. For a new range, the grown edge is
 * finally turned back into minutes.
 */
#include <gtest/gtest.h>
#include "screens/schedule/KivTimeBarGestures.h"

namespace {

using G = TimeBarGestures;

TEST(KivTimeBarGestures, CellsUnderPointsAndOfRectangles)
{
    // x -> c(x): 40 px an hour from 35, six cells of 6 px, the last one wider.
    const std::pair<int, int> under[] = {{25, -1}, {29, -1}, {30, 0}, {35, 0}, {41, 1}, {70, 5}, {74, 5},
                                         {75, 6}, {436, 60}, {1000, 144}};
    // Five pixels left of the bar still count as cell 0. In the first hour, cell 5 takes 65 to 74,
    // so 74 stays in it and 75 opens cell 6. Past the end comes 144, one more than the day's last
    // cell.
    for (const auto& [x, cell] : under)
        EXPECT_EQ(G::CellAt(x), cell) << x;
    // A range's x0 and x1 give back its first and last cells.
    for (const auto& [start, end] : {std::pair{600, 660}, std::pair{0, 30}, std::pair{610, 1440}, std::pair{1430, 1440}}) {
        EXPECT_EQ(G::FirstCell(TimeBlockRules::RangeStartX(start)), start / 10) << start;
        // The end is exclusive: 660 is 11:00, and its last cell is 65, which covers 10:50 to
        // 11:00.
        EXPECT_EQ(G::LastCell(TimeBlockRules::RangeEndX(end)), end / 10 - 1) << end;
    }
    EXPECT_EQ(G::LastCell(74), 5) << "an hour's end on the boundary is the last cell before it";
}

TEST(KivTimeBarGestures, HalfHourSnaps)
{
    const std::pair<int, int> starts[] = {{20, 36}, {36, 36}, {53, 36}, {54, 54}, {75, 54}, {76, 76}, {980, 980}};
    // Starts lie at 36 and 54 plus 40 for each hour and round down: 53 goes back to 36. A start
    // already past 974 comes back unchanged.
    for (const auto& [x, snapped] : starts)
        EXPECT_EQ(G::SnapStart(x, 40), snapped) << x;
    EXPECT_EQ(G::SnapStart(940, 40), 956) << "past 974 with the width: the next position up";
    const std::pair<int, int> ends[] = {{40, 52}, {54, 74}, {75, 74}, {76, 92}, {990, 994}, {996, 996}};
    // Ends lie at 52 and 74 plus 40 for each hour and round up, except that 75, just past an
    // hour's end, goes back to 74.
    for (const auto& [x, snapped] : ends)
        EXPECT_EQ(G::SnapEnd(x), snapped) << x;
    const std::pair<int, int> free[] = {{60, 60}, {61, 60}, {62, 63}, {143, 144}};
    // A half hour is three cells, and the nearest multiple of three wins. 143 gives 144, the end
    // of the day.
    for (const auto& [cell, snapped] : free)
        EXPECT_EQ(G::SnapFreeCell(cell), snapped) << cell;
}

TEST(KivTimeBarGestures, WhatAPressGrabs)
{
    const RECT block{436, 154, 474, 177}; // 10:00-11:00
    const std::pair<int, int> hits[] = {{420, G::None}, {424, G::StartEdge}, {439, G::StartEdge},
                                        {440, G::Move}, {464, G::Move},       {465, G::EndEdge},
                                        {479, G::EndEdge}, {480, G::None}};
    for (const auto& [x, mode] : hits)
        EXPECT_EQ(G::HitTest(block, {x, 160}), mode) << x;
    EXPECT_EQ(G::HitTest(block, {450, 180}), G::None) << "below the bar";
    // Here and in the next check the press is 6 px left of the block, a distance that would grab
    // the start of the 10:00 block. At 00:00 there is no room to grow earlier.
    EXPECT_EQ(G::HitTest({36, 154, 52, 177}, {30, 160}), G::EndEdge) << "a half hour at 00:00 grows by its end";
    EXPECT_EQ(G::HitTest({42, 154, 74, 177}, {36, 160}), G::Move) << "a range at 00:10 moves";
}

TEST(KivTimeBarGestures, DraggingASelectedBlock)
{
    const RECT press{436, 154, 474, 177};
    struct Case {
        int mode, dx;
        int left, right;
    } const cases[] = {
        {G::Move, 40, 476, 514},     // an hour later
        {G::Move, 25, 454, 492},     // to the half hour below
        {G::Move, -600, 36, 74},     // held at the bar's start: 00:00
        {G::Move, 600, 956, 994},    // held at its end
        {G::EndEdge, 18, 436, 492},  // 11:30
        {G::EndEdge, 20, 436, 514},  // past the half hour: 12:00
        {G::EndEdge, -30, 436, 452}, // at least 17 px, to a half hour: 10:30
        {G::StartEdge, -40, 396, 474},
        {G::StartEdge, 30, 454, 474}, // 10:30
    };
    for (const Case& c : cases) {
        // A move snaps the left edge and keeps the 38 px width: 436 + 25 is 461, which snaps to
        // 454, and the right edge follows to 492. Edge drags leave the opposite edge in place.
        const RECT got = G::Drag(c.mode, press, press, c.dx);
        EXPECT_EQ(got.left, c.left) << c.mode << " " << c.dx;
        EXPECT_EQ(got.right, c.right) << c.mode << " " << c.dx;
    }
}

TEST(KivTimeBarGestures, GrowingANewRange)
{
    G::Growth start{600, {}, {}, 0};
    // The growth begins at 10:00 with an empty range at x 436; every case starts from this same
    // state.
    G::MakeEmptyRange(436, start.selection, start.press);
    struct Case {
        int dx;
        int right, mode;
        TimeRange range; // at the release
    } const cases[] = {
        {40, 470, G::EndEdge, {600, 660}},   // 10:00-11:00
        {45, 492, G::EndEdge, {600, 690}},   // 10:00-11:30
        {5, 452, G::EndEdge, {600, 630}},    // at least half an hour
        {-40, 395, G::StartEdge, {540, 600}}, // 09:00-10:00
        {-1000, 34, G::StartEdge, {0, 600}},
    };
    for (const Case& c : cases) {
        const G::Growth g = G::Grow(start, c.dx);
        EXPECT_EQ(g.selection.right, c.right) << c.dx;
        EXPECT_EQ(g.mode, c.mode) << c.dx;
        // The moving edge is kept in right for both directions. Growing right, 492 lies in cell
        // 68, whose end is 690; growing left, 395 becomes the start, 540, and the anchor 600
        // becomes the end.
        EXPECT_EQ(G::NewRange(g.anchor, g.mode, G::LastCell(g.selection.right)), c.range) << c.dx;
    }
    // Half an hour from 1430 would pass midnight, so the start moves back to 1410 instead.
    EXPECT_EQ(G::NewRange(1430, G::EndEdge, 143), (TimeRange{1410, 1440})) << "ends at 24:00 at most";
}

} // namespace
