#include "KivVideoPlayer.h"

namespace {

using namespace std::chrono;

// A frame this far behind its time is dropped, unless nothing was shown for
// kMaxGap, so that a slow machine still sees pictures move.
constexpr milliseconds kLate(20);
constexpr milliseconds kMaxGap(100);

} // namespace

CKivVideoPlayer::CKivVideoPlayer(Notify notify) : m_notify(std::move(notify)) {}

CKivVideoPlayer::~CKivVideoPlayer()
{
    Stop();
}

bool CKivVideoPlayer::Open(const QString& path)
{
    Stop();
    m_bOpen = m_file.Open(path) && m_file.OpenVideoDecoder();
    return m_bOpen;
}

bool CKivVideoPlayer::Play(QSize size)
{
    Stop();
    if (!m_bOpen)
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_bStop = false;
    }
    m_thread = std::thread(&CKivVideoPlayer::Run, this, size);
    return true;
}

void CKivVideoPlayer::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool CKivVideoPlayer::Rewind()
{
    Stop();
    return m_bOpen && m_file.Rewind();
}

bool CKivVideoPlayer::IsPlaying() const
{
    return m_thread.joinable();
}

CKivVideoPlayer::Events CKivVideoPlayer::TakeEvents()
{
    std::lock_guard lock(m_mutex);
    m_bAnnounced = false;
    return std::exchange(m_events, Events{});
}

QImage CKivVideoPlayer::NewestFrame() const
{
    std::lock_guard lock(m_mutex);
    return m_newest;
}

bool CKivVideoPlayer::HoldUntil(steady_clock::time_point due)
{
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_until(lock, due, [this] { return m_bStop; });
}

void CKivVideoPlayer::Announce(bool ended)
{
    {
        std::lock_guard lock(m_mutex);
        (ended ? m_events.ended : m_events.frame) = true;
    }
    if (!m_bAnnounced.exchange(true) && m_notify)
        m_notify();
}

void CKivVideoPlayer::Run(QSize size)
{
    std::int64_t ms = 0;
    if (!m_file.DecodeNextFrame(&ms)) {
        Announce(true);
        return;
    }
    // The first frame sets the clock: frame times count from it.
    const steady_clock::time_point start = steady_clock::now() - milliseconds(ms);
    steady_clock::time_point shown = steady_clock::now();
    do {
        const steady_clock::time_point due = start + milliseconds(ms);
        const steady_clock::time_point now = steady_clock::now();
        if (now > due + kLate && now - shown < kMaxGap)
            continue;
        QImage image = m_file.ScaleFrame(size);
        if (!HoldUntil(due))
            return;
        shown = steady_clock::now();
        {
            std::lock_guard lock(m_mutex);
            m_newest = std::move(image);
        }
        Announce(false);
    } while (m_file.DecodeNextFrame(&ms));
    Announce(true);
}
