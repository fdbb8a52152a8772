#pragma once
// The software update progress dialog: the state that the update worker
// writes and the dialog shows. Values are atomic, so the paint on the UI
// thread never reads half-written values.
#include <atomic>
#include <cstdint>

class CKivSoftwareUpdateProgressBar {
public:
    CKivSoftwareUpdateProgressBar();

    // Progress, byte counts and flags back to 0.
    void Reset();
    // Stores the percent; a value above 100 or below 0 is stored as 100.
    void SetProgress(double percent);

    std::atomic<int> m_cancelled{0}; // set when the user confirmed the cancel
    std::atomic<std::int64_t> m_totalBytes{0}; // the amount that means 100 %
    std::atomic<std::int64_t> m_currentBytes{0}; // the amount done so far
    std::atomic<double> m_progress{0}; // percent, 0 to 100
};
