/*
 * Runs a display software update as two worker procedures that share one job and the agent client
 * it points to. The check asks the client for version details, shows the outcome and leaves the
 * user's choice in job.updateAccepted. The update downloads the package, then sends it to the
 * display or, when that fails and the user agrees, copies it to a USB drive. Cancellation travels
 * through the flags of the client's two progress objects, so these are read again after the long
 * steps, before the next box or dialog change.
 */
#include "KivSoftwareUpdateWorkers.h"

#include <cstdlib>

#include "KivAgentClient.h"
#include "controls/KivMessageBox.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivLog.h"
#include "platform/KivDelay.h"

namespace {

constexpr int kStartWaitMs = 500;
constexpr int kCloseWaitMs = 100;
constexpr int kConfirmPollMs = 10;
constexpr int kReadCompletedMs = 3000;

// An empty line3 turns the third line off and goes in as null. The other lines are passed by
// address, which holds because they live until this call returns.
int ShowTallBox(const KivSoftwareUpdateJob& job, const QString& message, const QString& line2,
                const QString& line3, int type)
{
    CKivMessageBox box(job.boxParent);
    box.m_bStandardFrame = false;
    box.m_nHeight = CKivMessageBox::kTallHeight;
    box.m_bThreeLines = !line3.isEmpty();
    box.SetMessage(message, QString(), type, &line2, line3.isEmpty() ? nullptr : &line3);
    return box.DoModal();
}

void CloseDialog(const CKivTargetHandle& dialog)
{
    // The pause gives the dialog time to close before the worker goes on; when the post fails
    // there is nothing to wait for.
    if (dialog.Post(WM_CLOSE, 1))
        KivDelay::Sleep(kCloseWaitMs);
}

void PostEnd(const KivSoftwareUpdateJob& job)
{
    job.exportWindow.Post(WM_KIV_ENABLE_BUTTONS, 1, 1);
}

QString DeviceLine(const KivSoftwareUpdateJob& job)
{
    return GetLangString(4290) + QStringLiteral(": ") + job.name;
}

// Tells the result of a check that reached the display (r = 1).
void ShowCheckResult(const KivSoftwareUpdateJob& job)
{
    CKivAgentClient& client = *job.client;
    WriteLog("Version check complete.");
    if (!client.m_updateAvailable) {
        ShowTallBox(job, GetLangString(4293), QStringLiteral("\n") + DeviceLine(job), QString(), 0);
        return;
    }
    const QString message = GetLangString(4291) + QStringLiteral(": ") + QString::fromUtf8(client.m_version) + '\n';
    const QString line2 = GetLangString(4292) + QStringLiteral(": ") + QString::fromUtf8(client.m_newVersion) + "\n\n";
    // An answer other than IDOK leaves updateAccepted as it was.
    if (ShowTallBox(job, message, line2, DeviceLine(job), 9806) == IDOK && job.updateAccepted)
        *job.updateAccepted = 1;
}

// Asks the display and the service, then tells the result unless the check was cancelled.
void CheckAndTell(const KivSoftwareUpdateJob& job)
{
    CKivAgentClient& client = *job.client;
    // Cleared so that a code shown below comes from this call and not from an earlier one.
    client.m_errorCode = 0;
    WriteLog("Calling UpdateFirmware to check version info.");
    int serviceFailed = 0;
    const int result = client.UpdateFirmware(&serviceFailed, job.ip.constData(), true);
    // The user may still be answering the cancel question when the reply arrives. Waiting for that
    // box to close means the flag read next holds the final answer, and no result box opens over
    // the question.
    while (job.confirmOpen && *job.confirmOpen)
        KivDelay::Sleep(kConfirmPollMs);
    if (client.m_publishProgress.m_cancelled)
        return;
    if (result == 1)
        ShowCheckResult(job);
    else if (serviceFailed == 1 && job.showUpdateMessage)
        job.showUpdateMessage(2, 0);
    else if (serviceFailed != 1 && job.showUpdateError)
        job.showUpdateError(client.m_errorCode);
}

// The update dialog after a send that is done, on the display or on the stick.
void MarkSent(const KivSoftwareUpdateJob& job, bool withDetail)
{
    CKivSoftwareUpdateProgressBar& dialog = job.client->m_updateProgress;
    dialog.m_transferState = 2;
    dialog.SetStatusText(GetLangString(4296));
    if (withDetail)
        dialog.SetDetailText(GetLangString(4315) + job.name);
    dialog.SetCompleted();
}

// The send after a download: true when the package reached the display or a stick.
bool SendPackage(KivSoftwareUpdateJob& job)
{
    CKivAgentClient& client = *job.client;
    CKivSoftwareUpdateProgressBar& dialog = client.m_updateProgress;
    if (job.ip.isEmpty())
        return false;
    WriteLog("Calling UpdateFirmware to update software.");
    dialog.m_transferState = 1;
    dialog.SetStatusText(GetLangString(4314));
    dialog.SetDetailText(GetLangString(4315) + job.name);
    RemoveTestTag(client.m_extension);
    int serviceFailed = 0;
    const int result = client.UpdateFirmware(&serviceFailed, job.ip.constData(), false);
    // Cancellation is tested before the result, so a cancelled send is neither marked as sent nor
    // followed by the offer of a USB copy.
    if (dialog.m_cancelled)
        return false;
    if (result == 1) {
        WriteLog("UpdateFirmware returns EXPORT_SUCCESS.");
        MarkSent(job, true);
        return true;
    }
    // Situation 6 offers the stick as a second way out. Another answer, a job without a copy call
    // or a failed copy gives false, and the caller then closes the dialog.
    WriteLog("UpdateFirmware failed. SoftwareUpdateThreadProc exit @5");
    // "Send to USB" is the box's second button.
    if (ShowUpdateMessage(job.boxParent, 6, 9805) != IDCANCEL || !job.copySoftwareToUsb
        || !job.copySoftwareToUsb(client.GetDownloadedFile()))
        return false;
    MarkSent(job, false);
    return true;
}

} // namespace

