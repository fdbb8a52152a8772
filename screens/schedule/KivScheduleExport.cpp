// The schedule window's export of its schedule onto a USB stick: a first
// phase under the busy spinner that tests the stick and writes the .sch, a
// second under the progress dialog that lays the stick out, and the handler
// of their results.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "KivSchedule.h"
#include "KivScheduleExportPlan.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivLog.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivContentLog.h"
#include "documents/content/KivContentSender.h"
#include "documents/schedule/KivScheduleFiles.h"
#include "platform/KivDelay.h"
#include "platform/KivGuid.h"
#include "platform/KivMarkerFile.h"

namespace {

constexpr int kFirstPhaseWaitMs = 1000;
constexpr int kAfterRemovalWaitMs = 1000;
constexpr int kClosePauseMs = 100;
constexpr int kNtfsBoxHeight = 241;

// Goes out as the WPARAM of WM_KIV_OPERATION_RESULT, and ExportOutcome switches on the bare
// numbers, so a change here needs one there. 0 is a failure, which is why MakeFolder, ExportEntry
// and ExportContent use -1 for no error.
enum ExportCode { DirectoryFailed = 0, ScheduleCopyFailed = 1, MediaCopyFailed = 2, ContentFailed = 3, Done = 4,
                  DriveFull = 8, Cancelled = 9 };

// The count walk's view of the files: sizes only, nothing is sent.
class CountingSender : public CKivContentSender {
public:
    bool IsCancelled() const override { return false; }
    std::int64_t GetFileSize64(const QString& path) override
    {
        const QFileInfo info(path);
        return info.isFile() ? info.size() : -1;
    }
    void LogFileNotFound(const QString& path) override { LogContentPath("File not found: %s", path); }
    // A missing file ends the count; the second phase reports it.
    void SetErrorCode(int) override {}
    int GetAgentFileType(const QString&) override { return -1; }
    int SendFile(const QString&, const QString&, const QString&, int, std::int64_t, int, bool*,
                 const QString&) override
    {
        return 0;
    }
};

// 0 when a file can be made and removed at path, else the errno.
int TestWrite(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // A file already there under that name is emptied here and removed below, so the test name
    // must not be one the export needs.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(name.constData());
    return 0;
}

// -1 when the folder is there (made now or before), else the result code.
int MakeFolder(const QString& path)
{
    // mkdir makes one level only, so callers make the parent first. A folder left from before is
    // accepted, as when two entries share a file ID.
    if (::mkdir(QFile::encodeName(path).constData(), 0755) == 0 || errno == EEXIST)
        return -1;
    return errno == ENOSPC ? DriveFull : DirectoryFailed;
}

void LogError(int error)
{
    WriteLog(QByteArray("Copy File failed. Error Code: ") + QByteArray::number(error));
}

} // namespace

// Runs both phases on m_exportThread, one after the other, while a modal dialog holds the calling
// thread. True comes back only when the progress dialog was cancelled; an empty root, a failed
// first phase and a second phase that ran to its end, good or bad, all give false. How the export
// went is learned from OnExportResult.
bool CKivSchedule::ExportToUSB(const QString& root, int row)
{
    if (root.isEmpty())
        return false;
    m_export.m_strTargetDrive = root;
    m_spinner.SetMessage(GetLangString(4202), 0, 0);
    m_spinner.SetCentreOn(m_state.m_pExportWnd);
    m_exportProgress.SetCancelled(false);
    m_spinnerHandle = CKivTargetHandle(&m_spinner);
    m_exportProgressHandle = CKivTargetHandle(&m_exportProgress);
    m_exportWndHandle = CKivTargetHandle(m_state.m_pExportWnd);

    WriteLog("ExportToUSB called. Calling PreProcessScheduleExport.");
    m_export.m_nPhase = 1;
    // Failure is assumed: each early return of the first phase leaves this at 1, and only its last
    // steps clear it.
    m_export.m_bFirstPhaseFailed = 1;
    // Assigning to a std::thread that is still joinable ends the program, so an earlier worker is
    // joined first.
    JoinExport();
    // Taken before the worker starts, because the worker passes this number along with its
    // WM_CLOSE.
    m_spinnerRun = m_spinner.BeginRun();
    m_exportThread = std::thread(&CKivSchedule::PreProcessScheduleExport, this, row);
    m_spinner.DoModal();
    // The flag below is read after the join, when the worker can no longer be writing it.
    JoinExport();
    if (m_export.m_bFirstPhaseFailed)
        return false;

    m_export.m_nCopiedBytes = 0;
    m_export.m_nLastCopyError = 0;
    WriteLog("Calling ExportSchedule.");
    m_exportProgress.SetCancelled(false);
    m_exportProgress.SetMessage(GetLangString(4202));
    m_exportProgress.SetCentreOn(m_state.m_pExportWnd);
    m_exportProgress.SetProgress(0);
    m_export.m_nPhase = 2;
    m_exportRun = m_exportProgress.BeginRun();
    m_exportThread = std::thread(&CKivSchedule::ExportSchedule, this, row);
    m_exportProgress.DoModal();
    JoinExport();
    return m_exportProgress.IsCancelled();
}

