/*
 * Drives the slideshow ticker with a clock the test moves by hand and records the messages it
 * posts to a window. Start hands the page to a thread, which announces the zones that start at 0
 * and then asks for the next pictures as time passes; Stop ends that thread. Since the messages
 * come from another thread, the tests wait for counts instead of reading them at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include "PreviewTestSupport.h"
#include "screens/preview/KivSlideshowTicker.h"

namespace {

using namespace std::chrono;
using Zone = SlideshowTicker::Zone;

class SlideshowTickerTest : public ::testing::Test {
protected:
    SlideshowTicker ticker{[this] { return milliseconds(now.load()); }};
    // Atomic because the test writes it while the ticker's thread reads it through the clock.
    std::atomic<std::int64_t> now{5000000}; // any start
    MessageLog window;
};

} // namespace

TEST_F(SlideshowTickerTest, StartsVideosThenStepsEachPictureZoneOncePerInterval)
{
    const SlideshowTicker::Page page = {
        {true, 0, true, 3, 10}, // steps at 10, 20, 30 s
        {true, 5, true, 2, 0}, // interval 0: every second; start time 5: no start
        {true, 0, true, 1, 1}, // one picture: no steps (a start notice, as every zone at 0)
        {true, 0, false, 0, 1}, // text or video
        {}, // no element
    };
    ASSERT_EQ(ticker.Start(CKivTargetHandle(&window), page), 1);
    ASSERT_TRUE(SpinUntil([&] { return window.Count(WM_KIV_PREVIEW_START_VIDEO) == 3; }));
    EXPECT_EQ(window.Zones(WM_KIV_PREVIEW_START_VIDEO), (std::vector<WPARAM>{0, 2, 3}));

    const std::int64_t start = now;
    std::vector<WPARAM> expected;
    // Time moves by one second and then waits for that second's messages, so no step is merged
    // with the next. After 31 seconds there are 31 steps of zone 1 and 3 of zone 0, 34 in total.
    for (int second = 1; second <= 31; ++second) {
        if (second % 10 == 0)
            expected.push_back(0); // zone 0 every ten seconds, before zone 1 in the same pass
        expected.push_back(1); // zone 1 every second
        now = start + second * 1000;
        ASSERT_TRUE(SpinUntil([&] { return window.Count(WM_KIV_PREVIEW_NEXT_PICTURE) >= int(expected.size()); }))
            << second;
    }
    SpinUntil([] { return false; }, 250); // no more come
    EXPECT_EQ(window.Zones(WM_KIV_PREVIEW_NEXT_PICTURE), expected);
    EXPECT_TRUE(ticker.IsRunning());
    ticker.Stop();
    EXPECT_FALSE(ticker.IsRunning());
    EXPECT_EQ(window.Count(WM_KIV_PREVIEW_END), 0);
}

TEST_F(SlideshowTickerTest, WithoutAPageOrWindowItEndsThePreview)
{
    ASSERT_EQ(ticker.Start(CKivTargetHandle(&window), std::nullopt), 1);
    ASSERT_TRUE(SpinUntil([&] { return window.Count(WM_KIV_PREVIEW_END) == 1; }));
    EXPECT_FALSE(ticker.IsRunning());
    ticker.Stop();

    // With no window there is nothing to receive an end message, so Stop returning is the sign
    // that the thread has gone.
    ASSERT_EQ(ticker.Start(CKivTargetHandle(), SlideshowTicker::Page{{true, 0, true, 3, 1}}), 1);
    ticker.Stop(); // returns: the thread ended by itself
    EXPECT_FALSE(ticker.IsRunning());
    // Still the one end message from the first half.
    EXPECT_EQ(window.messages.size(), 1u);
}

TEST_F(SlideshowTickerTest, StopIsNoticedAtOnceAndARestartCountsAfresh)
{
    const SlideshowTicker::Page page = {{true, 0, true, 2, 2}};
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(ticker.Start(CKivTargetHandle(&window), page), 1);
        // The log is not cleared between runs, so the counts add up: 1 in the first run, 2 in the
        // second.
        ASSERT_TRUE(SpinUntil([&] { return window.Count(WM_KIV_PREVIEW_START_VIDEO) == run + 1; }));
        now += 2000;
        ASSERT_TRUE(SpinUntil([&] { return window.Count(WM_KIV_PREVIEW_NEXT_PICTURE) == run + 1; }));
        // Measured on the real clock, since the ticker's own clock stands still here.
        const auto stopping = steady_clock::now();
        ticker.Stop();
        EXPECT_LT(steady_clock::now() - stopping, milliseconds(500));
        EXPECT_FALSE(ticker.IsRunning());
    }
}
