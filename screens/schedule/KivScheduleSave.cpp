// The schedule window's Save and Save As, the save worker, and the question
// asked before its schedule is discarded.
#include <QDir>
#include "KivSaveQuestion.h"
#include "KivSchedule.h"
#include "KivScheduleContentObjHolder.h"
#include "KivScheduleContentWndHolder.h"
#include "KivSchedulerContentObject.h"
#include "controls/KivMessageBox.h"
#include "controls/KivTransArrow.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivDelay.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/common/KivSaveHelpers.h"

namespace {

const QString kLastFolderSetting = QStringLiteral("LastOpenSchFile");

// The window as the save question sees it.
class WindowSchedule : public KivSaveQuestion::Schedule {
public:
    // Keeps a reference only, so the adapter must not outlive the window; PromptSaveChanges
    // creates it on its stack for one question.
    explicit WindowSchedule(CKivSchedule& window) : m_window(window) {}
    bool HoldsSomething() const override { return m_window.HoldsSomething(); }
    bool IsSaved() const override { return m_window.m_bSaved == 1; }
    bool HasFilePath() const override { return !m_window.m_strFilePath.isEmpty(); }
    // Hands back the box's result as it is; what each answer leads to is decided in
    // KivSaveQuestion.
    int Ask() override
    {
        CKivMessageBox box(&m_window);
        box.SetMessage(GetLangString(4120), QString(), 3);
        return box.DoModal();
    }
    void SaveAs() override { m_window.OnSaveAs(); }
    void Save() override { m_window.OnSave(); }
    void ResetAll() override { m_window.ResetAll(); }
    void ResetWeekdays() override { m_window.ResetWeekdayChoice(); }

private:
    CKivSchedule& m_window;
};

} // namespace

int CKivSchedule::PromptSaveChanges(int reset)
{
    WindowSchedule schedule(*this);
    return KivSaveQuestion::Run(schedule, reset != 0);
}

// A second daily schedule or an existing program is enough, even if all blocks are empty. As
// StartSaveThread's worker stores a program, the answer stays true after a save until ResetAll
// drops it. Otherwise a slot or a positive duration in the single daily schedule decides.
bool CKivSchedule::HoldsSomething() const
{
    if (m_nDailyCount > 1 || m_pProgram)
        return true;
    for (int d = 0; d < m_nDailyCount; ++d) {
        const CKivScheduleContentObjHolder* row = GetRow(d);
        for (int i = 0; row && i < row->GetBlockCount(); ++i) {
            const CKivSchedulerContentObject* block = row->GetBlock(i);
            if (block && (block->GetPlaylist()->GetSlotCount() > 0 || block->GetDuration() > 0))
                return true;
        }
    }
    return false;
}

void CKivSchedule::ResetWeekdayChoice()
{
    for (auto& row : m_weekdays)
        row.fill(0);
    // The first daily schedule starts with all seven days, matching the checked boxes, so it
    // passes HasNoPlayDays at once. The others start with none.
    m_weekdays[0].fill(1);
    for (CKivCheckBox& box : m_weekdayBoxes) {
        box.SetCheck(true);
        box.setEnabled(true);
    }
    // Only an open browser needs the layout put back: the expander, the backdrop, the pane's place
    // and the weekday boxes.
    if (m_bBrowserOpen) {
        m_bBrowserOpen = false;
        m_pExpander->SetCollapsed(0);
        m_pBackdrop->hide();
        PlaceCurrentPane();
        for (CKivCheckBox& box : m_weekdayBoxes)
            box.show();
    }
}

// A schedule without a path takes the way through Save As, which starts the same worker once a
// path is confirmed.
void CKivSchedule::OnSave()
{
    if (m_strFilePath.isEmpty())
        OnSaveAs();
    else
        StartSaveThread();
}

void CKivSchedule::OnSaveAs()
{
    const QString folder = GetDocumentsProductFolder() + QStringLiteral("/User_Schedules");
    // Creates missing parent folders too and does no harm when the folder exists, so the dialog
    // has a place to open in on first use.
    QDir().mkpath(folder);
    QString setting;
    const QString last = LastFolder(kLastFolderSetting, setting);
    KivFileDialogRequest request;
    request.mode = KivFileDialogRequest::Save;
    request.parent = this;
    request.initialFolder = last.isEmpty() ? folder : last;
    request.initialName = MakeUniqueFileName(folder, GetLangString(4239), GetLangString(4234));
    request.filter = QStringLiteral("Schedule Files (*.sch)|*.sch|");
    request.defaultSuffix = QStringLiteral("sch");
    const QStringList chosen = KivRunFileDialog(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    // Remembered before the confirmation, so the folder is kept for next time even if the user
    // backs out there.
    RememberFolder(kLastFolderSetting, chosen.first(), setting);
    const QString path = ConfirmSavePath(this, chosen.first(), GetLangString(4234));
    if (path.isEmpty())
        return;
    // Set only after both dialogs are through; cancelling either leaves the earlier path in force
    // for the next Save.
    m_strFilePath = path;
    StartSaveThread();
}

void CKivSchedule::StartSaveThread()
{
    if (m_strFilePath.isEmpty())
        return;
    // The text is looked up here on the UI thread and copied into the lambda, so the worker does
    // not touch the language table for it.
    m_saveRun.Run(this, [this, savedText = GetLangString(4155)] { SaveScheduleThread(savedText); });
}

// Runs while the UI thread waits in the spinner: the program and the file
// path are the worker's until its result arrives.
void CKivSchedule::SaveScheduleThread(const QString& savedText)
{
    KivDelay::Sleep(2000);
    // Stays a failure if no program could be built. The result is posted either way, so the window
    // gets its answer and the wait can end.
    HRESULT result = E_FAIL;
    if (std::unique_ptr<CKivScheduleProgram> program = MakeProgram()) {
        m_pProgram = std::move(program);
        CKivScheduleXml& xml = m_pProgram->m_xml;
        // The XML object has to be filled from the program before WriteXML puts it on disk.
        xml.ExchangeData(m_pProgram.get(), CKivScheduleXml::ModeWrite);
        // The completed name is stored back, so later saves go to the same file.
        m_strFilePath = WithExtension(m_strFilePath, GetLangString(4234));
        result = xml.WriteXML(m_strFilePath, m_pProgram->m_nNodeId, false);
        m_saveRun.Saved(result, savedText);
    }
    // Going through intptr_t extends the sign, and OnSaveResult reverses the casts, so a negative
    // code such as E_FAIL arrives unchanged on 64-bit as well.
    m_self.Post(WM_KIV_SAVE_RESULT, static_cast<WPARAM>(static_cast<std::intptr_t>(result)), 0);
}

LRESULT CKivSchedule::OnSaveResult(WPARAM wParam)
{
    // The schedule counts as saved only when Finish accepts the result; after a failure the flag
    // keeps its value.
    if (m_saveRun.Finish(this, static_cast<HRESULT>(static_cast<std::intptr_t>(wParam))))
        m_bSaved = 1;
    update();
    return 1;
}
