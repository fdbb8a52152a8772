// Scans a folder of 2,000 generated pictures and 50 clips into the media
// browser until its strip is full, and decodes the same files to the same
// thumbnail size directly (pictures with Qt, one frame at a third of each
// clip with the FFmpeg libraries, one decoding thread), and prints the ratio
// of their times. Runs offscreen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include "bench/common/KivBenchHome.h"
#include "bench/common/KivBenchReporter.h"
#include "core/KivAppState.h"
#include "core/KivSettings.h"
#include "screens/schedule/KivFolderWatcher.h"
#include "screens/schedule/KivScheduleTemplateWnd.h"
#include "screens/schedule/KivTemplateWnd.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// main generates the files and builds the panel, then both ways run once untimed and must account
// for every file before anything is measured. MakePictures and MakeClips record the paths that
// DecodeEverything later walks, while the panel finds the same files by itself through its folder
// watcher. The scan is driven from the UI thread: ScanToFullStrip starts it and processes events
// until the strip reports its end. The folder, the path lists and the panel pointer are globals
// because the benchmark functions take no arguments of their own, so they must be set first.
constexpr int kPictures = 2000;
constexpr int kClips = 50;

QString g_folder;
QStringList g_pictures;
QStringList g_clips;
CKivTemplateWnd* g_panel = nullptr;

bool MakePictures()
{
    for (int i = 0; i < kPictures; ++i) {
        QImage image(640, 360, QImage::Format_RGB32);
        // The two hues step by 7 and 13 degrees a picture and wrap at 360: picture 100 gets 700 %
        // 360 = 340 for the ground and 1300 % 360 = 220 for the block.
        image.fill(QColor::fromHsv(i * 7 % 360, 140, 220));
        QPainter(&image).fillRect(40 + i % 200, 60, 200, 160, QColor::fromHsv(i * 13 % 360, 200, 120));
        const QString path = g_folder + QString("/picture%1.jpg").arg(i, 4, 10, QChar('0'));
        if (!image.save(path, "JPG"))
            return false;
        g_pictures << path;
    }
    return true;
}

bool MakeClips()
{
    for (int i = 0; i < kClips; ++i) {
        const QString path = g_folder + QString("/clip%1.mp4").arg(i, 2, 10, QChar('0'));
        const QString source = QString("testsrc2=s=640x360:r=25:d=2");
        // execute returns a negative code when ffmpeg cannot be started or crashes, so the test
        // against 0 covers a missing program too. Each clip has 2 s at 25 frames a second, 50
        // frames.
        if (QProcess::execute("ffmpeg", {"-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i", source, "-c:v", "libx264",
                                         "-preset", "veryfast", "-pix_fmt", "yuv420p", path})
            != 0)
            return false;
        g_clips << path;
    }
    return true;
}

