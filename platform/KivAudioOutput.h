#pragma once
// Where a clip's sound plays: the system's sound output, or in tests one
// that records. Samples are interleaved signed 16-bit. Write runs on one
// thread and PlayedUs on another; Open and Close run while neither does.
#include <cstddef>
#include <cstdint>

struct KivAudioFormat {
    int rate = 0; // samples a second
    int channels = 0;
    bool operator==(const KivAudioFormat&) const = default;
};

class CKivAudioOutput {
public:
    virtual ~CKivAudioOutput() = default;

    // Starts the output for format; an output that plays another rate or
    // number of channels writes the one it plays into format. False when
    // there is no output to play on.
    virtual bool Open(KivAudioFormat* format) = 0;
    // Takes up to frames frames (one sample for each channel) without
    // waiting; the number taken, 0 while the output is full.
    virtual std::size_t Write(const std::int16_t* samples, std::size_t frames) = 0;
    // The time of the sound heard so far, from Open: the clock the
    // pictures follow. It never passes what was written.
    virtual std::int64_t PlayedUs() = 0;
    // Stops at once; what was not heard yet is dropped.
    virtual void Close() = 0;
};
