/*
 * Runs the template step in one window that shows either the gallery pane or the editing canvas,
 * loads the chosen template and saves the edited one. Loading and saving each start a worker and
 * keep the spinner modal; the worker posts its result, and OnMessage hands it to the method that
 * finishes the job on the UI thread. m_bGalleryMode selects the header texts and icon and blocks
 * saving while the gallery shows. Back, Home and Schedule ask about unsaved edits first, and
 * m_strLastSavedPath carries the saved file on to the schedule.
 */
#include "KivTemplate.h"

#include <mutex>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include "KivFileFilters.h"
#include "KivEditTemplate.h"
#include "KivSelectTemplate.h"
#include "screens/common/KivSaveHelpers.h"
#include "controls/KivMessageBox.h"
#include "controls/KivStepButtons.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivMainFrame.h"
#include "core/KivScheduleStep.h"
#include "core/KivSettings.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "guilib/KivLabelPainter.h"
#include "guilib/KivSkinPainter.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivDelay.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"

namespace {

const QRect kTitleArea(QPoint(34, 17), QPoint(989, 66));
const QString kLastFolderSetting = QStringLiteral("LastOpenTemplateFile");

// The folder may not exist yet; OnSaveAs makes it before the file dialog opens.
QString MyTemplatesFolder()
{
    return GetDocumentsProductFolder() + QStringLiteral("/User_My Templates");
}

void SetUpStepButton(CKivSkinButton& button)
{
    button.SetNormalSkin(152, 153, 154);
    button.SetOverSkin(155, 156, 157);
    button.SetSelectedSkin(221, 222, 223);
    button.SetBkgrndColor(RGB(231, 231, 231));
}

} // namespace

// LoadTemplateThread turns down a file whose content reports another player type, even when it was
// read without an error.
const QString CKivTemplate::kPlayerType = QStringLiteral("VESTRAN");
const QString CKivTemplate::kExtension = QStringLiteral(".lfd");

QString MakeUniqueFileName(const QString& folder)
{
    return MakeUniqueFileName(folder, GetLangString(4287), CKivTemplate::kExtension);
}

bool IsInsideFolder(const QString& path, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist. Going on with an empty root
    // would leave "/" as the prefix, which matches every absolute path that starts with a slash.
    if (root.isEmpty())
        return false;
    const QFileInfo info(path);
    // A path that does not exist yet has no canonical form, so its cleaned absolute path is
    // compared instead.
    const QString target = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    // The added slash keeps siblings out: with root "/a/My", "/a/My/x.lfd" is inside but
    // "/a/Mine/x.lfd" and "/a/My2" are not.
    return target == root || target.startsWith(root + QLatin1Char('/'));
}

