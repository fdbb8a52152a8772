/*
 * Decodes one media file with FFmpeg: the demuxer gets its bytes from a descriptor by way of
 * ReadPacket and Seek, and one decoder turns the packets of one stream into pictures or samples.
 * Open comes first, then OpenVideoDecoder or OpenAudioDecoder. After that a caller asks for a
 * single picture with DecodeFrameAt, or steps with DecodeNextFrame and takes the current frame
 * through ScaleFrame or ConvertSamples. Both ways run through ReceiveFrame and share the demuxer's
 * position, the decoder and m_deadline, so using one moves the place where the other goes on.
 */
#include "KivFfmpegFile.h"
#include "platform/KivMemory.h"
#include "platform/KivReadFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

using namespace std::chrono;

// Counted from Open, and started afresh by DecodeNextFrame and Rewind. DecodeFrameAt runs on
// whatever is left of it.
constexpr milliseconds kTimeLimit(4000);
// Packets read while looking for the frame: enough for long groups of
// pictures, few enough that a broken file cannot keep us busy.
constexpr int kPacketBudget = 4000;
constexpr int kIoBufferSize = 64 * 1024;
// Bounds the picture that ToImage makes, not the frame it reads: a frame 10000 pixels wide gives a
// null image at its own size but can still be scaled down to 1000.
constexpr int kMaxSide = 8192;
// Decoder threads: four keep a 4K clip at 30 frames a second, and each
// thread holds frames of its own.
constexpr unsigned kMaxVideoThreads = 4;
// Single frames of at most this many pixels decode on the calling thread:
// for them more threads cost more (their start, the frames they decode
// ahead) than they save.
constexpr int kOneThreadFramePixels = 1280 * 720;

