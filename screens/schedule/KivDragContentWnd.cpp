/*
 * Draws an add area of a schedule block and turns clicks and drops on it into messages to
 * m_pOwner, which does the adding. Chosen and dropped files both go through RunAdd, which gives
 * this object to the add road as its target: FirstFreeSlot, CheckFile and AddFile then serve the
 * files. A dropped tile and an input source skip the road. The road's methods share m_bChosen,
 * m_bStopped, m_nLastResult and m_strStopMessage, which RunAdd resets for each run. The owner must
 * be set before the first click, drop or paint.
 */
#include "KivDragContentWnd.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include "KivDropTarget.h"
#include "KivScheduleContentObjHolder.h"
#include "KivScheduleContentWndHolder.h"
#include "KivScheduleServices.h"
#include "KivDragSource.h"
#include "KivScheduleTemplateWnd.h"
#include "KivSchedulerContentObject.h"
#include "KivSchedulerContentWnd.h"
#include "KivEditDuration.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "core/KivTextUtil.h"
#include "documents/media/KivMediaCheck.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivWndPainter.h"
#include "platform/widgets/KivFileDialog.h"

namespace {

const QString kFolderSetting = QStringLiteral("LastOpenAddImage");

struct AreaLook {
    UINT icon;
    int iconTop;
    int textId;
};

// A textId of 0 means no caption; paintEvent stops after the icon then.
AreaLook LookOf(int kind)
{
    switch (kind) {
    case CKivDragContentWnd::AddArea: return {6524, 18, 0};
    case CKivDragContentWnd::ContentArea: return {190, 2, 4277};
    case CKivDragContentWnd::InputSourceArea: return {1860, 2, 4133};
    default: return {6524, 18, 0};
    }
}

// The dialog's first folder: the last add folder while it exists, else "User_Schedules".
QString InitialFolder(QString& lastFolder)
{
    // Created on every call, even if the last folder wins, so the fallback exists when it is
    // returned.
    const QString folder = GetDocumentsProductFolder() + QStringLiteral("/User_Schedules");
    QDir().mkpath(folder);
    // lastFolder is also a result: the caller passes it on to RunAdd for the road.
    if (ReadSettingString(kFolderSetting, lastFolder) && !lastFolder.isEmpty() && QDir(lastFolder).exists())
        return lastFolder;
    return folder;
}

} // namespace

// The shown text and the patterns are separated by a bar and closed by a double bar. The types
// stand in both halves, so a new one has to be added twice.
const QString kKivAddContentFilter = QStringLiteral(
    "Schedule Content Files (*.lfd;*.3gp;*.3gpp;*.avi;*.asf;*.mkv;*.mp4;*.ps;*.ts;*.vob;*.vro;*.flv;*.wmv;*.mov;*.jpg;"
    "*.bmp;*.jpeg;*.png) \t\t\t\t\t|*.3gp;*.3gpp;*.avi;*.asf;*.mkv;*.mp4;*.ps;*.ts;*.vob;*.vro;*.flv;*.wmv;*.mov;*.LFD;"
    "*.jpg;*.bmp;*.jpeg;*.png||");

CKivDragContentWnd::CKivDragContentWnd(int areaKind) : m_nAreaKind(areaKind)
{
    setMouseTracking(true);
    // An input source comes from a click and not from a file, so its area takes no drops.
    setAcceptDrops(areaKind != InputSourceArea);
}

CKivDragContentWnd::~CKivDragContentWnd() = default;

void CKivDragContentWnd::Create(QWidget* panel, UINT id)
{
    // Created with an empty rectangle, so the size has to be set afterwards. The painters are made
    // here too, and paintEvent uses them unchecked: Create must come before the first paint.
    KivCreateChild(this, panel, {}, WS_CHILD | WS_VISIBLE, id);
    m_pNormal = std::make_unique<CKivWndPainter>(8090, 8089, 8091, CKivWndPainter::CaptionBar);
    m_pHover = std::make_unique<CKivWndPainter>(8093, 8092, 8094, CKivWndPainter::CaptionBar);
    m_pPressed = std::make_unique<CKivWndPainter>(8096, 8095, 8097, CKivWndPainter::CaptionBar);
    m_icon.LoadResImage(LookOf(m_nAreaKind).icon);
}

