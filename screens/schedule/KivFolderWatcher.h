#pragma once
// Keeps the application state's media list equal to the playable files of
// one folder: saved contents (.lfd, with their preview pictures left out),
// pictures and videos, each with a 124 x 70 thumbnail, sorted by path
// compared case-folded; paths are kept as found.
//
// Threads: WatchFolder, Stop and every change of the list run on the UI
// thread. A scan thread lists the folder once and a watch thread follows its
// changes; both build entries themselves and hand each change to the UI
// thread: the watch thread waits until it is applied, the scan thread goes
// on while few are queued; both stop waiting when they are told to stop. The
// UI thread changes the list under its lock and then tells the notify window
// (WM_KIV_MEDIA_*), which reads the list without the lock. Each folder start
// and rescan has a generation; a change of an older one is dropped.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <QObject>
#include <QPointer>
#include <QString>
#include "platform/KivFolderChanges.h"
#include "platform/KivTypes.h"

class CKivAppState;
struct MediaFolderItem;

// The kind that the file's extension lists it as (MediaFolderItem::Kind); None when it is not listed.
int KivMediaKindOf(const QString& path);

// The rectangle of the 124 x 70 thumbnail that a picture of this size is
// drawn into, its shape kept and centred; empty for an empty size.
RECT FitThumbnailRect(int width, int height);

class CKivFolderWatcher {
public:
    static constexpr int kThumbWidth = 124;
    static constexpr int kThumbHeight = 70;

    explicit CKivFolderWatcher(CKivAppState& state);
    ~CKivFolderWatcher();
    CKivFolderWatcher(const CKivFolderWatcher&) = delete;
    CKivFolderWatcher& operator=(const CKivFolderWatcher&) = delete;

    void SetNotifyWindow(QObject* window) { m_pNotifyWnd = window; }
    // Empties the list (WM_KIV_MEDIA_FOLDER_RESET) and starts scanning and
    // watching folder. 1 when it started; 0 for the folder already watched
    // without force, or when no scan could be started.
    int WatchFolder(const QString& folder, bool force);
    // Stops both threads and waits for them; the list stays.
    void Stop();
    const QString& Folder() const { return m_strFolder; }
    bool IsScanning() const { return m_bScanning; }
    bool IsWatching() const { return m_bWatching; }

    // The entry of one file; null when the file is not listed (not of a
    // listed kind, a content's preview picture, or failing its check). Any thread.
    static std::unique_ptr<MediaFolderItem> MakeFileItem(const QString& path);
    // The entry with this path compared case-folded, else -1. UI thread, or under the list lock.
    int FindItem(const QString& path) const;

private:
    // A change run on the UI thread: its result, or kDropped.
    using Change = std::function<int()>;
    static constexpr int kDropped = -2;
    static constexpr int kMaxQueued = 32;

    void StartScan();
    void StopScan();
    void ScanThreadProc(QString folder, int generation);
    void WatchThreadProc(QString folder, int generation);
    // The watch thread's handling of one change; returns the generation to go on with.
    int HandleChange(const KivFolderChange& change, const QString& folder, int generation);
    void HandleWritten(const QString& path, int generation);
    // Runs change on the UI thread and waits, unless stop is set first.
    int RunOnUi(const std::atomic<bool>& stop, int generation, Change change);
    // Queues change for the UI thread and goes on; waits only while
    // kMaxQueued changes are queued, unless stop is set.
    void PostToUi(const std::atomic<bool>& stop, int generation, Change change);
    void WakeWaiters();

    // UI thread: the list changes, each followed by its message.
    int Upsert(const QString& path, std::shared_ptr<MediaFolderItem> item);
    int Remove(const QString& path);
    // 0 when the old name is not listed.
    int Rename(const QString& oldPath, const QString& newPath);
    int Rescan();
    // A new generation with an empty list.
    void ResetList();
    int InsertSorted(std::unique_ptr<MediaFolderItem> item);
    void Notify(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    CKivAppState& m_state;
    QPointer<QObject> m_pNotifyWnd;
    QString m_strFolder;
    int m_nGeneration = 0; // UI thread
    CKivFolderChanges m_changes; // read by the watch thread while it runs
    std::thread m_scanThread;
    std::thread m_watchThread;
    std::atomic<bool> m_bStopScan{false};
    std::atomic<bool> m_bStopWatch{false};
    std::atomic<bool> m_bScanning{false};
    std::atomic<bool> m_bWatching{false};
    std::mutex m_callMutex;
    std::condition_variable m_callDone;
    int m_nQueued = 0; // changes posted and not yet run, under m_callMutex
    // The UI thread's receiver of the changes; its queued calls go with it.
    QObject m_context;
};
