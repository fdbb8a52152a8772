// Sending a 256 MiB file to the test display on loopback, against a plain
// TCP copy of the same bytes in the same run; prints the throughput ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "bench/common/KivBenchFiles.h"
#include "platform/KivReadFile.h"
#include "platform/KivSocket.h"
#include "publish/KivAgentClient.h"
#include "KivTestDisplay.h"

namespace {

constexpr std::int64_t kFileSize = 256LL * 1024 * 1024;

QString g_path;
// Both arrays are indexed by side, and main divides by them only when both sides have run.
double g_seconds[2] = {}; // plain copy, agent
std::int64_t g_runs[2] = {};

void Account(int which, std::chrono::steady_clock::duration elapsed)
{
    g_seconds[which] += std::chrono::duration<double>(elapsed).count();
    ++g_runs[which];
}

// The baseline: each iteration makes a new connection, reads the file in 256 KiB pieces and sends
// them to a thread that only counts the bytes.
void PlainTcpCopy(benchmark::State& state)
{
    int error = 0;
    // Port 0 lets the system pick a free port, which LocalPort then reports to the sender.
    CKivSocket listener = CKivSocket::Listen("127.0.0.1", 0, 1, &error);
    const int port = listener.LocalPort();
    for (auto _ : state) {
        std::int64_t received = 0;
        // The listener already queues connections, so it does not matter whether this thread
        // reaches Accept before or after the sender connects.
        std::thread receiver([&] {
            CKivSocket peer = listener.Accept(&error);
            std::vector<char> buffer(256 * 1024);
            int receiveError = 0;
            for (std::int64_t n; (n = peer.Receive(buffer.data(), buffer.size(), -1, &receiveError)) > 0;)
                received += n;
        });
        const auto start = std::chrono::steady_clock::now();
        CKivSocket sender = CKivSocket::Connect("127.0.0.1", port, 5000, &error);
        CKivReadFile file;
        file.Open(g_path);
        std::vector<char> buffer(256 * 1024);
        for (std::int64_t n; (n = file.Read(buffer.data(), buffer.size())) > 0;)
            sender.SendAll(buffer.data(), n, -1, &error);
        // Ending the stream makes the receiver's Receive return 0 and its loop stop; without it
        // the join would wait for more bytes.
        sender.Shutdown();
        receiver.join();
        // Taken after the join, so the time runs until the last byte has arrived, not just until
        // it was handed to the kernel. The join also makes received readable here without a lock.
        Account(0, std::chrono::steady_clock::now() - start);
        if (received != kFileSize)
            state.SkipWithError("plain copy lost bytes");
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void AgentSendFile(benchmark::State& state)
{
    QTemporaryDir root;
    CKivTestDisplay display(root.path());
    // The plain receiver drops its bytes, so the display is told not to store files either.
    display.Change([](CKivTestDisplay::Behaviour& b) { b.storeFiles = false; });
    display.Start();
    CKivAgentClient client;
    client.SetPorts(display.DataPort(), display.ControlPort());
    qstrcpy(client.m_ip, "127.0.0.1");
    client.m_mode = 1;
    // One connection serves all iterations and is made ahead of the loop, so only SendFile is
    // timed. On failure no run is accounted, and main then prints no ratio.
    if (client.Connect() <= 0 || client.ReadConnectionResponse(false, nullptr, 0, nullptr, 0) <= 0) {
        state.SkipWithError("no connection to the test display");
        return;
    }
    for (auto _ : state) {
        bool skipped = false;
        const auto start = std::chrono::steady_clock::now();
        const int result = client.SendFile("Contents/bench", g_path, AGENT_FILE_VIDEO, kFileSize, 1000, &skipped);
        Account(1, std::chrono::steady_clock::now() - start);
        if (result != 1)
            state.SkipWithError("file not sent");
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    client.Disconnect();
}

// Real time is used because part of the work happens on other threads, which the CPU time of this
// one would leave out.
BENCHMARK(PlainTcpCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(AgentSendFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The client's log goes to a temporary home, not the user's.
    QTemporaryDir home;
    // Has to come before the first client is made, or its log could land in the user's folders.
    KivBenchUseHome(home.path());
    g_path = home.path() + "/bench.bin";
    if (!KivBenchWriteRandomFile(g_path, kFileSize, 7)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(g_path));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter on the command line can leave one side without runs, and its seconds at
    // zero.
    if (g_runs[0] > 0 && g_runs[1] > 0) {
        // Bytes per second over all runs together: 8 runs of 256 MiB in 2 s are 2048 MiB / 2 s, so
        // 1024 MiB/s.
        const double plain = g_runs[0] * kFileSize / g_seconds[0];
        const double agent = g_runs[1] * kFileSize / g_seconds[1];
        std::printf("agent send %.0f MiB/s, plain TCP copy %.0f MiB/s\n", agent / (1024 * 1024), plain / (1024 * 1024));
        std::printf("agent send / plain TCP copy throughput ratio: %.2f (goal 0.8 or more)\n", agent / plain);
    }
    return 0;
}