void QuietLibraries()
{
    // The log level belongs to the whole process, so it is set once and not again for later files.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

// Nested opens (playlists, concat lists, image sequences, addresses) are refused.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

// Picture demuxers: a still image is no video.
bool IsPictureFormat(const AVInputFormat* format)
{
    const char* name = format->name;
    const size_t length = std::strlen(name);
    // The length test keeps the pointer inside the name: "png_pipe" has 8 characters and is
    // compared from the fourth on.
    return std::strcmp(name, "image2") == 0 || (length > 5 && std::strcmp(name + length - 5, "_pipe") == 0);
}

struct FrameDeleter {
    // av_frame_free wants the address of a pointer to clear; here it clears the parameter's copy,
    // which is enough for a unique_ptr. The packet and resampler deleters work alike.
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResampleDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

using ScalePtr = std::unique_ptr<SwsContext, ScaleDeleter>;
using ResamplePtr = std::unique_ptr<SwrContext, ResampleDeleter>;

int VideoThreads()
{
    // hardware_concurrency may give 0 when the count is unknown, which becomes 1 thread; 16 cores
    // become 4.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxVideoThreads));
}

// A decoded frame as Format_RGB32 at size (the frame's own when empty),
// through scale, which is made again only when the sizes or format change.
QImage ToImage(const AVFrame& frame, QSize size, ScalePtr& scale)
{
    if (size.isEmpty())
        size = QSize(frame.width, frame.height);
    if (frame.width <= 0 || frame.height <= 0 || size.width() > kMaxSide || size.height() > kMaxSide)
        return {};
    // sws_getCachedContext either returns the context it is given or frees it and makes another.
    // The pointer must therefore be released first, or the unique_ptr would free it a second time.
    scale.reset(sws_getCachedContext(scale.release(), frame.width, frame.height,
                                     static_cast<AVPixelFormat>(frame.format), size.width(), size.height(),
                                     AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scale)
        return {};
    // Both RGB32 formats are 32-bit words in the machine's byte order, so the scaler can write
    // straight into the image.
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    // The result is the number of rows written; anything but the full height counts as a failure.
    if (sws_scale(scale.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) != size.height())
        return {};
    return image;
}

QImage ToImage(const AVFrame& frame, QSize size)
{
    ScalePtr scale;
    return ToImage(frame, size, scale);
}

} // namespace

// What stepping keeps between calls. The frame stays until the next DecodeNextFrame, so it can be
// scaled or converted after that call has returned.
struct CKivFfmpegFile::Playback {
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
    ScalePtr scale;
    ResamplePtr resample;
    KivAudioFormat resampled; // the format resample makes
    // Set once the demuxer gives no more packets and the decoder has been told so; only Rewind
    // clears it.
    bool draining = false;
    // False after the last frame, which makes ConvertSamples empty the converter instead of
    // feeding it.
    bool haveFrame = false;
    std::int64_t ms = 0;
};

CKivFfmpegFile::Descriptor::~Descriptor()
{
    if (fd >= 0)
        ::close(fd);
}

void CKivFfmpegFile::IoDeleter::operator()(AVIOContext* io) const
{
    // FFmpeg may have replaced the buffer that Open allocated, so the one the context holds now is
    // freed. avio_context_free does not free it.
    av_freep(&io->buffer);
    avio_context_free(&io);
}

void CKivFfmpegFile::FormatDeleter::operator()(AVFormatContext* context) const
{
    // With AVFMT_FLAG_CUSTOM_IO set this leaves pb alone; m_io frees it afterwards.
    avformat_close_input(&context);
}

void CKivFfmpegFile::CodecDeleter::operator()(AVCodecContext* context) const
{
    avcodec_free_context(&context);
}

CKivFfmpegFile::CKivFfmpegFile() = default;

CKivFfmpegFile::~CKivFfmpegFile()
{
    // Noted before the resets, since m_decoder is null by the time it is needed. The demuxer goes
    // before m_io because it still points to it.
    const bool decoded = m_decoder != nullptr;
    m_playback.reset();
    m_decoder.reset();
    m_format.reset();
    m_io.reset();
    if (decoded)
        KivReleaseFreeMemory();
}

int CKivFfmpegFile::ReadPacket(void* self, std::uint8_t* buffer, int size)
{
    auto* file = static_cast<CKivFfmpegFile*>(self);
    const ssize_t got = ::read(file->m_file.fd, buffer, static_cast<size_t>(size));
    if (got < 0)
        return AVERROR(errno);
    // FFmpeg expects AVERROR_EOF at the end of the data, not the 0 that read gives.
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t CKivFfmpegFile::Seek(void* self, std::int64_t offset, int whence)
{
    auto* file = static_cast<CKivFfmpegFile*>(self);
    // A question for the size, not a move: the descriptor's position must stay as it is.
    if (whence & AVSEEK_SIZE)
        return file->m_nFileSize;
    // AVSEEK_FORCE is a flag of FFmpeg's own that lseek does not know, so it is taken out of
    // whence.
    const off_t position = ::lseek(file->m_file.fd, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

// A result of 1 makes FFmpeg give up the call it is in. Without a cancel flag only the deadline
// counts.
int CKivFfmpegFile::Interrupted(void* self)
{
    const auto* file = static_cast<CKivFfmpegFile*>(self);
    return (file->m_pCancel && *file->m_pCancel) || steady_clock::now() > file->m_deadline ? 1 : 0;
}

// On failure m_format stays empty, and the methods that open a decoder then return false.
bool CKivFfmpegFile::Open(const QString& path)
{
    QuietLibraries();
    m_deadline = steady_clock::now() + kTimeLimit;
    m_file.fd = KivOpenRegularFile(path);
    struct stat status {};
    // The size comes from the open descriptor, so it is that of the file being read even if the
    // path is replaced meanwhile.
    if (m_file.fd < 0 || fstat(m_file.fd, &status) != 0)
        return false;
    m_nFileSize = status.st_size;

    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return false;
    // Read-only: the write flag is 0 and there is no write callback. On success the context takes
    // over the buffer; on failure it is still ours to free.
    m_io.reset(avio_alloc_context(buffer, kIoBufferSize, 0, this, ReadPacket, nullptr, Seek));
    if (!m_io) {
        av_free(buffer);
        return false;
    }
    // Allocated by hand because the stream, the open hook and the interrupt callback must be in
    // place before avformat_open_input starts to read.
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return false;
    context->pb = m_io.get();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->io_open = RefuseOpen;
    context->interrupt_callback = {Interrupted, this};
    // Demuxers that open files of their own without io_open find no protocol.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    const QByteArray name = QFile::encodeName(path);
    // The bytes come through pb; the name only helps FFmpeg to guess the format.
    const int opened = avformat_open_input(&context, name.constData(), nullptr, &options);
    // The call leaves the options it did not use in the dictionary, so it is freed on success and
    // on failure.
    av_dict_free(&options);
    if (opened < 0)
        return false; // the context is freed on failure
    m_format.reset(context);
    if (IsPictureFormat(context->iformat) || avformat_find_stream_info(context, nullptr) < 0) {
        m_format.reset();
        return false;
    }
    return true;
}

// The container's duration comes first, in microseconds: 2500000 gives 2500. Without one the
// opened stream's is used, so the answer can change once a decoder is open: 225000 at a time base
// of 1/90000 also gives 2500. 0 means unknown.
std::int64_t CKivFfmpegFile::DurationMs() const
{
    if (!m_format)
        return 0;
    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        return av_rescale(m_format->duration, 1000, AV_TIME_BASE);
    if (m_nStream >= 0) {
        const AVStream* stream = m_format->streams[m_nStream];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            return av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
    }
    return 0;
}

bool CKivFfmpegFile::OpenVideoDecoder(KivVideoDecoding use)
{
    if (!m_format)
        return false;
    // Cover art is stored as a video stream of one attached picture.
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        if (m_format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    }
    const AVCodec* codec = nullptr;
    const int best = av_find_best_stream(m_format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    // A sound file whose only video stream is its cover counts as having no video.
    if (best < 0 || !codec || (m_format->streams[best]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return false;
    const AVCodecParameters* parameters = m_format->streams[best]->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0)
        return false;
    // Multiplied in 64 bits, as the sizes come from the file and could overflow an int. 1280 x 720
    // still counts as small, 1920 x 1080 does not.
    const bool small = std::int64_t{parameters->width} * parameters->height <= kOneThreadFramePixels;
    return OpenDecoder(best, codec, use == KivVideoDecoding::OneFrame && small ? 1 : VideoThreads());
}

bool CKivFfmpegFile::OpenAudioDecoder()
{
    if (!m_format)
        return false;
    // The first audio stream with a rate and channels decides; if it has no decoder, later streams
    // are not tried.
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVCodecParameters* parameters = m_format->streams[i]->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_AUDIO || parameters->sample_rate <= 0 ||
            parameters->ch_layout.nb_channels <= 0)
            continue;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        return codec && OpenDecoder(static_cast<int>(i), codec, 1);
    }
    return false;
}

// Opens the decoder of stream; every other stream is skipped from then on.
bool CKivFfmpegFile::OpenDecoder(int stream, const AVCodec* codec, int threads)
{
    // Kept local until it is open, so a failure leaves m_decoder and m_nStream unchanged.
    std::unique_ptr<AVCodecContext, CodecDeleter> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), m_format->streams[stream]->codecpar) < 0)
        return false;
    // Has to be set before avcodec_open2, which starts the threads.
    decoder->thread_count = threads;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return false;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        if (static_cast<int>(i) != stream)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    }
    // Set together with m_decoder: methods that find a decoder rely on this being a valid stream
    // index.
    m_nStream = stream;
    m_decoder = std::move(decoder);
    return true;
}

KivAudioFormat CKivFfmpegFile::AudioFormat() const
{
    if (!m_decoder || m_decoder->codec_type != AVMEDIA_TYPE_AUDIO)
        return {};
    return {m_decoder->sample_rate, m_decoder->ch_layout.nb_channels};
}

QSize CKivFfmpegFile::VideoSize() const
{
    if (m_nStream < 0)
        return {};
    const AVCodecParameters* parameters = m_format->streams[m_nStream]->codecpar;
    return QSize(parameters->width, parameters->height);
}

// Seeks to a key frame at or before the time, then decodes forward to the first frame at or after
// it. At 25 frames a second with key frames at 0 and 2000 ms, a request for 1000 decodes from 0,
// passes over 25 frames and returns the one at 1000. If the frames end or a bound is met first,
// the last decoded frame is returned.
QImage CKivFfmpegFile::DecodeFrameAt(std::int64_t ms, QSize size)
{
    if (!m_decoder)
        return {};
    // In units of the stream: with a time base of 1/90000 and a start of 9000, 500 ms becomes 9000
    // + 45000 = 54000.
    const std::int64_t target =
        StreamStart() + av_rescale_q(ms, AVRational{1, 1000}, m_format->streams[m_nStream]->time_base);
    // A file that cannot seek is decoded from where it stands.
    if (av_seek_frame(m_format.get(), m_nStream, target, AVSEEK_FLAG_BACKWARD) >= 0)
        avcodec_flush_buffers(m_decoder.get());

    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    FramePtr last(av_frame_alloc());
    if (!packet || !frame || !last)
        return {};
    bool haveLast = false;
    bool draining = false;
    int packets = 0;
    while (ReceiveFrame(packet.get(), frame.get(), &draining, &packets)) {
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE && frame->best_effort_timestamp >= target)
            return ToImage(*frame, size);
        // av_frame_move_ref overwrites its target without freeing it, so the older frame has to go
        // first.
        av_frame_unref(last.get());
        av_frame_move_ref(last.get(), frame.get());
        haveLast = true;
    }
    return haveLast ? ToImage(*last, size) : QImage();
}

