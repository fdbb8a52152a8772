// Two figures of the preview's playback.
// Speed: decodes a generated 10 s 1080p H.264 clip and scales every frame to
// a 1280 x 720 video rectangle as the preview's player does, and does the
// same with the ffmpeg command; prints the ratio of their times and the
// frame rate the player's path reaches.
// Memory: plays a generated 5 s 4K clip to its end through the preview's
// playback graph into a 1920 x 1080 window (offscreen, in a process of its
// own), and decodes the same clip with `ffmpeg -threads 4` to null; prints
// the ratio of their peak resident sets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include "bench/common/KivBenchProcess.h"
#include "bench/common/KivBenchReporter.h"
#include "platform/KivMemory.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivVideoFile.h"
#include "screens/preview/KivVideoPlaybackGraph.h"

namespace {

const QSize kRect(1280, 720);
const QRect kScreen(0, 0, 1920, 1080);
constexpr int kMemoryRuns = 3;
QString g_path;

bool Run(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start("ffmpeg", QStringList{"-nostdin", "-y", "-v", "error"} + arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The frames decoded and scaled.
int PlayerPath()
{
    CKivVideoFile file;
    if (!file.Open(g_path) || !file.OpenVideoDecoder(KivVideoDecoding::Playback))
        return 0;
    int frames = 0;
    std::int64_t ms = 0;
    while (file.DecodeNextFrame(&ms)) {
        const QImage image = file.ScaleFrame(kRect);
        benchmark::DoNotOptimize(image.constBits());
        frames += !image.isNull();
    }
    return frames;
}

bool FfmpegPath()
{
    const QString scale = QStringLiteral("scale=%1:%2:flags=bilinear,format=bgra").arg(kRect.width()).arg(kRect.height());
    return Run({"-i", g_path, "-an", "-vf", scale, "-f", "null", "-"});
}

void BM_PlayerDecodeAndScale(benchmark::State& state)
{
    int frames = 0;
    for (auto _ : state)
        frames = PlayerPath();
    state.counters["frames"] = frames;
}

void BM_FfmpegDecodeAndScale(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FfmpegPath());
}

BENCHMARK(BM_PlayerDecodeAndScale)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_FfmpegDecodeAndScale)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// The preview's playback window: the graph draws into it and hears of its
// frames there; the clip's end or failure ends the event loop.
class PlaybackWindow : public QWidget, public CKivMessageTarget {
public:
    VideoPlaybackGraph graph;
    bool played = false;

    LRESULT OnMessage(UINT msg, WPARAM, LPARAM) override
    {
        if (msg == WM_KIV_GRAPH_EVENT)
            graph.OnGraphEvent();
        if (msg == WM_KIV_CLIP_FINISHED || msg == WM_KIV_CLIP_FAILED) {
            played = msg == WM_KIV_CLIP_FINISHED;
            QApplication::quit();
        }
        return 1;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        graph.Repaint(painter);
    }
};

// The child process: plays the clip once; 0 when it played to its end.
int PlayPreview(int argc, char** argv, const QString& clip)
{
    KivTuneAllocator(); // as the studio does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PlaybackWindow window;
    window.setGeometry(kScreen);
    window.show();
    if (window.graph.InitRenderer(&window, kScreen) != S_OK || !window.graph.Play(clip))
        return 1;
    app.exec();
    window.graph.Release();
    return window.played ? 0 : 1;
}

// The largest peak of the runs; 0 when a run failed.
long PeakKiB(const std::vector<std::string>& command)
{
    long peak = 0;
    for (int i = 0; i < kMemoryRuns; ++i) {
        const KivProcessMeasure m = KivRunMeasured(command);
        if (!m.ok)
            return 0;
        peak = std::max(peak, m.peakKiB);
    }
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--play")
        return PlayPreview(argc, argv, QString::fromLocal8Bit(argv[2]));
    KivBenchInitialize(argc, argv);

    QTemporaryDir dir;
    g_path = dir.filePath("clip-1080p-10s.mp4");
    const QString clip4k = dir.filePath("clip-4k-5s.mp4");
    if (!dir.isValid() ||
        !Run({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=10", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
              "yuv420p", g_path}) ||
        !Run({"-f", "lavfi", "-i", "testsrc2=s=3840x2160:r=30:d=5", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
              "yuv420p", clip4k})) {
        std::fprintf(stderr, "cannot make the 1080p and 4K clips with ffmpeg in %s\n", qPrintable(dir.path()));
        return 1;
    }
    if (PlayerPath() != 300 || !FfmpegPath()) {
        std::fprintf(stderr, "the player's path or the ffmpeg command failed on the clip\n");
        return 1;
    }

    KivMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::string clip = clip4k.toStdString();
    const long preview = PeakKiB({"/proc/self/exe", "--play", clip});
    const long ffmpeg = PeakKiB({"ffmpeg", "-nostdin", "-v", "error", "-threads", "4", "-i", clip, "-f", "null", "-"});
    if (preview == 0 || ffmpeg == 0) {
        std::fprintf(stderr, "the 4K preview or the ffmpeg command failed on the 4K clip\n");
        return 1;
    }
    std::printf("4K preview peak %.1f MiB, ffmpeg -threads 4 peak %.1f MiB\n", preview / 1024.0, ffmpeg / 1024.0);

    const double ours = reporter.Time("BM_PlayerDecodeAndScale");
    const double reference = reporter.Time("BM_FfmpegDecodeAndScale");
    if (ours <= 0 || reference <= 0)
        return 1;
    std::printf("player frame rate: %.1f frames a second (1080p to %dx%d)\n", 300 / (ours / 1000.0), kRect.width(),
                kRect.height());
    std::printf("player decode-and-scale / ffmpeg command time ratio: %.3f (goal 1.25 or less)\n", ours / reference);
    std::printf("4K preview peak RSS / ffmpeg -threads 4 decode peak RSS: %.3f (goal 1.5 or less)\n",
                static_cast<double>(preview) / ffmpeg);
    return 0;
}
