#pragma once
// A video file read through FFmpeg. Only the named regular file is read: it
// is opened read-only and handed to the demuxer as a stream, and every
// further open the demuxer asks for (playlist entries, concat lists, image
// sequences, network addresses) is refused. Work is bounded: each file object
// stops reading after 4000 ms and DecodeFrameAt after a packet budget.
// One object is used by one thread; objects on different threads are
// independent and share no lock.
#include <chrono>
#include <cstdint>
#include <memory>
#include <QImage>
#include <QSize>
#include <QString>

struct AVFormatContext;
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
    // The play time in milliseconds; 0 when the file does not say.
    std::int64_t DurationMs() const;
    // Finds the best video stream (cover art is no video) and opens its
    // decoder; false when there is none.
    bool OpenVideoDecoder();
    // The coded frame size of the opened video stream.
    QSize VideoSize() const;
    // The first frame at or after ms (the last one when the stream ends
    // first), seeking to the key frame before it; as Format_RGB32 at the
    // frame's own size, or at size when that is given. Null when no frame
    // is decoded within the bounds.
    QImage DecodeFrameAt(std::int64_t ms, QSize size = QSize());

    // Playback in presentation order: each call decodes the next frame and
    // gives its time in ms from the stream's start; false at the end or when
    // decoding fails. Each call has the time limit and packet budget anew.
    bool DecodeNextFrame(std::int64_t* ms);
    // The frame DecodeNextFrame gave, as Format_RGB32 at size; one scaler
    // is kept between calls.
    QImage ScaleFrame(QSize size);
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
    std::int64_t StreamStart() const;

    // Destroyed in reverse: decoder, demuxer, stream, descriptor.
    Descriptor m_file;
    std::int64_t m_nFileSize = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::unique_ptr<AVIOContext, IoDeleter> m_io;
    std::unique_ptr<AVFormatContext, FormatDeleter> m_format;
    std::unique_ptr<AVCodecContext, CodecDeleter> m_decoder;
    int m_nStream = -1;
    struct Playback; // packet, frame and scaler of DecodeNextFrame
    std::unique_ptr<Playback> m_playback;
};
