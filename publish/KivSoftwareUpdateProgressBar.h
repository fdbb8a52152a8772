#pragma once
// The software update progress dialog's state: what the update worker
// writes and the dialog (CKivSoftwareUpdateDialog) shows. Numbers and flags
// are atomic, so the paint on the UI thread never reads half-written
// values; the two texts are replaced under a lock. Every change is posted
// to the dialog showing the state, which repaints on the UI thread.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <QString>
#include "platform/KivMessageTarget.h"
#include "platform/KivTypes.h"

class CKivSoftwareUpdateProgressBar {
public:
    static constexpr RECT kBar{40, 197, 360, 206};
    static constexpr int kBarWidth = 320;

    CKivSoftwareUpdateProgressBar();

    // Progress, texts, byte counts, arrow states and flags back to 0.
    void Reset();
    // Stores the percent; a value above 100 or below 0 is stored as 100.
    // The fill is percent x 320 / 100, and 1 to 9 pixels become 10.
    void SetProgress(double percent);
    // The percent of current bytes in total bytes (which must be above 0).
    void SetDownloadProgress();
    void SetStatusText(const QString& text);
    void SetDetailText(const QString& text);
    QString GetStatusText() const;
    QString GetDetailText() const;
    // Full bar; the dialog shows OK instead of Cancel.
    void SetCompleted();
    // The filled part of the bar.
    RECT GetFilledRect() const;

    // The dialog to tell of changes (WM_KIV_UPDATE_PROGRESS_CHANGED); none by default.
    void SetView(const CKivTargetHandle& view);

    std::atomic<int> m_cancelled{0}; // set when the user confirmed the cancel
    std::atomic<int> m_completed{0};
    std::atomic<std::int64_t> m_totalBytes{0}; // the amount that means 100 %
    std::atomic<std::int64_t> m_currentBytes{0}; // the amount done so far
    std::atomic<double> m_progress{0}; // percent, 0 to 100
    std::atomic<int> m_filledWidth{0};
    // 0 idle, 1 running, 2 done.
    std::atomic<int> m_downloadState{0};
    std::atomic<int> m_transferState{0};

private:
    void NotifyView() const;

    mutable std::mutex m_lock; // the texts and the view
    QString m_statusText;
    QString m_detailText;
    CKivTargetHandle m_view;
};
