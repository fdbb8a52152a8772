/*
 * Shows the media of one folder as a strip of tiles, with a button to choose the folder, filter
 * boxes and the folder's name. The folder watcher scans m_strCurrentFolder, and OnMessage passes
 * its reports of added, changed, removed and inserted items on to the strip, which lives inside
 * the slider bar. ShowFolder is the common way to another folder, whether from the user, from
 * SetFolder or from ResetFolder. Create must run before the window is of use, because the strip,
 * label and background are made there and the first scan starts at its end.
 */
#include "KivTemplateWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include "KivScheduleTemplateWnd.h"
#include "controls/KivCustomScrollBarContainer.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivLabelPainter.h"
#include "guilib/KivWndPainter.h"
#include "platform/widgets/KivFileDialog.h"

namespace {

constexpr COLORREF kBackground = RGB(240, 240, 240);
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
const QRect kFolderNameRect(171, 11, 205, 20); // (171, 11) to (376, 31)
const QString kStartupSetting = QStringLiteral("LastOpenTemplateFile");

} // namespace

void CTempWnd::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ColorFromColorref(kBackground));
}

CKivTemplateWndSliderBar::CKivTemplateWndSliderBar(CKivAppState& state, QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("Temp Slider"));
    m_pStrip = new CKivScheduleTemplateWnd(state, owner);
    // The strip is built with the outer owner and then moved into this bar, whose lifetime it
    // shares from here on. setParent hides a widget, so show is needed afterwards.
    m_pStrip->setParent(this);
    KivSetControlId(m_pStrip, CKivTemplateWnd::IDC_STRIP);
    m_pStrip->show();
    m_pContainer = new CKivCustomScrollBarContainer;
    m_pContainer->AttachWindow(static_cast<CKivScrollTarget*>(m_pStrip));
}

void CKivTemplateWndSliderBar::resizeEvent(QResizeEvent*)
{
    if (m_pContainer)
        m_pContainer->setGeometry(rect());
}

CKivTemplateWnd::CKivTemplateWnd(CKivAppState& state, QWidget* owner)
    : QWidget(owner), m_state(state), m_pOwner(owner), m_watcher(state)
{
    setObjectName(QStringLiteral("Template Wnd"));
    setMouseTracking(true);
    // Both folders start equal. m_strCurrentFolder then follows each change, while
    // m_strChosenFolder changes only when the user picks a folder in the dialog.
    m_strCurrentFolder = StartupFolder();
    m_strChosenFolder = m_strCurrentFolder;
}

CKivTemplateWnd::~CKivTemplateWnd()
{
    // Stopped in the destructor body, while the members are still alive, because the watcher
    // reports to this window.
    m_watcher.Stop();
}

QString CKivTemplateWnd::StartupFolder()
{
    // A stored setting that is missing or empty leads to the sample folder. The setting is read
    // anew at each call, so ResetFolder picks up a value changed since the start.
    QString folder;
    if (ReadSettingString(kStartupSetting, folder) && !folder.isEmpty())
        return folder;
    return GetDocumentsProductFolder() + QStringLiteral("/Sample Images");
}

// The order matters: the old items are cleared and the strip and the notify window are in place
// before WatchFolder starts. Messages that came before the strip existed would be dropped by
// OnMessage, and their tiles would be missing.
void CKivTemplateWnd::Create(const RECT& rect)
{
    KivCreateChild(this, m_pOwner, rect, WS_CHILD | WS_VISIBLE, IDD);
    m_pBackground = std::make_unique<CKivWndPainter>(1884, 1884, 1884, CKivWndPainter::StatusBar);
    CreateOpenButton();
    KivCreateChild(&m_filler, this, {13, 120, 998, 135}, WS_CHILD | WS_VISIBLE, IDC_FILLER);
    m_filler.setObjectName(QStringLiteral("TempBlock"));
    m_pSliderBar = new CKivTemplateWndSliderBar(m_state, this);
    KivCreateChild(m_pSliderBar, this, {}, kChildStyle, IDC_SLIDER);
    m_pLabel = std::make_unique<CKivLabelPainter>(132, QPoint(0, 0), QPoint(7, 0), 100, 20);
    m_pLabel->SetTextColor(RGB(39, 39, 39), RGB(172, 168, 153));
    m_state.ClearMediaFolderItems();
    m_watcher.SetNotifyWindow(this);
    CreateCloseButton();
    CreateFilterBoxes();
    resizeEvent(nullptr);
    m_watcher.WatchFolder(m_strCurrentFolder, false);
}

void CKivTemplateWnd::CreateOpenButton()
{
    m_btnOpenFolder.Create(GetLangString(4146), WS_CHILD | WS_VISIBLE, {8, 1, 153, 39}, this, IDC_OPEN_FOLDER);
    m_btnOpenFolder.SetBkgrndColor(kBackground);
    m_btnOpenFolder.SetNormalSkin(152, 153, 154);
    m_btnOpenFolder.SetOverSkin(155, 156, 157);
    m_btnOpenFolder.SetSelectedSkin(221, 222, 223);
    m_btnOpenFolder.SetTextColor(RGB(69, 69, 69), RGB(69, 69, 69), RGB(69, 69, 69), RGB(172, 168, 153));
    m_btnOpenFolder.SetBtnFont(&m_state.m_font12);
    m_btnOpenFolder.SetToolTipText(GetLangString(4325));
}

