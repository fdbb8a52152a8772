// Reads and writes generated schedules of 1k, 10k and 40k blocks (the last
// about 50 MB) and, on the 50 MB file, runs `xmllint --noout` and
// `xmllint --format` in the same run, each in turn with the step it is
// compared with. Each step is a process of its own, timed and measured
// (peak resident memory) the same way as xmllint:
//   load        = parse the file and read the program
//   load+write  = the same, then write the program to a new file
// It prints load / xmllint --noout, load+write / xmllint --format (goal 2 or
// less each), the peak memory of each, and the load time per block at each
// size (linear reading keeps it flat).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <QFileInfo>
#include <QTemporaryDir>
#include "bench/common/KivBenchProcess.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivMemory.h"
#include "platform/KivResources.h"

namespace {

constexpr int kContentsPerBlock = 2;
constexpr int kRuns = 5; // the fastest run of each step counts

// A program of blocks across the seven daily schedules, each playing a
// few contents, as the schedule window builds it.
struct GeneratedProgram {
    explicit GeneratedProgram(int blocks)
        : blockList(blocks)
        , contents(std::size_t(blocks) * kContentsPerBlock)
    {
        program.m_pOnOffTimer = &timer;
        program.SetProgramName(QStringLiteral("Generated"));
        for (int i = 0; i < blocks; ++i) {
            CKivFrameSchedule& block = blockList[i];
            block.m_nTab = i % 7;
            block.m_strWeekdays = QStringLiteral("sun,mon,tue");
            block.m_nStartTime = (i * 60) % 86400;
            block.m_nDuration = 600;
            for (int j = 0; j < kContentsPerBlock; ++j) {
                CKivScheduleContent& content = contents[std::size_t(i) * kContentsPerBlock + j];
                content.SetContentId(QStringLiteral("content-%1-%2").arg(i).arg(j));
                content.m_nDuration = 10 + j;
                content.m_file.SetFileName(QStringLiteral("clip %1 %2.mp4").arg(i).arg(j));
                content.m_file.SetFilePath(QStringLiteral("/home/user/Videos/clip %1 %2.mp4").arg(i).arg(j));
                content.m_file.m_nFileSize = 1000000 + i;
                content.m_file.m_strFileHashValue = QStringLiteral("363E99A9-0647-6A81-BA3E-25717850C26C-9DD8D09C");
                block.m_playlist.m_contents.push_back(&content);
            }
            program.m_screen.m_frame.m_frameSchedules.push_back(&block);
        }
    }