// Builds the window in its gallery state: canvas, Back, Schedule and Save start hidden, which has
// to agree with m_bGalleryMode starting as true. The gallery pane is made in the body, after the
// canvas and the step buttons exist, because it receives this window.
CKivTemplate::CKivTemplate(QWidget* parent, CKivMainFrame& frame, CKivAppState& state,
                           CKivTemplateThumbScanner& scanner)
    : QWidget(parent), m_frame(frame), m_state(state), m_scanner(scanner), m_pCanvas(new CKivEditTemplate(this)),
      m_pGallery(nullptr),
      m_pHeaderPainter(std::make_unique<CKivWndPainter>(0, 0, 1797, CKivWndPainter::CaptionBar)),
      m_pFooterPainter(std::make_unique<CKivWndPainter>(0, 0, 8034, CKivWndPainter::CaptionBar)),
      m_pTitlePainter(std::make_unique<CKivLabelPainter>(132, QPoint(0, 0), QPoint(7, 0), 100, 20)),
      m_pGalleryIcon(std::make_unique<CKivSkinPainter>(7014, 1)),
      m_pCanvasIcon(std::make_unique<CKivSkinPainter>(1794, 1)), m_self(this)
{
    setObjectName(QStringLiteral("Template Wnd"));
    KivSetControlId(this, 2008);
    m_pTitlePainter->SetTextColor(RGB(69, 69, 69), RGB(172, 168, 153));

    // Create takes left, top, right, bottom while resizeEvent takes a width and height: 75 to 213
    // and 650 to 689 are the 138 by 39 used there. Change both places together.
    m_btnBack.Create(GetLangString(4214), WS_CHILD | WS_VISIBLE, {75, 650, 213, 689}, this, IDC_BACK);
    SetUpStepButton(m_btnBack);
    m_btnBack.SetTextColor(RGB(69, 69, 69), RGB(69, 69, 69), 0, 0);
    m_btnBack.SetBtnFont(&m_state.m_font12);
    m_btnBack.hide();
    KivCreateHomeButton(m_btnHome, this, IDC_HOME);
    m_btnNext.Create(GetLangString(4160), WS_CHILD | WS_VISIBLE, {791, 650, 1009, 689}, this, IDC_NEXT);
    SetUpStepButton(m_btnNext);
    m_btnNext.SetTextColor(RGB(69, 69, 69), RGB(69, 69, 69), 0, 0);
    m_btnNext.SetBtnFont(&m_state.m_font12);
    m_btnSchedule.Create(GetLangString(4109), WS_CHILD | WS_VISIBLE, {810, 650, 998, 689}, this, IDC_SCHEDULE);
    m_btnSchedule.SetNormalSkin(1585, 1586, 1645);
    m_btnSchedule.SetOverSkin(1587, 1588, 1648);
    m_btnSchedule.SetSelectedSkin(1649, 1650, 1647);
    m_btnSchedule.SetBkgrndColor(RGB(231, 231, 231));
    m_btnSchedule.SetTextColor(RGB(255, 255, 255), RGB(255, 255, 255), RGB(44, 212, 254), 0);
    m_btnSchedule.SetBtnFont(&m_state.m_font12);
    m_btnSchedule.hide();
    for (CKivSkinButton* button : {&m_btnNext, &m_btnHome, &m_btnSchedule, &m_btnBack})
        button->SetToolTipText(ToolTipText(KivControlId(button)));

    // A first placement only; resizeEvent gives both panes the same rectangle under the header.
    m_pCanvas->setGeometry(0, 124, 1024, 434);
    m_pCanvas->hide();
    m_pGallery = new CKivSelectTemplate(*this, m_state, m_scanner);
    m_pGallery->setGeometry(0, 124, 1024, 434);

    m_btnSave.Create({864, 23, 1002, 64}, this, IDC_SAVE_BUTTON);
    m_btnSave.AddMenuItem(GetLangString(4152), IDC_SAVE);
    m_btnSave.AddMenuItem(GetLangString(4158), IDC_SAVE_AS);
    m_btnSave.hide();
}

CKivTemplate::~CKivTemplate()
{
    // The workers use members of this window, and destroying a std::thread that is still joinable
    // ends the program, so both must have finished before the members go.
    JoinWorker();
}

QString CKivTemplate::ToolTipText(int id)
{
    switch (id) {
    case IDC_NEXT: return GetLangString(4027);
    case IDC_HOME: return GetLangString(4217);
    case IDC_SCHEDULE: return GetLangString(4100);
    case IDC_BACK: return GetLangString(4215);
    default: return QString();
    }
}

void CKivTemplate::resizeEvent(QResizeEvent*)
{
    m_btnHome.setGeometry(30, 650, 47, 39);
    m_btnBack.setGeometry(75, 650, 138, 39);
    m_btnNext.setGeometry(791, 650, 218, 39);
    m_btnSchedule.setGeometry(810, 650, 188, 39);
    m_btnSave.setGeometry(864, 23, 138, 41);
    // Only the width follows the window: at 1024 the panes cover x 1 to 1022 and leave the one
    // pixel frame at 0 and 1023 visible.
    const QRect pane(1, 87, width() - 2, 557);
    m_pCanvas->setGeometry(pane);
    m_pGallery->setGeometry(pane);
    update();
}

