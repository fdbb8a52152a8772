#pragma once
// Tells the preview window which zones start their video and when each
// picture zone with several pictures steps to its next picture. The thread
// reads only the copy of the page's zones it is started with.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>
#include "platform/KivEvent.h"
#include "platform/KivMessageTarget.h"

class SlideshowTicker {
public:
    struct Zone {
        bool bElement = false; // the zone has an element
        std::uint32_t nStartTime = 0;
        bool bImage = false;
        int nLoaded = 0; // pictures with a bitmap
        std::int64_t nInterval = 0; // seconds; 0 counts as 1
    };
    using Page = std::vector<Zone>;
    // A monotonic clock.
    using Clock = std::function<std::chrono::milliseconds()>;

    static std::chrono::milliseconds SteadyClock();

    explicit SlideshowTicker(Clock clock = SteadyClock);
    ~SlideshowTicker(); // stops
    SlideshowTicker(const SlideshowTicker&) = delete;
    SlideshowTicker& operator=(const SlideshowTicker&) = delete;

    // Starts the thread on the first page's zones; without a page it posts
    // WM_KIV_PREVIEW_END and ends. 0 when the thread cannot start.
    int Start(CKivTargetHandle window, std::optional<Page> page);
    // Stops the thread and waits for it.
    void Stop();
    bool IsRunning() const { return m_bRunning; }

private:
    void Run(CKivTargetHandle window, std::optional<Page> page);
    void Rounds(const CKivTargetHandle& window, const Page& page);

    Clock m_clock;
    std::thread m_thread;
    CKivEvent m_stop;
    CKivEvent m_done;
    std::atomic<bool> m_bRunning{false};
};