int ShowUpdateMessage(QWidget* parent, int situation, int boxType)
{
    static const int kTexts[8] = {4297, 4298, 4299, 4300, 4301, 4302, 4303, 4304};
    if (situation < 1 || situation > 8)
        return 0;
    CKivMessageBox box(parent);
    if (situation == 5 || situation == 6) {
        box.m_bStandardFrame = false;
        box.m_nHeight = CKivMessageBox::kTallHeight;
    }
    // Situations count from 1 and the table from 0: situation 6 reads kTexts[5], text 4302.
    box.SetMessage(GetLangString(kTexts[situation - 1]), QString(), boxType);
    return box.DoModal();
}

void PrepareUpdateDialog(CKivAgentClient& client)
{
    CKivSoftwareUpdateProgressBar& dialog = client.m_updateProgress;
    dialog.Reset();
    // The size is decimal text, so "1000" gives a total of 2000. Without a size the total stays as
    // Reset left it.
    if (client.m_fileSize)
        dialog.m_totalBytes = 2 * std::strtoll(client.m_fileSize, nullptr, 10);
    dialog.SetStatusText(GetLangString(4294));
    dialog.SetDetailText(GetLangString(4312) + GetDocumentsTempFolder());
}

bool CopySoftwareToStick(QWidget* boxParent, const QString& stickRoot, const QByteArray& extension,
                         const QByteArray& newVersion, const QString& source)
{
    const auto tell = [boxParent](int textId) {
        CKivMessageBox box(boxParent);
        box.SetMessage(GetLangString(textId), QString(), 0);
        box.DoModal();
    };
    if (stickRoot.isEmpty()) {
        WriteLog("USB drive not connected.");
        tell(4197);
        return false;
    }
    WriteLog("Software copy to USB drive.");
    const bool copied = WriteSoftwareToStick(stickRoot, extension, newVersion, source);
    tell(copied ? 4155 : 4157);
    return copied;
}

// Settles the dialog and updateAccepted before the end message goes out, so the publish window
// finds the flag final when that message arrives. Without a chosen row or an address the check is
// skipped and the dialog just closes.
int CheckForSoftwareUpdateThreadProc(KivSoftwareUpdateJob& job)
{
    KivDelay::Sleep(kStartWaitMs);
    if (job.row >= 0 && !job.ip.isEmpty())
        CheckAndTell(job);
    // A cancelled check has closed its dialog already.
    if (!job.client->m_publishProgress.m_cancelled)
        CloseDialog(job.checkDialog);
    else if (job.updateAccepted)
        *job.updateAccepted = 0;
    PostEnd(job);
    return 0;
}

int SoftwareUpdateThreadProc(KivSoftwareUpdateJob& job)
{
    // With the publish window gone there is nobody to post to, so this exit leaves the client and
    // the dialogs untouched.
    if (!job.exportWindow.IsAlive()) {
        WriteLog("SoftwareUpdateThreadProc exit @1");
        return 0;
    }
    CKivAgentClient& client = *job.client;
    CKivSoftwareUpdateProgressBar& dialog = client.m_updateProgress;
    client.m_errorCode = 0;
    if (job.row < 0) {
        CloseDialog(job.updateDialog);
        WriteLog("SoftwareUpdateThreadProc exit @2");
        PostEnd(job);
        return 0;
    }
    dialog.m_downloadState = 1;
    if (!client.DownloadSoftware()) {
        WriteLog("Software download failure. SoftwareUpdateThreadProc exit @3");
        if (!dialog.m_cancelled) {
            ShowUpdateMessage(job.boxParent, 5, 0);
            CloseDialog(job.updateDialog);
        }
        PostEnd(job);
        return 0;
    }
    WriteLog("Software download success.");
    dialog.m_downloadState = 2;
    dialog.SetStatusText(GetLangString(4322));
    // The text stays readable for three seconds, and a cancel during them still stops the send
    // because the flag is read afterwards.
    KivDelay::Sleep(kReadCompletedMs);
    if (dialog.m_cancelled) {
        WriteLog("SoftwareUpdateThreadProc exit @4");
        PostEnd(job);
        return 0;
    }
    // After a good send MarkSent has completed the dialog, which is left open with its text; a
    // failed one is completed and closed below.
    const bool done = SendPackage(job);
    WriteLog("SoftwareUpdateThreadProc exit @6");
    // A cancelled update has ended its dialog already.
    if (!done && !dialog.m_cancelled) {
        dialog.SetCompleted();
        CloseDialog(job.updateDialog);
    }
    PostEnd(job);
    return 0;
}
