#pragma once
// Searches over the fixed slots of an image or a video zone; used(slot)
// tells whether a slot holds a picture or a clip.
#include <algorithm>

template <typename Items, typename Used>
int CountUsedSlots(const Items& items, Used used)
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const auto& s) { return used(*s); }));
}

// The first used slot; 0 when none is.
template <typename Items, typename Used>
int FirstUsedSlot(const Items& items, Used used)
{
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& s) { return used(*s); });
    return found == items.end() ? 0 : static_cast<int>(found - items.begin());
}

// Moves current to the next used slot after it, wrapping round (so it may
// find current itself); false, current unchanged, when no slot is used.
template <typename Items, typename Used>
bool NextUsedSlot(const Items& items, Used used, int& current)
{
    const int count = static_cast<int>(items.size());
    for (int step = 1; step <= count; ++step) {
        const int index = (current + step) % count;
        if (used(*items[index])) {
            current = index;
            return true;
        }
    }
    return false;
}
