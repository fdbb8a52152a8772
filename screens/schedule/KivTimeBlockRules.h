#pragma once
// The rules every change of a time block's range passes, over the ranges of
// one daily schedule's row (minutes from 00:00, 0 to 1440, in key order).
// A change is worked out on a copy: the ranges come back changed only when
// the whole change, neighbour pushes included, is accepted. No window.
#include <array>
#include <optional>
#include <vector>
#include "platform/KivTypes.h"

struct TimeRange {
    int start = 0;
    int end = 0;
    int Length() const { return end - start; }
    bool operator==(const TimeRange&) const = default;
};

class TimeBlockRules {
public:
    static constexpr int kDayEnd = 1440;
    static constexpr int kMaxBlocks = 24;
    static constexpr int kDayFullFrom = 1410; // 23:30
    static constexpr int kCells = 144;

    // Message boxes left out while a schedule loads or a batch adds.
    struct Flags {
        bool loading = false;
        bool batchAdd = false;
    };

    struct Outcome {
        bool accepted = false;
        int message = 0; // the text id to show, 0 none
        std::optional<int> length; // the edited block's computed length, when it got that far
        std::vector<TimeRange> ranges; // the row after the change (unchanged when refused)
    };

    // The block at index was typed to ranges[index].
    static Outcome ValidateTyped(const std::vector<TimeRange>& ranges, int index, Flags flags);
    // The block's end is dragged to start + length (24:00 at most).
    static Outcome ValidateResize(const std::vector<TimeRange>& ranges, int index, int length, Flags flags);

    // The latest end of the blocks that have a time, 0 without any.
    static int LatestEnd(const std::vector<TimeRange>& ranges);
    // The latest end is 23:30 or later.
    static bool IsDayFull(const std::vector<TimeRange>& ranges);
    // The range a block gets with its first content: after the latest end,
    // an hour long (half an hour when an hour would pass 24:00).
    static TimeRange FirstContentRange(const std::vector<TimeRange>& ranges);
    // The range a copied time block tries: an hour after the latest end.
    static TimeRange DuplicateRange(const std::vector<TimeRange>& ranges);

    // Time-bar cell images: the empty bar, then each range in order of start
    // time in the colour of colours[i].
    static std::array<UINT, kCells> TimeBarCells(const std::vector<TimeRange>& ranges, const std::vector<int>& colours);
    // Where cell i is drawn (x; y 154, height 15).
    static QRect CellRect(int cell);
    // The selection x of a range starting or ending at minutes.
    static int RangeStartX(int minutes);
    static int RangeEndX(int minutes);

private:
    static Outcome Validate(std::vector<TimeRange> ranges, int index, std::optional<int> resize, Flags flags,
                            int depth);
    // Pushes a partly overlapped neighbour out of [start, end); false when its own rules refuse.
    static bool Push(std::vector<TimeRange>& ranges, int neighbour, const TimeRange& edited, Flags flags, int depth,
                     int& message);
};
