#pragma once
// A video file read through FFmpeg. Only the named regular file is read: it
// is opened read-only and handed to the demuxer as a stream, and every
// further open the demuxer asks for (playlist entries, concat lists, image
// sequences, network addresses) is refused. Work is bounded: each file object
// stops reading after 4000 ms (or once its cancel flag is set) and
// DecodeFrameAt after a packet budget. One object decodes one stream, its
// video or its sound, and is used by one thread; objects on different
// threads are independent and share no lock. A closed file gives the memory
// its decoder used back to the system.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>
#include <QImage>
#include <QSize>
#include <QString>
#include "KivAudioOutput.h"

struct AVFormatContext;
struct AVCodec;
struct AVCodecContext;
struct AVIOContext;
struct AVFrame;
struct AVPacket;

class CKivVideoFile {
public:
    CKivVideoFile();
    ~CKivVideoFile();
    CKivVideoFile(const CKivVideoFile&) = delete;
    CKivVideoFile& operator=(const CKivVideoFile&) = delete;

    // False when the path is no readable regular file or holds no container
    // that FFmpeg knows. Picture formats count as no container.
    bool Open(const QString& path);
    // Reading stops, as at the time limit, once the flag is set; it stays
    // the caller's and outlives the object.
    void SetCancel(const std::atomic<bool>* cancel) { m_pCancel = cancel; }
    // The play time in milliseconds; 0 when the file does not say.
    std::int64_t DurationMs() const;
    // Finds the best video stream (cover art is no video) and opens its
    // decoder, on at most four threads; false when there is none.
    bool OpenVideoDecoder();
    // Opens the decoder of the first audio stream instead; false when there
    // is none that can be decoded.
    bool OpenAudioDecoder();
    // The rate and channels of the opened audio stream.
    KivAudioFormat AudioFormat() const;
    // The coded frame size of the opened video stream.
    QSize VideoSize() const;
    // The first frame at or after ms (the last one when the stream ends
    // first), seeking to the key frame before it; as Format_RGB32 at the
    // frame's own size, or at size when that is given. Null when no frame
    // is decoded within the bounds.
    QImage DecodeFrameAt(std::int64_t ms, QSize size = QSize());

    // Playback in presentation order: each call decodes the next frame of
    // the opened stream and gives its time in ms from the file's start (the
    // same clock for the video and the sound); false at the end or when
    // decoding fails. Each call has the time limit and packet budget anew.
    bool DecodeNextFrame(std::int64_t* ms);
    // The video frame DecodeNextFrame gave, as Format_RGB32 at size; one
    // scaler is kept between calls.
    QImage ScaleFrame(QSize size);
    // The sound frame DecodeNextFrame gave, as interleaved 16-bit samples
    // in format, appended to samples; once DecodeNextFrame has failed, the
    // samples the converter still holds. One converter is kept between calls.
    bool ConvertSamples(const KivAudioFormat& format, std::vector<std::int16_t>* samples);
    // Playback goes back to the first frame.
    bool Rewind();

private:
    struct Descriptor {
        int fd = -1;
        ~Descriptor();
    };
    struct IoDeleter {
        void operator()(AVIOContext* io) const;
    };
    struct FormatDeleter {
        void operator()(AVFormatContext* context) const;
    };
    struct CodecDeleter {
        void operator()(AVCodecContext* context) const;
    };
    static int ReadPacket(void* self, std::uint8_t* buffer, int size);
    static std::int64_t Seek(void* self, std::int64_t offset, int whence);
    static int Interrupted(void* self);
    bool ReceiveFrame(AVPacket* packet, AVFrame* frame, bool* draining, int* packets);
    bool OpenDecoder(int stream, const AVCodec* codec, int threads);
    std::int64_t StreamStart() const;
    // A time of the opened stream in ms from the file's start.
    std::int64_t PlaybackMs(std::int64_t pts) const;

    // Destroyed in reverse: decoder, demuxer, stream, descriptor.
    Descriptor m_file;
    std::int64_t m_nFileSize = 0;
    std::chrono::steady_clock::time_point m_deadline;
    const std::atomic<bool>* m_pCancel = nullptr;
    std::unique_ptr<AVIOContext, IoDeleter> m_io;
    std::unique_ptr<AVFormatContext, FormatDeleter> m_format;
    std::unique_ptr<AVCodecContext, CodecDeleter> m_decoder;
    int m_nStream = -1;
    struct Playback; // packet, frame, scaler and converter of DecodeNextFrame
    std::unique_ptr<Playback> m_playback;
};
