/*
 * Plays 16-bit samples through a QAudioSink that is created, used and destroyed on a thread of its
 * own. Open starts that thread, and Write, PlayedUs and Close reach the sink by blocking calls
 * through OnSinkThread. Open may change the caller's format to one the device takes, so samples
 * have to be prepared after it.
 */
#include "KivSoundOutput.h"

#include <algorithm>
#include <QMediaDevices>

namespace {

// The sink's own queue; what is written beyond it waits in the caller's.
constexpr int kBufferMs = 200;

} // namespace

CKivSoundOutput::CKivSoundOutput() : m_device(QMediaDevices::defaultAudioOutput()) {}

CKivSoundOutput::~CKivSoundOutput()
{
    Close();
}

// Waits until work has run, so work may capture the caller's locals by reference. Called on the
// sink's thread itself it would wait for ever. work must return a value, which is why the one in
// Close returns true.
template <typename Work>
auto CKivSoundOutput::OnSinkThread(Work work)
{
    decltype(work()) result{};
    QMetaObject::invokeMethod(m_pContext, work, Qt::BlockingQueuedConnection, &result);
    return result;
}

bool CKivSoundOutput::Open(KivAudioFormat* format)
{
    Close();
    if (m_device.isNull())
        return false;
    QAudioFormat wanted;
    wanted.setSampleRate(format->rate);
    wanted.setChannelCount(format->channels);
    wanted.setSampleFormat(QAudioFormat::Int16);
    if (!m_device.isFormatSupported(wanted)) {
        wanted = m_device.preferredFormat();
        wanted.setSampleFormat(QAudioFormat::Int16);
        if (!m_device.isFormatSupported(wanted))
            return false;
    }
    m_thread = std::make_unique<QThread>();
    m_pContext = new QObject;
    m_pContext->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_pContext, &QObject::deleteLater);
    m_thread->start();
    const bool started = OnSinkThread([this, wanted] {
        m_sink = std::make_unique<QAudioSink>(m_device, wanted);
        // In microseconds: 200 ms of 48000 Hz stereo are 38400 bytes.
        m_sink->setBufferSize(wanted.bytesForDuration(kBufferMs * 1000));
        m_pInput = m_sink->start();
        return m_pInput != nullptr && m_sink->error() == QAudio::NoError;
    });
    if (!started) {
        Close();
        return false;
    }
    m_nFrameBytes = wanted.bytesPerFrame();
    m_nRate = wanted.sampleRate();
    m_nWritten = 0;
    *format = {wanted.sampleRate(), wanted.channelCount()};
    return true;
}

std::size_t CKivSoundOutput::Write(const std::int16_t* samples, std::size_t frames)
{
    if (!m_pInput)
        return 0;
    return OnSinkThread([&]() -> std::size_t {
        // The queue is counted here: the sink's own free count can stay at 0
        // after an underrun at the start, which would stall the sound.
        const qint64 queued = m_nWritten - m_sink->processedUSecs() * m_nRate / 1000000;
        // At 48000 Hz the limit is 9600 frames: with 24000 written and 400000 microseconds played,
        // 4800 are queued and 4800 more fit.
        const qint64 room = m_nRate * kBufferMs / 1000 - queued;
        const qint64 take = std::min<qint64>(room, static_cast<qint64>(frames));
        const qint64 written = take > 0 ? m_pInput->write(reinterpret_cast<const char*>(samples), take * m_nFrameBytes) : 0;
        // Can be fewer than offered, even 0; the caller keeps the rest and offers it again.
        const qint64 took = written > 0 ? written / m_nFrameBytes : 0;
        m_nWritten += took;
        return static_cast<std::size_t>(took);
    });
}

std::int64_t CKivSoundOutput::PlayedUs()
{
    if (!m_sink)
        return 0;
    return OnSinkThread([this]() -> std::int64_t { return m_sink->processedUSecs(); });
}

// Does nothing when already closed. The sink must go while its thread still handles calls, so quit
// comes after it.
void CKivSoundOutput::Close()
{
    if (!m_thread)
        return;
    OnSinkThread([this] {
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        return true;
    });
    m_pInput = nullptr;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_pContext = nullptr;
}
