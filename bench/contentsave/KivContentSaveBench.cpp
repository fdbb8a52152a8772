// Saves a content with one zone of 100 generated 4000 x 3000 JPEGs with its
// media (the export: every picture cropped to the zone's shape, scaled to
// 1920 x 1080 and written as PNG), against ffmpeg cropping, scaling and
// writing the same 100 pictures as PNG on one thread, as the save does; each
// side runs in a process of its own, so its wall time and peak resident
// size are its own. Then loads the
// saved content against xmllint --format of it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include "bench/common/KivBenchTiming.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivContentExportState.h"
#include "documents/content/KivImage.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivMemory.h"
#include "platform/KivResources.h"

namespace {

constexpr int kPictures = 100;
constexpr int kRuns = 3;

class NoCancel : public CKivContentExportState {
public:
    bool IsCancelled() const override { return false; }
    void SetProgress(double) override {}
};

struct Measured {
    double seconds = -1;
    long peakKb = 0;
};

// Runs work in a child process: its wall time and peak resident size.
Measured InChild(const std::function<int()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
        _exit(work());
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), usage.ru_maxrss};
}

// The fastest of the runs, with the largest peak.
Measured Best(const std::function<int()>& work)
{
    Measured best;
    for (int i = 0; i < kRuns; ++i) {
        const Measured run = InChild(work);
        if (run.seconds < 0)
            return {};
        if (best.seconds < 0 || run.seconds < best.seconds)
            best.seconds = run.seconds;
        best.peakKb = std::max(best.peakKb, run.peakKb);
    }
    return best;
}

int Run(const QString& program, const QStringList& arguments)
{
    return QProcess::execute(program, arguments);
}

int ExportContent(const QString& sources, const QString& folder)
{
    CKivContent content;
    content.SetName(QStringLiteral("Bench"));
    content.SetPlayerType(QStringLiteral("VESTRAN"));
    content.m_nDisplayWidth = 1920;
    content.m_nDisplayHeight = 1080;
    for (int i = 1; i <= kPictures; ++i) {
        auto picture = std::make_unique<CKivXImage>();
        picture->SetType(KIV_ELEMENT_IMAGE);
        picture->SetRect(RECT{0, 0, 1920, 1080});
        picture->SetFile(QStringLiteral("%1/p%2.jpg").arg(sources).arg(i, 3, 10, QLatin1Char('0')), 0, true);
        picture->SetDuration(10);
        content.GetLocalPage().AddReadElement(std::move(picture));
    }
    content.GetLocalPage().BuildZones();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    NoCancel state;
    content.RenderThumbnail(false);
    return content.Export(folder + QStringLiteral("/c.lfd"), state) == S_OK ? 0 : 1;
}

int FfmpegPictures(const QString& sources, const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // On one thread, as the save runs.
    return Run(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-threads", "1", "-filter_threads", "1", "-i",
                                          sources + "/p%03d.jpg", "-vf", "crop=4000:2250:0:375,scale=1920:1080",
                                          "-threads", "1", folder + "/p%03d.png"});
}


} // namespace

int main()
{
    KivTuneAllocator(); // as the studio does
    CKivXmlStore store;
    CKivXmlTemplatesInstall install(store.m_templates);
    if (FAILED(store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>"))) {
        std::fprintf(stderr, "cannot load the content template\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString sources = dir.filePath(QStringLiteral("sources"));
    QDir().mkpath(sources);
    if (Run(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=4000x3000:r=25", "-frames:v",
                                       QString::number(kPictures), "-q:v", "4", sources + "/p%03d.jpg"}) != 0) {
        std::fprintf(stderr, "cannot make the pictures\n");
        return 1;
    }
    const QString exported = dir.filePath(QStringLiteral("exported"));
    const Measured ours = Best([&] { return ExportContent(sources, exported); });
    const Measured reference = Best([&] { return FfmpegPictures(sources, dir.filePath(QStringLiteral("ffmpeg"))); });
    if (ours.seconds < 0 || reference.seconds < 0) {
        std::fprintf(stderr, "a save failed\n");
        return 1;
    }
    const QString saved = exported + QStringLiteral("/c.lfd");
    const double load = KivMedianSeconds(5, [&] {
        CKivContent content;
        return SUCCEEDED(content.Load(saved, false));
    });
    const double lint = KivMedianSeconds(5, [&] {
        return QProcess::execute(QStringLiteral("sh"), {"-c", "xmllint --format '" + saved + "' > /dev/null"}) == 0;
    });
    if (load < 0 || lint < 0) {
        std::fprintf(stderr, "a load failed\n");
        return 1;
    }
    std::printf("save of 100 pictures: ours %.2f s, %ld MB peak; ffmpeg %.2f s, %ld MB peak\n", ours.seconds,
                ours.peakKb / 1024, reference.seconds, reference.peakKb / 1024);
    std::printf("load of the saved content: ours %.2f ms; xmllint --format %.2f ms\n", load * 1e3, lint * 1e3);
    std::printf("content save / ffmpeg crop, scale and PNG write time: %.3f (goal 1.5 or less)\n",
                ours.seconds / reference.seconds);
    std::printf("content save / ffmpeg crop, scale and PNG write peak RSS: %.3f (goal 1.2 or less)\n",
                double(ours.peakKb) / reference.peakKb);
    std::printf("content load / xmllint --format time: %.3f (goal 2 or less)\n", load / lint);
    return 0;
}
