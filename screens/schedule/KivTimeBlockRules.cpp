/*
 * Decides whether a typed or resized block may take its new range, and supplies default ranges and
 * the cells and pixels of the time bar. Both public validators run Validate, which checks the
 * edited block against the others and calls Push for a partial overlap. Push trims that neighbour
 * and runs Validate on it in turn, so one change can ripple along the row. Results build up in a
 * working copy that is handed out once the checks have passed.
 */
#include "KivTimeBlockRules.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kTextSameStart = 4222;
constexpr int kTextOverlap = 4259;
constexpr int kTextPastMidnight = 4373;
// Also the least a trimmed neighbour may keep, since Push validates it as typed.
constexpr int kMinTypedLength = 10;
constexpr int kMinResizeLength = 30;

bool Covers(const TimeRange& outer, const TimeRange& inner)
{
    return outer.start <= inner.start && outer.end >= inner.end;
}

bool Overlaps(const TimeRange& a, const TimeRange& b)
{
    // Touching ranges do not overlap: 60 to 90 and 90 to 120 can stand side by side.
    return a.end > b.start && a.start < b.end;
}

} // namespace

TimeBlockRules::Outcome TimeBlockRules::ValidateTyped(const std::vector<TimeRange>& ranges, int index, Flags flags)
{
    return Validate(ranges, index, std::nullopt, flags, 0);
}

TimeBlockRules::Outcome TimeBlockRules::ValidateResize(const std::vector<TimeRange>& ranges, int index, int length,
                                                       Flags flags)
{
    return Validate(ranges, index, length, flags, 0);
}

TimeBlockRules::Outcome TimeBlockRules::Validate(std::vector<TimeRange> work, int index, std::optional<int> resize,
                                                 Flags flags, int depth)
{
    Outcome out;
    out.ranges = work;
    // depth bounds the recursion through Push; a refusal here carries no message.
    if (index < 0 || static_cast<std::size_t>(index) >= work.size() || depth > kMaxBlocks)
        return out;
    if (resize && *resize < kMinResizeLength)
        return out;
    // Comparisons read the row as it came in, while accepted pushes gather in work.
    const std::vector<TimeRange> snapshot = work;
    TimeRange edited = work[static_cast<std::size_t>(index)];
    if (resize) {
        // A resize is cut at 24:00, yet length reports what was asked: start 1400 with 60 ends at
        // 1440 and reports 60.
        edited.end = std::min(edited.start + *resize, kDayEnd);
        out.length = *resize;
    } else {
        out.length = edited.Length();
        if (edited.Length() < kMinTypedLength)
            return out;
        if (edited.end > kDayEnd) {
            if (!flags.loading && !flags.batchAdd)
                out.message = kTextPastMidnight;
            return out;
        }
    }
    work[static_cast<std::size_t>(index)] = edited;
    // Visits the other blocks that have a time until visit returns false, and tells whether it got
    // through them.
    const auto others = [&](std::size_t from, auto visit) {
        for (std::size_t i = from; i < snapshot.size(); ++i)
            if (static_cast<int>(i) != index && snapshot[i].Length() > 0 && !visit(i))
                return false;
        return true;
    };
    const bool passed = others(0, [&](std::size_t i) {
        const TimeRange& other = snapshot[i];
        // A typed block that shares a start but is shorter goes on to Push: 60 to 90 typed over 60
        // to 120 leaves the other 90 to 120.
        if (edited.start == other.start && (resize || edited.Length() > other.Length())) {
            const bool quiet = flags.loading || (!resize && flags.batchAdd);
            out.message = quiet ? 0 : kTextSameStart;
            return false;
        }
        if (!Overlaps(edited, other))
            return true;
        // For a typed block both edges must lie strictly within; 60 to 90 typed over 30 to 90
        // trims the other to 30 to 60 instead.
        const bool inside = resize ? (edited.start >= other.start && edited.end <= other.end)
                                   : (edited.start > other.start && edited.end < other.end);
        if (inside || Covers(edited, other)) {
            out.message = kTextOverlap;
            return false;
        }
        // Looks ahead, so that a later block that contains the edited one or lies within it
        // refuses the change before neighbour i is pushed.
        const bool coversLater = !resize && !others(i + 1, [&](std::size_t j) {
            return !(Covers(snapshot[j], edited) || Covers(edited, snapshot[j]));
        });
        if (coversLater) {
            out.message = kTextOverlap;
            return false;
        }
        return Push(work, static_cast<int>(i), edited, flags, depth, out.message);
    });
    if (passed) {
        out.accepted = true;
        out.ranges = std::move(work);
    }
    return out;
}

