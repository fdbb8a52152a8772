// Checks a generated 16-megapixel JPEG with CheckImageFile and decodes the
// same file once with QImageReader, and prints the ratio of their times (one
// decode per check gives about 1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include "bench/common/KivBenchReporter.h"
#include "documents/media/KivMediaCheck.h"

namespace {

// Both benchmarks read one JPEG that main paints and saves before they start, and its path is all
// they share. main first makes sure that CheckImageFile accepts the picture, then has the two
// timed and prints the ratio of their times, where lower is better.
QString g_path;

bool MakePicture(const QString& path)
{
    QImage image(4096, 4096, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4096, 4096);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(240, 180, 60));
    painter.fillRect(image.rect(), gradient);
    // Draws 64 lines that all cross at the centre, since the middle of each is (2048, 2048).
    for (int i = 0; i < 4096; i += 64)
        painter.drawLine(i, 0, 4096 - i, 4096);
    // The painter is still in scope here, so it is ended by hand before the image is saved.
    painter.end();
    return image.save(path, "jpg", 90);
}

void BM_CheckImageFile(benchmark::State& state)
{
    for (auto _ : state) {
        int w = 0, h = 0;
        benchmark::DoNotOptimize(CheckImageFile(g_path, w, h));
    }
}

void BM_QImageReaderDecode(benchmark::State& state)
{
    for (auto _ : state) {
        // A new reader for each pass, so that opening the file is part of every decode.
        QImageReader reader(g_path);
        benchmark::DoNotOptimize(reader.read());
    }
}

BENCHMARK(BM_CheckImageFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(7);
BENCHMARK(BM_QImageReaderDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(7);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    KivBenchInitialize(argc, argv);

    QTemporaryDir dir;
    g_path = dir.filePath("picture-16mp.jpg");
    if (!dir.isValid() || !MakePicture(g_path)) {
        std::fprintf(stderr, "cannot write the 16-megapixel JPEG in %s\n", qPrintable(dir.path()));
        return 1;
    }
    int w = 0, h = 0;
    // A picture refused early could be timed as a very fast check, so anything but acceptance
    // stops the program here.
    if (CheckImageFile(g_path, w, h) != 1) {
        std::fprintf(stderr, "the 4096 x 4096 JPEG is not accepted\n");
        return 1;
    }

    KivMedianReporter reporter;
    KivRunBenchmarks(reporter);
    KivPrintRatio("CheckImageFile / one QImageReader decode",
                  reporter.Time("BM_CheckImageFile"), reporter.Time("BM_QImageReaderDecode"), "1.1 or less", 2);
    return 0;
}
