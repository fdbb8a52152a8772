/*
 * Sleep blocks the calling thread for its time multiplied by a shared atomic scale: 200 ms at 0.5
 * lasts 100, and at 0 it returns at once.
 */
#include "KivDelay.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<double> g_scale{1.0};
}

namespace KivDelay {

void Sleep(int milliseconds)
{
    const double scaled = milliseconds * g_scale.load();
    if (scaled > 0)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(scaled));
}

void SetScale(double scale) { g_scale = scale; }
double Scale() { return g_scale; }

} // namespace KivDelay
