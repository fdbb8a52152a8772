/*
 * Feeds decoded sound to the output on a worker thread and turns the output's played time into
 * clip time for the caller. Begin resets the shared counters before it starts Feed, which then
 * reports its progress through atomics that Clock reads. Stop joins the thread before closing the
 * output, so no Write can meet a Close.
 */
#include "KivAudioTrack.h"

#include <algorithm>
#include <vector>

namespace {

using namespace std::chrono;

constexpr milliseconds kFullWait(10);
constexpr milliseconds kStall(2000);
// The sound counts as heard this close to its end.
constexpr std::int64_t kEndUs = 1000;
constexpr int kMaxChannels = 2;

} // namespace

CKivAudioTrack::~CKivAudioTrack()
{
    Stop();
}

void CKivAudioTrack::Open(const QString& path, const std::atomic<bool>* cancel)
{
    // The old thread must end first, as it reads m_file.
    Stop();
    m_file = std::make_unique<CKivVideoFile>();
    m_file->SetCancel(cancel);
    if (!m_file->Open(path) || !m_file->OpenAudioDecoder())
        m_file.reset();
}

CKivAudioTrack::Sound CKivAudioTrack::Begin(bool rewind)
{
    Stop();
    if (!m_file || !m_pOutput)
        return Sound::None;
    if (rewind)
        m_file->Rewind();
    m_format = m_file->AudioFormat();
    m_format.channels = std::min(m_format.channels, kMaxChannels);
    // The output may change m_format here, so Feed and WrittenUs have to use it as it stands
    // afterwards.
    if (!m_pOutput->Open(&m_format))
        return Sound::Unheard;
    m_nStartMs = 0;
    m_nWritten = 0;
    m_bAllWritten = false;
    m_bStop = false;
    m_bPlaying = true;
    m_nLastPlayed = 0;
    m_lastMove = steady_clock::now();
    m_thread = std::thread(&CKivAudioTrack::Feed, this);
    return Sound::Playing;
}

void CKivAudioTrack::Stop()
{
    m_bPlaying = false;
    if (!m_thread.joinable())
        return;
    {
        // Under the mutex the flag cannot change between Pause's test and its wait, where the
        // wake-up would be lost.
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_pOutput->Close();
}

bool CKivAudioTrack::Clock(std::int64_t* ms)
{
    if (!m_bPlaying)
        return false;
    const std::int64_t played = m_pOutput->PlayedUs();
    const steady_clock::time_point now = steady_clock::now();
    // 96000 frames at 48000 a second are 2000000 us, so the sound ends once 1999000 are played.
    // That last call still fills ms.
    if (m_bAllWritten && played + kEndUs >= WrittenUs())
        m_bPlaying = false;
    if (played != m_nLastPlayed) {
        m_nLastPlayed = played;
        m_lastMove = now;
    } else if (now - m_lastMove > kStall) {
        m_bPlaying = false;
    }
    *ms = m_nStartMs + played / 1000;
    return m_bPlaying;
}

std::int64_t CKivAudioTrack::WrittenUs() const
{
    return m_nWritten * 1000000 / m_format.rate;
}

bool CKivAudioTrack::Pause()
{
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, kFullWait, [this] { return m_bStop.load(); });
}

void CKivAudioTrack::Feed()
{
    std::vector<std::int16_t> samples;
    std::size_t frames = 0; // in samples
    std::size_t done = 0; // of them written
    bool first = true;
    bool more = true;
    while (!m_bStop) {
        // An empty conversion comes back here and decodes on. After the file's end one more
        // conversion drains the converter before the loop breaks.
        if (done == frames) {
            if (!more)
                break;
            std::int64_t ms = 0;
            more = m_file->DecodeNextFrame(&ms);
            if (more && first) {
                m_nStartMs = ms;
                first = false;
            }
            samples.clear();
            m_file->ConvertSamples(m_format, &samples); // after the end: what the converter holds
            frames = samples.size() / m_format.channels;
            done = 0;
            continue;
        }
        // A partial write resumes where it stopped: 600 of 1024 stereo frames taken leaves 424,
        // from sample 1200.
        const std::size_t taken = m_pOutput->Write(samples.data() + done * m_format.channels, frames - done);
        done += taken;
        m_nWritten += static_cast<std::int64_t>(taken);
        if (taken == 0 && !Pause())
            return;
    }
    m_bAllWritten = !m_bStop.load();
}
