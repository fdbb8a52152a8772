#pragma once
// Plays the video stream of one file on a thread of its own. Each frame is
// decoded, scaled to the size given to Play and held until its presentation
// time on a steady clock; a late frame is dropped before it is scaled. The
// newest frame waits in one slot for the UI thread. Audio is not decoded.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <QImage>
#include <QSize>
#include "KivVideoFile.h"

class CKivVideoPlayer {
public:
    // Called on the player's thread when a frame waits or the stream ended;
    // once until the next TakeEvents.
    using Notify = std::function<void()>;
    struct Events {
        bool frame = false;
        bool ended = false;
    };

    explicit CKivVideoPlayer(Notify notify);
    ~CKivVideoPlayer(); // stops
    CKivVideoPlayer(const CKivVideoPlayer&) = delete;
    CKivVideoPlayer& operator=(const CKivVideoPlayer&) = delete;

    // Opens the file and its video decoder; false when it holds no video.
    bool Open(const QString& path);
    // Plays from where the stream stands; false when nothing is open.
    bool Play(QSize size);
    // Stops the thread and waits for it.
    void Stop();
    // Back to the first frame; stops first.
    bool Rewind();
    bool IsPlaying() const;
    // What happened since the last call.
    Events TakeEvents();
    // Null before the first frame.
    QImage NewestFrame() const;

private:
    void Run(QSize size);
    // Waits until due; false when stopped first.
    bool HoldUntil(std::chrono::steady_clock::time_point due);
    void Announce(bool ended);

    Notify m_notify;
    CKivVideoFile m_file;
    bool m_bOpen = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    QImage m_newest;
    Events m_events;
    std::atomic<bool> m_bAnnounced{false};
    std::thread m_thread;
};