void CKivSchedule::JoinExport()
{
    if (m_exportThread.joinable())
        m_exportThread.join();
}

// First phase: the stick takes a file, the program and its .sch are made,
// and the stick holds the package once the old export is gone.
void CKivSchedule::PreProcessScheduleExport(int row)
{
    // Runs on the worker. The exits that report WM_KIV_OPERATION_RESULT leave the spinner to
    // OnExportResult, which closes it; the empty program and the good end close it themselves.
    KivDelay::Sleep(kFirstPhaseWaitMs);
    const KivUsbLayout drive(m_export.m_strTargetDrive);
    if (const int error = TestWrite(drive.TestFile()); error != 0) {
        m_self.Send(WM_KIV_OPERATION_RESULT, error == ENOSPC ? DriveFull : DirectoryFailed, row);
        return;
    }
    WriteLog("CreateFile done.");
    m_export.m_pProgram = MakeProgram();
    CKivScheduleProgram* program = m_export.m_pProgram.get();
    if (!program || BlockCount(*program) == 0) {
        CKivMessageBox box(window());
        box.SetMessage(GetLangString(4235), QString(), 0);
        box.DoModal();
        m_spinnerHandle.Send(WM_CLOSE, 1, m_spinnerRun);
        KivDelay::Sleep(kClosePauseMs);
        m_exportWndHandle.Post(WM_KIV_ENABLE_BUTTONS, 1, 0); // no result comes: Publish is back
        return;
    }
    // The id names the program's folder on the stick, so it must be set before the XML is built
    // and the stick laid out. A program that already has one keeps it.
    if (program->GetProgramId().isEmpty()) {
        QString id;
        CreateGuidString(id);
        program->SetProgramId(id);
    }
    WriteLog("Calculating step...");
    CalculateStep(*program);
    WriteLog("Calculating completed...");
    WriteLog("Calling ExchangeData...");
    program->m_xml.ExchangeData(program, CKivScheduleXml::ModeWrite);
    m_export.m_strScheduleFile = program->GetProgramName() + GetLangString(4234);
    m_export.m_strWorkingCopy = GetAppDataFolder(m_export.m_strScheduleFile);
    WriteLog("Calling WriteXML...");
    QFile::remove(m_export.m_strWorkingCopy); // a failed write leaves no older .sch to be copied
    program->m_xml.WriteXML(m_export.m_strWorkingCopy, program->m_nNodeId, true);

    WriteLog("Getting content count and size...");
    CountingSender sender;
    int count = 0;
    std::int64_t size = 0;
    // With CountingSender the walk only adds up sizes. It is given the path of the .sch, so
    // WriteXML has to come first.
    WalkScheduleFiles(*program, m_export.m_strWorkingCopy, sender, count, size, false);
    m_export.m_nTotalBytes = size;
    WriteLog("Calculate free space on USB disk...");
    std::uint64_t freeBytes = 0;
    const bool known = KivFreeSpace(drive.Root(), &freeBytes);
    // The second phase deletes both folders before it copies, so their bytes count as room.
    const std::int64_t old = FolderBytes(drive.ContentsFolder()) + FolderBytes(drive.SchedulesFolder());
    if (!ExportFits(known ? std::optional(freeBytes) : std::nullopt, old, size)) {
        m_self.Send(WM_KIV_OPERATION_RESULT, DriveFull, row);
        return;
    }
    m_export.m_bFirstPhaseFailed = 0;
    m_spinnerHandle.Post(WM_CLOSE, 1, m_spinnerRun);
    WriteLog("PreProcessScheduleExport completed.");
}

