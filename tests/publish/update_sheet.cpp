// Draws the software update into PNGs to look at: the progress dialog in its
// version-check form, the Download Now box of a version check, and the update
// dialog while downloading, while sending and done. Writes into the folder
// given as the first argument, else KIV_SHEET_DIR.
#include <QApplication>
#include <QTimer>
#include "KivSheetApp.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "publish/KivProgressBar.h"
#include "publish/KivProgressBarDlg.h"
#include "publish/KivSoftwareUpdateDialog.h"
#include "publish/KivSoftwareUpdateProgressBar.h"

namespace {

// Shows three dialogs of the software update one after the other, each run modally as in the
// program. DoModal doesn't return until its dialog closes, so each function first queues a timer;
// its callback runs inside the modal loop, sets the state where needed, takes the shot and closes
// the dialog. Without that close the run would stop there. Failed shots clear g_ok, which main
// hands to the exit call.
bool g_ok = true;

// The form the publish window prepares for the check of one display.
void VersionCheck(const QDir& out)
{
    CKivProgressBar progress;
    progress.m_versionCheck = true;
    // The texts and the version-check flag are set before the dialog is built on this progress
    // state.
    progress.SetTexts({GetLangString(4289), QString(), GetLangString(4290) + QStringLiteral(": Lobby Display"), {}});
    CKivProgressBarDlg dialog(progress);
    // The dialog is the timer's context object, so the callback can't run once the dialog is gone.
    QTimer::singleShot(60, &dialog, [&] {
        g_ok = KivSheetShot(dialog, out, QStringLiteral("version_check.png")) && g_ok;
        PostMessage(&dialog, WM_CLOSE, 1);
    });
    dialog.DoModal();
}

void UpdateDialog(const QDir& out)
{
    // Declared before the dialog, which is built on it, and so destroyed after it.
    CKivSoftwareUpdateProgressBar state;
    CKivSoftwareUpdateDialog dialog(state, nullptr);
    QTimer::singleShot(0, &dialog, [&] {
        // 620 of 2000 bytes stands for a download at 31 percent. The total and the current count
        // are set before SetDownloadProgress, which takes no arguments.
        state.m_totalBytes = 2000;
        state.m_downloadState = 1;
        state.m_currentBytes = 620;
        state.SetDownloadProgress();
        state.SetStatusText(GetLangString(4294));
        state.SetDetailText(GetLangString(4312)
                            + QStringLiteral("/home/user/Documents/Quorvex Corvanta/Temp/T-KTM1300.1Upgrade_package.msd"));
        // The callback holds up the modal loop, so pending events have to be handled by hand
        // before each shot.
        QApplication::processEvents();
        g_ok = KivSheetShot(dialog, out, QStringLiteral("update_download.png")) && g_ok;

        // Sending is download state 2 together with transfer state 1. The total stays at 2000, so
        // 1460 below is 73 percent.
        state.m_downloadState = 2;
        state.m_transferState = 1;
        state.SetStatusText(GetLangString(4314));
        state.SetDetailText(GetLangString(4315) + QStringLiteral("Lobby Display"));
        state.m_currentBytes = 1460;
        state.SetDownloadProgress();
        QApplication::processEvents();
        g_ok = KivSheetShot(dialog, out, QStringLiteral("update_send.png")) && g_ok;

        // Transfer state 2 and SetCompleted together bring the dialog to its done form.
        state.m_transferState = 2;
        state.SetStatusText(GetLangString(4296));
        state.SetCompleted();
        QApplication::processEvents();
        g_ok = KivSheetShot(dialog, out, QStringLiteral("update_done.png")) && g_ok;
        PostMessage(&dialog, WM_CLOSE, 1);
    });
    dialog.DoModal();
}

void DownloadNowBox(const QDir& out)
{
    QWidget parent;
    parent.resize(1024, 738);
    CKivMessageBox box(&parent);
    box.m_bStandardFrame = false;
    box.m_nHeight = CKivMessageBox::kTallHeight;
    box.m_bThreeLines = true;
    // The line breaks are part of the texts: one after the current version, two after the new one,
    // which leaves a blank line above the display name.
    const QString line2 = GetLangString(4292) + QStringLiteral(": 1300.1\n\n");
    const QString line3 = GetLangString(4290) + QStringLiteral(": Lobby Display");
    // The second and third line are passed by address, so both strings are kept as locals that
    // live until DoModal has returned.
    box.SetMessage(GetLangString(4291) + QStringLiteral(": 1200.5\n"), QString(), 9806, &line2, &line3);
    QTimer::singleShot(50, [&out] {
        // The box is looked up as the active modal widget. If none is found, the null check skips
        // the shot and g_ok goes false.
        QWidget* shown = QApplication::activeModalWidget();
        g_ok = shown && KivSheetShot(*shown, out, QStringLiteral("download_now_box.png")) && g_ok;
        if (shown)
            shown->close();
    });
    box.DoModal();
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    app.LoadLanguage(QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml"));
    VersionCheck(app.Out());
    DownloadNowBox(app.Out());
    UpdateDialog(app.Out());
    return app.Exit(g_ok);
}
