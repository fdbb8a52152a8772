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
#include "documents/content/KivContent.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivDelay.h"

namespace {

constexpr int kMaxBlocksWithFiles = 24;
constexpr int kResendMs = 1000;
constexpr int kClosePauseMs = 100;

int BlockCount(const CKivScheduleProgram& program)
{
    return static_cast<int>(program.m_screen.m_frame.m_frameSchedules.size() + program.m_hwControls.size());
}

// The entries a block plays: its playlist, or the frame's own content.
std::vector<const CKivScheduleContent*> BlockEntries(const CKivScheduleProgram& program, const CKivFrameSchedule& block)
{
    if (block.m_bUsePlaylist == 1)
        return {block.m_playlist.m_contents.begin(), block.m_playlist.m_contents.end()};
    return {&program.m_screen.m_frame.m_defaultContent};
}

QString FileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool IsContentFile(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).compare(QLatin1String("lfd"), Qt::CaseInsensitive) == 0;
}

} // namespace

int CKivAgentClient::ExportToLFD(const char* ip, CKivSchedulePublish& schedule)
{
    m_mode = 1;
    m_bytesSent = 0;
    CopyUtf8(QByteArray(ip ? ip : ""), sizeof m_ip, m_ip);
    const auto cancelled = [this] {
        if (!m_publishProgress.m_cancelled)
            return false;
        Disconnect();
        return true;
    };
    AgentLog("Export-1. Send connection request.");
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
        if (answer < 0 && m_errorCode == 0 && m_freeSpace < size)
            m_errorCode = AGENT_ERR_NO_SPACE;
        Disconnect();
        AgentLog("Export-8. Read content upload count failure. Error code: %d", m_errorCode);
        return 0;
    }
    if (cancelled())
        return 0;
    AgentLog("Export-8. Read content upload count success. Starting network publish...");
    const int sent = NetworkPublish(*m_program, m_scheduleFile, &count, &size, true);
    AgentLog("Network publish returns (%d). Sending disconnection request..", sent);
    Disconnect();
    AgentLog("Disconnection returns...");
    return sent;
}

void CKivAgentClient::PreProcessSchedule(CKivSchedulePublish& schedule)
{
    m_program = schedule.MakeProgram();
    m_scheduleFile.clear();
    if (!m_program)
        return;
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
    // A file that is not there fails the walk with 101.
    const auto measure = [&](const QString& path) {
        return path.isEmpty() ? (m_errorCode = AGENT_ERR_FILE, -1) : MeasureSentFile(sender, path, path);
    };
    // A refused .sch fails the display; a refused media file is left out.
    const auto sendOrCount = [&](const QString& path, int type, const QString& area, const QString& id,
                                 bool mayBeRefused) {
        const std::int64_t bytes = measure(path);
        if (bytes < 0)
            return false;
        const QByteArray utf8 = path.toUtf8();
        if (!sendMode) {
            AgentLog("SIZE: %s", utf8.constData());
            *count += 1;
            *size += bytes;
            return true;
        }
        char folder[260];
        JoinAgentPath(area, id, folder, sizeof folder);
        AgentLog("SEND: %s", utf8.constData());
        bool skipped = false;
        const int result = SendFile(folder, path, type, bytes, kResendMs, &skipped);
        return result == 1 || (skipped && mayBeRefused);
    };

    if (!sendOrCount(schedulePath, AGENT_FILE_SCHEDULE, QStringLiteral("Schedules"), program.GetProgramId(), false))
        return 0;
    if (BlockCount(program) > kMaxBlocksWithFiles)
        return 1;
    for (const CKivFrameSchedule* block : program.m_screen.m_frame.m_frameSchedules) {
        const bool own = block->m_bUsePlaylist != 1;
        for (const CKivScheduleContent* entry : BlockEntries(program, *block)) {
            const QString path = entry->m_file.GetFilePath();
            const QString fileId = entry->m_file.m_strFileID;
            AgentLog(own ? "File Read (1): %s" : "File Read: %s", path.toUtf8().constData());
            if (!IsContentFile(path)) {
                if (!sendOrCount(path, GetAgentFileType(path), QStringLiteral("Contents"), fileId, true))
                    return 0;
                continue;
            }
            CKivContent content;
            if (content.Load(path, true) < 0) {
                if (!FileExists(path))
                    m_errorCode = AGENT_ERR_FILE;
                return 0;
            }
            if (content.GetPlayerType() != GetLangString(4238))
                continue;
            content.RenderThumbnail(false);
            m_contentPath = path;
            if (content.PublishToDisplay(sender, sendMode, *count, *size, fileId,
                                         GetAppDataFolder(FileNameOf(path)), QStringLiteral("Contents")) != 1)
                return 0;
        }
    }
    return 1;
}

void CKivAgentClient::SetPublishWindows(QWidget* exportWindow, CKivLayeredPanel* progressDialog)
{
    m_pExportWindow = exportWindow;
    m_pPublishDialog = progressDialog;
}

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
    const KivPublishErrorBox form = PublishErrorBox(code, name, position < total, m_socketError);
    const auto outOfSight = [this](bool out) {
        if (m_pPublishDialog)
            RunOnUiThread([this, out] { m_pPublishDialog->SetOutOfSight(out); });
    };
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