// The next frame of the video stream, reading packets as the decoder asks;
// false once drained, when the decoder fails or past the bounds.
bool CKivFfmpegFile::ReceiveFrame(AVPacket* packet, AVFrame* frame, bool* draining, int* packets)
{
    // The count belongs to the caller and includes packets of other streams. DecodeFrameAt spends
    // one budget on its whole search, DecodeNextFrame a new one on each frame.
    while (*packets < kPacketBudget && !Interrupted(this)) {
        // Frames are taken until the decoder asks for input, so a packet is sent only when it has
        // room for one.
        const int received = avcodec_receive_frame(m_decoder.get(), frame);
        if (received == 0)
            return true;
        if (received != AVERROR(EAGAIN) || *draining)
            return false;
        // Any read error is treated as the end. The null packet makes the decoder hand out the
        // frames it still holds for reordering or in its threads.
        if (av_read_frame(m_format.get(), packet) < 0) {
            *draining = true;
            avcodec_send_packet(m_decoder.get(), nullptr);
            continue;
        }
        ++*packets;
        // The result is not checked: a packet the decoder rejects is dropped and decoding goes on
        // with the next.
        if (packet->stream_index == m_nStream)
            avcodec_send_packet(m_decoder.get(), packet);
        av_packet_unref(packet);
    }
    return false;
}