// Second phase: the old export goes, then the .sch, every entry's files
// and, once all of them are there, the marker.
void CKivSchedule::ExportSchedule(int row)
{
    WriteLog("ExportSchedule called.");
    const KivUsbLayout drive(m_export.m_strTargetDrive);
    int code = LayOutDrive(drive);
    // The marker comes last and only after Done, so a failed or cancelled export gets none. errno
    // is read at once, before another call can change it.
    if (code == Done && !KivCreateMarkerFile(drive.Marker()))
        code = errno == ENOSPC ? DriveFull : DirectoryFailed;
    m_exportProgress.SetProgress(100);
    m_exportProgressHandle.Post(WM_CLOSE, 1, m_exportRun);
    KivDelay::Sleep(kClosePauseMs);
    // Posted, not sent: the close above lets ExportToUSB go on to JoinExport, where the UI thread
    // waits for this function to end and could not answer.
    m_self.Post(WM_KIV_OPERATION_RESULT, code, row);
    WriteLog("ExportSchedule returns.");
}

// Returns Done or the first code that stops it. What is on the stick by then stays there until
// OnExportResult cleans up.
int CKivSchedule::LayOutDrive(const KivUsbLayout& drive)
{
    const CKivScheduleProgram& program = *m_export.m_pProgram;
    // A folder that stays is no place for a new export.
    if (!DeleteFolder(drive.ContentsFolder()) || !DeleteFolder(drive.SchedulesFolder()))
        return DirectoryFailed;
    if (m_export.IsCancelled())
        return Cancelled;
    KivDelay::Sleep(kAfterRemovalWaitMs);
    const struct {
        const char* log;
        QString folder;
    } folders[] = {{"Creating schedule dir...", drive.SchedulesFolder()},
                   {"Creating sub dir...", drive.ProgramFolder(program.GetProgramId())}};
    for (const auto& step : folders) {
        WriteLog(step.log);
        if (const int code = MakeFolder(step.folder); code >= 0)
            return code;
        if (m_export.IsCancelled())
            return Cancelled;
    }
    LogContentPath("Copying schedule file: %s", m_export.m_strWorkingCopy);
    const QString schedule = drive.ScheduleFile(program.GetProgramId(), m_export.m_strScheduleFile);
    if (const int error = CopyForExport(m_export.m_strWorkingCopy, schedule); error != 0) {
        LogError(error);
        return error == ENOSPC ? DriveFull : ScheduleCopyFailed;
    }
    if (m_export.IsCancelled())
        return Cancelled;
    WriteLog("Creating Content dir...");
    if (const int code = MakeFolder(drive.ContentsFolder()); code >= 0)
        return code;
    for (const KivScheduleEntry& entry : ScheduleEntries(program)) {
        if (m_export.IsCancelled())
            return Cancelled;
        if (const int code = ExportEntry(drive, entry); code >= 0)
            return code;
    }
    // Catches a cancel during the last entry, which would otherwise end as Done and get a marker.
    return m_export.IsCancelled() ? Cancelled : Done;
}

int CKivSchedule::CopyForExport(const QString& source, const QString& target)
{
    // Gives 0 or an errno value, which callers compare with ENOSPC. The lambda hands each progress
    // report to m_export and returns its answer to the copy.
    return m_export.m_copyFile(source, target, [this](std::int64_t total, std::int64_t copied) {
        return m_export.CopyProgressRoutine(total, copied);
    });
}

// One entry into Contents/<FileID>: -1 when done or left out, else the code.
int CKivSchedule::ExportEntry(const KivUsbLayout& drive, const KivScheduleEntry& entry)
{
    const QString path = entry.content->m_file.GetFilePath();
    const QString fileId = entry.content->m_file.m_strFileID;
    const QString name = FileNameOf(path);
    // The folder is named by file ID, so two entries both called clip.mp4 but with different IDs
    // do not overwrite each other.
    const QString target = drive.EntryFile(fileId, name);
    if (const int code = MakeFolder(drive.EntryFolder(fileId)); code >= 0)
        return code;
    if (IsContentFile(path))
        return ExportContent(path, target, name, entry.own);
    LogContentPath(entry.own ? "Copying file (1): %s" : "Copying file: %s", path);
    const int error = CopyForExport(path, target);
    if (error == 0)
        return -1;
    LogError(error);
    if (error == ENOSPC)
        return DriveFull;
    m_export.SetFailureText(ExportFailureText(ShownFailurePath(target, name)));
    return MediaCopyFailed;
}