void CKivTemplate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(QRect(0, 0, w, h - 58), QColor(252, 252, 252));
    // The footer band hangs on the window height, whereas the separator lines and the buttons sit
    // at fixed heights.
    p.fillRect(QRect(0, h - 58, w, 58), QColor(231, 231, 231));
    p.setPen(QColor(212, 219, 227));
    p.drawRect(0, 0, w - 1, h - 1);
    const struct {
        int y;
        QColor colour;
    } lines[] = {{83, QColor(202, 196, 190)}, {84, Qt::white}, {643, QColor(202, 196, 190)}, {644, Qt::white}};
    for (const auto& line : lines)
        p.fillRect(1, line.y, w - 2, 1, line.colour);
    m_pHeaderPainter->Draw(&p, {0, 0, w, 83}, 4);
    m_pFooterPainter->Draw(&p, {0, h - 57, w, h}, 0);
    p.fillRect(QRect(QPoint(1, 83), QPoint(w - 1, 84)), QColor(190, 196, 202));
    (m_bGalleryMode ? m_pGalleryIcon : m_pCanvasIcon)->Draw(&p, 11, 9, 0);
    m_pTitlePainter->SetTextColor(RGB(255, 255, 255), RGB(172, 168, 153));
    m_pTitlePainter->SetLabelFont(&m_state.m_font20Bold);
    m_pTitlePainter->SetTextColor(RGB(69, 69, 69), RGB(172, 168, 153));
    m_pTitlePainter->DrawTextW(&p, GetLangString(m_bGalleryMode ? 4004 : 4030), 98, 13, 0, 0, false, false, 0);
    m_pTitlePainter->SetLabelFont(&m_state.m_font11);
    m_pTitlePainter->SetTextColor(RGB(162, 178, 194), RGB(172, 168, 153));
    m_pTitlePainter->DrawTextW(&p, GetLangString(m_bGalleryMode ? 4011 : 4031), 98, 44, 0, 0, false, false, 0);
}

void CKivTemplate::mousePressEvent(QMouseEvent*)
{
    m_btnSave.setFocus();
}

LRESULT CKivTemplate::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_NEXT: OnNext(); break;
        case IDC_HOME: OnHome(); break;
        case IDC_BACK: OnBack(); break;
        case IDC_SCHEDULE: OnSchedule(); break;
        case IDC_SAVE: OnSave(); break;
        case IDC_SAVE_AS: OnSaveAs(); break;
        default: break;
        }
        return 0;
    // The canvas reports a paint; this ends the disabled state that OnNext gave the Schedule
    // button.
    case WM_KIV_CANVAS_PAINTED:
        if (!m_btnSchedule.isEnabled())
            m_btnSchedule.setEnabled(true);
        return 1;
    case WM_KIV_SAVE_FINISHED: return OnSaveFinished(wParam);
    case WM_KIV_TEMPLATE_LOADED: return OnTemplateLoaded(wParam);
    case WM_KIV_THUMBNAIL_READY: return OnThumbnailReady(static_cast<int>(wParam), lParam);
    default: return 0;
    }
}

LRESULT CKivTemplate::OnThumbnailReady(int index, LPARAM generation)
{
    // Messages of an earlier scan may still be queued when a new one starts; their generation no
    // longer matches and their index is dropped.
    if (m_scanner.IsCurrentGeneration(generation))
        m_pGallery->AddGalleryItem(index);
    return 0;
}

void CKivTemplate::ShowSelectTemplatePage()
{
    ShowGalleryPage();
    m_btnHome.setGeometry(30, 650, 47, 39);
    m_btnBack.setGeometry(75, 650, 138, 39);
}

void CKivTemplate::ShowGalleryPage()
{
    // Set before the repaint, since paintEvent picks the icon and both header texts from it.
    m_bGalleryMode = true;
    m_pCanvas->hide();
    m_pGallery->show();
    m_pGallery->GetList().setFocus(); // the keys move its selection
    m_btnNext.show();
    m_btnSchedule.hide();
    m_btnBack.hide();
    m_btnSave.hide();
    update();
}

void CKivTemplate::ShowCanvasPage()
{
    m_bGalleryMode = false;
    m_pCanvas->show();
    m_pGallery->hide();
    m_btnSave.show();
    m_btnNext.hide();
    m_btnSchedule.show();
    m_btnBack.show();
    m_btnHome.setGeometry(30, 650, 47, 39);
    m_btnBack.setGeometry(75, 650, 138, 39);
    update();
}

