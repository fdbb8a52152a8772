// Copies 1 GiB of generated files (a few large clips and many small
// pictures) with KivCopyFile, and the same files with cp --reflink=never,
// and prints the throughput ratio of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "bench/common/KivBenchReporter.h"
#include "platform/KivFileCopy.h"

namespace {

constexpr qint64 kMiB = 1024 * 1024;

QString g_source;
QString g_target;
QStringList g_files;

// Writes 7 clips of 128 MiB (896 MiB) and 256 pictures of 512 KiB (128 MiB), 1024 MiB in all, and
// records their names in g_files for both benchmarks. The fixed seed gives the same bytes on every
// run.
bool MakeFiles()
{
    std::mt19937_64 generator(1);
    QByteArray block(kMiB, Qt::Uninitialized);
    const auto write = [&](const QString& name, qint64 size) {
        QFile file(g_source + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (qint64 written = 0; written < size; written += block.size()) {
            // The block is refilled before each write, so no two blocks repeat and none is a run
            // of zeros.
            for (qsizetype i = 0; i + 8 <= block.size(); i += 8) {
                const std::uint64_t word = generator();
                std::memcpy(block.data() + i, &word, 8);
            }
            // The last piece may be shorter than the block: a picture writes 512 KiB of the 1 MiB
            // block, and the loop then ends.
            if (file.write(block.constData(), std::min<qint64>(block.size(), size - written)) < 0)
                return false;
        }
        g_files << name;
        return true;
    };
    for (int i = 0; i < 7; ++i) {
        if (!write(QStringLiteral("clip%1.mp4").arg(i), 128 * kMiB))
            return false;
    }
    for (int i = 0; i < 256; ++i) {
        if (!write(QStringLiteral("picture%1.jpg").arg(i), 512 * 1024))
            return false;
    }
    return true;
}

void EmptyTarget()
{
    QDir target(g_target);
    for (const QString& name : target.entryList(QDir::Files | QDir::Hidden))
        target.remove(name);
}

void BM_KivCopyFile(benchmark::State& state)
{
    for (auto _ : state) {
        // Deleting the previous copies is kept out of the measured time, and both sides start with
        // an empty target.
        state.PauseTiming();
        EmptyTarget();
        state.ResumeTiming();
        for (const QString& name : g_files) {
            if (KivCopyFile(g_source + QLatin1Char('/') + name, g_target + QLatin1Char('/') + name,
                            [](std::int64_t, std::int64_t) { return true; })
                != 0)
                state.SkipWithError("copy failed");
        }
    }
}

void BM_CpReflinkNever(benchmark::State& state)
{
    // With -t the target comes first and all sources follow, so a single cp process copies the
    // whole set. Building the list stays outside the timing.
    QStringList arguments{QStringLiteral("--reflink=never"), QStringLiteral("-t"), g_target};
    for (const QString& name : g_files)
        arguments << g_source + QLatin1Char('/') + name;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyTarget();
        state.ResumeTiming();
        if (QProcess::execute(QStringLiteral("cp"), arguments) != 0)
            state.SkipWithError("cp failed");
    }
}

// The reporter keeps only aggregate runs, and these exist only with repetitions: seven single
// copies give the median. Real time is needed because cp works in another process.
BENCHMARK(BM_KivCopyFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(BM_CpReflinkNever)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);

} // namespace

int main(int argc, char** argv)
{
    KivBenchInitialize(argc, argv);
    QTemporaryDir dir;
    g_source = dir.filePath(QStringLiteral("source"));
    g_target = dir.filePath(QStringLiteral("target"));
    // Checked from left to right, so both folders exist before MakeFiles writes into the source.
    if (!dir.isValid() || !QDir().mkpath(g_source) || !QDir().mkpath(g_target) || !MakeFiles()) {
        std::fprintf(stderr, "cannot write the 1 GiB of files in %s\n", qPrintable(dir.path()));
        return 1;
    }

    KivMedianReporter reporter;
    KivRunBenchmarks(reporter);
    // Throughput is the inverse of time for equal bytes, so cp's time goes on top: 1000 ms for cp
    // and 800 ms for ours give 1.250.
    KivPrintRatio("KivCopyFile / cp --reflink=never throughput ratio",
                  reporter.Time("BM_CpReflinkNever"), reporter.Time("BM_KivCopyFile"), "0.9 or more");
    return 0;
}
