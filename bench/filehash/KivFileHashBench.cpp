// Hashes a 1 GiB file with KivFileHash and with OpenSSL's SHA-1, reading it
// the same way, and prints the ratio of their throughputs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>
#include <QFile>
#include <QTemporaryDir>
#include <openssl/evp.h>
#include "bench/common/KivBenchReporter.h"
#include "documents/content/KivFileHash.h"
#include "platform/KivReadFile.h"

namespace {

constexpr qint64 kFileSize = qint64(1) << 30;
constexpr std::size_t kReadSize = 1 << 20;

QString g_path;

bool CreateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(4 << 20, Qt::Uninitialized);
    std::uint32_t x = 12345;
    for (qint64 written = 0; written < kFileSize; written += chunk.size()) {
        for (char& c : chunk) {
            x = x * 1664525u + 1013904223u;
            c = static_cast<char>(x >> 24);
        }
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

KivSha1Digest OpenSslHashFile(const QString& path)
{
    KivSha1Digest digest{};
    CKivReadFile file;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (file.Open(path) != CKivReadFile::OpenResult::Opened || !context || !EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr))
        return digest;
    std::vector<std::uint8_t> buffer(kReadSize);
    std::int64_t read;
    while ((read = file.Read(buffer.data(), buffer.size())) > 0)
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(read));
    if (read < 0)
        return digest;
    unsigned int size = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &size);
    return digest;
}

void BM_KivFileHash(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(KivFileHash::GetInstance().HashFile(g_path));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_OpenSslSha1(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenSslHashFile(g_path));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

BENCHMARK(BM_KivFileHash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_OpenSslSha1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    KivBenchInitialize(argc, argv);

    QTemporaryDir dir;
    g_path = dir.filePath("hash-1g.bin");
    if (!dir.isValid() || !CreateFile(g_path)) {
        std::fprintf(stderr, "cannot create the 1 GiB test file in %s\n", qPrintable(dir.path()));
        return 1;
    }
    // Also brings the file into the page cache before the timed runs.
    if (KivFileHash::GetInstance().HashFile(g_path) != OpenSslHashFile(g_path)) {
        std::fprintf(stderr, "KivFileHash and OpenSSL disagree on the 1 GiB file\n");
        return 1;
    }

    KivMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours = reporter.Counter("BM_KivFileHash", "bytes_per_second");
    const double reference = reporter.Counter("BM_OpenSslSha1", "bytes_per_second");
    if (ours > 0 && reference > 0)
        std::printf("KivFileHash / OpenSSL SHA-1 throughput ratio: %.3f (goal 0.9 or better)\n", ours / reference);
    return 0;
}