std::int64_t CKivFfmpegFile::StreamStart() const
{
    const AVStream* stream = m_format->streams[m_nStream];
    return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
}

std::int64_t CKivFfmpegFile::PlaybackMs(std::int64_t pts) const
{
    // Counted from the start of the file, so sound and picture share one zero: a pts of 99000 at
    // 1/90000 is 1100 ms, and with a file start of 1000000 microseconds the result is 100. Only a
    // file without a start time is counted from the stream's own start.
    const std::int64_t ms = av_rescale_q(pts, m_format->streams[m_nStream]->time_base, AVRational{1, 1000});
    if (m_format->start_time != AV_NOPTS_VALUE)
        return ms - av_rescale(m_format->start_time, 1000, AV_TIME_BASE);
    return ms - av_rescale_q(StreamStart(), m_format->streams[m_nStream]->time_base, AVRational{1, 1000});
}

// Each call has a new time limit and packet budget, so long playback is not cut short. On false,
// ms is left as it was.
bool CKivFfmpegFile::DecodeNextFrame(std::int64_t* ms)
{
    if (!m_decoder)
        return false;
    if (!m_playback) {
        m_playback = std::make_unique<Playback>();
        if (!m_playback->packet || !m_playback->frame)
            return false;
    }
    Playback& playback = *m_playback;
    m_deadline = steady_clock::now() + kTimeLimit;
    int packets = 0;
    playback.haveFrame =
        ReceiveFrame(playback.packet.get(), playback.frame.get(), &playback.draining, &packets);
    if (!playback.haveFrame)
        return false;
    // A frame without a time keeps the time of the one before.
    const std::int64_t pts = playback.frame->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE)
        playback.ms = PlaybackMs(pts);
    *ms = playback.ms;
    return true;
}

