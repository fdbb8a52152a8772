#pragma once
// Wall-time measures of the benchmark programs that time whole steps.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// The median wall time of runs calls of run, in seconds; negative when one failed.
inline double KivMedianSeconds(int runs, const std::function<bool()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!run())
            return -1;
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
