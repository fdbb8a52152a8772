#pragma once
// Plays one file on a thread of its own: the file is opened and sought
// there, never on the caller's thread. Each frame is decoded, scaled to the
// size given to Play and held until its presentation time; a late frame is
// dropped before it is scaled. While the clip's sound plays (its first
// audio stream, through the output given), the pictures follow the sound's
// clock; without sound, or once it has all been heard, a steady clock. The
// newest frame waits in one slot for the UI thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <QImage>
#include <QSize>
#include <QString>
#include "KivAudioOutput.h"
#include "KivAudioTrack.h"
#include "KivVideoFile.h"

class CKivVideoPlayer {
public:
    // Called on the player's thread when something below happened; once
    // until the next TakeEvents.
    using Notify = std::function<void()>;
    struct Events {
        bool frame = false; // a new frame waits
        bool ended = false; // the picture and the sound have ended
        bool failed = false; // the file has no video that plays
        bool unheard = false; // the clip has sound that no output takes
    };

    // sound: where the clip's sound plays; null plays none.
    explicit CKivVideoPlayer(Notify notify, std::unique_ptr<CKivAudioOutput> sound = nullptr);
    ~CKivVideoPlayer(); // stops
    CKivVideoPlayer(const CKivVideoPlayer&) = delete;
    CKivVideoPlayer& operator=(const CKivVideoPlayer&) = delete;

    // The file that the next Play opens; stops first.
    void Open(const QString& path);
    // Starts the thread, which opens the file the first time and plays from
    // where the stream stands; false when no file was given. A file that
    // cannot be opened, or gives no frame, is reported as failed.
    bool Play(QSize size);
    // Stops the thread and waits for it; a slow read is cut short.
    void Stop();
    // The next Play starts at the first frame; stops first.
    void Rewind();
    bool IsPlaying() const;
    // What happened since the last call.
    Events TakeEvents();
    // Null before the first frame.
    QImage NewestFrame() const;

private:
    void Run(QSize size);
    bool OpenFile();
    // The clip's time now, in ms.
    std::int64_t ClockMs();
    // Waits until the clock reaches ms; false when stopped first.
    bool HoldUntil(std::int64_t ms);
    // Waits until all the sound was heard; false when stopped first.
    bool WaitForSound();
    bool Wait(std::chrono::milliseconds time);
    void Announce(bool Events::*what);

    Notify m_notify;
    std::unique_ptr<CKivAudioOutput> m_output;
    QString m_path;
    // Made on the player's thread; null until a file is open there.
    std::unique_ptr<CKivVideoFile> m_file;
    CKivAudioTrack m_sound{m_output.get()};
    bool m_bRewind = false;
    std::atomic<bool> m_bCancel{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    QImage m_newest;
    Events m_events;
    std::atomic<bool> m_bAnnounced{false};
    // The steady clock: the clip's time at a moment.
    std::int64_t m_nAnchorMs = 0;
    std::chrono::steady_clock::time_point m_anchor;
    std::thread m_thread;
};
