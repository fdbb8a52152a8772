/*
 * Adds a list of files to a target from a worker thread while a modal spinner holds the UI
 * thread's caller. For each file the worker asks for a free slot, checks the file, and adds it or
 * shows why it was refused. It ends by sending the panel a result message, whose handler must
 * close the spinner, or KivRunAddRoad would not return. The remaining functions supply messages,
 * the image check and the list of dropped files.
 */
#include "KivAddRoad.h"

#include <thread>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include "controls/KivCircularProgress.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "documents/media/KivMediaCheck.h"
#include "platform/KivDelay.h"
#include "platform/KivMessageTarget.h"

namespace {

// Hiding a running modal dialog would end its loop.
void ShowSpinner(CKivCircularProgress& spinner, bool show)
{
    RunOnUiThread([&spinner, show] { spinner.SetOutOfSight(!show); });
}

void ShowMessage(QWidget* panel, const QString& text)
{
    CKivMessageBox box(panel);
    box.SetMessage(text, QString(), 0);
    box.DoModal();
}

// The spinner is moved out of sight before the box opens and comes back once the user has closed
// it, ready for the next file.
void Reject(QWidget* panel, CKivCircularProgress& spinner, const QString& message)
{
    KivDelay::Sleep(50);
    ShowSpinner(spinner, false);
    KivDelay::Sleep(100);
    ShowMessage(panel, message);
    ShowSpinner(spinner, true);
}

void RunRoad(CKivMediaAddTarget& target, const KivAddRoad& road, CKivCircularProgress& spinner, QWidget* panel)
{
    KivDelay::Sleep(road.startPause);
    bool limitReached = false;
    int added = -1;
    for (qsizetype i = 0; i < road.files.size(); ++i) {
        const QString& path = road.files[i];
        // The folder is taken from the first file alone, before its check, so it is remembered
        // even when that file is refused.
        if (i == 0 && !road.folderSetting.isEmpty()) {
            const QString folder = QFileInfo(path).path();
            if (folder != road.lastFolder)
                WriteSettingString(road.folderSetting, folder);
        }
        int slot = -1;
        // Asked anew for each file, since an accepted file fills a slot and a refused one does
        // not. With two free slots and three good files, the third pass gets -1 and sets
        // limitReached.
        RunOnUiThread([&] { slot = target.FirstFreeSlot(); });
        if (slot < 0) {
            limitReached = true;
            break;
        }
        KivCheckedFile file;
        QString message;
        if (target.CheckFile(path, file, message)) {
            RunOnUiThread([&] { target.AddFile(slot, file); });
            added = slot;
            KivDelay::Sleep(road.acceptedPause);
        } else {
            Reject(panel, spinner, message);
        }
        KivDelay::Sleep(road.eachPause);
    }
    if (added >= 0)
        RunOnUiThread([&] { target.FinishAdding(added); });
    ShowSpinner(spinner, false);
    if (limitReached && !target.LimitMessage().isEmpty())
        ShowMessage(panel, target.LimitMessage());
    SendMessage(panel, WM_KIV_OPERATION_RESULT);
}

} // namespace

void KivRunAddRoad(CKivMediaAddTarget& target, const KivAddRoad& road, CKivCircularProgress& spinner, QWidget* panel,
                   QWidget* centreOn)
{
    spinner.SetMessage(GetLangString(4262), 0, 0);
    spinner.SetCentreOn(centreOn);
    // The run begins before the thread starts, so even a worker that finishes at once closes this
    // run. The references it captures stay valid because the join below waits for it.
    spinner.BeginRun();
    std::thread worker([&target, road, &spinner, panel] { RunRoad(target, road, spinner, panel); });
    spinner.DoModal();
    worker.join();
}

void KivCloseSpinner(CKivCircularProgress& spinner)
{
    PostMessage(&spinner, WM_CLOSE, 1, spinner.CurrentRun());
    KivDelay::Sleep(100);
}

QString KivUnsupportedFileMessage(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    // A name of 61 characters becomes its first 60 plus "...", which can cut the extension off.
    if (name.size() > 60)
        name = name.left(60) + QStringLiteral("...");
    return name + QLatin1Char('\n') + GetLangString(4055);
}

bool KivCheckImage(const QString& path, QString& message)
{
    int w = 0;
    int h = 0;
    // Result 1 accepts and leaves message untouched, 0 means an unsupported file, and other values
    // mean a size outside the limits.
    switch (CheckImageFile(path, w, h)) {
    case 1: return true;
    case 0: message = KivUnsupportedFileMessage(path); return false;
    default: message = FormatImageSizeError(); return false;
    }
}

QStringList KivDroppedFiles(const QMimeData* data)
{
    QStringList files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}
