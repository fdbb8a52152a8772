// Opening a schedule file: it is checked and read on the UI thread, then the
// load thread rebuilds the daily schedules, blocks and slots from it while
// the UI thread waits in the busy spinner. Every look at a window and every
// change of one runs on the UI thread (RunOnUiThread, SendMessage); the
// thread itself only waits, copies and hashes files.
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <utility>
#include <QFileInfo>
#include "KivSaveQuestion.h"
#include "KivSchedule.h"
#include "KivScheduleContentObjHolder.h"
#include "KivScheduleContentWndHolder.h"
#include "KivScheduleTemplateWnd.h"
#include "KivSchedulerContentObject.h"
#include "KivTemplateWnd.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivTextUtil.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivDelay.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/common/KivSaveHelpers.h"

namespace {

const QString kLastFolderSetting = QStringLiteral("LastOpenSchFile");
constexpr int kCodeNotSchedule = 5;
constexpr int kCodeFileMissing = 6;
constexpr int kCodeLoaded = 7;
constexpr std::size_t kMaxEntries = 24;
constexpr std::int64_t kDaySeconds = 24 * 3600;

// The slot kind of a loaded file by its extension; a default content is a
// content document or a picture.
int LoadedKindOf(const QString& path, bool defaultContent)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : path.mid(dot).toLower();
    if (extension == QLatin1String(".lfd"))
        return CKivScheduleTemplateObject::Content;
    if (defaultContent)
        return CKivScheduleTemplateObject::Picture;
    static const QStringList videos = {".3gpp", ".avi", ".asf", ".mkv", ".mp4", ".ps", ".ts",
                                       ".vob",  ".vro", ".flv", ".mov", ".wmv", ".3gp"};
    return videos.contains(extension) ? CKivScheduleTemplateObject::Video : CKivScheduleTemplateObject::Picture;
}

// A block's range in minutes; nothing when it does not fit into one day.
std::optional<TimeRange> LoadedRange(std::int64_t start, std::int64_t duration)
{
    if (start < 0 || duration < 0 || start > kDaySeconds || duration > kDaySeconds - start)
        return std::nullopt;
    return TimeRange{static_cast<int>(start / 60), static_cast<int>((start + duration) / 60)};
}

// A path written on Windows names no file here.
bool IsWindowsPath(const QString& path)
{
    return path.startsWith(QLatin1String("\\\\"))
           || (path.size() > 2 && path[1] == QLatin1Char(':')
               && (path[2] == QLatin1Char('\\') || path[2] == QLatin1Char('/')));
}

// A block with nothing to play and no length, which a written file leaves out.
bool IsUntimedEmpty(const CKivFrameSchedule& block)
{
    return block.m_bUsePlaylist && block.m_playlist.m_contents.empty() && block.m_nDuration <= 0;
}

// The playlist panel takes a loaded object into the slot it makes (result 0),
// and a slot it refuses after that goes with its object (3 for a content, 1
// for an input source, while loading); other results leave it the sender's.
bool PanelTookContent(LRESULT result)
{
    return result == 0 || result == 3;
}

bool PanelTookInputSource(LRESULT result)
{
    return result == 0 || result == 1;
}

} // namespace

