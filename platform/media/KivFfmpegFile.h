/*
 * Holds the chain of FFmpeg objects that decodes one media file: m_format reads through m_io, m_io
 * through m_file, and m_decoder takes the packets of one stream. The static callbacks get the
 * object itself as self, so it has to stay at its address once Open has run; with copying deleted
 * it cannot be moved either. FFmpeg's types are only declared, so users of the class need none of
 * its headers.
 */
#pragma once
// CKivMediaFile read through FFmpeg: the media module's media file.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>
#include <QImage>
#include <QSize>
#include <QString>
#include "platform/KivMediaFile.h"

struct AVFormatContext;
struct AVCodec;
struct AVCodecContext;
struct AVIOContext;
struct AVFrame;
struct AVPacket;

class CKivFfmpegFile : public CKivMediaFile {
public:
    CKivFfmpegFile();
    ~CKivFfmpegFile() override;
    CKivFfmpegFile(const CKivFfmpegFile&) = delete;
    CKivFfmpegFile& operator=(const CKivFfmpegFile&) = delete;

    bool Open(const QString& path) override;
    // Only the pointer is kept, so the flag must outlive its use here; null means no cancelling.
    void SetCancel(const std::atomic<bool>* cancel) override { m_pCancel = cancel; }
    std::int64_t DurationMs() const override;
    bool OpenVideoDecoder(KivVideoDecoding use) override;
    bool OpenAudioDecoder() override;
    KivAudioFormat AudioFormat() const override;
    QSize VideoSize() const override;
    QImage DecodeFrameAt(std::int64_t ms, QSize size) override;

    bool DecodeNextFrame(std::int64_t* ms) override;
    QImage ScaleFrame(QSize size) override;
    bool ConvertSamples(const KivAudioFormat& format, std::vector<std::int16_t>* samples) override;
    bool Rewind() override;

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
    // Taken once in Open and given to FFmpeg when it asks Seek for the size.
    std::int64_t m_nFileSize = 0;
    std::chrono::steady_clock::time_point m_deadline;
    const std::atomic<bool>* m_pCancel = nullptr;
    std::unique_ptr<AVIOContext, IoDeleter> m_io;
    std::unique_ptr<AVFormatContext, FormatDeleter> m_format;
    std::unique_ptr<AVCodecContext, CodecDeleter> m_decoder;
    // Stays -1 until a decoder has been opened.
    int m_nStream = -1;
    struct Playback; // packet, frame, scaler and converter of DecodeNextFrame
    // Empty until the first DecodeNextFrame, so a file used for single pictures never has one.
    std::unique_ptr<Playback> m_playback;
};
