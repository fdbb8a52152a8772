// Exports a schedule whose playlists hold 1 GiB of generated media (a few
// large clips, many small pictures) onto a stick folder through the
// schedule window's USB export, and copies the same files with cp -r, and
// prints the throughput ratio of the two. The entries are hashed when they
// are added to the playlists, before the runs, as the window does; the
// export's fixed pauses are left out (scale 0): they are waits, not work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>
#include "bench/common/KivBenchFiles.h"
#include "bench/common/KivBenchHome.h"
#include "bench/common/KivBenchReporter.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivMainFrame.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivDelay.h"
#include "platform/KivResources.h"
#include "screens/schedule/KivSchedule.h"

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr int kClips = 7;
constexpr int kPictures = 128;
constexpr int kPicturesPerBlock = 16;

QString g_source;
QString g_stick;
QString g_copy;
QStringList g_clips;
QStringList g_pictures;

bool MakeFiles()
{
    quint32 seed = 1;
    for (int i = 0; i < kClips; ++i) {
        g_clips << g_source + QStringLiteral("/clip%1.mp4").arg(i);
        if (!KivBenchWriteRandomFile(g_clips.last(), 128 * kMiB, seed++))
            return false;
    }
    for (int i = 0; i < kPictures; ++i) {
        g_pictures << g_source + QStringLiteral("/picture%1.jpg").arg(i);
        if (!KivBenchWriteRandomFile(g_pictures.last(), kMiB, seed++))
            return false;
    }
    return true;
}

// The blocks and playlist entries as the schedule window keeps them: each
// entry's file record made when its file was added to the playlist.
struct Blocks {
    Blocks()
    {
        Add(g_clips);
        for (qsizetype i = 0; i < g_pictures.size(); i += kPicturesPerBlock)
            Add(g_pictures.mid(i, kPicturesPerBlock));
    }
    void Add(const QStringList& files)
    {
        auto block = std::make_unique<CKivFrameSchedule>();
        block->m_bUsePlaylist = 1;
        block->m_nStartTime = 600 * static_cast<std::int64_t>(blocks.size());
        block->m_nDuration = 600;
        for (const QString& path : files) {
            auto entry = std::make_unique<CKivScheduleContent>();
            entry->m_nDuration = 10;
            entry->m_file.SetFilePath(path);
            entry->m_file.SetFileName(QFileInfo(path).fileName());
            entry->m_file.Refresh();
            block->m_playlist.m_contents.push_back(entry.get());
            entries.push_back(std::move(entry));
        }
        blocks.push_back(std::move(block));
    }
    // A program built from them, as the window's own build makes it.
    std::unique_ptr<CKivScheduleProgram> MakeProgram()
    {
        auto program = std::make_unique<CKivScheduleProgram>();
        program->m_pOnOffTimer = &timer;
        for (const auto& block : blocks)
            program->m_screen.m_frame.m_frameSchedules.push_back(block.get());
        return program;
    }

    std::vector<std::unique_ptr<CKivFrameSchedule>> blocks;
    std::vector<std::unique_ptr<CKivScheduleContent>> entries;
    OnOffTimerInfo timer;
};

struct Frame : CKivMainFrame {
    void GoHome() override {}
    void BackToContentStep() override {}
    void EnableTitleButtons(bool) override {}
    void ShowHelp() override {}
    void OnClose() override {}
};

class BenchSchedule : public CKivSchedule {
public:
    BenchSchedule(CKivMainFrame& frame, CKivAppState& state, Blocks& blocks)
        : CKivSchedule(nullptr, frame, state), m_blocks(blocks)
    {
    }
    std::unique_ptr<CKivScheduleProgram> MakeProgram() override { return m_blocks.MakeProgram(); }

private:
    Blocks& m_blocks;
};

BenchSchedule* g_window = nullptr;
QString g_lastBox;

void BM_UsbExport(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QDir(g_stick).removeRecursively();
        QDir().mkpath(g_stick);
        g_lastBox.clear();
        state.ResumeTiming();
        g_window->ExportToUSB(g_stick, 0);
        QCoreApplication::sendPostedEvents();
        if (g_lastBox != GetLangString(4207))
            state.SkipWithError("the export failed");
    }
}

void BM_CpRecursive(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QDir(g_copy).removeRecursively();
        state.ResumeTiming();
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), g_source, g_copy}) != 0)
            state.SkipWithError("cp failed");
    }
}

BENCHMARK(BM_UsbExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9);
BENCHMARK(BM_CpRecursive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9);

} // namespace

int main(int argc, char** argv)
{
    const KivBenchHome home; // the .sch working copy goes there too
    QApplication app(argc, argv);
    KivBenchInitialize(argc, argv);
    KivDelay::SetScale(0);

    QTemporaryDir dir;
    g_source = dir.filePath(QStringLiteral("source"));
    g_stick = dir.filePath(QStringLiteral("stick"));
    g_copy = dir.filePath(QStringLiteral("copy"));
    if (!dir.isValid() || !QDir().mkpath(g_source) || !MakeFiles()) {
        std::fprintf(stderr, "cannot write the 1 GiB of files in %s\n", qPrintable(dir.path()));
        return 1;
    }
    CKivXmlStore store;
    CKivXmlTemplatesInstall templates(store.m_templates);
    if (store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)),
                            LoadKivResource(FindKivResource(QStringLiteral("XML"), 1512)))
        != S_OK) {
        std::fprintf(stderr, "cannot load the XML templates\n");
        return 1;
    }
    CKivMessageBox::SetTestHook([](const CKivMessageBox& box) {
        g_lastBox = box.m_strMessage;
        return IDOK;
    });
    CKivAppState state;
    CKivAppStateInstall install(state);
    Frame frame;
    Blocks blocks;
    BenchSchedule window(frame, state, blocks);
    g_window = &window;

    KivMedianReporter reporter;
    KivRunBenchmarks(reporter);
    KivPrintRatio("USB export walk / cp -r throughput ratio",
                  reporter.Time("BM_CpRecursive"), reporter.Time("BM_UsbExport"), "0.9 or more");
    return 0;
}
