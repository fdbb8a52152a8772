/*
 * Models a sound device by arithmetic alone, with no thread of its own. Open starts a fresh count
 * of frames, the first Write after it starts the clock, and later calls compare the steady time
 * gone by with the frames taken. Write and PlayedUs both rest on HeardFrames, which does not lock
 * and so must be called with the mutex held.
 */
#include "KivRecordingOutput.h"

#include <algorithm>

namespace {
constexpr std::int64_t kQueueMs = 100;
constexpr std::int64_t kLatencyUs = 100000;
}

std::unique_ptr<CKivRecordingOutput> CKivRecordingOutput::None()
{
    auto output = std::make_unique<CKivRecordingOutput>();
    output->m_bRefuse = true;
    return output;
}

bool CKivRecordingOutput::Open(KivAudioFormat* format)
{
    std::lock_guard lock(m_mutex);
    ++m_nOpens;
    if (m_bRefuse)
        return false;
    if (m_plays)
        *format = *m_plays;
    m_format = *format;
    m_nWritten = 0;
    m_firstWrite.reset();
    return true;
}

// At 48 kHz, 250 ms after the first write gives (250000 - 100000) * 48000 / 1000000 = 7200 frames,
// capped at the number written.
std::int64_t CKivRecordingOutput::HeardFrames() const
{
    if (!m_firstWrite)
        return 0;
    const auto elapsed = std::chrono::steady_clock::now() - *m_firstWrite;
    const std::int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    return std::min(m_nWritten, std::max<std::int64_t>(us - kLatencyUs, 0) * m_format.rate / 1000000);
}

std::size_t CKivRecordingOutput::Write(const std::int16_t* samples, std::size_t frames)
{
    std::lock_guard lock(m_mutex);
    if (!m_firstWrite)
        m_firstWrite = std::chrono::steady_clock::now();
    // At 48 kHz the queue holds 4800 frames; with 6000 written and 2400 heard, 1200 more fit. The
    // caller learns from the result how many were taken.
    const std::int64_t room = kQueueMs * m_format.rate / 1000 - (m_nWritten - HeardFrames());
    const std::size_t taken = std::min<std::size_t>(frames, static_cast<std::size_t>(std::max<std::int64_t>(room, 0)));
    m_samples.insert(m_samples.end(), samples, samples + taken * m_format.channels);
    m_nWritten += static_cast<std::int64_t>(taken);
    return taken;
}

std::int64_t CKivRecordingOutput::PlayedUs()
{
    std::lock_guard lock(m_mutex);
    return m_format.rate > 0 ? HeardFrames() * 1000000 / m_format.rate : 0;
}

void CKivRecordingOutput::Close() {}

std::vector<std::int16_t> CKivRecordingOutput::Samples() const
{
    std::lock_guard lock(m_mutex);
    return m_samples;
}

KivAudioFormat CKivRecordingOutput::Format() const
{
    std::lock_guard lock(m_mutex);
    return m_format;
}

int CKivRecordingOutput::Opens() const
{
    std::lock_guard lock(m_mutex);
    return m_nOpens;
}