// Does not use up the frame, so it can be called again with another size; the kept scaler saves
// setting one up for each frame.
QImage CKivFfmpegFile::ScaleFrame(QSize size)
{
    if (!m_playback || !m_playback->haveFrame || m_decoder->codec_type != AVMEDIA_TYPE_VIDEO)
        return {};
    return ToImage(*m_playback->frame, size, m_playback->scale);
}

// Appends interleaved samples to the vector. A call feeds the whole current frame to the
// converter, so it is meant once per frame, and again after DecodeNextFrame has returned false to
// get the rest.
bool CKivFfmpegFile::ConvertSamples(const KivAudioFormat& format, std::vector<std::int16_t>* samples)
{
    if (!m_playback || m_decoder->codec_type != AVMEDIA_TYPE_AUDIO || format.rate <= 0 || format.channels <= 0)
        return false;
    Playback& playback = *m_playback;
    AVFrame& frame = *playback.frame; // the converter takes its layout as non-const
    // Made only while there is a frame, since the input side is described by it. A change of the
    // wanted format makes a new converter, and what the old one held is lost.
    if (playback.haveFrame && (!playback.resample || !(playback.resampled == format))) {
        AVChannelLayout layout;
        av_channel_layout_default(&layout, format.channels);
        SwrContext* context = nullptr;
        const bool made = swr_alloc_set_opts2(&context, &layout, AV_SAMPLE_FMT_S16, format.rate, &frame.ch_layout,
                                              static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0,
                                              nullptr) == 0;
        playback.resample.reset(context);
        av_channel_layout_uninit(&layout);
        if (!made || swr_init(context) < 0) {
            playback.resample.reset();
            return false;
        }
        playback.resampled = format;
    }
    if (!playback.resample)
        return false;
    // After the end the converter gives what it still holds.
    const int in = playback.haveFrame ? frame.nb_samples : 0;
    // An upper bound per channel that includes samples held from earlier calls.
    const int room = swr_get_out_samples(playback.resample.get(), in);
    if (room < 0)
        return false;
    const std::size_t used = samples->size();
    samples->resize(used + static_cast<std::size_t>(room) * format.channels);
    // Taken after the resize, which may have moved the data.
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(samples->data() + used);
    const int made = swr_convert(playback.resample.get(), &out, room,
                                 playback.haveFrame ? const_cast<const std::uint8_t**>(frame.extended_data) : nullptr,
                                 in);
    // Cuts off the unused room: with 2 channels, a bound of 1100 adds 2200 values, and 1024 made
    // leaves 2048 of them. After an error the vector is back at its old length.
    samples->resize(used + static_cast<std::size_t>(std::max(made, 0)) * format.channels);
    return made >= 0;
}

bool CKivFfmpegFile::Rewind()
{
    if (!m_decoder)
        return false;
    m_deadline = steady_clock::now() + kTimeLimit;
    if (av_seek_frame(m_format.get(), m_nStream, StreamStart(), AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Also needed after the end: a drained decoder takes no packets until it is flushed.
    avcodec_flush_buffers(m_decoder.get());
    if (m_playback) {
        m_playback->draining = false;
        m_playback->haveFrame = false;
        m_playback->ms = 0;
        // Dropped so that samples held from before do not sound ahead of the first new ones. The
        // scaler holds no such remains and stays.
        m_playback->resample.reset();
    }
    return true;
}
