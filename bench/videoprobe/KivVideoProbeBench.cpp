// Probes a generated 30 s 1080p H.264 clip with GetVideoFileInfo, and does
// the same work with the ffmpeg tools (ffprobe for the duration and size, then
// one frame at a third decoded by ffmpeg -ss to raw BGRA), and prints the
// ratio of their times. First, before anything else has run, it probes a 4K
// clip three times and prints the resident memory after them against that
// before them: what the probes keep.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "bench/common/KivBenchReporter.h"
#include "documents/video/KivVideoProbe.h"
#include "platform/KivMemory.h"

namespace {

QString g_path;
QString g_third; // a third of the play time, in seconds, for ffmpeg -ss

// Runs a tool and answers its standard output; empty when it fails.
QByteArray Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

bool MakeClip(const QString& path)
{
    Run("ffmpeg", {"-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=30", "-c:v",
                   "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", path});
    return QFile::exists(path);
}

// The resident set of this process in KiB.
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// The resident set after three probes of the clip over that before them; 0 when a probe fails.
double KeptByProbes(const QString& clip)
{
    const long before = ResidentKiB();
    for (int i = 0; i < 3; ++i) {
        QSize size;
        quint32 ms = 0;
        if (GetVideoFileInfo(clip, &size, &ms).isNull())
            return 0;
    }
    return before > 0 ? static_cast<double>(ResidentKiB()) / before : 0;
}

QByteArray ToolsProbe()
{
    const QByteArray info = Run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "format=duration:stream=width,height", "-of", "csv=p=0", g_path});
    const QByteArray frame = Run("ffmpeg", {"-nostdin", "-v", "error", "-ss", g_third, "-i", g_path, "-frames:v", "1",
                                            "-f", "rawvideo", "-pix_fmt", "bgra", "pipe:1"});
    return info + frame.left(16);
}

void BM_GetVideoFileInfo(benchmark::State& state)
{
    for (auto _ : state) {
        QSize size;
        quint32 ms = 0;
        benchmark::DoNotOptimize(GetVideoFileInfo(g_path, &size, &ms));
    }
}

void BM_FfprobeAndFfmpegFrame(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ToolsProbe());
}

BENCHMARK(BM_GetVideoFileInfo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5);
BENCHMARK(BM_FfprobeAndFfmpegFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    KivTuneAllocator(); // as the studio does
    KivBenchInitialize(argc, argv);

    QTemporaryDir dir;
    const QString clip4k = dir.filePath("clip-4k-3s.mp4");
    Run("ffmpeg", {"-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=3840x2160:r=30:d=3", "-c:v",
                   "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", clip4k});
    const double kept = KeptByProbes(clip4k);
    if (kept <= 0) {
        std::fprintf(stderr, "cannot make or probe the 4K clip in %s\n", qPrintable(dir.path()));
        return 1;
    }

    g_path = dir.filePath("clip-1080p-30s.mp4");
    if (!dir.isValid() || !MakeClip(g_path)) {
        std::fprintf(stderr, "cannot make the 30 s 1080p clip with ffmpeg in %s\n", qPrintable(dir.path()));
        return 1;
    }
    QSize size;
    quint32 ms = 0;
    const QImage frame = GetVideoFileInfo(g_path, &size, &ms);
    g_third = QString::number(ms / 3 / 1000.0, 'f', 3);
    if (frame.isNull() || size != QSize(1920, 1080) || ms != 30000 || ToolsProbe().isEmpty()) {
        std::fprintf(stderr, "the probe or the ffmpeg tools failed on the clip\n");
        return 1;
    }

    KivMedianReporter reporter;
    KivRunBenchmarks(reporter);
    KivPrintRatio("GetVideoFileInfo / (ffprobe + ffmpeg -ss frame) time ratio",
                  reporter.Time("BM_GetVideoFileInfo"), reporter.Time("BM_FfprobeAndFfmpegFrame"), "1 or less");
    std::printf("resident memory after three 4K probes / before them: %.3f (goal 1.5 or less)\n", kept);
    return 0;
}
