/*
 * Plays a video on a worker thread that decodes, scales and times the frames by the sound's clock,
 * or by the steady clock when the sound gives none. The newest frame and the event flags pass to
 * the owner under m_mutex: Announce notifies, and the owner collects with TakeEvents and
 * NewestFrame. Stop joins the worker, so Open, Play and Rewind call it first and may then touch
 * the worker's state without a lock. The file stays open after Stop, and the next Play goes on
 * from there.
 */
#include "KivVideoPlayer.h"

#include <algorithm>

namespace {

using namespace std::chrono;

// A frame this far behind its time is dropped, unless nothing was shown for
// kMaxGap, so that a slow machine still sees pictures move.
constexpr milliseconds kLate(20);
constexpr milliseconds kMaxGap(100);
// How often a wait looks at the sound's clock again.
constexpr milliseconds kClockPoll(5);

} // namespace

CKivVideoPlayer::CKivVideoPlayer(Notify notify, std::unique_ptr<CKivAudioOutput> sound)
    : m_notify(std::move(notify)), m_output(std::move(sound))
{
}

CKivVideoPlayer::~CKivVideoPlayer()
{
    // The worker uses this object, and destroying a std::thread that is still joinable would
    // terminate the program.
    Stop();
}

void CKivVideoPlayer::Open(const QString& path)
{
    Stop();
    m_path = path;
    m_file.reset();
    m_bRewind = false;
}

bool CKivVideoPlayer::Play(QSize size)
{
    Stop();
    if (m_path.isEmpty())
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_bStop = false;
    }
    m_bCancel = false;
    m_thread = std::thread(&CKivVideoPlayer::Run, this, size);
    return true;
}

void CKivVideoPlayer::Stop()
{
    // A worker that ran to its end is still joinable, so it is joined below as well.
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so that a waiter cannot test the flag, miss the notification and
        // then sleep on. m_bStop ends the waits here; m_bCancel reaches into the file and the
        // sound.
        m_bStop = true;
    }
    m_bCancel = true;
    m_wake.notify_all();
    m_thread.join();
    // Only after the join, because the worker uses the sound until it leaves.
    m_sound.Stop();
}

void CKivVideoPlayer::Rewind()
{
    Stop();
    // Without an open file there is nothing to rewind; the next Play opens it at the start.
    m_bRewind = m_file != nullptr;
}

bool CKivVideoPlayer::IsPlaying() const
{
    // Stays true after the worker has ended by itself, until Stop joins it.
    return m_thread.joinable();
}

CKivVideoPlayer::Events CKivVideoPlayer::TakeEvents()
{
    std::lock_guard lock(m_mutex);
    // Cleared together with taking the events, so the next event notifies again.
    m_bAnnounced = false;
    return std::exchange(m_events, Events{});
}

QImage CKivVideoPlayer::NewestFrame() const
{
    std::lock_guard lock(m_mutex);
    return m_newest;
}

void CKivVideoPlayer::Announce(bool Events::*what)
{
    {
        std::lock_guard lock(m_mutex);
        m_events.*what = true;
    }
    // Several events before a TakeEvents give one notification. It runs on the worker's thread and
    // outside the lock: it may call TakeEvents, but not Stop, which would wait for its own thread.
    if (!m_bAnnounced.exchange(true) && m_notify)
        m_notify();
}

bool CKivVideoPlayer::OpenFile()
{
    m_file = std::make_unique<CKivVideoFile>();
    m_file->SetCancel(&m_bCancel);
    if (!m_file->Open(m_path) || !m_file->OpenVideoDecoder(KivVideoDecoding::Playback)) {
        // Leaves no half-opened file behind, so the next Play tries to open it again.
        m_file.reset();
        return false;
    }
    m_sound.Open(m_path, &m_bCancel);
    return true;
}

std::int64_t CKivVideoPlayer::ClockMs()
{
    const steady_clock::time_point now = steady_clock::now();
    std::int64_t ms = 0;
    if (m_sound.Clock(&ms)) {
        // Remembers the last sound time, so that the clock runs on when the sound falls silent:
        // 5000 ms from the sound, asked again 30 ms later without it, gives 5030.
        m_nAnchorMs = ms;
        m_anchor = now;
        return ms;
    }
    return m_nAnchorMs + duration_cast<milliseconds>(now - m_anchor).count();
}

bool CKivVideoPlayer::Wait(milliseconds time)
{
    std::unique_lock lock(m_mutex);
    // wait_for returns whether a stop was asked for, so the result is true when the time passed
    // undisturbed.
    return !m_wake.wait_for(lock, time, [this] { return m_bStop; });
}

bool CKivVideoPlayer::HoldUntil(std::int64_t ms)
{
    // The clock is read again after each short wait, since the sound may not keep pace with the
    // steady clock. With 12 ms left it waits about 5, 5 and 2 ms.
    for (std::int64_t left = ms - ClockMs(); left > 0; left = ms - ClockMs()) {
        if (!Wait(std::min(milliseconds(left), kClockPoll)))
            return false;
    }
    return true;
}

bool CKivVideoPlayer::WaitForSound()
{
    std::int64_t ms = 0;
    // The pictures can run out before the sound does; the end is announced only when the sound has
    // no more time to give.
    while (m_sound.Clock(&ms)) {
        if (!Wait(kClockPoll))
            return false;
    }
    return true;
}

void CKivVideoPlayer::Run(QSize size)
{
    if (!m_file && !OpenFile()) {
        // An open cut short by Stop is not reported as a failure.
        if (!m_bCancel)
            Announce(&Events::failed);
        return;
    }
    // Taken once, so that a later Play goes on instead of rewinding again.
    const bool rewind = std::exchange(m_bRewind, false);
    if (rewind)
        m_file->Rewind();
    if (m_sound.Begin(rewind) == CKivAudioTrack::Sound::Unheard)
        Announce(&Events::unheard);
    std::int64_t ms = 0;
    if (!m_file->DecodeNextFrame(&ms)) {
        if (!m_bCancel)
            Announce(&Events::failed);
        return;
    }
    // The first frame sets the steady clock.
    m_nAnchorMs = ms;
    // Without sound, a first frame at 40000 ms is thus due at once and not 40 seconds from now.
    m_anchor = steady_clock::now();
    steady_clock::time_point shown = m_anchor;
    do {
        // The continue goes to the loop's condition, which decodes the next frame. A frame for
        // 1000 ms is dropped when the clock shows 1021, but not at 1020, nor when the last picture
        // is 100 ms old.
        if (ClockMs() > ms + kLate.count() && steady_clock::now() - shown < kMaxGap)
            continue;
        // Scaled before the wait, so that the time it takes does not delay a frame that is early
        // enough.
        QImage image = m_file->ScaleFrame(size);
        if (!HoldUntil(ms))
            return;
        shown = steady_clock::now();
        {
            std::lock_guard lock(m_mutex);
            m_newest = std::move(image);
        }
        Announce(&Events::frame);
    } while (m_file->DecodeNextFrame(&ms));
    // A stop cuts the decoding short: that is no end.
    if (!m_bCancel && WaitForSound())
        Announce(&Events::ended);
}
