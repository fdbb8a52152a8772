// Publishing a schedule to one display: its working copy, the count walk
// and the send walk, and the boxes of a failed display.
#include "KivAgentClient.h"
#include "KivAgentContentSender.h"
#include "KivAgentLog.h"
#include "KivPublishError.h"
#include "controls/KivLayeredPanel.h"
#include "controls/KivMessageBox.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivSchedulePublish.h"
#include "core/KivTextUtil.h"
#include "documents/schedule/KivScheduleFiles.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivDelay.h"

namespace {

constexpr int kClosePauseMs = 100;

} // namespace

// Runs one publish as a fixed sequence over one connection: connect, read the greeting, build the
// working copy, count, announce count and size, read the answer, send. A failed step returns 0 at
// once, while the return value of a full run is that of the send walk. Cancelling is polled
// between the steps, so a step already under way ends first.
int CKivAgentClient::ExportToLFD(const char* ip, CKivSchedulePublish& schedule)
{
    m_mode = 1;
    m_bytesSent = 0;
    CopyUtf8(QByteArray(ip ? ip : ""), sizeof m_ip, m_ip);
    // Closes the connection itself when the user has cancelled, so the callers below only have to
    // return 0.
    const auto cancelled = [this] {
        if (!m_publishProgress.m_cancelled)
            return false;
        Disconnect();
        return true;
    };
    AgentLog("Export-1. Send connection request.");
    // The short circuit matters: after a failed Connect the cancel check is not reached, and no
    // Disconnect follows.
    if (Connect() <= 0 || cancelled())
        return 0;
    AgentLog("Export-2. Read connection request.");
    if (ReadConnectionResponse(false, nullptr, 0, nullptr, 0) <= 0) {
        Disconnect();
        return 0;
    }
    if (cancelled())
        return 0;
    AgentLog("Export-3. PreProcess schedule.");
    PreProcessSchedule(schedule);
    AgentLog("Export-4. PreProcess schedule complete.");
    if (cancelled())
        return 0;
    AgentLog("Export-5. Getting file count and package size...");
    int count = 0;
    std::int64_t size = 0;
    // The count walk sends no content; it fills count and size, which have to be known before the
    // display is told what is coming. A missing program gets AGENT_ERR_FILE here, while a failed
    // walk leaves the error code as it stands.
    if (!m_program || NetworkPublish(*m_program, m_scheduleFile, &count, &size, false) != 1) {
        if (!m_program)
            m_errorCode = AGENT_ERR_FILE;
        AgentLog("Export-6. File count and package size failure. returning EXPORT_ERROR");
        Disconnect();
        return 0;
    }
    AgentLog("Export-6. File count and package size success. file count: %d, total size: %lld", count,
             static_cast<long long>(size));
    if (cancelled())
        return 0;
    m_publishProgress.m_packageSize = size;
    AgentLog("Export-7. Send content upload count.");
    if (SendUploadCount(count, size) <= 0) {
        AgentLog("Export-7. Send content upload count failure.");
        Disconnect();
        return 0;
    }
    AgentLog("Export-7. Send content upload count success.");
    if (cancelled())
        return 0;
    AgentLog("Export-8. Read content upload count response.");
    const int answer = ReadUploadCountResponse();
    if (answer <= 0) {
        // Only a negative answer without an earlier error is put down to space: with size 500,
        // free space 300 and answer -1 the code becomes AGENT_ERR_NO_SPACE, while an answer of 0
        // leaves it untouched.
        if (answer < 0 && m_errorCode == 0 && m_freeSpace < size)
            m_errorCode = AGENT_ERR_NO_SPACE;
        Disconnect();
        AgentLog("Export-8. Read content upload count failure. Error code: %d", m_errorCode);
        return 0;
    }
    if (cancelled())
        return 0;
    AgentLog("Export-8. Read content upload count success. Starting network publish...");
    // Walks the same program and schedule file as the count walk, so the content sent corresponds
    // to the announced totals.
    const int sent = NetworkPublish(*m_program, m_scheduleFile, &count, &size, true);
    AgentLog("Network publish returns (%d). Sending disconnection request..", sent);
    Disconnect();
    AgentLog("Disconnection returns...");
    return sent;
}

void CKivAgentClient::PreProcessSchedule(CKivSchedulePublish& schedule)
{
    m_program = schedule.MakeProgram();
    // Cleared before the early returns, so that the path of an earlier publish cannot be taken for
    // this one. It stays empty when the program has no blocks or the XML cannot be written.
    m_scheduleFile.clear();
    if (!m_program)
        return;
    // An existing id is kept; a new one has to be set before the XML exchange below.
    if (m_program->GetProgramId().isEmpty()) {
        QString id;
        CreateGuidString(id);
        m_program->SetProgramId(id);
    }
    if (BlockCount(*m_program) == 0)
        return;
    m_program->m_xml.ExchangeData(m_program.get(), CKivScheduleXml::ModeWrite);
    const QString path = GetAppDataFolder(m_program->GetProgramName() + GetLangString(4234));
    if (m_program->m_xml.WriteXML(path, m_program->m_nNodeId, true) == S_OK)
        m_scheduleFile = path;
}

int CKivAgentClient::NetworkPublish(const CKivScheduleProgram& program, const QString& schedulePath, int* count,
                                    std::int64_t* size, bool sendMode)
{
    CKivAgentContentSender sender(*this);
    return WalkScheduleFiles(program, schedulePath, sender, *count, *size, sendMode);
}

void CKivAgentClient::SetPublishWindows(QWidget* exportWindow, CKivLayeredPanel* progressDialog)
{
    m_pExportWindow = exportWindow;
    m_pPublishDialog = progressDialog;
}

// Posts wParam 1, for which CKivProgressBarDlg::OnOwnerClose ends the dialog without raising the
// cancel flag. Posting does not wait for the dialog, hence the short pause afterwards.
void CKivAgentClient::ClosePublishDialog()
{
    if (!m_pPublishDialog)
        return;
    PostMessage(m_pPublishDialog, WM_CLOSE, 1, m_publishRun);
    m_publishDialogClosed = true;
    KivDelay::Sleep(kClosePauseMs);
}

void CKivAgentClient::ShowPublishError(int code, const QString& name, int position, int total, bool* goOn)
{
    *goOn = false;
    // The third argument tells whether displays remain: position 2 of 3 gives true, 3 of 3 gives
    // false.
    const KivPublishErrorBox form = PublishErrorBox(code, name, position < total, m_socketError);
    const auto outOfSight = [this](bool out) {
        if (m_pPublishDialog)
            RunOnUiThread([this, out] { m_pPublishDialog->SetOutOfSight(out); });
    };
    // A hidden dialog can come back if the user goes on; a closed one cannot, so the form decides
    // which happens before the box opens.
    if (form.hideDialog)
        outOfSight(true);
    else
        ClosePublishDialog();
    CKivMessageBox box(form.boxOverDialog ? static_cast<QWidget*>(m_pPublishDialog) : m_pExportWindow);
    box.SetMessage(form.text, QString(), form.type);
    if (form.tall) {
        box.m_nHeight = CKivMessageBox::kTallHeight;
        box.m_bStandardFrame = false;
    }
    const int answer = box.DoModal();
    // Type 4 is a question, so the user's answer decides whether the run goes on; for other types
    // the form has already settled it.
    if (form.type == 4) {
        *goOn = answer == IDOK;
        if (*goOn)
            outOfSight(false);
        else
            ClosePublishDialog();
        return;
    }
    *goOn = form.goOn;
}