void CKivTemplate::OnNext()
{
    // Schedule stays disabled until the canvas has painted, see WM_KIV_CANVAS_PAINTED.
    m_btnSchedule.setEnabled(false);
    QString file;
    {
        // The path is copied under the lock and the lock released before RunLoad, which runs
        // modally and handles messages that may need the same lock.
        std::lock_guard lock(m_state.m_galleryLock);
        const int selected = m_state.m_nSelectedTemplate;
        // Covers both no selection (a negative index) and an index past the end of the list; file
        // then stays empty and nothing is loaded.
        if (selected >= 0 && static_cast<std::size_t>(selected) < m_state.m_galleryItems.size())
            file = m_state.m_galleryItems[static_cast<std::size_t>(selected)]->m_strPath;
    }
    if (!file.isEmpty())
        RunLoad(file);
    update(QRect(0, 0, 100, 80));
}

void CKivTemplate::OpenTemplate(const QString& path)
{
    RunLoad(path);
}

// Loads a file on the worker and returns when the modal spinner ends. A worker that finishes
// before DoModal starts loses nothing, because its result is posted and waits in the queue.
void CKivTemplate::RunLoad(const QString& file)
{
    m_spinner.SetMessage(GetLangString(4262), 0, 0);
    m_spinner.SetCentreOn(this);
    // Assigning to a std::thread that is still joinable ends the program, so the previous worker
    // is joined first.
    JoinWorker();
    // Begins the run before the thread starts, so that OnTemplateLoaded closes the spinner with
    // the number of this run.
    m_spinner.BeginRun();
    m_worker = std::thread(&CKivTemplate::LoadTemplateThread, this, file);
    m_spinner.DoModal();
}

// Load thread: reads and renders the file into a content of its own.
void CKivTemplate::LoadTemplateThread(QString file)
{
    auto content = std::make_unique<CKivContent>();
    // Stands for a file that was read but cannot be used: wrong player type, a display size of
    // zero or less, or nothing rendered. A negative load result replaces it, and only 0 counts as
    // success.
    HRESULT failed = 1;
    const HRESULT result = content->Load(file, false);
    if (result < 0) {
        failed = result;
    } else if (content->GetPlayerType() == kPlayerType && content->m_nDisplayWidth > 0
               && content->m_nDisplayHeight > 0) {
        content->RenderThumbnail(false);
        failed = content->m_bRendered ? result : 1;
    }
    // Taken before the move, which leaves content null.
    CKivContent* handed = content.get();
    // Stored before the message is posted. The UI thread touches m_pLoaded only after that message
    // and a join, so no lock is needed.
    m_pLoaded = std::move(content);
    // Widening through intptr_t keeps the sign of a negative HRESULT inside the unsigned WPARAM.
    m_self.Post(WM_KIV_TEMPLATE_LOADED, static_cast<WPARAM>(static_cast<std::intptr_t>(failed)),
                reinterpret_cast<LPARAM>(handed));
}

LRESULT CKivTemplate::OnTemplateLoaded(WPARAM failed)
{
    // The spinner is closed before the join and before a possible error box. The join is short, as
    // posting this message is the last thing the worker does.
    SendMessage(&m_spinner, WM_CLOSE, 1, m_spinner.CurrentRun());
    JoinWorker();
    std::unique_ptr<CKivContent> content = std::move(m_pLoaded);
    // On failure the content is freed on return and the current page stays as it was.
    if (failed != 0 || !content) {
        ShowMessage(4108, 0);
        return 1;
    }
    // The canvas takes ownership; from here on the other methods reach the content through
    // GetContent.
    m_pCanvas->SetTemplate(std::move(content));
    ShowCanvasPage();
    return 1;
}

// Waits for the load thread and for the save run. It can be called repeatedly, since a thread
// never started or already joined is not joinable, but not from a worker, which would wait for
// itself.
void CKivTemplate::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
    m_saveRun.Join();
}

int CKivTemplate::AskToSave()
{
    CKivMessageBox box(this);
    box.SetMessage(GetLangString(4101), QString(), 3);
    return box.DoModal();
}

