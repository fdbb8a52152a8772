// Importing a schedule from a USB stick laid out by the USB export:
// Schedules/<program id>/<name>.sch and Contents/<FileID>/<file name>. The
// search runs on a thread under the busy spinner; the stick's files are
// copied by the load thread, each playlist entry into a folder of its own,
// Contents/<FileID>/, so that same-named files never replace each other.
#include <cerrno>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include "KivSaveQuestion.h"
#include "KivSchedule.h"
#include "KivSchedulerContentObject.h"
#include "core/KivLanguage.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivDelay.h"
#include "platform/KivFileCopy.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"

namespace {

constexpr int kCodeFileMissing = 6;
constexpr int kCopyAttempts = 5;

// Another program holds the file for a moment.
bool IsSharingViolation(int error)
{
    return error == EBUSY || error == ETXTBSY;
}

bool IsGuidText(const QString& text)
{
    static const QRegularExpression guid(QStringLiteral("^[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}$"));
    return guid.match(text).hasMatch();
}

// The stick folder of an entry and its file stay inside the stick's Contents.
bool IsSafeEntry(const CKivScheduleContent& content)
{
    return IsGuidText(content.m_file.m_strFileID) && KivIsFileName(content.m_file.GetFileName());
}

// The local folder of an entry, made when missing; empty when it cannot be.
QString LocalEntryFolder(const QString& fileId)
{
    bool ok = false;
    const QString folder = GetContentsPath(fileId, &ok);
    return ok && QDir().mkpath(folder) ? folder : QString();
}

} // namespace

void CKivSchedule::OnImport()
{
    if (PromptSaveChanges(1) == KivSaveQuestion::Stay)
        return;
    const QString found = SearchUsb();
    if (found.isEmpty())
        return;
    m_bImport = 1;
    m_strFilePath.clear();
    bool ok = false;
    m_strLocalSchedule = GetContentsPath(QFileInfo(found).fileName(), &ok);
    if (!ok || KivCopyFile(found, m_strLocalSchedule) != 0) {
        ShowMessage(GetLangString(4213), 0);
        ResetAll();
        return;
    }
    LoadFile(found, m_strLocalSchedule);
}

QString CKivSchedule::SearchUsb()
{
    for (;;) {
        m_spinner.SetMessage(GetLangString(4121), 0, 0);
        m_spinner.SetCentreOn(this);
        if (m_searchThread.joinable())
            m_searchThread.join();
        const LPARAM run = m_spinner.BeginRun();
        m_searchThread = std::jthread([this, spinner = CKivTargetHandle(&m_spinner), run] {
            SearchUsbThread(spinner, run);
        });
        m_spinner.DoModal();
        m_searchThread.join();
        if (m_nUsbDriveCount > 0) {
            if (m_strFoundSchedule.isEmpty())
                ShowMessage(GetLangString(4123), 0);
            return m_strFoundSchedule;
        }
        if (ShowMessage(GetLangString(4122), 1) != IDOK)
            return QString();
    }
}

// Search thread: touches no window; the UI thread reads what it found once
// it has joined it.
void CKivSchedule::SearchUsbThread(const CKivTargetHandle& spinner, LPARAM run)
{
    WaitScaled(1000);
    m_nUsbDriveCount = 0;
    m_strFoundSchedule.clear();
    for (const KivDrive& drive : m_drives.Removable()) {
        ++m_nUsbDriveCount;
        const QString root = drive.root + QLatin1Char('/');
        const QString found = FindScheduleFiles(root + QStringLiteral("Schedules/*.*"));
        if (!found.isEmpty()) {
            m_strSourceDrive = root;
            m_strFoundSchedule = found;
            break;
        }
    }
    spinner.Post(WM_CLOSE, 1, run);
    WaitScaled(100);
}

QString CKivSchedule::FindScheduleFiles(const QString& pattern)
{
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    const QString filter = pattern.mid(slash + 1);
    const QDir folder(pattern.left(slash), filter == QLatin1String("*.*") ? QString() : filter, QDir::Name,
                      QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    const QString extension = GetLangString(4234).toLower();
    for (const QFileInfo& entry : folder.entryInfoList()) {
        if (entry.isDir()) {
            const QString found = FindScheduleFiles(entry.filePath() + QStringLiteral("/*.sch"));
            if (!found.isEmpty())
                return found;
        } else if (entry.fileName().right(4).toLower() == extension) {
            return entry.filePath();
        }
    }
    return QString();
}

// Before anything is copied: every entry names a GUID folder and a plain
// file of the stick.
bool CKivSchedule::ImportEntriesAreSafe() const
{
    for (const CKivFrameSchedule* block : m_pProgram->m_screen.m_frame.m_frameSchedules) {
        if (!block->m_bUsePlaylist && !IsSafeEntry(m_pProgram->m_screen.m_frame.m_defaultContent))
            return false;
        for (const CKivScheduleContent* content : block->m_playlist.m_contents)
            if (!IsSafeEntry(*content))
                return false;
    }
    return true;
}

int CKivSchedule::CopyFromStick(const QString& source, const QString& target, int attempts) const
{
    for (int attempt = 1;; ++attempt) {
        const int error = KivCopyFile(source, target);
        if (error == 0 || !IsSharingViolation(error) || attempt >= attempts)
            return error;
        WaitScaled(250);
    }
}

// The entry's file, then the other files of its stick folder (the pictures
// and clips of a content document); a schedule never plays half an entry.
int CKivSchedule::ImportPlaylistFile(CKivScheduleContent& content)
{
    CKivFileItem& file = content.m_file;
    const QString source = m_strSourceDrive + QStringLiteral("Contents/") + file.m_strFileID;
    const QString folder = LocalEntryFolder(file.m_strFileID);
    const QString target = folder + QLatin1Char('/') + file.GetFileName();
    if (folder.isEmpty() || CopyFromStick(source + QLatin1Char('/') + file.GetFileName(), target, kCopyAttempts) != 0)
        return kCodeFileMissing;
    for (const QString& name : QDir(source).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (name != file.GetFileName()
            && CopyFromStick(source + QLatin1Char('/') + name, folder + QLatin1Char('/') + name, kCopyAttempts) != 0)
            return kCodeFileMissing;
    file.SetFilePath(target);
    return 0;
}

int CKivSchedule::ImportDefaultFile(CKivScheduleContent& content)
{
    CKivFileItem& file = content.m_file;
    const QString folder = LocalEntryFolder(file.m_strFileID);
    const QString target = folder + QLatin1Char('/') + file.GetFileName();
    const QString source = m_strSourceDrive + QStringLiteral("Contents/") + file.m_strFileID + QLatin1Char('/')
                           + file.GetFileName();
    if (folder.isEmpty() || CopyFromStick(source, target, 1) != 0)
        return kCodeFileMissing;
    file.SetFilePath(target);
    return 0;
}
