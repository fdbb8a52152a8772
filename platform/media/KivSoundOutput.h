#pragma once
// The system's default sound output, through Qt Multimedia. The sink lives
// on a thread of its own with an event loop, so that neither the UI thread
// nor a player waits on the other; Write and PlayedUs ask it there.
#include <memory>
#include <QAudioDevice>
#include <QAudioSink>
#include <QThread>
#include "platform/KivAudioOutput.h"

class CKivSoundOutput : public CKivAudioOutput {
public:
    // Looks up the default output device; on the UI thread, where Qt
    // Multimedia keeps its devices.
    CKivSoundOutput();
    ~CKivSoundOutput() override; // closes
    CKivSoundOutput(const CKivSoundOutput&) = delete;
    CKivSoundOutput& operator=(const CKivSoundOutput&) = delete;

    // False without a sound device, or when the device takes no 16-bit
    // sound at the clip's format or at its own.
    bool Open(KivAudioFormat* format) override;
    std::size_t Write(const std::int16_t* samples, std::size_t frames) override;
    std::int64_t PlayedUs() override;
    void Close() override;

private:
    // Runs work on the sink's thread and waits for it.
    template <typename Work>
    auto OnSinkThread(Work work);

    QAudioDevice m_device;
    std::unique_ptr<QThread> m_thread; // joined by Close
    QObject* m_pContext = nullptr; // lives on the thread, deleted as it ends
    std::unique_ptr<QAudioSink> m_sink; // made and deleted on the thread
    QIODevice* m_pInput = nullptr; // the sink's
    int m_nFrameBytes = 0;
    int m_nRate = 0;
    qint64 m_nWritten = 0; // frames since Open
};
