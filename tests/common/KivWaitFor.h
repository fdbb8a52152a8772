#pragma once
// Polls a condition until it holds or the time is up.
#include <chrono>
#include <thread>

template <typename Condition>
bool WaitFor(Condition condition, int milliseconds = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
