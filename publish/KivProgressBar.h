#pragma once
// The publish and version-check progress dialog: the state that workers
// write and the dialog shows. Counters and percentages are atomic, so the
// paint on the UI thread never reads half-written values.
#include <atomic>
#include <cstdint>

class CKivProgressBar {
public:
    CKivProgressBar();

    // Percentages, flags, counters and display counts back to 0.
    void Reset();
    // Both percentages from the counters; the caller makes sure that the
    // package size is positive.
    void UpdateProgress();
    void SetTotalPercent(double percent);
    void SetCurrentPercent(double percent);

    std::atomic<int> m_cancelled{0}; // set by the user's Cancel, polled by workers
    std::atomic<std::int64_t> m_packageSize{0}; // bytes announced to the current display
    std::atomic<std::int64_t> m_bytesSent{0}; // bytes sent to it so far
    std::atomic<int> m_deviceCount{0}; // displays in the run
    std::atomic<int> m_devicesDone{0}; // displays finished
    std::atomic<double> m_totalPercent{0}; // upper bar
    std::atomic<double> m_currentPercent{0}; // lower bar
};
