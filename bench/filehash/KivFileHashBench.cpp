// Hashes a 1 GiB file with KivFileHash and with OpenSSL's SHA-1, reading it
// the same way, and prints the ratio of their throughputs.
//
// With the SHA instructions on this processor, the program then runs itself
// again for each vector engine of ours, with OpenSSL's use of the SHA (and,
// for SSSE3, of the AVX) instructions masked through OPENSSL_ia32cap, so each
// ratio compares the two on the code paths of a processor without them.
//
// --engine=<name> forces our engine; --file=<path> hashes that file instead
// of making one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>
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

// The fastest run of each is compared: on a shared machine the slower runs
// measure the other load more than the code.
double Fastest(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

BENCHMARK(BM_KivFileHash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7)->ComputeStatistics("max", Fastest);
BENCHMARK(BM_OpenSslSha1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7)->ComputeStatistics("max", Fastest);

// The value of --name=value among the arguments, removed from them; empty when absent.
std::string TakeOption(std::vector<char*>& args, const char* name)
{
    const std::string prefix = std::string("--") + name + "=";
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (std::strncmp(*it, prefix.c_str(), prefix.size()) == 0) {
            const std::string value = *it + prefix.size();
            args.erase(it);
            return value;
        }
    }
    return {};
}

bool SelectEngineByName(const std::string& name)
{
    for (Sha1Engine engine : kSha1Engines)
        if (name == Sha1EngineName(engine))
            return Sha1SelectEngine(engine);
    return false;
}

// Runs this program again with OpenSSL's capability mask and our engine.
void RunMasked(const char* self, const QString& path, Sha1Engine engine, const char* mask)
{
    std::printf("\n== %s engine against OpenSSL with OPENSSL_ia32cap=%s\n", Sha1EngineName(engine), mask);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        setenv("OPENSSL_ia32cap", mask, 1);
        const std::string engineArg = std::string("--engine=") + Sha1EngineName(engine);
        const std::string fileArg = "--file=" + path.toStdString();
        execl(self, self, engineArg.c_str(), fileArg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    const std::string engineName = TakeOption(args, "engine");
    const std::string file = TakeOption(args, "file");
    KivBenchInitialize(static_cast<int>(args.size()), args.data());
    if (!engineName.empty() && !SelectEngineByName(engineName)) {
        std::fprintf(stderr, "this processor cannot run the %s engine\n", engineName.c_str());
        return 1;
    }

    QTemporaryDir dir;
    g_path = file.empty() ? dir.filePath("hash-1g.bin") : QString::fromStdString(file);
    if (file.empty() && (!dir.isValid() || !CreateFile(g_path))) {
        std::fprintf(stderr, "cannot create the 1 GiB test file in %s\n", qPrintable(dir.path()));
        return 1;
    }
    // Also brings the file into the page cache before the timed runs.
    if (KivFileHash::GetInstance().HashFile(g_path) != OpenSslHashFile(g_path)) {
        std::fprintf(stderr, "KivFileHash and OpenSSL disagree on the 1 GiB file\n");
        return 1;
    }

    std::printf("our engine: %s\n", Sha1EngineName(Sha1ActiveEngine()));
    KivMedianReporter reporter("max");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours = reporter.Counter("BM_KivFileHash", "bytes_per_second");
    const double reference = reporter.Counter("BM_OpenSslSha1", "bytes_per_second");
    if (ours > 0 && reference > 0)
        std::printf("KivFileHash (%s) / OpenSSL SHA-1 throughput ratio, fastest runs: %.3f (goal 0.9 or better)\n",
                    Sha1EngineName(Sha1ActiveEngine()), ours / reference);

    if (engineName.empty() && Sha1ActiveEngine() == Sha1Engine::ShaExtensions) {
        // CPUID(7).EBX bit 29 is SHA, bit 5 AVX2; CPUID(1).ECX bit 28 is AVX.
        if (Sha1EngineSupported(Sha1Engine::Avx2))
            RunMasked(argv[0], g_path, Sha1Engine::Avx2, ":~0x20000000");
        if (Sha1EngineSupported(Sha1Engine::Ssse3))
            RunMasked(argv[0], g_path, Sha1Engine::Ssse3, "~0x1000000000000000:~0x20000020");
    }
    return 0;
}
