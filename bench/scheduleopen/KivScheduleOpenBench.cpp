// Opens a full schedule (seven daily schedules, the 24 blocks a file may
// hold, 200 generated pictures in their playlists) into the schedule window,
// and reads the same file into the schedule model alone, and prints the
// ratio of their times. The load's fixed waits are scaled to 0. Runs
// offscreen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include "bench/common/KivBenchReporter.h"
#include "core/KivAppState.h"
#include "core/KivMainFrame.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "screens/schedule/KivSchedule.h"
#include "screens/schedule/KivScheduleContentObjHolder.h"
#include "tests/screens/schedule/ScheduleFileFixture.h"

namespace {

constexpr int kBlocks = 24;
constexpr int kContents = 200;

// Empty overrides keep the window's calls to its frame from navigating or closing anything while
// opens are being timed.
struct QuietFrame : CKivMainFrame {
    void GoHome() override {}
    void BackToContentStep() override {}
    void EnableTitleButtons(bool) override {}
    void ShowHelp() override {}
    void OnClose() override {}
};

QString g_path;
// Points at a local of main, which sets it before the first open; the benchmarks run while that
// window is still alive.
CKivSchedule* g_window = nullptr;

// Block i plays in daily schedule i % 7, half an hour each, the pictures
// dealt out in turn.
bool WriteSchedule(const QString& folder)
{
    std::vector<Entry> entries;
    // The hour steps up once per round of seven days: block 9 gets day 2 and 9 / 7 + 8 = 9, so
    // "09:00:00". Starts run from 08:00 to 11:00, and blocks of one day lie an hour apart, so
    // these 1800 s blocks never overlap.
    for (int i = 0; i < kBlocks; ++i)
        entries.emplace_back(QString::number(i % 7), QStringLiteral("%1:00:00").arg(i / 7 + 8, 2, 10, QChar('0')), 1800,
                             QStringLiteral("sun,mon"), QStringList());
    for (int k = 0; k < kContents; ++k) {
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(k * 7 % 360, 140, 220));
        // The temporary painter ends with this statement, so the picture is no longer being
        // painted on when it is saved.
        QPainter(&picture).fillRect(20 + k % 100, 30, 100, 80, QColor::fromHsv(k * 13 % 360, 200, 120));
        const QString path = folder + QStringLiteral("/picture%1.png").arg(k, 3, 10, QChar('0'));
        if (!picture.save(path))
            return false;
        // 200 pictures over 24 blocks give blocks 0 to 7 nine each and the others eight; picture
        // 30 lands in block 6.
        entries[static_cast<std::size_t>(k % kBlocks)].files << path;
    }
    g_path = folder + QStringLiteral("/full.sch");
    QFile file(g_path);
    return file.open(QIODevice::WriteOnly) && file.write(FixtureText(entries)) > 0;
}

int SlotsInWindow()
{
    return g_window->CountContents(1);
}

bool OpenIntoWindow()
{
    g_window->LoadSchedule(g_path);
    // Work the load posted is delivered before the count, and so falls within the measured time.
    QCoreApplication::sendPostedEvents();
    return SlotsInWindow() == kContents;
}

bool ReadIntoModel()
{
    // Declared before the program, which keeps a pointer to it, so it is destroyed after it.
    OnOffTimerInfo timer;
    CKivScheduleProgram program;
    program.m_pOnOffTimer = &timer;
    if (FAILED(program.m_xml.LoadFile(g_path)))
        return false;
    program.m_xml.ExchangeData(&program, CKivScheduleXml::ModeRead);
    // The node tree goes only after ExchangeData has read it into the program; its removal is part
    // of the measured read.
    program.m_xml.DeleteNode(program.m_xml.m_nFileRootId, false);
    return program.m_screen.m_frame.m_frameSchedules.size() == kBlocks;
}

void BM_OpenIntoWindow(benchmark::State& state)
{
    for (auto _ : state) {
        // Emptying the window is kept off the clock. Even the first iteration has something to
        // empty, since main has already opened the schedule once.
        state.PauseTiming();
        g_window->ResetAll();
        // What the reset let go of is gone before the next open, as in the program's event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!OpenIntoWindow())
            state.SkipWithError("the window does not hold the schedule");
    }
}

void BM_ReadIntoModel(benchmark::State& state)
{
    for (auto _ : state)
        if (!ReadIntoModel())
            state.SkipWithError("the model does not hold the schedule");
}

// One open per repetition, on wall-clock time, giving five separate results for the reporter.
BENCHMARK(BM_OpenIntoWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ReadIntoModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the caller wins; the variable has to be set before QApplication is
    // constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    QApplication app(argc, argv);
    KivBenchInitialize(argc, argv);

    // Outlives the window declared below, so the picture files exist for as long as it may read
    // them.
    QTemporaryDir media;
    if (!WriteSchedule(media.path())) {
        std::fprintf(stderr, "cannot write the pictures and the schedule in %s\n", qPrintable(media.path()));
        return 1;
    }
    CKivAppState state;
    CKivAppStateInstall install(state);
    QuietFrame frame;
    CKivSchedule window(nullptr, frame, state);
    window.setGeometry(0, 0, 1024, 701);
    window.show();
    // Set before the first open, so no load here includes the fixed waits.
    window.m_dWaitScale = 0;
    g_window = &window;
    // An untimed trial of both paths stops the run early on failure and keeps first-use costs out
    // of the results.
    if (!OpenIntoWindow() || !ReadIntoModel()) {
        std::fprintf(stderr, "the schedule does not open\n");
        return 1;
    }

    KivMedianReporter reporter;
    KivRunBenchmarks(reporter);
    KivPrintRatio("schedule open into the window / read into the model time ratio",
                  reporter.Time("BM_OpenIntoWindow"), reporter.Time("BM_ReadIntoModel"), "3 or less");
    return 0;
}
