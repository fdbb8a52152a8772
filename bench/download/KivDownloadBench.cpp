// Downloading a 512 MiB package from the local HTTPS update service with
// KivDownloadFile, against curl -o of the same address in the same run;
// prints the throughput ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include "bench/common/KivBenchFiles.h"
#include "bench/common/KivBenchReporter.h"
#include "platform/KivDownload.h"
#include "tests/peers/updateservice/KivTestCertificate.h"
#include "tests/peers/updateservice/KivTestUpdateService.h"

namespace {

// Both benchmarks fetch one address into one target file, so they share the server, the disk and
// the certificate. main builds the package, the certificate and the TLS service in a temporary
// folder, then fills the three global strings that the benchmarks read, which has to happen before
// they run. A download counts only if the whole package arrived; otherwise the run is marked as an
// error.
constexpr std::int64_t kPackageSize = 512LL * 1024 * 1024;

QString g_url;
QString g_caFile;
QString g_target;

void BM_KivDownloadFile(benchmark::State& state)
{
    KivDownloadOptions options;
    options.caFile = g_caFile;
    options.expectedSize = kPackageSize;
    std::int64_t last = 0;
    for (auto _ : state) {
        const KivDownloadResult result = KivDownloadFile(g_url, g_target, g_target + QStringLiteral(".part"), options,
                                                         [&last](std::int64_t bytes) {
                                                             last = bytes;
                                                             return true;
                                                         });
        // Done alone is not enough: the last progress call must also have reported all 536,870,912
        // bytes.
        if (result != KivDownloadResult::Done || last != kPackageSize)
            state.SkipWithError("download failed");
    }
}

void BM_CurlOutput(benchmark::State& state)
{
    for (auto _ : state) {
        const int code = QProcess::execute(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("--cacert"),
                                                                    g_caFile, QStringLiteral("-o"), g_target, g_url});
        // Without -f curl exits with 0 even when it saved an HTTP error page, so the size of the
        // file is checked as well.
        if (code != 0 || QFileInfo(g_target).size() != kPackageSize)
            state.SkipWithError("curl failed");
    }
}

// Real time is measured because curl works in a child process, whose processor time would not be
// counted here.
BENCHMARK(BM_KivDownloadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_CurlOutput)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    KivBenchInitialize(argc, argv);
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("package.msd"));
    g_target = dir.filePath(QStringLiteral("downloaded.msd"));
    const KivTestCertificate certificate = KivTestCertificate::Generate(dir.path().toStdString());
    // Declared after dir, so it is destroyed first, while the folder with its package still
    // exists.
    KivTestUpdateService service;
    if (!dir.isValid() || !KivBenchWriteRandomFile(package, kPackageSize, 11) || certificate.certificatePath.empty()
        || !service.StartTls(certificate.certificatePath, certificate.keyPath)) {
        std::fprintf(stderr, "cannot set the package and the service up in %s\n", qPrintable(dir.path()));
        return 1;
    }
    KivTestPackage served;
    served.filePath = package.toStdString();
    service.AddPackage("/pkg/package.msd", served);
    g_url = QString::fromStdString(service.AddressOf("/pkg/package.msd"));
    g_caFile = QString::fromStdString(certificate.certificatePath);

    KivMedianReporter reporter;
    KivRunBenchmarks(reporter);
    // Both move the same bytes, so curl's time over ours is the throughput ratio: 900 ms against
    // 1,000 ms gives 0.9.
    KivPrintRatio("KivDownloadFile / curl -o throughput ratio",
                  reporter.Time("BM_CurlOutput"), reporter.Time("BM_KivDownloadFile"), "0.9 or more");
    return 0;
}
