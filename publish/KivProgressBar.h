#pragma once
// The publish and version-check progress dialog: the state that workers
// write and the dialog shows. Counters, percentages and flags are atomic and
// the texts sit under a lock, so the paint on the UI thread never reads
// half-written values. No widget: clients and benches use it without a GUI.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <QString>

class CKivProgressBar {
public:
    static constexpr int kBarWidth = 270;

    struct Texts {
        QString status; // while running
        QString done; // once finished
        QString totalCaption; // upper bar; in the version check the display's line
        QString currentCaption; // lower bar
    };

    CKivProgressBar();

    // Percentages, flags, counters, display counts and texts back to 0.
    void Reset();
    // Both percentages from the counters; the caller makes sure that the
    // package size is positive.
    void UpdateProgress();
    void SetTotalPercent(double percent);
    void SetCurrentPercent(double percent);
    // Both bars full and the run marked finished.
    void Finish();

    void SetTexts(const Texts& texts);
    void SetTotalCaption(const QString& caption);
    Texts GetTexts() const;

    // The fill of a bar at percent: 0 to 270 pixels, 1 to 9 drawn as 10.
    static int FillWidth(double percent);

    std::atomic<int> m_cancelled{0}; // set by the user's Cancel, polled by workers
    std::atomic<int> m_confirmOpen{0}; // the version check's cancel question is up
    std::atomic<int> m_completed{0}; // set by Finish
    std::atomic<int> m_multiDevice{0}; // two bars: total and current display
    std::atomic<bool> m_versionCheck{false}; // the version-check form
    std::atomic<std::int64_t> m_packageSize{0}; // bytes announced to the current display
    std::atomic<std::int64_t> m_bytesSent{0}; // bytes sent to it so far
    std::atomic<int> m_deviceCount{0}; // displays in the run
    std::atomic<int> m_devicesDone{0}; // displays finished
    std::atomic<double> m_totalPercent{0}; // upper bar
    std::atomic<double> m_currentPercent{0}; // lower bar

private:
    mutable std::mutex m_textLock;
    Texts m_texts;
};