QImage FitToThumbnail(const QImage& picture)
{
    const QRect box = FitThumbnailRect(picture.width(), picture.height()).ToQRect();
    // The box already carries the wanted proportions, so the picture is stretched to exactly its
    // size.
    return picture.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The FFmpeg functions want the address of the pointer, which they set to null; this and the next
// three deleters pass the address of their own parameter.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// The first frame at or after a third of the clip, scaled to the thumbnail.
QImage DecodeClip(const QString& path)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    // Ownership starts only here, because a failed avformat_open_input leaves nothing to close.
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    const AVCodec* codec = nullptr;
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0)
        return {};
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar);
    // Has to be set before avcodec_open2, which sets up the decoder's threads.
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return {};
    const AVStream* video = format->streams[stream];
    // The container's duration is in microseconds and frame times are in the stream's time base.
    // For 2 s and a time base of 1/12800, 666,666 becomes 8533, and at 25 frames a second the
    // first frame not before it is the one at 0.68 s.
    const int64_t target = av_rescale_q(format->duration / 3, AV_TIME_BASE_Q, video->time_base);
    // Decoding can only begin at a key frame, so this goes to one at or before the target; the
    // loop drops the frames in between.
    av_seek_frame(format.get(), stream, target, AVSEEK_FLAG_BACKWARD);
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        const bool ours = packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet.get()) >= 0;
        // Released on every pass, also for packets of other streams, because av_read_frame fills
        // the same packet again.
        av_packet_unref(packet.get());
        // A failed receive usually means that the decoder needs more packets before it can give a
        // frame.
        if (!ours || avcodec_receive_frame(decoder.get(), frame.get()) < 0 || frame->best_effort_timestamp < target)
            continue;
        const QRect box = FitThumbnailRect(frame->width, frame->height).ToQRect();
        QImage thumbnail(box.size(), QImage::Format_RGB888);
        SwsContext* scale = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                           box.width(), box.height(), AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr,
                                           nullptr, nullptr);
        uint8_t* planes[1] = {thumbnail.bits()};
        // QImage pads its rows to a multiple of 4 bytes, so the stride is not simply three times
        // the width: 125 pixels take 375 bytes but a row has 376.
        const int strides[1] = {static_cast<int>(thumbnail.bytesPerLine())};
        sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
        sws_freeContext(scale);
        return thumbnail;
    }
    return {};
}

int DecodeEverything()
{
    int made = 0;
    for (const QString& path : g_pictures) {
        QImageReader reader(path);
        made += FitToThumbnail(reader.read()).isNull() ? 0 : 1;
    }
    for (const QString& path : g_clips)
        made += DecodeClip(path).isNull() ? 0 : 1;
    return made;
}

// Rescans the folder and runs the UI thread until the strip holds every file.
bool ScanToFullStrip()
{
    // Cleared before the scan starts, or the end of the previous scan would stop the loop below at
    // once.
    g_panel->Strip()->SetScanDone(false);
    g_panel->Watcher().WatchFolder(g_folder, true);
    QDeadlineTimer deadline(600000);
    while (!g_panel->Strip()->IsScanDone() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // The tile count decides, so a scan that ran out of time with fewer than 2,050 tiles fails as
    // well.
    return g_panel->Strip()->TileCount() == kPictures + kClips;
}

void BM_ScanToFullStrip(benchmark::State& state)
{
    for (auto _ : state) {
        if (!ScanToFullStrip())
            state.SkipWithError("the strip is not full");
    }
}

void BM_DecodeWithQtAndFfmpeg(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeEverything());
}

BENCHMARK(BM_ScanToFullStrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_DecodeWithQtAndFfmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    const KivBenchHome home;
    QApplication app(argc, argv);
    KivBenchInitialize(argc, argv);

    QTemporaryDir media;
    g_folder = media.path();
    if (!MakePictures() || !MakeClips()) {
        std::fprintf(stderr, "cannot make the pictures and clips (ffmpeg) in %s\n", qPrintable(g_folder));
        return 1;
    }
    CKivAppState state;
    CKivAppStateInstall install(state);
    // Declared before the panel that gets it as parent, so it outlives the panel.
    QWidget expander;
    expander.resize(1024, 143);
    WriteSettingString(QStringLiteral("LastOpenTemplateFile"), home.Path());
    CKivTemplateWnd panel(state, &expander);
    panel.Create({0, 0, 1024, 143});
    expander.show();
    // ScanToFullStrip reaches the panel through this pointer, so it is set before the first scan.
    g_panel = &panel;
    if (!ScanToFullStrip() || DecodeEverything() != kPictures + kClips) {
        std::fprintf(stderr, "the scan or the direct decoding missed files\n");
        return 1;
    }

    KivMedianReporter reporter;
    KivRunBenchmarks(reporter);
    KivPrintRatio("media browser scan to a full strip / direct Qt and FFmpeg decoding time ratio",
                  reporter.Time("BM_ScanToFullStrip"), reporter.Time("BM_DecodeWithQtAndFfmpeg"), "1.2 or less");
    return 0;
}
