// Fills the gallery's entry list from a folder of 500 templates, each with a
// 960 x 540 picture beside it, as the thumbnail scanner does at start-up:
// the first fill (an empty thumbnail cache) against Qt decoding the same 500
// pictures, and a second fill (the cache kept) against the first. Fastest
// of three runs each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include "core/KivAppState.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "platform/KivMessageTarget.h"

namespace {

// Fastest takes each of the three figures, with a prepare step outside the clock and a run step
// inside it. A fill clears the gallery list, starts the scanner and runs the event loop until
// DoneReceiver hears the end message, then checks the number of entries. The fills share one cache
// folder, so their order matters: the first-fill runs empty it beforehand and leave it filled for
// the second-fill runs. A negative time means failure all the way up to main.
constexpr int kTemplates = 500;
constexpr int kRuns = 3;

// Waits for the end of each scan.
class DoneReceiver : public QObject, public CKivMessageTarget {
public:
    LRESULT OnMessage(UINT msg, WPARAM, LPARAM) override
    {
        // Or-ing keeps the flag set when other messages follow the end message; fill resets it for
        // each scan.
        m_bDone = m_bDone || msg == WM_KIV_THUMBNAIL_SCAN_DONE;
        return 0;
    }
    bool m_bDone = false;
};

bool MakeFolder(const QString& folder)
{
    const QString source = QStringLiteral(KIV_TEMPLATE_DIR "/E_Common/general_01.lfd");
    QImage background(QStringLiteral(KIV_TEMPLATE_DIR "/E_Common/general_01_bg.png"));
    if (background.isNull())
        return false;
    background = background.scaled(960, 540, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int i = 0; i < kTemplates; ++i) {
        const QString name = QStringLiteral("%1/lobby_%2.lfd").arg(folder).arg(i, 3, 10, QLatin1Char('0'));
        QImage picture = background;
        // The temporary painter is gone at the end of this statement, so painting has ended before
        // the save. The block's left edge moves with i, from 40 to 539, which makes all 500
        // pictures differ.
        QPainter(&picture).fillRect(40 + i % 800, 40, 120, 60, QColor::fromHsv(i % 360, 200, 220));
        if (!QFile::copy(source, name) || !picture.save(name + QStringLiteral(".png")))
            return false;
    }
    return true;
}

double Seconds(const std::function<bool()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    if (!run())
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Fastest(const std::function<bool()>& prepare, const std::function<bool()>& run)
{
    double best = -1;
    for (int i = 0; i < kRuns; ++i) {
        // Preparing again before each run is what gives every first fill an empty cache.
        if (!prepare())
            return -1;
        const double s = Seconds(run);
        if (s < 0)
            return -1;
        // A negative best means no run yet; times of 2.4, 2.1 and 2.2 s leave 2.1.
        best = best < 0 ? s : std::min(best, s);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir templates;
    QTemporaryDir cache;
    if (!templates.isValid() || !cache.isValid() || !MakeFolder(templates.path())) {
        std::fprintf(stderr, "cannot make the %d templates\n", kTemplates);
        return 1;
    }
    CKivAppState state;
    CKivTemplateThumbScanner scanner(state);
    DoneReceiver receiver;
    scanner.m_hNotifyWnd = CKivTargetHandle(&receiver);
    scanner.m_strCacheFolder = cache.path();

    const auto fill = [&] {
        {
            // Held only while clearing and released before the scan starts, since the scan fills
            // the same list.
            std::lock_guard lock(state.m_galleryLock);
            state.m_galleryItems.clear();
        }
        // Must come before Start, or the flag left by the last scan would end the wait below at
        // once.
        receiver.m_bDone = false;
        if (scanner.Start(templates.path()) != 1)
            return false;
        const QDeadlineTimer deadline(600000);
        while (!receiver.m_bDone && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::lock_guard lock(state.m_galleryLock);
        return receiver.m_bDone && state.m_galleryItems.size() == kTemplates;
    };
    // removeRecursively deletes the cache folder itself too, so it has to be made again.
    const auto emptyCache = [&] { return QDir(cache.path()).removeRecursively() && QDir().mkpath(cache.path()); };
    const auto nothing = [] { return true; };
    const auto decode = [&] {
        QDir dir(templates.path(), QStringLiteral("*.png"));
        int decoded = 0;
        for (const QString& name : dir.entryList())
            decoded += !QImageReader(dir.filePath(name)).read().isNull();
        return decoded == kTemplates;
    };

    const double reference = Fastest(nothing, decode);
    const double first = Fastest(emptyCache, fill);
    const double second = Fastest(nothing, fill);
    // Catches the -1 of a failed run and also keeps zero out of the divisions below.
    if (reference <= 0 || first <= 0 || second <= 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("Qt decode of %d pictures %.3f s, first fill %.3f s, second fill %.3f s\n", kTemplates, reference, first,
                second);
    std::printf("gallery first fill / Qt decode of its pictures: %.2f (goal 1.5 or less)\n", first / reference);
    std::printf("gallery second fill / first fill: %.2f (goal 0.2 or less)\n", second / first);
    return 0;
}