void CKivSchedule::OnOpen()
{
    if (PromptSaveChanges(0) == KivSaveQuestion::Stay)
        return;
    QString setting;
    const QString last = LastFolder(kLastFolderSetting, setting);
    KivFileDialogRequest request;
    request.mode = KivFileDialogRequest::Open;
    request.parent = this;
    request.initialFolder = last.isEmpty() ? GetDocumentsProductFolder() + QStringLiteral("/User_Schedules") : last;
    request.filter = QStringLiteral("Schedule Files (*.sch)|*.sch|");
    request.defaultSuffix = QStringLiteral("sch");
    const QStringList chosen = KivRunFileDialog(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    m_pBrowser->RefreshAll();
    ResetAll();
    repaint();
    RememberFolder(kLastFolderSetting, chosen.first(), setting);
    LoadSchedule(chosen.first());
    m_pBrowser->RefreshAll();
}

void CKivSchedule::LoadSchedule(const QString& path)
{
    m_strFilePath = path;
    m_bImport = 0;
    if (!LoadFile(path, path))
        return;
    update();
    m_bSaved = 1;
}

// The panes stay hidden while they fill: a block or slot makes its fields
// when its pane is first shown, so only the daily schedule on screen does.
bool CKivSchedule::LoadFile(const QString& checked, const QString& read)
{
    MakeLoadProgram();
    m_bPanesHeld = true;
    const bool ok = ValidateForLoad(checked) && ReadLoadProgram(read);
    if (ok)
        RunLoadThread();
    m_bPanesHeld = false;
    ShowCurrentPane();
    return ok;
}

// A new program for the file, reading into a record of its own: the
// window's timer takes the file's times once the load has ended.
void CKivSchedule::MakeLoadProgram()
{
    m_pProgram = std::make_unique<CKivScheduleProgram>();
    m_loadedTimer = m_timerInfo;
    m_pProgram->m_pOnOffTimer = &m_loadedTimer;
    m_pProgram->m_xml.m_bWritePowerSchedules = m_timerInfo.m_bUse;
    m_pProgram->m_xml.m_weekdaysByTab.clear();
    for (auto& row : m_weekdays)
        row.fill(0);
    for (CKivCheckBox& box : m_weekdayBoxes)
        box.SetCheck(false);
}

bool CKivSchedule::ValidateForLoad(const QString& path)
{
    int code = 0;
    const HRESULT result = m_pProgram->m_xml.ValidateFile(&code, path, false);
    m_dayGroups = m_pProgram->m_xml.m_weekdaysByTab;
    while (m_nDailyCount < static_cast<int>(m_dayGroups.size()) && m_nDailyCount < kMaxDailySchedules) {
        m_tabs.SetSelectedIndex(m_nDailyCount);
        OnTabSelChange();
    }
    if (code == 3) {
        FailLoad(ReplaceCountPlaceholder(GetLangString(4144), kMaxContents));
        return false;
    }
    if (code != 0 || result != S_OK) {
        FailLoad(GetLangString(4116));
        return false;
    }
    return true;
}

// A file without a program element is not a schedule, whatever it holds.
bool CKivSchedule::ReadLoadProgram(const QString& path)
{
    CKivScheduleXml& xml = m_pProgram->m_xml;
    if (FAILED(xml.LoadFile(path))) {
        FailLoad(GetLangString(4116));
        return false;
    }
    xml.ExchangeData(m_pProgram.get(), CKivScheduleXml::ModeRead);
    xml.DeleteNode(xml.m_nFileRootId, false);
    std::vector<CKivFrameSchedule*>& blocks = m_pProgram->m_screen.m_frame.m_frameSchedules;
    if (m_pProgram->m_nNodeId < 0 || blocks.size() + m_pProgram->m_hwControls.size() > kMaxEntries) {
        FailLoad(GetLangString(4116));
        return false;
    }
    SortFrameSchedules(*m_pProgram);
    return true;
}

void CKivSchedule::FailLoad(const QString& text)
{
    m_pProgram.reset();
    ShowMessage(text, 0);
    ResetAll();
}

void CKivSchedule::RunLoadThread()
{
    m_spinner.SetMessage(GetLangString(4276), 0, 0);
    m_spinner.SetCentreOn(this);
    if (m_loadThread.joinable())
        m_loadThread.join();
    m_spinner.BeginRun();
    // The window paints once, with everything in place.
    setUpdatesEnabled(false);
    m_loadThread = std::jthread([this] { LoadScheduleThread(); });
    m_spinner.DoModal();
    setUpdatesEnabled(true);
}

void CKivSchedule::WaitScaled(int milliseconds) const
{
    KivDelay::Sleep(static_cast<int>(milliseconds * m_dWaitScale));
}

void CKivSchedule::LoadScheduleThread()
{
    WaitScaled(100);
    m_bLoading = 1;
    int code = m_bImport && !ImportEntriesAreSafe() ? kCodeFileMissing : 0;
    if (!m_bImport)
        RefreshPlaylistFiles();
    int i = 0;
    for (auto group = m_dayGroups.begin(); code == 0 && group != m_dayGroups.end() && i < kMaxDailySchedules;
         ++group, ++i)
        code = LoadDailySchedule(i, group->first, group->second);
    m_bLoading = 0;
    m_self.Post(WM_KIV_OPERATION_RESULT, static_cast<WPARAM>(code ? code : kCodeLoaded), 0);
}

// Daily schedule i from the entries of one day group: its input sources
// first, then its frame schedules by start. 0, or the code that ends the load.
int CKivSchedule::LoadDailySchedule(int i, int group, const QString& weekdays)
{
    SendMessage(this, WM_KIV_SELECT_DAILY_SCHEDULE, 0, i);
    WaitScaled(2000);
    RunOnUiThread([&] { ApplyWeekdayString(i, weekdays); });
    int n = 0;
    for (CKivHWControl* control : m_pProgram->m_hwControls)
        if (control->m_nTab == group)
            if (const int code = LoadInputSourceBlock(n++, control))
                return code;
    RunOnUiThread([this] {
        ClearTimeBarSelection();
        SendMessage(this, WM_KIV_BLOCKS_CHANGED, 0, 0);
    });
    for (CKivFrameSchedule* block : m_pProgram->m_screen.m_frame.m_frameSchedules)
        if (block->m_nTab == group && !IsUntimedEmpty(*block))
            if (const int code = LoadFrameScheduleBlock(n++, block))
                return code;
    RunOnUiThread([&] {
        if (n > 2)
            m_rightArrowVisible[static_cast<std::size_t>(i)] = 1;
        ClearTimeBarSelection();
        SendMessage(this, WM_KIV_BLOCKS_CHANGED, 0, 0);
    });
    return 0;
}

int CKivSchedule::LoadInputSourceBlock(int n, CKivHWControl* control)
{
    const std::optional<TimeRange> range = LoadedRange(control->m_nStartTime, control->m_nDuration);
    int code = kCodeNotSchedule;
    RunOnUiThread([&] {
        CKivSchedulerContentObject* block = CurrentRow()->GetBlock(n);
        if (!block || !range)
            return;
        block->SetRange(*range);
        std::unique_ptr<CKivHWControl> owned = m_pProgram->ReleaseHWControl(control);
        CKivScheduleTemplateObject carrier;
        const LRESULT result = SendMessage(block->GetPlaylist(), WM_KIV_ADD_INPUT_SOURCE,
                                           reinterpret_cast<WPARAM>(&carrier), reinterpret_cast<LPARAM>(owned.get()));
        if (PanelTookInputSource(result))
            (void)owned.release();
        m_bLoading = 1;
        if (result == 0 && SendMessage(this, WM_KIV_TIME_CHANGED, KivHandle(block), 0) == 0)
            code = 0;
    });
    return code;
}

// The block takes the frame schedule as its model and plays what it lists.
int CKivSchedule::LoadFrameScheduleBlock(int n, CKivFrameSchedule* loaded)
{
    const std::optional<TimeRange> range = LoadedRange(loaded->m_nStartTime, loaded->m_nDuration);
    if ((loaded->m_nRepeatType != 1 && loaded->m_nRepeatType != 2) || !range)
        return kCodeNotSchedule;
    const bool usesPlaylist = loaded->m_bUsePlaylist != 0;
    // The model lists a content once its slot has it.
    const std::vector<CKivScheduleContent*> contents = std::exchange(loaded->m_playlist.m_contents, {});
    CKivSchedulerContentObject* block = nullptr;
    RunOnUiThread([&] {
        block = CurrentRow()->GetBlock(n);
        if (!block)
            return;
        if (std::unique_ptr<CKivFrameSchedule> model = m_pProgram->ReleaseFrameSchedule(loaded))
            block->m_pFrameSchedule = std::move(model);
        block->SetRange(*range);
    });
    if (!block)
        return kCodeNotSchedule;
    CKivFrameSchedule& model = *block->m_pFrameSchedule;
    const int code = usesPlaylist ? LoadPlaylist(block, model, contents) : LoadDefaultContent(block, model);
    if (code)
        return code;
    int validated = kCodeNotSchedule;
    RunOnUiThread([&] {
        block->ShowButtons(true);
        if (!CurrentRow()->GetBlock(n + 1))
            SendMessage(this, WM_KIV_APPEND_TIME_BLOCK, 0, 0);
        m_bLoading = 1;
        if (SendMessage(this, WM_KIV_TIME_CHANGED, KivHandle(block), 0) == 0)
            validated = 0;
    });
    return validated;
}

// The playlists' files, found by name in the Contents folder when their path
// is missing or a Windows one, are refreshed (size, new id, hash) a few at a
// time before the blocks take them.
void CKivSchedule::RefreshPlaylistFiles()
{
    std::vector<CKivFileItem*> files;
    for (CKivFrameSchedule* block : m_pProgram->m_screen.m_frame.m_frameSchedules)
        for (CKivScheduleContent* content : block->m_playlist.m_contents) {
            CKivFileItem& file = content->m_file;
            if ((file.GetFilePath().isEmpty() || IsWindowsPath(file.GetFilePath())) && !file.GetFileName().isEmpty()) {
                bool ok = false;
                file.SetFilePath(GetContentsPath(file.GetFileName(), &ok));
            }
            files.push_back(&file);
        }
    std::atomic<std::size_t> next = 0;
    const auto refresh = [&] {
        for (std::size_t k = next++; k < files.size(); k = next++)
            files[k]->Refresh();
    };
    std::vector<std::jthread> helpers(std::min<std::size_t>(3, files.size() / 16));
    for (std::jthread& helper : helpers)
        helper = std::jthread(refresh);
    refresh();
}

// An import copies each file just before its slot is made; a load, whose
// files are refreshed already, makes the block's slots in one visit to the
// UI thread.
int CKivSchedule::LoadPlaylist(CKivSchedulerContentObject* block, CKivFrameSchedule& model,
                               const std::vector<CKivScheduleContent*>& contents)
{
    std::vector<std::unique_ptr<CKivScheduleContent>> taken;
    for (CKivScheduleContent* entry : contents) {
        std::unique_ptr<CKivScheduleContent> content = m_pProgram->ReleaseContent(entry);
        if (!content)
            return kCodeNotSchedule;
        if (!m_bImport) {
            taken.push_back(std::move(content));
            continue;
        }
        if (const int code = ImportPlaylistFile(*content))
            return code;
        content->m_file.Refresh();
        const int kind = LoadedKindOf(content->m_file.GetFilePath(), false);
        if (const int code = AddLoadedContent(block, model, std::move(content), kind))
            return code;
    }
    int code = 0;
    RunOnUiThread([&] {
        for (auto it = taken.begin(); code == 0 && it != taken.end(); ++it) {
            const int kind = LoadedKindOf((*it)->m_file.GetFilePath(), false);
            code = AddLoadedContentNow(block, model, std::move(*it), kind);
        }
    });
    return code;
}

// A block without a playlist plays the frame's default content: a copy of
// it becomes the block's one playlist entry.
int CKivSchedule::LoadDefaultContent(CKivSchedulerContentObject* block, CKivFrameSchedule& model)
{
    auto content = std::make_unique<CKivScheduleContent>(m_pProgram->m_screen.m_frame.m_defaultContent);
    if (m_bImport)
        if (const int code = ImportDefaultFile(*content))
            return code;
    content->m_file.Refresh();
    const int kind = LoadedKindOf(content->m_file.GetFilePath(), true);
    return AddLoadedContent(block, model, std::move(content), kind);
}

int CKivSchedule::AddLoadedContent(CKivSchedulerContentObject* block, CKivFrameSchedule& model,
                                   std::unique_ptr<CKivScheduleContent> content, int kind)
{
    int code = kCodeNotSchedule;
    RunOnUiThread([&] { code = AddLoadedContentNow(block, model, std::move(content), kind); });
    return code;
}

int CKivSchedule::AddLoadedContentNow(CKivSchedulerContentObject* block, CKivFrameSchedule& model,
                                      std::unique_ptr<CKivScheduleContent> content, int kind)
{
    CKivScheduleContent* entry = content.get();
    std::vector<CKivScheduleContent*>& playlist = model.m_playlist.m_contents;
    playlist.push_back(entry);
    model.m_bUsePlaylist = 1;
    CKivScheduleTemplateObject carrier(entry->m_file.GetFilePath(), kind);
    const LRESULT result = SendMessage(block->GetPlaylist(), WM_KIV_ADD_CONTENT, reinterpret_cast<WPARAM>(&carrier),
                                       reinterpret_cast<LPARAM>(entry));
    if (PanelTookContent(result))
        (void)content.release();
    else
        playlist.erase(std::remove(playlist.begin(), playlist.end(), entry), playlist.end());
    return result == 0 ? 0 : kCodeNotSchedule;
}

// The load thread's report: it has ended, so it is joined before the
// spinner closes.
void CKivSchedule::FinishLoadThread()
{
    if (m_loadThread.joinable())
        m_loadThread.join();
    SendMessage(&m_spinner, WM_CLOSE, 1, m_spinner.CurrentRun());
    WaitScaled(100);
}

void CKivSchedule::OnOperationResult(WPARAM code, LPARAM row)
{
    switch (code) {
    case kCodeNotSchedule:
        FinishLoadThread();
        FailLoad(GetLangString(4116));
        break;
    case kCodeFileMissing:
        FinishLoadThread();
        ShowMessage(GetLangString(4213), 0);
        ResetAll();
        break;
    case kCodeLoaded:
        FinishLoadThread();
        m_timerInfo.m_bUse = m_loadedTimer.m_bUse;
        m_timerInfo.m_nOnTime = m_loadedTimer.m_nOnTime;
        m_timerInfo.m_nOffTime = m_loadedTimer.m_nOffTime;
        if (m_pProgram)
            m_pProgram->m_pOnOffTimer = &m_timerInfo;
        SetTimerButtonIcon(m_timerInfo.m_bUse);
        break;
    default:
        OnExportResult(static_cast<int>(code), row);
        break;
    }
}