QObject* CKivDragContentWnd::Schedule() const
{
    return m_pOwner->GetBlock()->Services().ScheduleWindow();
}

void CKivDragContentWnd::ShowNotice(const QString& text)
{
    CKivMessageBox box(this);
    box.SetMessage(text, QString(), 0);
    box.DoModal();
}

void CKivDragContentWnd::SetLook(bool hover, bool pressed)
{
    m_bHover = hover;
    m_bPressed = pressed;
    update();
}

bool CKivDragContentWnd::CanAddToBlock()
{
    CKivSchedulerContentObject* block = m_pOwner->GetBlock();
    // A block that already has a duration is accepted without further questions; the tests below
    // are for one not timed yet.
    if (block->GetDuration() != 0)
        return true;
    CKivScheduleServices& services = block->Services();
    const auto* row = dynamic_cast<const CKivScheduleContentObjHolder*>(block->parent());
    // Refuses when the row already fills the day and the block's end hours cannot be edited. A
    // block whose parent is not such a row skips this test.
    if (row && row->GetTotalDuration() >= TimeBlockRules::kDayEnd && !services.IsBatchAdd()
        && !block->m_pEndHours->isEnabled()) {
        ShowNotice(GetLangString(4268));
        return false;
    }
    // The query is sent during a batch add as well, but its answer counts only outside one; any
    // answer other than 0 then refuses.
    if (SendMessage(Schedule(), WM_KIV_DAY_FULL_QUERY, 0, 0) == 0 || services.IsBatchAdd())
        return true;
    ShowNotice(GetLangString(4223));
    return false;
}

// ---------------------------------------------------------------------------
// Mouse

void CKivDragContentWnd::mousePressEvent(QMouseEvent*)
{
    SetLook(false, true);
}

void CKivDragContentWnd::mouseReleaseEvent(QMouseEvent* e)
{
    // The press may have started elsewhere, or leaveEvent may have cleared it; such a release is
    // no click.
    if (!m_bPressed)
        return;
    if (!CanAddToBlock()) {
        SetLook(m_bHover, false);
        return;
    }
    // Qt sends the release to the pressed widget even when the pointer has left it, so letting go
    // outside cancels the click.
    const bool inside = rect().contains(e->position().toPoint());
    SetLook(m_bHover, false);
    if (inside)
        OnClick();
}

void CKivDragContentWnd::enterEvent(QEnterEvent*)
{
    SetLook(true, m_bPressed);
}

void CKivDragContentWnd::leaveEvent(QEvent*)
{
    SetLook(false, false);
}

void CKivDragContentWnd::OnClick()
{
    if (m_nAreaKind == InputSourceArea) {
        // The carrier lives on the stack, so the owner may use it only until SendMessage returns.
        CKivScheduleTemplateObject carrier;
        SendMessage(m_pOwner, WM_KIV_ADD_INPUT_SOURCE, reinterpret_cast<WPARAM>(&carrier), 0);
    } else {
        AddChosenFiles();
    }
    m_pOwner->setFocus();
}

void CKivDragContentWnd::AddChosenFiles()
{
    KivFileDialogRequest request;
    request.mode = KivFileDialogRequest::OpenMany;
    request.parent = this;
    request.filter = kKivAddContentFilter;
    QString lastFolder;
    request.initialFolder = InitialFolder(lastFolder);
    const QStringList files = KivRunFileDialog(request);
    if (!files.isEmpty())
        RunAdd(files, true, lastFolder);
}

