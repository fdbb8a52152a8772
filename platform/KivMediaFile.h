#pragma once
// A video file as the media module reads it. Only the named regular file is read: it
// is opened read-only and handed to the demuxer as a stream, and every
// further open the demuxer asks for (playlist entries, concat lists, image
// sequences, network addresses) is refused. Work is bounded: each file object
// stops reading after 4000 ms (or once its cancel flag is set) and
// DecodeFrameAt after a packet budget. One object decodes one stream, its
// video or its sound, and is used by one thread; objects on different
// threads are independent and share no lock. A closed file gives the memory
// its decoder used back to the system.
#include <atomic>
#include <cstdint>
#include <vector>
#include <QImage>
#include <QSize>
#include <QString>
#include "KivAudioOutput.h"

// What a video decoder is opened for: frames picked one at a time
// (DecodeFrameAt), on the calling thread alone up to 1280 x 720 pixels, where
// more threads only add their start and the frames they decode ahead; or
// playback. Other decoders run on up to four threads.
enum class KivVideoDecoding { OneFrame, Playback };

class CKivMediaFile {
public:
    virtual ~CKivMediaFile() = default;

    // False when the path is no readable regular file or holds no container
    // that FFmpeg knows. Picture formats count as no container.
    virtual bool Open(const QString& path) = 0;
    // Reading stops, as at the time limit, once the flag is set; it stays
    // the caller's and outlives the object.
    virtual void SetCancel(const std::atomic<bool>* cancel) = 0;
    // The play time in milliseconds; 0 when the file does not say.
    virtual std::int64_t DurationMs() const = 0;
    // Finds the best video stream (cover art is no video) and opens its
    // decoder for use; false when there is none.
    virtual bool OpenVideoDecoder(KivVideoDecoding use) = 0;
    // Opens the decoder of the first audio stream instead; false when there
    // is none that can be decoded.
    virtual bool OpenAudioDecoder() = 0;
    // The rate and channels of the opened audio stream.
    virtual KivAudioFormat AudioFormat() const = 0;
    // The coded frame size of the opened video stream.
    virtual QSize VideoSize() const = 0;
    // The first frame at or after ms (the last one when the stream ends
    // first), seeking to the key frame before it; as Format_RGB32 at the
    // frame's own size, or at size when that is given. Null when no frame
    // is decoded within the bounds.
    virtual QImage DecodeFrameAt(std::int64_t ms, QSize size) = 0;

    // Playback in presentation order: each call decodes the next frame of
    // the opened stream and gives its time in ms from the file's start (the
    // same clock for the video and the sound); false at the end or when
    // decoding fails. Each call has the time limit and packet budget anew.
    virtual bool DecodeNextFrame(std::int64_t* ms) = 0;
    // The video frame DecodeNextFrame gave, as Format_RGB32 at size; one
    // scaler is kept between calls.
    virtual QImage ScaleFrame(QSize size) = 0;
    // The sound frame DecodeNextFrame gave, as interleaved 16-bit samples
    // in format, appended to samples; once DecodeNextFrame has failed, the
    // samples the converter still holds. One converter is kept between calls.
    virtual bool ConvertSamples(const KivAudioFormat& format, std::vector<std::int16_t>* samples) = 0;
    // Playback goes back to the first frame.
    virtual bool Rewind() = 0;
};