void CKivTemplate::ShowMessage(int textId, int type)
{
    CKivMessageBox box(this);
    box.SetMessage(GetLangString(textId), QString(), type);
    box.DoModal();
}

// Answering Yes lets the command go on only after a completed save; a cancelled file dialog or a
// failed write keeps the user on the canvas with the edits intact. Answering No goes on without
// saving.
bool CKivTemplate::SaveChangesFirst()
{
    if (!m_pCanvas->m_bModified)
        return true;
    switch (AskToSave()) {
    case IDOK: return OnSave() == SaveDone;
    case IDNO: return true;
    default: return false;
    }
}

// With the canvas hidden there is no question, whatever its modified flag says.
bool CKivTemplate::CanClose()
{
    return !m_pCanvas->isVisible() || SaveChangesFirst();
}

void CKivTemplate::OnHome()
{
    // Home is offered on both pages, hence CanClose, which skips the question in the gallery; Back
    // exists on the canvas page only and asks directly.
    if (!CanClose())
        return;
    m_frame.GoHome();
    m_pCanvas->ClearZones();
    m_strLastSavedPath.clear();
}

void CKivTemplate::OnBack()
{
    if (!SaveChangesFirst())
        return;
    m_pCanvas->ClearZones();
    m_strLastSavedPath.clear();
    ShowGalleryPage();
}

// Null both when there is no schedule window and when that window is of another type, so callers
// test it.
CKivScheduleStep* CKivTemplate::Schedule() const
{
    return dynamic_cast<CKivScheduleStep*>(m_state.m_pScheduleWnd);
}

void CKivTemplate::SwitchToSchedule()
{
    hide();
    // Shown through the base pointer, so the window appears even if it is not a CKivScheduleStep
    // and the setup below is skipped.
    if (m_state.m_pScheduleWnd)
        m_state.m_pScheduleWnd->show();
    CKivScheduleStep* schedule = Schedule();
    if (!schedule)
        return;
    schedule->SaveScrollArrowState(1);
    // The media folder is reset only when the entry mode changes; a schedule already in mode 1
    // keeps its folder.
    if (schedule->GetEntryMode() != 1) {
        schedule->SetEntryMode(1);
        schedule->ResetMediaFolder(1);
    }
    schedule->SetBackVisible(true);
}

// Goes on to the schedule, adding a template where there is a settled file: an unmodified one by
// its own path, a modified one by the path just saved. Answering No switches without adding
// anything, and a save that was not completed stays here.
void CKivTemplate::OnSchedule()
{
    CKivScheduleStep* schedule = Schedule();
    if (!m_pCanvas->m_bModified) {
        if (schedule && m_pCanvas->GetContent())
            schedule->AddContentToFirstBlock(m_pCanvas->GetContent()->GetFilePath());
        SwitchToSchedule();
        return;
    }
    switch (AskToSave()) {
    case IDOK:
        if (OnSave() != SaveDone)
            return;
        if (schedule) {
            schedule->SetMediaFolder(QFileInfo(m_strLastSavedPath).path());
            schedule->AddContentToFirstBlock(m_strLastSavedPath);
        }
        SwitchToSchedule();
        break;
    case IDNO: SwitchToSchedule(); break;
    default: break;
    }
}

// Saves in place, except for a template lying in the template folder or below it, which goes to
// Save As instead of being written over directly.
CKivTemplate::SaveOutcome CKivTemplate::OnSave()
{
    const CKivContent* content = m_pCanvas->GetContent();
    if (!content)
        return SaveNone;
    const QString folder = QFileInfo(content->GetFilePath()).path();
    if (IsInsideFolder(folder, m_state.m_strTemplateFolder))
        return OnSaveAs();
    // The folder may have been removed since loading; mkdir makes its last level only.
    if (!QFileInfo::exists(folder))
        QDir().mkdir(folder);
    return SaveContent(QString());
}