void CKivDragContentWnd::RunAdd(const QStringList& files, bool chosen, const QString& lastFolder)
{
    CKivScheduleServices& services = m_pOwner->GetBlock()->Services();
    // The results of the last run must be gone before the road asks for a slot: a leftover
    // m_bStopped would end the new run at its first file.
    m_bChosen = chosen;
    m_bStopped = false;
    m_nLastResult = 0;
    m_strStopMessage.clear();
    KivAddRoad road;
    road.files = files;
    road.startPause = 100;
    if (chosen) {
        road.folderSetting = kFolderSetting;
        road.lastFolder = lastFolder;
        // Raised for chosen files only. While it is up, CanAddToBlock accepts without a notice, so
        // a long run is not interrupted by one. It is lowered below as soon as the road returns.
        services.SetBatchAdd(true);
    }
    auto* centreOn = qobject_cast<QWidget*>(Schedule());
    KivRunAddRoad(*this, road, m_spinner, this, centreOn);
    services.SetBatchAdd(false);
    // Read after the road, when m_nLastResult holds the answer to the last file added. A run of
    // chosen files ends at the first answer other than 0, so -1 cannot be overwritten there.
    if (m_nLastResult == -1)
        ShowNotice(GetLangString(4108));
}

// ---------------------------------------------------------------------------
// The add road's target

int CKivDragContentWnd::FirstFreeSlot() const
{
    // The method is const for the road, yet it has to leave the reason for stopping in
    // m_strStopMessage.
    auto* self = const_cast<CKivDragContentWnd*>(this);
    if (m_bStopped)
        return -1;
    // Chosen files ask for room one at a time. Dropped ones do not ask here, because DropFiles has
    // already asked for all of them together.
    if (m_bChosen && SendMessage(Schedule(), WM_KIV_ADD_CONTENTS_QUERY, 1, 0) != 0) {
        self->m_strStopMessage = ReplaceCountPlaceholder(GetLangString(4144), 200);
        return -1;
    }
    // The block's duration is read again for each file: the first one may have timed it.
    if (!m_bChosen && m_pOwner->GetBlock()->GetDuration() == 0
        && SendMessage(Schedule(), WM_KIV_DAY_FULL_QUERY, 1, 0) != 0) {
        self->m_strStopMessage = GetLangString(4223);
        return -1;
    }
    // The slot after the last one: with 3 slots the answer is 3. AddFile ignores the number and
    // leaves the placing to the owner.
    return m_pOwner->GetSlotCount();
}

bool CKivDragContentWnd::CheckFile(const QString& path, KivCheckedFile& file, QString& message)
{
    file.path = path;
    int width = 0;
    int height = 0;
    switch (KivSlotKindOf(path)) {
    // Accepted by its kind alone; nothing in the file is looked at here.
    case CKivSchedulerContentWnd::Content: return true;
    case CKivSchedulerContentWnd::Picture: return KivCheckImage(path, message);
    case CKivSchedulerContentWnd::Video:
        // 1 accepts the video and -1 reports its measured width and height. Any other result falls
        // out of both switches to the message for unsupported files.
        switch (CheckVideoFile(path, width, height)) {
        case 1: return true;
        case -1: message = FormatVideoResolutionError(width, height); return false;
        default: break;
        }
        break;
    default: break;
    }
    message = KivUnsupportedFileMessage(path);
    return false;
}

void CKivDragContentWnd::AddFile(int, const KivCheckedFile& file)
{
    CKivScheduleTemplateObject carrier(file.path, KivSlotKindOf(file.path));
    // Lends the owner this window's spinner, the same one that OnMessage closes when the
    // operation's result arrives.
    carrier.m_pSpinner1 = &m_spinner;
    m_nLastResult = static_cast<int>(SendMessage(m_pOwner, WM_KIV_ADD_CONTENT, reinterpret_cast<WPARAM>(&carrier), 0));
    // Only chosen files stop at a refusal: if the second of five dropped files is refused, this
    // line still lets the third be tried.
    if (m_bChosen && m_nLastResult != 0)
        m_bStopped = true;
}

LRESULT CKivDragContentWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_KIV_OPERATION_RESULT:
        // Closed before the notice, which is modal and would otherwise keep the spinner on screen
        // until it is answered.
        KivCloseSpinner(m_spinner);
        if (wParam != 0)
            ShowNotice(GetLangString(4223));
        return 0;
    case WM_KIV_RESET_ADD_AREA: SetLook(false, false); return 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Drops

void CKivDragContentWnd::dragEnterEvent(QDragEnterEvent* e)
{
    CKivDropTarget::OnDragEnter(e);
}