bool TimeBlockRules::Push(std::vector<TimeRange>& work, int neighbour, const TimeRange& edited, Flags flags, int depth,
                          int& message)
{
    std::vector<TimeRange> pushed = work;
    TimeRange& other = pushed[static_cast<std::size_t>(neighbour)];
    // The neighbour keeps its far edge and gives up the overlap. Typing 60 to 120 against 55 to 90
    // would leave it 55 to 60, under 10 minutes, so the change is refused without a message.
    if (edited.start > other.start)
        other.end = edited.start;
    else
        other.start = edited.end;
    Outcome nested = Validate(std::move(pushed), neighbour, std::nullopt, flags, depth + 1);
    if (!nested.accepted) {
        message = nested.message;
        return false;
    }
    work = std::move(nested.ranges);
    return true;
}

int TimeBlockRules::LatestEnd(const std::vector<TimeRange>& ranges)
{
    int latest = 0;
    for (const TimeRange& r : ranges)
        if (r.Length() > 0)
            latest = std::max(latest, r.end);
    return latest;
}

bool TimeBlockRules::IsDayFull(const std::vector<TimeRange>& ranges)
{
    return LatestEnd(ranges) >= kDayFullFrom;
}

TimeRange TimeBlockRules::FirstContentRange(const std::vector<TimeRange>& ranges)
{
    TimeRange r = DuplicateRange(ranges);
    // A latest end of 1400 gives 1400 to 1430. With a start after 1410 the end stays past 1440,
    // which ValidateTyped refuses.
    if (r.end > kDayEnd && r.start <= kDayFullFrom)
        r.end = r.start + 30;
    return r;
}

TimeRange TimeBlockRules::DuplicateRange(const std::vector<TimeRange>& ranges)
{
    const int latest = LatestEnd(ranges);
    // A full day yields its last hour, 1380 to 1440, so the result can overlap an existing block.
    const int start = latest >= kDayEnd ? kDayEnd - 60 : latest;
    return {start, start + 60};
}

std::array<UINT, TimeBlockRules::kCells> TimeBlockRules::TimeBarCells(const std::vector<TimeRange>& ranges,
                                                                       const std::vector<int>& colours)
{
    std::array<UINT, kCells> cells;
    cells.fill(1103);
    cells.front() = 1101;
    cells.back() = 1102;
    std::vector<std::size_t> order(ranges.size());
    std::iota(order.begin(), order.end(), 0);
    // Later starts paint over earlier ones; equal starts keep the row's order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return ranges[a].start < ranges[b].start; });
    for (std::size_t i : order) {
        const TimeRange& r = ranges[i];
        if (r.Length() <= 0)
            continue;
        const UINT base = 10 * static_cast<UINT>(i < colours.size() ? colours[i] : 0);
        // Minutes 30 to 90 in colour 2 fill cells 3 to 8 with 1133.
        for (int c = r.start / 10; c < std::min(r.end / 10, kCells); ++c)
            cells[static_cast<std::size_t>(c)] = 1113 + base;
        // The two end cells have images of their own, so these checks must follow the loop that
        // gave them the middle image.
        if (r.start == 0)
            cells.front() = 1111 + base;
        if (r.end == kDayEnd)
            cells.back() = 1112 + base;
    }
    return cells;
}

QRect TimeBlockRules::CellRect(int cell)
{
    // Widths of 6, 7, 7, 7, 7 and 6 fill the 40 pixels of an hour without gaps: cell 7 starts at
    // 31 + 40 + 6 = 77.
    static constexpr int kOffsets[6] = {0, 6, 13, 20, 27, 34};
    const int k = cell % 6;
    return QRect(31 + 40 * (cell / 6) + kOffsets[k], 154, (k == 0 || k == 5) ? 6 : 7, 15);
}

int TimeBlockRules::RangeStartX(int minutes)
{
    return 36 + 40 * (minutes / 60) + 6 * ((minutes % 60) / 10);
}

int TimeBlockRules::RangeEndX(int minutes)
{
    const int h = minutes / 60;
    const int m = minutes % 60;
    // An end on the hour stops 2 pixels before the start position of the same minute, other ends 1
    // pixel: 60 gives 74 against 76, 90 gives 93 against 94.
    return m == 0 ? 40 * h + 34 : 40 * h + 6 * (m / 10) + 35;
}
