// Writes PNGs of the schedule's USB export as the user sees it: the busy
// spinner of the first phase, the progress dialog halfway, and the result
// boxes (done, done on an NTFS stick, stick full, stick not writable, a
// file that cannot be copied). The folder is the first argument, else
// KIV_SHEET_DIR.
#include <cerrno>
#include <thread>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include "KivDriveTree.h"
#include "KivLoadedTemplates.h"
#include "KivSheetApp.h"
#include "KivTestProgram.h"
#include "ScheduleTestSupport.h"
#include "controls/KivCircularProgress.h"
#include "controls/KivProgressDialog.h"

namespace {

class SheetSchedule : public CKivSchedule {
public:
    using CKivSchedule::CKivSchedule;
    std::unique_ptr<CKivScheduleProgram> MakeProgram() override { return MakeTestProgram({files}, QString()); }
    QStringList files;
};

// Shoots each modal window that comes up, in turn, under the next name,
// the given number of 20 ms ticks after it came; boxes are closed once
// shot, the spinner and progress dialog are left to the export.
class ModalShooter {
public:
    struct Shot {
        QString name;
        int ticks = 5; // so the window has painted
    };
    ModalShooter(const QDir& out, std::vector<Shot> shots) : m_out(out), m_shots(std::move(shots))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(20);
    }
    bool Ok() const { return m_ok && m_shots.empty(); }

private:
    void Look()
    {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown || shown == m_last || m_shots.empty() || !shown->isVisible())
            return;
        if (++m_seen < m_shots.front().ticks)
            return;
        m_seen = 0;
        m_last = shown;
        m_ok &= KivSheetShot(*shown, m_out, m_shots.front().name + QStringLiteral(".png"));
        m_shots.erase(m_shots.begin());
        if (!dynamic_cast<CKivCircularProgress*>(shown) && !dynamic_cast<CKivProgressDialog*>(shown))
            shown->close();
    }

    QDir m_out;
    std::vector<Shot> m_shots;
    QTimer m_timer;
    QWidget* m_last = nullptr;
    int m_seen = 0;
    bool m_ok = true;
};

QString WriteFile(const QString& path, int size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(size, 'm'));
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    const QDir& out = app.Out();
    app.LoadLanguage(QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml"));
    KivLoadedTemplates templates;
    CKivAppState& state = app.State();
    QWidget publish;
    publish.setGeometry(0, 0, 1024, 701);
    state.m_pExportWnd = &publish;
    FakeFrame frame;
    SheetSchedule window(nullptr, frame, state);
    window.setGeometry(0, 0, 1024, 701);

    QTemporaryDir files;
    const QString media = files.filePath(QStringLiteral("media"));
    const QString stick = files.filePath(QStringLiteral("stick"));
    QDir().mkpath(media);
    QDir().mkpath(stick);
    const QString clip = WriteFile(media + QStringLiteral("/lobby.mp4"), 1 << 20);
    const QString picture = WriteFile(media + QStringLiteral("/welcome.png"), 1 << 20);
    window.files = {clip, picture};
    bool ok = templates.loaded == S_OK;

    // Done: the spinner, the bar halfway through the picture, the box.
    window.SetExportCopy([&](const QString& source, const QString& target, const KivCopyProgress& progress) {
        if (source == picture) {
            progress(1 << 20, 0);
            progress(1 << 20, 1 << 19);
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        }
        return KivCopyFile(source, target, progress);
    });
    {
        // The bar waits a second at 0, then the clip goes and the picture stops halfway.
        ModalShooter shooter(out, {{"export_spinner"}, {"export_progress", 70}, {"box_done"}});
        window.ExportToUSB(stick, 0);
        QCoreApplication::sendPostedEvents();
        ok &= shooter.Ok();
    }
    window.SetExportCopy(KivCopyFile);

    // Done on an NTFS stick: the longer box.
    KivDriveTree tree;
    window.SetDrives(tree.Drives());
    {
        ModalShooter shooter(out, {{"spinner"}, {"progress"}, {"box_done_ntfs"}});
        window.ExportToUSB(tree.Path(QStringLiteral("media/backup")), 0);
        QCoreApplication::sendPostedEvents();
        ok &= shooter.Ok();
    }

    // The stick fills up during the copies.
    window.SetExportCopy([&](const QString& source, const QString& target, const KivCopyProgress& progress) {
        return source == picture ? ENOSPC : KivCopyFile(source, target, progress);
    });
    {
        ModalShooter shooter(out, {{"spinner"}, {"progress"}, {"box_stick_full"}});
        window.ExportToUSB(stick, 0);
        QCoreApplication::sendPostedEvents();
        ok &= shooter.Ok();
    }
    window.SetExportCopy(KivCopyFile);

    // A stick that takes no file (its root is no folder).
    {
        ModalShooter shooter(out, {{"spinner"}, {"box_not_writable"}});
        window.ExportToUSB(clip, 0);
        QCoreApplication::sendPostedEvents();
        ok &= shooter.Ok();
    }

    // A file that is gone: the box names its place on the stick.
    window.files = {clip, media + QStringLiteral("/summer lobby.png")};
    {
        ModalShooter shooter(out, {{"spinner"}, {"progress"}, {"box_file_missing"}});
        window.ExportToUSB(stick, 0);
        QCoreApplication::sendPostedEvents();
        ok &= shooter.Ok();
    }
    return app.Exit(ok);
}