void CKivDragContentWnd::dragMoveEvent(QDragMoveEvent* e)
{
    // A move outside the area is refused before the drop target sees it, and the look stays as it
    // was.
    if (!rect().contains(e->position().toPoint())) {
        e->ignore();
        return;
    }
    CKivDropTarget::OnDragOver(e);
    SetLook(true, false);
}

void CKivDragContentWnd::dragLeaveEvent(QDragLeaveEvent*)
{
    SetLook(false, false);
}

void CKivDragContentWnd::dropEvent(QDropEvent* e)
{
    const QMimeData* data = e->mimeData();
    if (data->hasFormat(QLatin1String(KIV_TILE_MIME_TYPE))) {
        // A tile's action follows the modifier keys. Files below are set to copy whatever the
        // source proposed, so that it does not take the drop for a move and remove them.
        e->setDropAction(CKivDropTarget::DropEffect(e->modifiers()));
        e->accept();
        DropTile(data);
    } else {
        e->setDropAction(Qt::CopyAction);
        e->accept();
        DropFiles(KivDroppedFiles(data));
    }
    m_pOwner->setFocus();
    // Comes last, so the area loses its hover look only after the adding and its notices are over.
    SendMessage(this, WM_KIV_RESET_ADD_AREA, 0, 0);
}

void CKivDragContentWnd::DropTile(const QMimeData* data)
{
    CKivScheduleTemplateObject* tile = CKivScheduleTemplateObject::FromDragData(data);
    if (!tile)
        return;
    const QString path = tile->GetPath();
    int width = 0;
    int height = 0;
    // Starts as accepted because a content tile goes through no check.
    int checked = 1;
    QString message;
    switch (KivSlotKindOf(path)) {
    case CKivSchedulerContentWnd::Content: break;
    case CKivSchedulerContentWnd::Picture:
        checked = CheckImageFile(path, width, height);
        // Prepared whatever the check said, but shown only for -1. A result that is neither 1 nor
        // -1 adds nothing and shows nothing.
        message = FormatImageSizeError();
        break;
    case CKivSchedulerContentWnd::Video:
        checked = CheckVideoFile(path, width, height);
        message = FormatVideoResolutionError(width, height);
        break;
    default: return;
    }
    if (checked == 1)
        SendMessage(m_pOwner, WM_KIV_ADD_CONTENT, reinterpret_cast<WPARAM>(tile), 0);
    else if (checked == -1)
        ShowNotice(message);
}

void CKivDragContentWnd::DropFiles(const QStringList& files)
{
    // Asks for the whole drop at once: five files ask for five places, and a refusal drops all
    // five rather than adding some.
    if (files.isEmpty() || SendMessage(Schedule(), WM_KIV_ADD_CONTENTS_QUERY, files.size(), 0) != 0)
        return;
    RunAdd(files, false, QString());
}

// ---------------------------------------------------------------------------

void CKivDragContentWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), QColor(252, 252, 252));
    const RECT frame{5, 0, width(), height() - 2};
    // Hover wins over pressed, which is why mousePressEvent clears hover when it sets pressed;
    // with both set the pressed look would not show.
    CKivWndPainter* painter = m_bHover ? m_pHover.get() : m_bPressed ? m_pPressed.get() : m_pNormal.get();
    painter->Draw(&dc, frame, 0);
    const AreaLook look = LookOf(m_nAreaKind);
    // Centred across the width only: a 48 pixel icon in a 200 pixel area starts at 76. Its top is
    // fixed by the kind of area.
    if (const QImage* icon = m_icon.GetImage())
        dc.drawImage((width() - icon->width()) / 2, look.iconTop, *icon);
    if (!look.textId)
        return;
    // The Thai caption of the input source area starts 2 pixels higher; the box ends at 64 either
    // way, so it gains that height.
    const int top = m_nAreaKind == InputSourceArea && GetLanguageFileName() == QStringLiteral("Language_Thai.xml") ? 34 : 36;
    dc.setFont(m_pOwner->GetBlock()->Services().AppState().m_font12);
    dc.setPen(QColor(161, 161, 161));
    dc.drawText(QRect(QPoint(6, top), QPoint(width() - 1, 64)), Qt::AlignHCenter | Qt::TextWordWrap,
                GetLangString(look.textId));
}