    OnOffTimerInfo timer;
    std::vector<CKivFrameSchedule> blockList;
    std::vector<CKivScheduleContent> contents;
    CKivScheduleProgram program;
};

// The steps that run as child processes of this program.
int Generate(int blocks, const QString& path)
{
    GeneratedProgram generated(blocks);
    generated.program.m_xml.ExchangeData(&generated.program, CKivScheduleXml::ModeWrite);
    return SUCCEEDED(generated.program.m_xml.WriteXML(path, generated.program.m_nNodeId, false)) ? 0 : 1;
}

int Load(const QString& path, const QString& writeTo)
{
    OnOffTimerInfo timer;
    CKivScheduleProgram program;
    program.m_pOnOffTimer = &timer;
    if (FAILED(program.m_xml.LoadFile(path)))
        return 1;
    program.m_xml.ExchangeData(&program, CKivScheduleXml::ModeRead);
    program.m_xml.DeleteNode(program.m_xml.m_nFileRootId, false);
    if (program.m_screen.m_frame.m_frameSchedules.empty())
        return 1;
    if (writeTo.isEmpty())
        return 0;
    program.m_xml.m_bWritePowerSchedules = timer.m_bUse;
    program.m_xml.ExchangeData(&program, CKivScheduleXml::ModeWrite);
    return SUCCEEDED(program.m_xml.WriteXML(writeTo, program.m_nNodeId, false)) ? 0 : 1;
}

int RunStep(const std::string& step, const std::vector<std::string>& args)
{
    KivTuneAllocator(); // as the studio does
    CKivXmlStore store;
    CKivXmlTemplatesInstall install(store.m_templates);
    if (FAILED(store.LoadTemplates("<ROOT/>", LoadKivResource(FindKivResource(QStringLiteral("XML"), 1512)))))
        return 1;
    if (step == "generate" && args.size() == 2)
        return Generate(std::atoi(args[0].c_str()), QString::fromStdString(args[1]));
    if (step == "load" && args.size() == 1)
        return Load(QString::fromStdString(args[0]), QString());
    if (step == "load-write" && args.size() == 2)
        return Load(QString::fromStdString(args[0]), QString::fromStdString(args[1]));
    return 2;
}

using Measure = KivProcessMeasure;

// Keeps the fastest time and the largest peak of the runs.
void Add(Measure& best, const Measure& m)
{
    best.ok = best.ok && m.ok;
    best.seconds = std::min(best.seconds, m.seconds);
    best.peakKiB = std::max(best.peakKiB, m.peakKiB);
}

Measure Run(const std::vector<std::string>& command, const char* outPath = nullptr)
{
    Measure best;
    best.seconds = 1e30;
    for (int i = 0; i < kRuns; ++i)
        Add(best, KivRunMeasured(command, outPath));
    return best;
}

// A step and its reference, run in turn, so that both meet the same load
// of the machine.
std::pair<Measure, Measure> RunInTurn(const std::vector<std::string>& step, const std::vector<std::string>& reference,
                                      const char* referenceOut = nullptr)
{
    std::pair<Measure, Measure> best;
    best.first.seconds = best.second.seconds = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        Add(best.first, KivRunMeasured(step, nullptr));
        Add(best.second, KivRunMeasured(reference, referenceOut));
    }
    return best;
}

void Print(const char* what, const Measure& m)
{
    std::printf("%-34s %9.3f s  peak %7.1f MiB%s\n", what, m.seconds, m.peakKiB / 1024.0, m.ok ? "" : "  FAILED");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strncmp(argv[1], "--", 2) == 0)
        return RunStep(argv[1] + 2, std::vector<std::string>(argv + 2, argv + argc));

    QTemporaryDir dir;
    const std::string self = argv[0];
    bool ok = true;
    std::string big;
    std::printf("load time per block:\n");
    for (int blocks : {1000, 10000, 40000}) {
        const std::string path = dir.filePath(QStringLiteral("blocks-%1.sch").arg(blocks)).toStdString();
        if (!KivRunMeasured({self, "--generate", std::to_string(blocks), path}, nullptr).ok) {
            std::fprintf(stderr, "cannot generate %d blocks\n", blocks);
            return 1;
        }
        const Measure load = Run({self, "--load", path});
        ok = ok && load.ok;
        std::printf("  %6d blocks, %6.1f MB: %8.2f us per block\n", blocks, QFileInfo(QString::fromStdString(path)).size() / 1e6,
                    load.seconds / blocks * 1e6);
        big = path;
    }

    const std::string written = dir.filePath(QStringLiteral("written.sch")).toStdString();
    const std::string formatted = dir.filePath(QStringLiteral("formatted.sch")).toStdString();
    const auto [load50, noout] = RunInTurn({self, "--load", big}, {"xmllint", "--noout", big});
    const auto [loadWrite50, format] =
        RunInTurn({self, "--load-write", big, written}, {"xmllint", "--format", big}, formatted.c_str());
    ok = ok && load50.ok && loadWrite50.ok && noout.ok && format.ok;

    std::printf("\non the %.1f MB file (fastest of %d runs):\n", QFileInfo(QString::fromStdString(big)).size() / 1e6, kRuns);
    Print("load", load50);
    Print("xmllint --noout", noout);
    Print("load + write", loadWrite50);
    Print("xmllint --format", format);
    std::printf("load / xmllint --noout: %.2f (goal 2 or less)\n", load50.seconds / noout.seconds);
    std::printf("load + write / xmllint --format: %.2f (goal 2 or less)\n", loadWrite50.seconds / format.seconds);
    return ok ? 0 : 1;
}