// A content document is written anew by the content itself; one of another
// player type is left out.
int CKivSchedule::ExportContent(const QString& path, const QString& target, const QString& name, bool own)
{
    const char* const suffix = own ? " (1)..." : "...";
    WriteLog(QByteArray("Loading lfd file content") + suffix);
    CKivContent content;
    if (content.Load(path, true) < 0) {
        // A file that is gone gives code 1 with its fixed text; one that is there but does not
        // load gives code 3, and the text stored below names it.
        if (!FileExists(path))
            return ScheduleCopyFailed;
        m_export.SetFailureText(ExportFailureText(ShownFailurePath(target, name)));
        return ContentFailed;
    }
    // ExportEntry has already made the entry's folder, so a document left out here still has one
    // on the stick.
    if (content.GetPlayerType() != GetLangString(4238))
        return -1;
    content.RenderThumbnail(false);
    if (m_export.IsCancelled())
        return Cancelled;
    WriteLog(QByteArray("Calling Export") + suffix);
    const HRESULT result = content.Export(target, m_export);
    WriteLog(QByteArray("Export returned") + (own ? " (1)..." : "."));
    if (result == 0)
        return -1;
    // The result only says that Export failed; m_nLastCopyError tells a full stick from other
    // trouble.
    if (m_export.m_nLastCopyError == ENOSPC)
        return DriveFull;
    m_export.SetFailureText(ExportFailureText(ShownFailurePath(target, name)));
    return ContentFailed;
}

// Handles the disk failures of phase one and each end of phase two. The order is fixed: box,
// closing both dialogs, cleaning the stick, then word to the export window.
void CKivSchedule::OnExportResult(int code, LPARAM row)
{
    // Lets 0 to 4, 8 and 9 through; 6, for example, returns before anything is touched.
    if ((code < DirectoryFailed || code > Done) && code != DriveFull && code != Cancelled)
        return; // not a code of the export
    const bool cancelled = m_exportProgress.IsCancelled();
    const KivExportOutcome outcome = ExportOutcome(code, m_export.m_nPhase == 2);
    QString text = outcome.textId > 0 ? GetLangString(outcome.textId) : QString();
    // A negative textId means the worker stored the text itself, path included. It is taken even
    // after a cancel, when no box shows it.
    if (outcome.textId < 0)
        text = m_export.TakeFailureText();
    const bool ntfs = code == Done && m_drives.FileSystemAt(m_export.m_strTargetDrive) == KivDrive::Ntfs;
    if (ntfs)
        text += QStringLiteral("\n\n") + GetLangString(4384);
    // A cancel hides only the stored text of codes 2 and 3. Codes with a fixed text show their box
    // even then, and code 9, with textId 0, shows none.
    if (outcome.textId > 0 || (outcome.textId < 0 && !cancelled)) {
        CKivMessageBox box(window());
        box.SetMessage(text, QString(), 0);
        if (ntfs) {
            box.m_nHeight = kNtfsBoxHeight;
            box.m_bStandardFrame = false;
        }
        box.DoModal();
    }
    // Phase one's failures rely on this to close the spinner; each close carries the dialog's
    // current run number.
    for (CKivLayeredPanel* dialog : {static_cast<CKivLayeredPanel*>(&m_spinner),
                                     static_cast<CKivLayeredPanel*>(&m_exportProgress)}) {
        PostMessage(dialog, WM_CLOSE, 1, dialog->CurrentRun());
    }
    if (outcome.cleanDrive) {
        const KivUsbLayout drive(m_export.m_strTargetDrive);
        DeleteFolder(drive.ContentsFolder());
        DeleteFolder(drive.SchedulesFolder());
    }
    if (outcome.forward)
        PostMessage(m_state.m_pExportWnd, WM_KIV_OPERATION_RESULT, static_cast<WPARAM>(code), row);
    // Sent for every code let through above, cancel included, so the window's buttons come back.
    PostMessage(m_state.m_pExportWnd, WM_KIV_ENABLE_BUTTONS, 1, 0);
}