void CKivTemplateWnd::CreateCloseButton()
{
    m_btnClose.Create(QString(), WS_CHILD, {377, 1, 647, 26}, this, IDC_CLOSE);
    m_btnClose.SetBkgrndColor(kBackground);
    m_btnClose.SetSkin(1898, 1896, 1897, 0, 0);
    m_btnClose.SetToolTipText(GetLangString(4340));
    // Created without WS_VISIBLE and shown only now, after its skin and colour are set.
    m_btnClose.show();
}

void CKivTemplateWnd::CreateFilterBoxes()
{
    const int texts[3] = {4149, 4147, 4148};
    const QRect places[3] = {{715, 10, 130, 21}, {844, 10, 94, 21}, {940, 10, 83, 21}};
    // The index picks text, place and id together, with ids counted up from IDC_FILTER_TEMPLATES,
    // so the three ids must be consecutive. All boxes start ticked, which shows everything.
    for (int i = 0; i < 3; ++i) {
        CKivCheckBox& box = m_filters[i];
        box.Create(0x50010009, {0, 0, 0, 0}, this, static_cast<UINT>(IDC_FILTER_TEMPLATES + i));
        box.setGeometry(places[i]);
        box.SetCheckboxProperties(7004, 7005, GetLangString(texts[i]), 0, 0, 3);
        box.SetRadioBtn(false);
        box.SetBkgrndColor(kBackground);
        box.SetFont(&m_state.m_font12);
        box.SetCheck(true);
        box.show();
    }
}

CKivScheduleTemplateWnd* CKivTemplateWnd::Strip() const
{
    return m_pSliderBar ? m_pSliderBar->Strip() : nullptr;
}

QString CKivTemplateWnd::FolderName() const
{
    // Slashes at the end are cut first, otherwise the last part would be empty: D:/Shows/Lobby/
    // gives Lobby. C:/ gives C:, as no slash is left and lastIndexOf returns -1, so mid starts at
    // 0. The path / alone gives an empty name.
    QString folder = m_strCurrentFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
}

void CKivTemplateWnd::ShowFolder(const QString& folder)
{
    m_strCurrentFolder = folder;
    m_watcher.WatchFolder(folder, false);
    update();
}

void CKivTemplateWnd::SetFolder(const QString& folder)
{
    // An empty folder or the one already shown is ignored, which avoids a needless new scan.
    if (!folder.isEmpty() && folder != m_strCurrentFolder)
        ShowFolder(folder);
}

void CKivTemplateWnd::ResetFolder(int mode)
{
    // Does nothing until the user has picked a folder in the dialog. Mode 0 goes back to that
    // pick, mode 1 to the startup folder, and another mode watches the current folder again.
    // Unlike SetFolder, this calls ShowFolder even if the folder is the same.
    if (!m_bUserFolder)
        return;
    QString folder = m_strCurrentFolder;
    if (mode == 0)
        folder = m_strChosenFolder;
    else if (mode == 1)
        folder = StartupFolder();
    ShowFolder(folder);
}

void CKivTemplateWnd::RefreshAll()
{
    for (CKivCheckBox& box : m_filters)
        box.update();
    m_btnOpenFolder.update();
    if (m_pSliderBar)
        m_pSliderBar->update();
    // The strip gets a relayout message rather than a plain repaint, so its tiles are also placed
    // anew.
    if (CKivScheduleTemplateWnd* strip = Strip())
        SendMessage(strip, WM_KIV_STRIP_RELAYOUT);
    update();
}

void CKivTemplateWnd::ShowFilterControls(bool hide)
{
    // The flag works the opposite way to the method's name: true hides the close button and the
    // boxes, false shows them.
    m_btnClose.setVisible(!hide);
    for (CKivCheckBox& box : m_filters)
        box.setVisible(!hide);
    update();
}

void CKivTemplateWnd::OnOpenFolder()
{
    KivFileDialogRequest request;
    request.mode = KivFileDialogRequest::Folder;
    request.parent = this;
    request.initialFolder = m_strCurrentFolder;
    const QStringList chosen = KivRunFileDialog(request);
    // A cancelled dialog gives an empty list. Choosing the folder already shown changes nothing
    // either, so it does not count as a user's pick for ResetFolder.
    if (!chosen.isEmpty() && !chosen.front().isEmpty() && chosen.front() != m_strCurrentFolder) {
        ShowFolder(chosen.front());
        m_strChosenFolder = chosen.front();
        m_bUserFolder = true;
    }
    update();
}

