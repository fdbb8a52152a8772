// Publishing a schedule that plays 1 GiB of generated media (a few large
// clips, many small pictures) to two test displays on loopback, one after
// the other, against two plain TCP copies of the same bytes in the same run;
// prints the throughput ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include "bench/common/KivBenchFiles.h"
#include "bench/common/KivBenchReporter.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivReadFile.h"
#include "platform/KivResources.h"
#include "platform/KivSocket.h"
#include "publish/KivAgentClient.h"
#include "KivTestDisplay.h"
#include "KivTestProgram.h"

namespace {

constexpr std::int64_t kMiB = 1024 * 1024;
constexpr int kClips = 7; // 128 MiB each
constexpr int kPictures = 128; // 1 MiB each
constexpr int kBlocks = 8;

KivTestSchedulePublish g_schedule;
QStringList g_files; // what a display receives, the .sch first
CKivTestDisplay* g_displays[2] = {};

// The clips and pictures spread over the blocks; false when a file cannot be written.
bool MakeSchedule(const QString& folder)
{
    std::vector<QStringList> blocks(kBlocks);
    for (int i = 0; i < kClips; ++i) {
        const QString path = folder + QStringLiteral("/clip%1.mp4").arg(i);
        if (!KivBenchWriteRandomFile(path, 128 * kMiB, i + 1))
            return false;
        blocks[i % kBlocks] << path;
    }
    for (int i = 0; i < kPictures; ++i) {
        const QString path = folder + QStringLiteral("/picture%1.jpg").arg(i);
        if (!KivBenchWriteRandomFile(path, kMiB, 100 + i))
            return false;
        blocks[i % kBlocks] << path;
    }
    g_schedule.make = [blocks] { return MakeTestProgram(blocks); };
    return true;
}

void PlainTcpCopies(benchmark::State& state)
{
    int error = 0;
    CKivSocket listener = CKivSocket::Listen("127.0.0.1", 0, 1, &error);
    const int port = listener.LocalPort();
    std::vector<char> buffer(256 * 1024);
    for (auto _ : state) {
        for (int copy = 0; copy < 2; ++copy) {
            std::thread receiver([&listener] {
                int receiveError = 0;
                CKivSocket peer = listener.Accept(&receiveError);
                std::vector<char> in(256 * 1024);
                while (peer.Receive(in.data(), in.size(), -1, &receiveError) > 0) {
                }
            });
            CKivSocket sender = CKivSocket::Connect("127.0.0.1", port, 5000, &error);
            for (const QString& path : g_files) {
                CKivReadFile file;
                file.Open(path);
                for (std::int64_t n; (n = file.Read(buffer.data(), buffer.size())) > 0;)
                    sender.SendAll(buffer.data(), n, -1, &error);
            }
            sender.Shutdown();
            receiver.join();
        }
    }
}

void PublishToTwoDisplays(benchmark::State& state)
{
    CKivAgentClient client;
    for (auto _ : state) {
        for (CKivTestDisplay* display : g_displays) {
            client.SetPorts(display->DataPort(), display->ControlPort());
            client.ResetTransferState();
            client.m_errorCode = 0;
            if (client.ExportToLFD("127.0.0.1", g_schedule) != 1)
                state.SkipWithError("publish failed");
        }
    }
}

BENCHMARK(PlainTcpCopies)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(PublishToTwoDisplays)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The working copy and the client's log go to a temporary home, not the user's.
    QTemporaryDir home;
    KivBenchUseHome(home.path());
    CKivXmlStore store;
    CKivXmlTemplatesInstall templates(store.m_templates);
    const QString media = home.path() + QStringLiteral("/media");
    if (store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)),
                            LoadKivResource(FindKivResource(QStringLiteral("XML"), 1512))) != S_OK
        || !QDir().mkpath(media) || !MakeSchedule(media)) {
        std::fprintf(stderr, "cannot prepare the schedule in %s\n", qPrintable(home.path()));
        return 1;
    }
    // The working copy once, for the plain copies: the same bytes in the same order.
    CKivAgentClient client;
    client.PreProcessSchedule(g_schedule);
    g_files << client.m_scheduleFile;
    const auto program = g_schedule.make();
    for (const CKivFrameSchedule* block : program->m_screen.m_frame.m_frameSchedules)
        for (const CKivScheduleContent* entry : block->m_playlist.m_contents)
            g_files << entry->m_file.GetFilePath();

    CKivTestDisplay lobby(home.path() + QStringLiteral("/lobby"));
    CKivTestDisplay hall(home.path() + QStringLiteral("/hall"));
    g_displays[0] = &lobby;
    g_displays[1] = &hall;
    for (CKivTestDisplay* display : g_displays) {
        display->Change([](CKivTestDisplay::Behaviour& b) { b.storeFiles = false; });
        if (!display->Start()) {
            std::fprintf(stderr, "cannot start a test display\n");
            return 1;
        }
    }

    KivBenchInitialize(argc, argv);
    KivMedianReporter reporter;
    KivRunBenchmarks(reporter);
    KivPrintRatio("publish to two displays / two plain TCP copies throughput ratio",
                  reporter.Time("PlainTcpCopies"), reporter.Time("PublishToTwoDisplays"), "0.8 or more", 2);
    return 0;
}
