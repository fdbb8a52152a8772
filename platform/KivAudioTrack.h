#pragma once
// The sound of a clip for a player: the first audio stream of the file,
// decoded on a thread of its own into an output, and the clock that the
// pictures follow while it plays.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <QString>
#include "KivAudioOutput.h"
#include "KivVideoFile.h"

class CKivAudioTrack {
public:
    enum class Sound {
        None, // the file has no sound, or there is no output
        Playing,
        Unheard, // the file has sound that the output does not take
    };

    // output: not owned; null plays no sound.
    explicit CKivAudioTrack(CKivAudioOutput* output) : m_pOutput(output) {}
    ~CKivAudioTrack(); // stops
    CKivAudioTrack(const CKivAudioTrack&) = delete;
    CKivAudioTrack& operator=(const CKivAudioTrack&) = delete;

    // Opens the file's sound; reading stops once cancel is set. The caller's
    // thread reads the file, as the player's thread does.
    void Open(const QString& path, const std::atomic<bool>* cancel);
    // Opens the output and starts the thread from where the sound stands,
    // or from its start.
    Sound Begin(bool rewind);
    // Stops the thread and closes the output; what was not heard is dropped.
    void Stop();
    // The time of the sound heard now, in ms from the file's start; false
    // when none plays: none began, all of it was heard, or the output has
    // not moved for two seconds with sound waiting.
    bool Clock(std::int64_t* ms);

private:
    void Feed();
    // Waits a little for room in the output; false when stopped.
    bool Pause();
    std::int64_t WrittenUs() const;

    CKivAudioOutput* m_pOutput;
    std::unique_ptr<CKivVideoFile> m_file; // null when the file has no sound
    KivAudioFormat m_format;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_bStop{false}; // set under the mutex
    std::atomic<std::int64_t> m_nStartMs{0}; // the time of the first sample written
    std::atomic<std::int64_t> m_nWritten{0}; // frames
    std::atomic<bool> m_bAllWritten{false};
    // Used by Clock's thread alone.
    bool m_bPlaying = false;
    std::int64_t m_nLastPlayed = 0;
    std::chrono::steady_clock::time_point m_lastMove;
    std::thread m_thread;
};
