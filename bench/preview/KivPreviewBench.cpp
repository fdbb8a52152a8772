// Decodes a generated 10 s 1080p H.264 clip and scales every frame to a
// 1280 x 720 video rectangle as the preview's player does, and does the same
// with the ffmpeg command; prints the ratio of their times and the frame
// rate the player's path reaches.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "bench/common/KivBenchReporter.h"
#include "platform/KivVideoFile.h"

namespace {

const QSize kRect(1280, 720);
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
    if (!file.Open(g_path) || !file.OpenVideoDecoder())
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

} // namespace

int main(int argc, char** argv)
{
    KivBenchInitialize(argc, argv);

    QTemporaryDir dir;
    g_path = dir.filePath("clip-1080p-10s.mp4");
    if (!dir.isValid() ||
        !Run({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=10", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
              "yuv420p", g_path})) {
        std::fprintf(stderr, "cannot make the 10 s 1080p clip with ffmpeg in %s\n", qPrintable(dir.path()));
        return 1;
    }
    if (PlayerPath() != 300 || !FfmpegPath()) {
        std::fprintf(stderr, "the player's path or the ffmpeg command failed on the clip\n");
        return 1;
    }

    KivMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours = reporter.Time("BM_PlayerDecodeAndScale");
    const double reference = reporter.Time("BM_FfmpegDecodeAndScale");
    if (ours > 0 && reference > 0) {
        std::printf("player decode-and-scale / ffmpeg command time ratio: %.3f (goal 1.25 or less)\n", ours / reference);
        std::printf("player frame rate: %.1f frames a second (1080p to %dx%d)\n", 300 / (ours / 1000.0),
                    kRect.width(), kRect.height());
    }
    return 0;
}
