#pragma once
// A sound output for tests: it keeps every sample written and plays them in
// real time, as a device with a queue of 100 ms would, the first one heard
// 100 ms after the first write (so that its clock is not the steady one).
// It may stand for a device with a format of its own, or for none at all.
// Samples of every Open are kept one after the other.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
#include "platform/KivAudioOutput.h"

class CKivRecordingOutput : public CKivAudioOutput {
public:
    // plays: the format the device plays, else the one asked for.
    explicit CKivRecordingOutput(std::optional<KivAudioFormat> plays = std::nullopt) : m_plays(plays) {}
    // A machine without sound: every Open fails.
    static std::unique_ptr<CKivRecordingOutput> None();

    bool Open(KivAudioFormat* format) override;
    std::size_t Write(const std::int16_t* samples, std::size_t frames) override;
    std::int64_t PlayedUs() override;
    void Close() override;

    std::vector<std::int16_t> Samples() const;
    KivAudioFormat Format() const;
    int Opens() const;

private:
    std::int64_t HeardFrames() const; // under the lock

    std::optional<KivAudioFormat> m_plays;
    bool m_bRefuse = false;
    mutable std::mutex m_mutex;
    KivAudioFormat m_format;
    std::vector<std::int16_t> m_samples;
    std::int64_t m_nWritten = 0; // frames since Open
    std::optional<std::chrono::steady_clock::time_point> m_firstWrite;
    int m_nOpens = 0;
};
