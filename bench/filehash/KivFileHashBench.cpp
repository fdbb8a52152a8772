// Hashes a 256 MiB file (far larger than the processor's caches) with
// KivFileHash and with OpenSSL's SHA-1, reading it the same way, and prints
// the ratio of their throughputs.
//
// The machine may be shared, and the clock of a loaded processor moves, so
// the two run in pairs one right after the other (in turn first), many
// times. The goal ratio compares the fastest run of each; the median of the
// pairs' ratios is printed beside it as a check.
//
// The program then runs itself again for each vector engine of ours below
// the one this processor starts with, with OpenSSL's use of the SHA (and,
// for SSSE3, of the AVX) instructions masked through OPENSSL_ia32cap, so each
// ratio compares the two on the code paths of a processor without them.
//
// --engine=<name> forces our engine; --file=<path> hashes that file instead
// of making one; --pairs=<n> sets the number of pairs (21).
#include <algorithm>
#include <chrono>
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
#include "documents/content/KivFileHash.h"
#include "platform/KivReadFile.h"

namespace {

constexpr qint64 kFileSize = qint64(256) << 20;
constexpr std::size_t kReadSize = 1 << 20;
constexpr int kDefaultPairs = 21;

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

KivSha1Digest OurHashFile(const QString& path)
{
    return KivFileHash::GetInstance().HashFile(path);
}

// Seconds one hash of the file takes; the digest is checked so no run is
// measured that computed something else.
double TimeHash(KivSha1Digest (*hash)(const QString&), const QString& path, const KivSha1Digest& expected,
                bool& agreed)
{
    const auto start = std::chrono::steady_clock::now();
    const KivSha1Digest digest = hash(path);
    const auto end = std::chrono::steady_clock::now();
    agreed = agreed && digest == expected;
    return std::chrono::duration<double>(end - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs the pairs and prints the figures; false when a hash disagreed.
bool Compare(const QString& path, int pairs)
{
    const KivSha1Digest expected = OpenSslHashFile(path);
    std::vector<double> ours, reference, ratios;
    bool agreed = true;
    for (int i = 0; i < pairs; ++i) {
        double our = 0, their = 0;
        if (i % 2 == 0) {
            our = TimeHash(OurHashFile, path, expected, agreed);
            their = TimeHash(OpenSslHashFile, path, expected, agreed);
        } else {
            their = TimeHash(OpenSslHashFile, path, expected, agreed);
            our = TimeHash(OurHashFile, path, expected, agreed);
        }
        ours.push_back(our);
        reference.push_back(their);
        ratios.push_back(their / our);
    }
    if (!agreed) {
        std::fprintf(stderr, "KivFileHash and OpenSSL disagree on the test file\n");
        return false;
    }
    const double mib = double(kFileSize) / (1 << 20);
    const double fastestOurs = *std::min_element(ours.begin(), ours.end());
    const double fastestReference = *std::min_element(reference.begin(), reference.end());
    std::printf("KivFileHash (%s): fastest %.1f ms (%.0f MiB/s), median %.1f ms\n", Sha1EngineName(Sha1ActiveEngine()),
                fastestOurs * 1e3, mib / fastestOurs, Median(ours) * 1e3);
    std::printf("OpenSSL SHA-1: fastest %.1f ms (%.0f MiB/s), median %.1f ms\n", fastestReference * 1e3,
                mib / fastestReference, Median(reference) * 1e3);
    std::printf("median ratio of %d pairs: %.3f\n", pairs, Median(ratios));
    std::printf("KivFileHash (%s) / OpenSSL SHA-1 throughput ratio, fastest runs: %.3f (goal 0.9 or more)\n",
                Sha1EngineName(Sha1ActiveEngine()), fastestReference / fastestOurs);
    std::fflush(stdout);
    return true;
}

// The value of --name=value among the arguments; empty when absent.
std::string Option(int argc, char** argv, const char* name)
{
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            return argv[i] + prefix.size();
    return {};
}

bool SelectEngineByName(const std::string& name)
{
    for (Sha1Engine engine : kSha1Engines)
        if (name == Sha1EngineName(engine))
            return Sha1SelectEngine(engine);
    return false;
}

// Runs this program again with OpenSSL's capability mask and our engine;
// false when that run failed.
bool RunMasked(const char* self, const QString& path, int pairs, Sha1Engine engine, const char* mask)
{
    std::printf("\n== %s engine against OpenSSL with OPENSSL_ia32cap=%s\n", Sha1EngineName(engine), mask);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        setenv("OPENSSL_ia32cap", mask, 1);
        const std::string engineArg = std::string("--engine=") + Sha1EngineName(engine);
        const std::string fileArg = "--file=" + path.toStdString();
        const std::string pairsArg = "--pairs=" + std::to_string(pairs);
        execl(self, self, engineArg.c_str(), fileArg.c_str(), pairsArg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string engineName = Option(argc, argv, "engine");
    const std::string file = Option(argc, argv, "file");
    const std::string pairsText = Option(argc, argv, "pairs");
    const int pairs = pairsText.empty() ? kDefaultPairs : std::max(1, std::atoi(pairsText.c_str()));
    if (!engineName.empty() && !SelectEngineByName(engineName)) {
        std::fprintf(stderr, "this processor cannot run the %s engine\n", engineName.c_str());
        return 1;
    }

    QTemporaryDir dir;
    const QString path = file.empty() ? dir.filePath("hash-256m.bin") : QString::fromStdString(file);
    if (file.empty() && (!dir.isValid() || !CreateFile(path))) {
        std::fprintf(stderr, "cannot create the test file in %s\n", qPrintable(dir.path()));
        return 1;
    }
    // Also brings the file into the page cache before the timed runs.
    if (OurHashFile(path) != OpenSslHashFile(path)) {
        std::fprintf(stderr, "KivFileHash and OpenSSL disagree on the test file\n");
        return 1;
    }
    if (!Compare(path, pairs))
        return 1;

    bool masked = true;
    if (engineName.empty()) {
        // CPUID(7).EBX bit 29 is SHA, bit 5 AVX2; CPUID(1).ECX bit 28 is AVX.
        const Sha1Engine active = Sha1ActiveEngine();
        if (active == Sha1Engine::ShaExtensions && Sha1EngineSupported(Sha1Engine::Avx2))
            masked = RunMasked(argv[0], path, pairs, Sha1Engine::Avx2, ":~0x20000000") && masked;
        if (active != Sha1Engine::Ssse3 && Sha1EngineSupported(Sha1Engine::Ssse3))
            masked = RunMasked(argv[0], path, pairs, Sha1Engine::Ssse3, "~0x1000000000000000:~0x20000020") && masked;
    }
    return masked ? 0 : 1;
}