// Every early return here is SaveCancelled, which SaveChangesFirst and OnSchedule treat as a
// reason to stop.
CKivTemplate::SaveOutcome CKivTemplate::OnSaveAs()
{
    const QString myTemplates = MyTemplatesFolder();
    QDir().mkpath(myTemplates);
    QString setting;
    const QString last = LastFolder(kLastFolderSetting, setting);
    KivFileDialogRequest request;
    request.mode = KivFileDialogRequest::Save;
    request.initialFolder = last.isEmpty() ? myTemplates : last;
    // The proposed name is free in the initial folder only; the user may pick another, so
    // ConfirmSavePath gets the path really chosen.
    request.initialName = MakeUniqueFileName(request.initialFolder);
    request.filter = kTemplateFileFilter;
    request.defaultSuffix = QStringLiteral("lfd");
    const QStringList chosen = KivRunFileDialog(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return SaveCancelled;
    QString path = chosen.first();
    if (!KivIsFileName(QFileInfo(path).fileName())) {
        ShowMessage(4390, 0);
        return SaveCancelled;
    }
    // Remembered before the confirmation, so the folder is kept even if the user backs out there.
    RememberFolder(kLastFolderSetting, path, setting);
    path = ConfirmSavePath(this, path, kExtension);
    if (path.isEmpty())
        return SaveCancelled;
    return SaveContent(path);
}

// An empty path means the file the content came from. The call returns the outcome that
// OnSaveFinished stored while the save ran.
CKivTemplate::SaveOutcome CKivTemplate::SaveContent(const QString& path)
{
    if (m_bGalleryMode)
        return SaveNone;
    // Text editing is switched off and on again before the content goes to the worker, which
    // leaves the mode as the user had it.
    if (m_pCanvas->IsTextEditing()) {
        m_pCanvas->SetTextEditing(false);
        m_pCanvas->SetTextEditing(true);
    }
    CKivContent* content = m_pCanvas->GetContent();
    if (!content)
        return SaveNone;
    m_strLastSavedPath = path.isEmpty() ? content->GetFilePath() : path;
    if (!m_strLastSavedPath.isEmpty())
        m_strLastSavedPath = WithExtension(m_strLastSavedPath, kExtension);
    if (CKivScheduleStep* schedule = Schedule())
        schedule->SetMediaFolder(QFileInfo(m_strLastSavedPath).path());
    if (m_strLastSavedPath.isEmpty())
        return SaveNone;
    // Reset so that a run ending without a result message does not return the outcome of an
    // earlier save.
    m_saveOutcome = SaveNone;
    // Must be set before the worker starts, because it keeps the canvas from painting content that
    // is being written; OnSaveFinished clears it.
    m_pCanvas->m_bSaving = true;
    JoinWorker();
    // Path and text are captured by value and the text is fetched here on the UI thread. The
    // content is a plain pointer owned by the canvas, so the canvas must not replace it until the
    // run is over.
    m_saveRun.Run(this, [this, path = m_strLastSavedPath, content, savedText = GetLangString(4155)] {
        SaveTemplateThread(path, content, savedText);
    });
    return m_saveOutcome;
}

// Save thread: writes the content the canvas holds; the canvas paints none
// of it meanwhile.
void CKivTemplate::SaveTemplateThread(QString path, CKivContent* content, QString savedText)
{
    // The wait is on the worker, so the window goes on handling messages.
    KivDelay::Sleep(2000);
    const HRESULT result = content->SaveAsTemplate(path);
    m_saveRun.Saved(result, savedText);
    m_self.Post(WM_KIV_SAVE_FINISHED, static_cast<WPARAM>(static_cast<std::intptr_t>(result)), 0);
}

LRESULT CKivTemplate::OnSaveFinished(WPARAM wParam)
{
    m_pCanvas->m_bSaving = false;
    const auto result = static_cast<HRESULT>(static_cast<std::intptr_t>(wParam));
    CKivContent* content = m_pCanvas->GetContent();
    // Without content the result becomes -1, a failing HRESULT, because the branch for a saved
    // file uses content.
    const bool saved = m_saveRun.Finish(this, content ? result : -1);
    if (saved) {
        // The content takes the new path only after success; a failed Save As leaves it tied to
        // its old file and still modified.
        content->SetFilePath(m_strLastSavedPath);
        m_pCanvas->SetTemplateFileName();
        m_pCanvas->m_bModified = false;
    }
    m_saveOutcome = saved ? SaveDone : SaveFailed;
    m_pCanvas->update();
    return 1;
}
