/*
 * Runs one thread that posts notices to a window, first for the zones whose video starts at once,
 * then for picture steps until it is stopped. Start hands the thread its own page, Run decides
 * whether there is anything to show, and Rounds does the timing. Two events tie the threads
 * together: Stop sets one to end the loop and waits on the other before joining.
 */
#include "KivSlideshowTicker.h"

#include <system_error>

namespace {

using namespace std::chrono;

// A pass waits this long for a stop, well within a second of a step.
constexpr milliseconds kPass(100);
constexpr int kSteps = 5;

} // namespace

milliseconds SlideshowTicker::SteadyClock()
{
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
}

SlideshowTicker::SlideshowTicker(Clock clock) : m_clock(std::move(clock)) {}

SlideshowTicker::~SlideshowTicker()
{
    Stop();
}

int SlideshowTicker::Start(CKivTargetHandle window, std::optional<Page> page)
{
    // Assigning to a thread that is still joinable would end the program, and the old run still
    // uses both events, so it is joined before they are reset.
    Stop();
    m_stop.Reset();
    m_done.Reset();
    try {
        m_thread = std::thread(&SlideshowTicker::Run, this, std::move(window), std::move(page));
    } catch (const std::system_error&) {
        return 0;
    }
    return 1;
}

void SlideshowTicker::Stop()
{
    // Without this return a ticker that was never started would wait for an m_done that no thread
    // sets.
    if (!m_thread.joinable())
        return;
    m_stop.Set();
    m_done.Wait();
    m_thread.join();
    m_bRunning = false;
}

void SlideshowTicker::Run(CKivTargetHandle window, std::optional<Page> page)
{
    m_bRunning = true;
    if (window.IsAlive() && page) {
        Rounds(window, *page);
    } else {
        // Cleared before the post, so whoever handles the message already finds IsRunning false.
        m_bRunning = false;
        window.Post(WM_KIV_PREVIEW_END);
    }
    m_done.Set();
}

void SlideshowTicker::Rounds(const CKivTargetHandle& window, const Page& page)
{
    const milliseconds start = m_clock();
    for (size_t i = 0; i < page.size(); ++i) {
        if (page[i].bElement && page[i].nStartTime == 0)
            window.Post(WM_KIV_PREVIEW_START_VIDEO, i);
    }
    // Every picture zone's last step is 0 at the start, so its first step
    // comes one interval later.
    std::vector<std::int64_t> lastStep(page.size(), 0);
    do {
        const std::int64_t seconds = duration_cast<std::chrono::seconds>(m_clock() - start).count();
        for (size_t i = 0; i < page.size(); ++i) {
            const Zone& zone = page[i];
            if (!zone.bElement || !zone.bImage || zone.nLoaded <= 1)
                continue;
            const std::int64_t interval = zone.nInterval == 0 ? 1 : zone.nInterval;
            // With an interval of 3 the step is 0 for seconds 0 to 2, 1 from second 3 and 4 from
            // second 12; at 15 it wraps to 0, which still differs from 4 and posts.
            const std::int64_t step = (seconds / interval) % kSteps;
            if (step != lastStep[i]) {
                lastStep[i] = step;
                window.Post(WM_KIV_PREVIEW_NEXT_PICTURE, i);
            }
        }
    } while (!m_stop.WaitFor(kPass));
}