void CKivTemplateWnd::OnFilterClicked()
{
    CKivScheduleTemplateWnd* strip = Strip();
    if (!strip)
        return;
    // The strip takes the flags in another order than the boxes stand: box 1, box 2, then box 0.
    // The relayout message then applies them to the tiles.
    strip->SetFilters(m_filters[1].GetCheck(), m_filters[2].GetCheck(), m_filters[0].GetCheck());
    SendMessage(strip, WM_KIV_STRIP_RELAYOUT);
}

void CKivTemplateWnd::OnCloseButton()
{
    ShowFilterControls(false);
    SendMessage(m_pOwner, WM_KIV_BROWSER_COLLAPSE);
    update();
}

void CKivTemplateWnd::OnFolderReset()
{
    // The shared list is emptied even without a strip, because the indexes in later item messages
    // refer to the new list. Old tiles have to go too, or they would point at items that no longer
    // exist.
    m_state.ClearMediaFolderItems();
    if (CKivScheduleTemplateWnd* strip = Strip()) {
        // The list is built anew: the empty-folder text waits for the new scan's end.
        strip->SetScanDone(false);
        strip->RemoveAllItems();
        strip->ResizeStrip(m_pSliderBar->rect());
    }
}

LRESULT CKivTemplateWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    CKivScheduleTemplateWnd* strip = Strip();
    const int index = static_cast<int>(wParam);
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_OPEN_FOLDER: OnOpenFolder(); break;
        case IDC_FILTER_TEMPLATES:
        case IDC_FILTER_IMAGES:
        case IDC_FILTER_VIDEOS: OnFilterClicked(); break;
        case IDC_CLOSE: OnCloseButton(); break;
        default: break;
        }
        return 0;
    case WM_KIV_MEDIA_FOLDER_RESET: OnFolderReset(); return 0;
    // Messages handled above work without a strip; those below are handed to it and so come after
    // the null check. A new message that needs the strip belongs in the second switch.
    default: break;
    }
    if (!strip)
        return 0;
    switch (msg) {
    case WM_KIV_MEDIA_ITEM_ADDED: strip->AddItem(index); break;
    case WM_KIV_MEDIA_SCAN_DONE: strip->SetScanDone(true); break;
    case WM_KIV_MEDIA_ITEM_CHANGED: strip->ReloadItemImage(index); break;
    case WM_KIV_MEDIA_ITEM_REMOVED: strip->RemoveItem(index, static_cast<int>(lParam)); break;
    case WM_KIV_MEDIA_ITEM_INSERTED: strip->InsertItem(index, static_cast<int>(lParam)); break;
    default: break;
    }
    return 0;
}

void CKivTemplateWnd::resizeEvent(QResizeEvent*)
{
    m_btnOpenFolder.setGeometry(8, 1, 153, 38);
    // The positions are fixed and replace the rectangles given at creation. The slider bar is
    // tested because a resize can come before Create has made it.
    m_btnClose.setGeometry(377, 1, 270, 26);
    if (m_pSliderBar)
        m_pSliderBar->setGeometry(13, 39, 998, 104);
    m_filler.setGeometry(13, 123, 998, 12);
}

void CKivTemplateWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), ColorFromColorref(kBackground));
    // The background painter and the label exist only after Create, so a paint before that shows
    // just the plain colour.
    if (m_pBackground)
        m_pBackground->Draw(&dc, KivClientRect(this), 0);
    if (!m_pLabel)
        return;
    m_pLabel->SetLabelFont(&m_state.m_font12Bold);
    m_pLabel->DrawTextW(&dc, GetLangString(4145) + QStringLiteral(" :"), 640, 12, 0, 0, false, false, 0);
    m_pLabel->SetLabelFont(&m_state.m_font12);
    const QRect box = kFolderNameRect;
    // The right edge is computed as 171 + 205 = 376, since QRect::right() would give 375. The
    // label font is switched before each text, because both are drawn by the same label object.
    m_pLabel->DrawTextW(&dc, FolderName(), box.left() - 7, box.top(), box.left() + box.width(), box.top() + 9,
                        false, false, 0);
}

void CKivTemplateWnd::mouseMoveEvent(QMouseEvent* e)
{
    m_hover.Moved(e->position().toPoint());
}

void CKivTemplateWnd::leaveEvent(QEvent*)
{
    // The hover is stopped before the tip is hidden, so that it does not go on for a pointer that
    // has left the window.
    m_hover.Stop();
    m_strShownTip.clear();
    QToolTip::hideText();
}

void CKivTemplateWnd::OnFolderHover()
{
    const QPoint point = m_hover.Point();
    // Outside the name's rectangle the tip is withdrawn and the area repainted. Inside it, the tip
    // shows the folder's name, not its full path, 10 pixels right of and below the point.
    if (!kFolderNameRect.contains(point)) {
        m_strShownTip.clear();
        QToolTip::hideText();
        update(kFolderNameRect);
        return;
    }
    m_strShownTip = FolderName();
    QToolTip::showText(mapToGlobal(point + QPoint(10, 10)), m_strShownTip, this);
}
