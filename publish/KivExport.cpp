/*
 * Runs the page that sends a schedule to network displays or to a USB stick, and that refreshes,
 * adds, deletes and updates displays. Button, tab and grid messages arrive in OnMessage on the UI
 * thread, which copies what a job needs, starts a worker thread and usually blocks in a modal
 * dialog until the job ends or is cancelled. Workers report back through posted messages or queued
 * calls instead of touching the grids directly. The shared display map sits between the discovery
 * refresh and the device grid: a refresh clears and refills the map, and RefreshDeviceGrid copies
 * it into rows. Publish, update, add and refresh each have a thread member that must be joined
 * before it is reused and before the page goes.
 */
#include "KivExport.h"

#include <QDir>
#include <QPainter>
#include <QResizeEvent>
#include "controls/KivMessageBox.h"
#include "controls/KivStepButtons.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivLog.h"
#include "KivPublishError.h"
#include "KivUpdateServiceLibrary.h"
#include "core/KivMainFrame.h"
#include "core/KivSchedulePublish.h"
#include "core/KivScheduleStep.h"
#include "core/KivSettings.h"
#include "core/KivTextUtil.h"
#include "guilib/KivLabelPainter.h"
#include "guilib/KivSkinPainter.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivDelay.h"
#include "platform/KivWindow.h"

namespace {

constexpr int kGridStyle = 0x56000801;
// Both grids take this same rectangle, and switching tabs shows one and hides the other.
// paintEvent draws the border around it with its own numbers, so the two must be changed together.
constexpr RECT kGridRect{507, 214, 953, 523};
// COLORREF holds blue in the high byte and red in the low one: 0x99A8AC is red 0xAC, green 0xA8,
// blue 0x99.
constexpr COLORREF kButtonText = 0x454545;
constexpr COLORREF kDisabledText = 0x99A8AC;
constexpr int kCloseBusyPauseMs = 100;
constexpr int kRequestPauseMs = 500;

// One line of the help column: a heading or a bullet item of some lines.
struct HelpLine {
    // Index of the tab the line belongs to: 0 for network displays, 1 for USB.
    int tab;
    int textId;
    int y;
    int lines; // 0: a heading
    // A pointer to member, because the table is built before a state object is at hand;
    // PaintHelpColumn applies it to m_state.
    const QFont CKivAppState::*font;
    // Right edge of the text box of a bullet item; headings do not use it.
    int right = 430;
};

// Positions are fixed, so a longer translation does not push the next line down. Changing a line
// count means checking the y of the entry after it.
const HelpLine kHelpLines[] = {
    {0, 4355, 308, 0, &CKivAppState::m_font14Bold},
    {0, 4356, 351, 0, &CKivAppState::m_font12Bold},
    {0, 4357, 372, 3, &CKivAppState::m_font12},
    {0, 4358, 420, 3, &CKivAppState::m_font12},
    {0, 4359, 468, 4, &CKivAppState::m_font12},
    {0, 4360, 538, 0, &CKivAppState::m_font12Bold},
    {0, 4361, 559, 2, &CKivAppState::m_font12, 400},
    {0, 4362, 591, 3, &CKivAppState::m_font12},
    {1, 4363, 389, 0, &CKivAppState::m_font14Bold},
    {1, 4364, 425, 2, &CKivAppState::m_font12},
    {1, 4365, 457, 3, &CKivAppState::m_font12},
};

// An unknown status gives an empty text.
QString StatusText(int status)
{
    switch (status) {
    case CKivExport::StatusConnected: return GetLangString(4194);
    case CKivExport::StatusFailed: return GetLangString(4195);
    case CKivExport::StatusCompleted: return GetLangString(4193);
    case CKivExport::StatusUnreachable: return GetLangString(4170);
    default: return {};
    }
}

// Qt's QColor takes red, green and blue separately, so the Windows value is unpacked instead of
// being passed as a number, which Qt would read with red and blue swapped.
QColor Colour(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

// The progress dialog is built on m_agent.m_publishProgress, so m_agent has to be constructed
// before it and outlive it.
CKivExport::CKivExport(QWidget* parent, CKivMainFrame& frame, CKivAppState& state)
    : QWidget(parent), m_frame(frame), m_state(state), m_discovery(state), m_deviceList(GetDocumentsTempFolder()),
      m_pProgressDlg(std::make_unique<CKivProgressBarDlg>(m_agent.m_publishProgress))
{
    setObjectName(QStringLiteral("Export Wnd"));
    KivSetControlId(this, 2010);
    // The client reports to this page and to the progress dialog, so it gets both before a worker
    // can start.
    m_agent.SetExportWindow(CKivTargetHandle(this));
    m_agent.SetPublishWindows(this, m_pProgressDlg.get());
    m_pUpdateDlg = std::make_unique<CKivSoftwareUpdateDialog>(m_agent.m_updateProgress, nullptr);
    m_pUpdateDlg->SetCentreOn(this);
    m_pProgressDlg->SetCentreOn(this);
    m_busy.SetCentreOn(this);
    m_pHeaderPainter = std::make_unique<CKivWndPainter>(0, 0, 0x705, CKivWndPainter::CaptionBar);
    m_pFooterPainter = std::make_unique<CKivWndPainter>(0, 0, 0x1F62, CKivWndPainter::CaptionBar);
    m_pPageIcon = std::make_unique<CKivSkinPainter>(0x654, 1);
    m_pNetworkPicture = std::make_unique<CKivSkinPainter>(0x645, 1);
    m_pUsbPicture = std::make_unique<CKivSkinPainter>(0x646, 1);
    m_pLabelPainter = std::make_unique<CKivLabelPainter>(0x9E, QPoint(0, 0), QPoint(0, 0), 100, 20);
    CreateButtons();
    CreateGrid(m_deviceGrid, IDC_DEVICE_GRID, 4166, 4186);
    CreateGrid(m_usbGrid, IDC_USB_GRID, 4191, 4197);
    m_usbGrid.hide();
    m_btnRefresh.raise(); // it sits on the lists' header
    InitTabs();
    m_pAddDeviceDlg = std::make_unique<CKivAddDeviceDlg>(this);
    // Shows what the map holds right now. The refresh started below rebuilds the map in the
    // background without a spinner, and OnRefreshDone does not reload the rows.
    RefreshDeviceGrid();
    OnSize();
    StartRefresh(true);
}

// Wakes waiting workers, joins them and only then stops discovery, because the refresh worker
// could otherwise start it again.
CKivExport::~CKivExport()
{
    {
        // Set under the lock so that a worker between testing the flag and going to sleep cannot
        // miss the wake-up.
        std::lock_guard lock(m_closingLock);
        m_closing = true;
    }
    m_closingWake.notify_all();
    JoinWorkers();
    m_discovery.Stop();
    m_pAddDeviceDlg.reset();
    KivEndUpdateServiceLibrary();
}

// The add worker is joined ahead of the refresh worker, since it can start a refresh through
// RefreshDevices.
void CKivExport::JoinWorkers()
{
    if (m_publishThread.joinable())
        m_publishThread.join();
    if (m_updateThread.joinable())
        m_updateThread.join();
    if (m_addThread.joinable())
        m_addThread.join();
    // The refresh worker may be asked to run again by the add worker.
    std::thread refresh;
    {
        // The thread is moved out under the lock but joined after its release: the worker takes
        // m_refreshLock at the end of each pass, and joining while holding it would deadlock.
        std::lock_guard lock(m_refreshLock);
        refresh = std::move(m_refreshThread);
    }
    if (refresh.joinable())
        refresh.join();
}

// Gives the buttons a common look from a table, then replaces the skins of Publish and Refresh.
// Positions are left empty here and come from OnSize.
void CKivExport::CreateButtons()
{
    KivCreateHomeButton(m_btnHome, this, IDC_HOME);
    const struct {
        CKivSkinButton& button;
        int id;
        int textId;
        COLORREF background;
    } buttons[] = {
        {m_btnBack, IDC_BACK, 4214, 0xE7E7E7},
        {m_btnPublish, IDC_PUBLISH, 4200, 0xE7E7E7},
        {m_btnRefresh, IDC_REFRESH, 0, 0xDFDCD9},
        {m_btnAddManually, IDC_ADD_MANUALLY, 4172, 0xF8F8F8},
        {m_btnSoftwareUpdate, IDC_SOFTWARE_UPDATE, 4307, 0xF8F8F8},
        {m_btnDelete, IDC_DELETE, 4179, 0xF8F8F8},
    };
    for (const auto& b : buttons) {
        // Text id 0 stands for a button without a caption, as for Refresh.
        b.button.Create(b.textId ? GetLangString(b.textId) : QString(), WS_CHILD | WS_VISIBLE, {}, this, b.id);
        b.button.SetNormalSkin(0x98, 0x99, 0x9A);
        b.button.SetOverSkin(0x9B, 0x9C, 0x9D);
        b.button.SetSelectedSkin(0xDD, 0xDE, 0xDF);
        b.button.SetBkgrndColor(b.background);
        b.button.SetTextColor(kButtonText, kButtonText, kButtonText, kDisabledText);
        b.button.SetBtnFont(&m_state.m_font12);
    }
    m_btnPublish.SetNormalSkin(0x631, 0x632, 0x66D);
    m_btnPublish.SetOverSkin(0x633, 0x634, 0x670);
    m_btnPublish.SetSelectedSkin(0x671, 0x672, 0x66F);
    m_btnPublish.SetTextColor(0xFFFFFF, 0xFFFFFF, 0xFED42C, kDisabledText);
    m_btnRefresh.SetNormalSkin(0x64E, 0x64E, 0x64E);
    m_btnRefresh.SetOverSkin(0x64F, 0x64F, 0x64F);
    m_btnRefresh.SetSelectedSkin(0x650, 0x650, 0x650);
    m_btnDelete.SetIcon(0x1B5B, 0x1B5B, QPoint(13, 10), CKivSkinButton::Layout1);
    m_btnDelete.SetTextOffset(QPoint(0, 0), CKivSkinButton::Layout0);
    m_btnSoftwareUpdate.SetIcon(0x1F69, 0x1F69, QPoint(13, 10), CKivSkinButton::Layout1);
    m_btnSoftwareUpdate.SetTextOffset(QPoint(7, 0), CKivSkinButton::Layout0);
    for (CKivSkinButton* button : {&m_btnDelete, &m_btnSoftwareUpdate}) {
        button->SetIconState(1);
        button->DrawIconLeftToText(true);
    }
    // These three act on ticked rows, and there are none yet.
    m_btnPublish.setEnabled(false);
    m_btnDelete.setEnabled(false);
    m_btnSoftwareUpdate.setEnabled(false);
    const std::pair<CKivSkinButton*, int> tips[] = {{&m_btnHome, 4217}, {&m_btnBack, 4215}, {&m_btnPublish, 4201},
                                                    {&m_btnRefresh, 4199}, {&m_btnAddManually, 4173}};
    for (const auto& [button, textId] : tips)
        button->SetToolTipText(GetLangString(textId));
}

// Builds either list with the same three columns: one without text, the name and the status. Their
// widths, 44 + 260 + 142 = 446, fill the 953 - 507 = 446 pixels of kGridRect.
void CKivExport::CreateGrid(CCustomGridControl& grid, UINT id, int captionId, int emptyId)
{
    grid.Create(kGridStyle, kGridRect, this, id);
    grid.InitGrid();
    grid.AddColumn(QString(), 44);
    grid.AddColumn(GetLangString(captionId), 260);
    grid.AddColumn(GetLangString(4192), 142);
    grid.PrepareHeader();
    grid.UpdateHeaderTooltips();
    grid.m_pNotifyOwner = this;
    grid.m_strEmptyText = GetLangString(emptyId);
}

void CKivExport::InitTabs()
{
    m_tabs.Create(0x56000000, RECT{468, 105, 988, 141}, this, IDC_TABS);
    m_tabs.InitTabControl(QPoint(0, 0), 260, 0, 0x647, 0x647, 0x647, 0x676, 0x676, 0x676, 0x648, 0x648, 0x648);
    m_tabs.SetTextColor(0, 0, 0);
    m_tabs.SetBkgrndColor(0xEEEBE8);
    m_tabs.SetEdgeColor(0xEEEBE8);
    m_tabs.SetNotifyHandle(this, WM_KIV_TAB_SELCHANGE);
    // The order of these two calls fixes the tab indexes: 0 for the network list and 1 for USB, as
    // OnTabChanged, OnPublish and the painting code expect.
    m_tabs.AddTabElement(GetLangString(4164));
    m_tabs.AddTabElement(GetLangString(4189));
    m_tabs.SetSelectedIndex(0);
    m_tabs.show();
}

void CKivExport::resizeEvent(QResizeEvent*)
{
    OnSize();
}

// Places the buttons at fixed coordinates whatever the size of the window.
void CKivExport::OnSize()
{
    m_btnHome.setGeometry(30, 650, 47, 39);
    m_btnBack.setGeometry(75, 650, 138, 39);
    m_btnPublish.setGeometry(860, 650, 138, 39);
    m_btnRefresh.setGeometry(785, 226, 30, 30);
    m_btnAddManually.setGeometry(768, 160, 188, 39);
    // A long translation of the update caption selects the wide layout, with buttons of 228 and
    // 218 pixels instead of 198 and 188. Both move outward so that they still fit side by side.
    const bool wide = QFontMetrics(font()).horizontalAdvance(GetLangString(4307)) >= kWideButtonText;
    if (wide) {
        m_btnSoftwareUpdate.setGeometry(512, 551, 228, 39);
        m_btnDelete.setGeometry(739, 551, 218, 39);
    } else {
        m_btnSoftwareUpdate.setGeometry(527, 551, 198, 39);
        m_btnDelete.setGeometry(749, 551, 188, 39);
    }
}

// Entry point for the controls and for posts from workers. Messages not listed here are ignored,
// and the result is 0 in each case.
LRESULT CKivExport::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_HOME: OnHome(); break;
        case IDC_BACK: OnBack(); break;
        case IDC_PUBLISH: OnPublish(); break;
        case IDC_SOFTWARE_UPDATE: OnSoftwareUpdate(); break;
        case IDC_REFRESH: RefreshDevices(true); break;
        case IDC_ADD_MANUALLY: OnAddManually(); break;
        case IDC_DELETE: OnDeleteDevice(); break;
        default: break;
        }
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == LVN_ITEMCHANGED)
            OnGridItemChanged(header->idFrom);
        return 0;
    }
    case WM_KIV_TAB_SELCHANGE:
    // A request to refresh the page is treated like a tab change: the visible list is rebuilt,
    // which loses its ticks.
    case WM_KIV_EXPORT_REFRESH: OnTabChanged(); return 0;
    case WM_KIV_ADD_DEVICE_REQUEST: OnAddDeviceRequest(wParam); return 0;
    case WM_KIV_OPERATION_RESULT: OnOperationResult(wParam, lParam); return 0;
    case WM_KIV_ENABLE_BUTTONS: OnEnableButtons(wParam != 0, lParam != 0); return 0;
    default: return 0;
    }
}

// Blocks until the box is closed. Without a parent it goes over the top-level window that holds
// this page.
void CKivExport::ShowBox(int textId, int type, QWidget* parent)
{
    CKivMessageBox box(parent ? parent : window());
    box.SetMessage(GetLangString(textId), QString(), type);
    box.DoModal();
}

// Returns the box's result; callers go on only with IDOK, so closing the box any other way counts
// as a refusal.
int CKivExport::AskBox(int textId, bool tall)
{
    CKivMessageBox box(window());
    box.SetMessage(GetLangString(textId), QString(), 4);
    if (tall) {
        box.m_nHeight = CKivMessageBox::kTallHeight;
        box.m_bStandardFrame = false;
    }
    return box.DoModal();
}

// Leaving the page
void CKivExport::OnHome()
{
    // The question is skipped after a successful publish. A refusal leaves the page and the
    // schedule untouched.
    if (!m_bPublished && AskBox(4218) != IDOK)
        return;
    if (auto* schedule = dynamic_cast<CKivSchedulePublish*>(m_state.m_pScheduleWnd))
        schedule->ResetAll();
    // Cleared so that the next visit asks again until something has been published.
    m_bPublished = 0;
    hide();
    m_frame.GoHome();
}

// Unlike OnHome this asks nothing and resets nothing, so the user finds the schedule as it was
// left.
void CKivExport::OnBack()
{
    m_bPublished = 0;
    hide();
    if (m_state.m_pScheduleWnd)
        m_state.m_pScheduleWnd->show();
    auto* schedule = dynamic_cast<CKivScheduleStep*>(m_state.m_pScheduleWnd);
    if (!schedule)
        return;
    schedule->SaveScrollArrowState(1);
    const int route = schedule->GetEntryMode();
    // Entry mode 1 shows the schedule page's back button and 0 hides it; other modes leave it as
    // it is.
    if (route == 0 || route == 1)
        schedule->SetBackVisible(route == 1);
}

// Swaps the grids and the buttons that make sense for displays only, then reloads the list now
// shown. The network list comes from the map, so switching tabs sends no queries.
void CKivExport::OnTabChanged()
{
    const int tab = m_tabs.GetSelectedIndex();
    if (tab != 0 && tab != 1)
        return;
    m_selectedTab = tab;
    const bool network = tab == 0;
    m_usbGrid.setVisible(!network);
    m_deviceGrid.setVisible(network);
    for (CKivSkinButton* button : {&m_btnAddManually, &m_btnDelete, &m_btnSoftwareUpdate})
        button->setVisible(network);
    if (network)
        RefreshDeviceGrid();
    else
        RefreshUsbList();
    update();
}

// Lists
int CKivExport::RefreshDeviceGrid()
{
    std::vector<DeviceRecord> entries;
    {
        // The records are copied under the lock and the rows are built after its release, so
        // discovery is not held up by grid work.
        std::lock_guard lock(m_state.m_deviceMapLock);
        for (const auto& [ip, record] : m_state.m_deviceMap)
            entries.push_back(record);
    }
    m_deviceGrid.FreeItemData();
    for (const DeviceRecord& entry : entries)
        AddDeviceRow(LIST_DEVICES, entry.name, entry.ip, entry.status);
    // Rebuilt rows carry no ticks, so the buttons that need one go off.
    EnableDeviceButtons(false);
    return static_cast<int>(entries.size());
}

int CKivExport::RefreshUsbList()
{
    m_usbGrid.FreeItemData();
    // Turned off ahead of ClickItem, because a tick on the first drive turns the button on again
    // through OnGridItemChanged. The other order could leave it disabled with a drive ticked.
    m_btnPublish.setEnabled(false);
    const std::vector<KivDrive> drives = m_drives.Removable();
    for (const KivDrive& drive : drives)
        AddDeviceRow(LIST_USB, drive.DisplayName(), drive.root, StatusConnected);
    if (!drives.empty())
        m_usbGrid.ClickItem(0);
    return static_cast<int>(drives.size());
}

// Shows the spinner, waits two seconds and returns the root of the first removable drive, or an
// empty string. The spinner is still up on return; CopySoftwareToUsb closes it.
QString CKivExport::FindRemovableDrive()
{
    m_busy.SetMessage(GetLangString(4121), 0, 0);
    // Queued, because DoModal would block the caller; the spinner runs on the UI thread while this
    // thread goes on to look for the drive.
    QMetaObject::invokeMethod(this, [this] { m_busy.DoModal(); }, Qt::QueuedConnection);
    KivDelay::Sleep(2000);
    for (const KivDrive& drive : m_drives.Removable()) {
        if (drive.removable)
            return drive.root;
    }
    return {};
}

void CKivExport::AddDeviceRow(int list, const QString& name, const QString& address, int status)
{
    CCustomGridControl& grid = list == LIST_DEVICES ? m_deviceGrid : m_usbGrid;
    const int row = grid.InsertItem(grid.GetItemCount(), QString());
    grid.SetItemText(row, 1, name);
    // The address travels with the row as UTF-8: an IP address for a display, the root path for a
    // drive. Publishing and deleting read it back from here.
    grid.SetItemData(row, address.toUtf8());
    SetRowStatus(list, row, status);
}

// A status outside the known range changes neither the row nor the flag.
void CKivExport::SetRowStatus(int list, int row, int status)
{
    if (status < StatusConnected || status > StatusUnreachable)
        return;
    (list == LIST_DEVICES ? m_deviceGrid : m_usbGrid).SetItemText(row, 2, StatusText(status));
    // The latest status written, in either list, decides the flag. A completed row followed by a
    // failed one leaves it false, and so does reloading a list, as its rows start as connected or
    // unreachable.
    m_bPublished = status == StatusCompleted;
}

void CKivExport::EnableDeviceButtons(bool enable)
{
    for (CKivSkinButton* button : {&m_btnPublish, &m_btnDelete, &m_btnSoftwareUpdate})
        button->setEnabled(enable);
}

// A ticked display enables Publish, Delete and Update together; a ticked drive enables Publish
// alone, as the other two are hidden on that tab.
void CKivExport::OnGridItemChanged(UINT id)
{
    if (id == IDC_DEVICE_GRID)
        EnableDeviceButtons(m_deviceGrid.GetCheckedCount() > 0);
    else if (id == IDC_USB_GRID)
        m_btnPublish.setEnabled(m_usbGrid.GetCheckedCount() > 0);
}

// Used directly and through WM_KIV_ENABLE_BUTTONS, with which a worker hands the buttons back.
// Delete keeps its state.
void CKivExport::OnEnableButtons(bool publish, bool softwareUpdate)
{
    m_btnPublish.setEnabled(publish);
    m_btnSoftwareUpdate.setEnabled(softwareUpdate);
}

// Marks a row of the USB list; displays get their status through SetRowStatusFromWorker instead.
// Codes not listed leave the row alone.
void CKivExport::OnOperationResult(WPARAM code, LPARAM row)
{
    switch (code) {
    case 0: case 1: case 2: case 3: case 8: case 9:
        SetRowStatus(LIST_USB, static_cast<int>(row), StatusFailed);
        break;
    case 4: SetRowStatus(LIST_USB, static_cast<int>(row), StatusCompleted); break;
    default: break;
    }
}

// Publishing
void CKivExport::OnPublish()
{
    m_tickedCount = 0;
    if (m_selectedTab == 0)
        PublishToDisplays();
    else if (m_selectedTab == 1)
        PublishToUsb();
}

// Runs on the UI thread: it gathers the ticked rows, starts the worker and stays in the progress
// dialog until that closes.
void CKivExport::PublishToDisplays()
{
    if (AskBox(4381, true) != IDOK)
        return;
    std::vector<TickedRow> rows;
    for (int row = 0; row < m_deviceGrid.GetItemCount(); ++row) {
        if (!m_deviceGrid.GetCheck(row))
            continue;
        const QByteArray* ip = m_deviceGrid.GetItemData(row);
        // The rows are copied as plain values because the worker must not read the grid, whose
        // rows can change while it runs.
        rows.push_back({row, m_deviceGrid.GetItemText(row, 1), ip ? QString::fromUtf8(*ip) : QString()});
    }
    m_tickedCount = static_cast<int>(rows.size());
    if (rows.empty())
        return;
    OnEnableButtons(false, false);
    // Needs m_tickedCount to be set already, since the caption shows it as the total.
    PrepareProgressDialog(0, QString());
    // Looked up here for the worker. It is null when the schedule window is of another kind, and
    // ExportToDevice then fails with a file error.
    m_pSchedule = dynamic_cast<CKivSchedulePublish*>(m_state.m_pScheduleWnd);
    m_agent.m_publishProgress.m_multiDevice = m_tickedCount != 1;
    m_agent.SetPublishRun(m_pProgressDlg->BeginRun());
    // Assigning to a std::thread that is still joinable ends the program, so the previous run is
    // joined first.
    if (m_publishThread.joinable())
        m_publishThread.join();
    // Set before the thread starts; set afterwards, it could overwrite the false that a quick
    // worker stores at its end.
    m_publishing = true;
    m_publishThread = std::thread(&CKivExport::PublishThreadProc, this, std::move(rows));
    // Any other result leaves the buttons off here; the worker posts WM_KIV_ENABLE_BUTTONS once it
    // has really stopped using the client.
    if (m_pProgressDlg->DoModal() == IDOK)
        OnEnableButtons(true, true);
}

// Serves the first ticked drive and ignores further ticks. Nothing happens without a drive path or
// a schedule page.
void CKivExport::PublishToUsb()
{
    int row = 0;
    while (row < m_usbGrid.GetItemCount() && !m_usbGrid.GetCheck(row))
        ++row;
    const QByteArray* data = row < m_usbGrid.GetItemCount() ? m_usbGrid.GetItemData(row) : nullptr;
    const QString root = data ? QString::fromUtf8(*data) : QString();
    auto* schedule = dynamic_cast<CKivSchedulePublish*>(m_state.m_pScheduleWnd);
    if (root.isEmpty() || !schedule)
        return;
    m_btnPublish.setEnabled(false);
    const QDir drive(root);
    // A stick that already holds a Schedules or Contents folder needs the user's consent first; a
    // refusal enables the button again and writes nothing.
    if ((drive.exists(QStringLiteral("Schedules")) || drive.exists(QStringLiteral("Contents"))) &&
        AskBox(4380, true) != IDOK) {
        m_btnPublish.setEnabled(true);
        return;
    }
    // A non-zero return means the export failed at once, so the row is marked here. The row number
    // is passed along so that later results can name it.
    if (schedule->ExportToUSB(root, row)) {
        SetRowStatus(LIST_USB, row, StatusFailed);
        m_bPublished = 0;
    }
}

// Sends the schedule to one address and returns 1 on success. Any other value is a failure, with
// the reason in m_agent.m_errorCode.
int CKivExport::ExportToDevice(const QString& /*name*/, const QString& ip)
{
    m_agent.ResetTransferState();
    if (!m_pSchedule) {
        m_agent.m_errorCode = AGENT_ERR_FILE;
        return 0;
    }
    return m_agent.ExportToLFD(ip.toUtf8().left(CKivDeviceList::kMaxAddress).constData(), *m_pSchedule);
}

// Posted, so a window that joins the worker never waits on it; dropped
// with the window.
void CKivExport::SetRowStatusFromWorker(int row, int status)
{
    QMetaObject::invokeMethod(this, [this, row, status] { SetRowStatus(LIST_DEVICES, row, status); },
                              Qt::QueuedConnection);
}

// Displays are found by address, the map's key: a display that discovery
// renamed meanwhile is still served.
void CKivExport::PublishThreadProc(std::vector<TickedRow> rows)
{
    CKivProgressBar& progress = m_agent.m_publishProgress;
    // Here finished feeds both the caption and the position shown in error boxes: with two of five
    // displays done, an error on the next one is reported as 3 of 5.
    const int total = m_tickedCount;
    int finished = 0;
    bool stop = false;
    // Shows the error and asks whether to go on. A refusal sets stop and counts the display as
    // dealt with; the caller then leaves the loop.
    const auto goOnAfterError = [&](int code, const QString& name) {
        bool goOn = false;
        m_agent.ShowPublishError(code, name, finished + 1, total, &goOn);
        if (!goOn) {
            stop = true;
            ++finished;
            return false;
        }
        // The failed display is booked as fully sent, so the bar moves on by a whole package
        // instead of staying behind for the rest of the run.
        progress.m_bytesSent = progress.m_packageSize.load();
        if (progress.m_packageSize > 0)
            progress.UpdateProgress();
        return true;
    };
    for (const TickedRow& row : rows) {
        // A cancel between two displays marks the next one as failed without contacting it; the
        // rows after it keep their status.
        if (progress.m_cancelled) {
            SetRowStatusFromWorker(row.row, StatusFailed);
            stop = true;
            break;
        }
        bool known = false;
        {
            // Held for the lookup alone: a transfer can take long, and discovery needs the map
            // meanwhile.
            std::lock_guard lock(m_state.m_deviceMapLock);
            known = m_state.m_deviceMap.count(row.ip) > 0;
        }
        if (!known) {
            WriteLog("Device not found. ExportToLFD Skipped.");
            if (!goOnAfterError(AGENT_ERR_CONNECT, row.name))
                break;
            continue;
        }
        // Cleared for each display so that an error box cannot show the code of the previous one.
        m_agent.m_errorCode = 0;
        m_agent.m_socketError = 0;
        WriteLog("Calling ExportToLFD...");
        if (ExportToDevice(row.name, row.ip) == 1) {
            WriteLog("ExportToLFD returns EXPORT_SUCCESS.");
            SetRowStatusFromWorker(row.row, StatusCompleted);
        } else {
            SetRowStatusFromWorker(row.row, StatusFailed);
            // Tested before the error is reported, so a transfer the user has cancelled does not
            // bring up an error box as well.
            if (progress.m_cancelled) {
                WriteLog("Publish operation canceled.");
                stop = true;
                ++finished;
                break;
            }
            WriteLog(QStringLiteral("ExportToLFD returns failure. Error code: %1").arg(m_agent.m_errorCode).toUtf8());
            if (!goOnAfterError(m_agent.m_errorCode, row.name))
                break;
        }
        ++finished;
        // The inner call fills in the finished count and the outer one the total, so after two of
        // five displays the caption gets 2 and then 5.
        progress.SetTotalCaption(
            ReplaceCountPlaceholder(ReplaceCountPlaceholder(GetLangString(4203), finished), total));
        progress.m_devicesDone = finished;
    }
    // Only a run that was not stopped, with the dialog still open, ends on its finished state.
    // Otherwise nobody is left to press OK, so the dialog is closed and the buttons are handed
    // back by message.
    if (!stop && finished > 0 && !m_agent.IsPublishDialogClosed()) {
        progress.Finish(); // its OK brings the buttons back
    } else {
        m_agent.ClosePublishDialog();
        m_selfHandle.Post(WM_KIV_ENABLE_BUTTONS, 1, 1);
    }
    m_publishing = false;
}

// Software update. Its boxes go over the main frame (or stand alone), never
// over this window, which is disabled meanwhile.
void CKivExport::OnSoftwareUpdate()
{
    QWidget* boxParent = parentWidget();
    if (m_deviceGrid.GetCheckedCount() != 1) {
        ShowUpdateMessage(boxParent, 1, 0);
        return;
    }
    m_updateRow = 0;
    while (m_updateRow < m_deviceGrid.GetItemCount() && !m_deviceGrid.GetCheck(m_updateRow))
        ++m_updateRow;
    if (m_updateRow >= m_deviceGrid.GetItemCount())
        return;
    // Left over from an earlier update, this flag would make the test after the second round take
    // the new run for a cancelled one.
    m_agent.m_updateProgress.m_cancelled = 0;
    m_agent.FreeUpdateCheckResult();
    OnEnableButtons(false, false);
    const QString name = m_deviceGrid.GetItemText(m_updateRow, 1);
    PrepareProgressDialog(1, name);
    // The job must be complete before a worker starts, since the worker reads it through a
    // reference.
    PrepareUpdateJob(name);
    WriteLog("Calling CheckForSoftwareUpdateThreadProc for version check...");
    // The check worker sets this through the pointer in the job; 0 means that the second round is
    // skipped.
    m_updateAccepted = 0;
    RunUpdateWorker(CheckForSoftwareUpdateThreadProc, *m_pProgressDlg);
    // Kept in a local because it is needed twice: to decide on the second round and on who enables
    // the buttons.
    const bool checkCancelled = m_agent.m_publishProgress.m_cancelled != 0;
    if (m_updateAccepted == 1 && !checkCancelled) {
        PrepareUpdateDialog(m_agent);
        WriteLog("Calling SoftwareUpdateThreadProc...");
        RunUpdateWorker(SoftwareUpdateThreadProc, *m_pUpdateDlg);
        if (m_agent.m_updateProgress.m_cancelled)
            return; // the worker brings the buttons back when it stops
    }
    // A cancelled check still uses the client: its worker brings them back.
    if (!checkCancelled)
        OnEnableButtons(true, true);
}

// Collects what both update workers need, so that they do not read the grid. The job points into
// this object, which is why the destructor joins the update thread before members go.
void CKivExport::PrepareUpdateJob(const QString& name)
{
    const QByteArray* ip = m_deviceGrid.GetItemData(m_updateRow);
    QWidget* boxParent = parentWidget();
    m_updateJob.client = &m_agent;
    m_updateJob.row = m_updateRow;
    m_updateJob.name = name;
    m_updateJob.ip = ip ? ip->left(CKivDeviceList::kMaxAddress) : QByteArray();
    m_updateJob.boxParent = boxParent;
    m_updateJob.exportWindow = m_selfHandle;
    m_updateJob.checkDialog = CKivTargetHandle(m_pProgressDlg.get());
    m_updateJob.updateDialog = CKivTargetHandle(m_pUpdateDlg.get());
    m_updateJob.confirmOpen = &m_agent.m_publishProgress.m_confirmOpen;
    m_updateJob.updateAccepted = &m_updateAccepted;
    // Captures the parent by value, as the callback runs long after this method has returned.
    m_updateJob.showUpdateMessage = [boxParent](int situation, int type) {
        ShowUpdateMessage(boxParent, situation, type);
    };
    m_updateJob.showUpdateError = [this, boxParent](int code) { ShowUpdateError(code, m_agent, boxParent); };
    m_updateJob.copySoftwareToUsb = [this](const QString& source) { return CopySoftwareToUsb(source); };
}

// Called by the update worker. The spinner covers the search for a drive and is closed before the
// copying starts; an empty root is passed on to CopySoftwareToStick.
bool CKivExport::CopySoftwareToUsb(const QString& source)
{
    LPARAM run = 0;
    // The run number is fetched on the UI thread, and the close posted below carries it, which
    // ties that message to this showing of the spinner. The variable is captured by reference, so
    // the call has to finish before this method goes on.
    RunOnUiThread([this, &run] { run = m_busy.BeginRun(); });
    const QString root = FindRemovableDrive();
    m_busyHandle.Post(WM_CLOSE, 1, run);
    return CopySoftwareToStick(m_updateJob.boxParent, root, QByteArray(m_agent.m_extension),
                               QByteArray(m_agent.m_newVersion ? m_agent.m_newVersion : ""), source);
}

// Runs the worker under its dialog with the frame's title buttons off.
void CKivExport::RunUpdateWorker(int (*worker)(KivSoftwareUpdateJob&), CKivLayeredPanel& dialog)
{
    m_frame.EnableTitleButtons(false);
    // A worker whose dialog was cancelled may still be running, so it is waited for before the
    // thread member and the client are used again.
    if (m_updateThread.joinable())
        m_updateThread.join();
    m_updateThread = std::thread([this, worker] { worker(m_updateJob); });
    // Returns when the dialog closes, which after a cancel can be earlier than the end of the
    // worker.
    dialog.DoModal();
    m_frame.EnableTitleButtons(true);
}

// Mode 1 sets the dialog up for a version check of one display; other modes set it up for
// publishing. Reset comes first, as it would otherwise undo the values stored after it.
void CKivExport::PrepareProgressDialog(int mode, const QString& deviceName)
{
    CKivProgressBar& progress = m_agent.m_publishProgress;
    progress.Reset();
    progress.m_versionCheck = mode == 1;
    if (mode == 1) {
        progress.SetTexts({GetLangString(4289), QString(), GetLangString(4290) + QStringLiteral(": ") + deviceName, {}});
        return;
    }
    // Starts the caption at 0 of the ticked count, in the same format the publish worker uses
    // after each display.
    const QString total = ReplaceCountPlaceholder(ReplaceCountPlaceholder(GetLangString(4203), 0), m_tickedCount);
    progress.SetTexts({GetLangString(4202), GetLangString(4207), total, GetLangString(4204)});
    progress.m_deviceCount = m_tickedCount.load();
    progress.m_devicesDone = 0;
}

// Refresh
void CKivExport::RefreshDevices(bool reportEmpty)
{
    if (m_selectedTab == 1) {
        if (RefreshUsbList() == 0)
            ShowBox(4197);
    } else if (m_selectedTab == 0 && !isVisible()) {
        // Nobody is looking at a hidden page, so there is no spinner and no wait for
        // announcements.
        StartRefresh(false);
    } else if (m_selectedTab == 0) {
        m_busy.SetMessage(GetLangString(4261), 0, 0);
        // Set before the worker starts, because the worker closes the spinner only if it finds
        // this flag. Set later, a quick refresh could leave the spinner open.
        m_busyWaits = true;
        StartRefresh(true);
        m_busy.DoModal();
        // With reportEmpty false the grid is not even reloaded; AddDeviceThreadProc does that
        // itself after adding its display.
        if (reportEmpty && RefreshDeviceGrid() == 0)
            ShowBox(4186);
    }
    m_bPublished = 0;
}

// Keeps at most one refresh worker running. A request during a pass sets a flag, so three requests
// in that time lead to one further pass, not three.
void CKivExport::StartRefresh(bool waitForAnnouncements)
{
    m_btnPublish.setEnabled(false);
    m_btnRefresh.setEnabled(false);
    m_btnSoftwareUpdate.setEnabled(false);
    std::lock_guard lock(m_refreshLock);
    // The latest request decides whether the next pass waits for announcements.
    m_waitForAnnouncements = waitForAnnouncements;
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    if (m_refreshThread.joinable())
        m_refreshThread.join(); // it has left its loop: at most its last posts remain
    m_refreshThread = std::thread(&CKivExport::DiscoveryRefreshThreadProc, this);
}

// Returns true when the time has passed and false as soon as the page is closing. With 0 it is a
// plain test of the closing flag.
bool CKivExport::WaitUnlessClosing(int ms)
{
    std::unique_lock lock(m_closingLock);
    const auto wait = std::chrono::milliseconds(static_cast<int>(ms * KivDelay::Scale()));
    return !m_closingWake.wait_for(lock, wait, [this] { return m_closing; });
}

// Asks one display for its name and type. Both outputs are written even on failure, so callers
// must test the result before using them.
bool CKivExport::QueryIdentity(const QByteArray& ip, QByteArray* name, QByteArray* type)
{
    if (!WaitUnlessClosing(0))
        return false;
    // The refresh worker and the add worker can both get here; the lock lets one query at a time
    // use the client.
    std::lock_guard lock(m_agentLock);
    // Zeroed, so a query that writes nothing yields empty strings instead of stray bytes.
    char nameBuffer[260] = {};
    char typeBuffer[10] = {};
    const int result = m_agent.QueryDisplayIdentity(ip.left(CKivDeviceList::kMaxAddress).constData(), nameBuffer,
                                                    sizeof nameBuffer, typeBuffer, sizeof typeBuffer);
    *name = nameBuffer;
    *type = typeBuffer;
    return result > 0;
}

// Each pass stops discovery, empties the map, starts discovery again and merges the file. It
// repeats while a new request has come in during the pass.
void CKivExport::DiscoveryRefreshThreadProc()
{
    for (;;) {
        // Stopped before the map is cleared, so that a late announcement from the old round does
        // not slip into the new map.
        m_discovery.Stop();
        {
            std::lock_guard lock(m_state.m_deviceMapLock);
            m_state.m_deviceMap.clear();
        }
        m_discovery.Start();
        // Displays that announce themselves during the wait are in the map when the file is read,
        // so they need no query of their own.
        const bool open = !m_waitForAnnouncements || WaitUnlessClosing(kAnnouncementWaitMs);
        if (open)
            m_deviceList.LoadDeviceListFile(m_state, [this](const QByteArray& ip, QByteArray* name, QByteArray* type) {
                return QueryIdentity(ip, name, type);
            });
        // Testing the flag and clearing m_refreshing happen under one lock. StartRefresh therefore
        // either gets its request seen by this loop or finds the worker finished and starts a new
        // one; no request falls in between.
        std::lock_guard lock(m_refreshLock);
        if (!m_refreshAgain || !open) {
            m_refreshing = false;
            break;
        }
        m_refreshAgain = false;
    }
    // Only a spinner shown for a refresh is closed: a close kept from a
    // hidden refresh would end the next one at once.
    if (m_busyWaits.exchange(false)) {
        m_busyHandle.Post(WM_CLOSE, 1, 0);
        KivDelay::Sleep(kCloseBusyPauseMs);
    }
    // Dropped with the window when it has gone meanwhile.
    QMetaObject::invokeMethod(this, [this] { OnRefreshDone(); }, Qt::QueuedConnection);
}

// Runs on the UI thread after the worker has finished. Publish and Update come back only if a row
// is ticked, Refresh in any case.
void CKivExport::OnRefreshDone()
{
    if (m_refreshing)
        return; // the next pass enables them
    if (m_deviceGrid.GetCheckedCount() > 0) {
        m_btnPublish.setEnabled(true);
        m_btnSoftwareUpdate.setEnabled(true);
    }
    m_btnRefresh.setEnabled(true);
}

// Adding and deleting displays
void CKivExport::OnAddManually()
{
    // They stay off until the dialog is dismissed or the add worker has finished, whichever path
    // OnAddDeviceRequest takes.
    m_frame.EnableTitleButtons(false);
    m_pAddDeviceDlg->ShowDialog();
    m_deviceGrid.update();
}

// With wParam 1 the user has entered an address, and a worker takes over; other values mean that
// nothing is to be added, so the title buttons come back at once.
void CKivExport::OnAddDeviceRequest(WPARAM wParam)
{
    m_deviceGrid.update();
    if (wParam != 1) {
        m_frame.EnableTitleButtons(true);
        return;
    }
    m_pendingIp = m_pAddDeviceDlg->GetAddress();
    if (m_addThread.joinable())
        m_addThread.join();
    m_addThread = std::thread(&CKivExport::AddDeviceThreadProc, this);
    KivDelay::Sleep(kRequestPauseMs);
}

// Closes the add dialog's spinner by message, as this runs on a worker, and gives the UI thread a
// moment to handle it.
void CKivExport::CloseAddBusy()
{
    m_pAddDeviceDlg->BusyHandle().Post(WM_CLOSE, 1, 0);
    KivDelay::Sleep(kCloseBusyPauseMs);
}

// The spinner of the dialog is closed last, so that the dialog's Add
// returns to a page that is complete; boxes show above the spinner.
void CKivExport::AddDeviceThreadProc()
{
    const QByteArray ip = m_pendingIp.toUtf8().left(CKivDeviceList::kMaxAddress);
    QByteArray name, type;
    QString notice;
    // Asked before anything changes: a display that does not answer leaves the map and the file as
    // they are and ends in a notice.
    const bool answered = QueryIdentity(ip, &name, &type) && !name.isEmpty();
    if (!answered) {
        notice = GetLangString(4175);
    } else {
        // Must come before the new entry is added, because a refresh clears the map and would take
        // the entry with it.
        RunOnUiThread([this] { RefreshDevices(false); });
        if (IsSupportedDeviceType(QString::fromUtf8(type))) {
            // If the display announced itself during the refresh, its entry is already there and
            // stays unchanged.
            AddDeviceToMap(m_state, QString::fromUtf8(name), m_pendingIp, StatusConnected, QString::fromUtf8(type));
            m_deviceList.AppendDeviceToFile(name, ip);
        } else {
            notice = QStringLiteral("Added device Type (%1) is not supported by application.").arg(QString::fromUtf8(type));
        }
    }
    if (!notice.isEmpty()) {
        CKivMessageBox box(nullptr);
        box.SetMessage(notice, QString(), 0);
        box.DoModal();
    }
    // Grid and title buttons belong to the UI thread, so the finishing work goes there. The rows
    // are reloaded only if the display answered, since nothing was refreshed otherwise.
    RunOnUiThread([this, answered] {
        if (answered)
            RefreshDeviceGrid();
        m_deviceGrid.update();
        m_frame.EnableTitleButtons(true);
    });
    CloseAddBusy();
}

// Removes each ticked display from the map, the grid and the file, after a single question.
void CKivExport::OnDeleteDevice()
{
    bool any = false;
    // Goes from the bottom up, because deleting a row shifts those below it: after row 4 is gone,
    // rows 0 to 3 keep their numbers.
    for (int row = m_deviceGrid.GetItemCount() - 1; row >= 0; --row) {
        if (!m_deviceGrid.GetCheck(row))
            continue;
        // Asked at the first ticked row, before anything is removed, so a refusal leaves all rows
        // in place.
        if (!any && AskBox(4180) != IDOK)
            return;
        any = true;
        const QString name = m_deviceGrid.GetItemText(row, 1);
        const QByteArray* data = m_deviceGrid.GetItemData(row);
        // A copy, as the pointer leads to data held by the grid row that is deleted below, and the
        // file still needs the address afterwards.
        const QByteArray ip = data ? *data : QByteArray();
        RemoveDeviceFromMap(m_state, name, QString::fromUtf8(ip));
        m_deviceGrid.DeleteItem(row);
        m_deviceList.RemoveDeviceFromFile(name.toUtf8(), ip);
    }
    // With no rows left, the header's image is set back from 1 to 0 so that it does not stay
    // marked over an empty list.
    if (m_deviceGrid.GetItemCount() == 0 && m_deviceGrid.m_header.GetItem(0).image == 1)
        m_deviceGrid.m_header.SetItemImage(0, 0);
    EnableDeviceButtons(false);
    if (!any)
        ShowBox(4183);
    else
        m_deviceGrid.update();
}

// Painting
void CKivExport::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), Colour(0xFCFCFC));
    p.fillRect(1, 643, w - 2, 1, Colour(0xBEC4CA));
    p.fillRect(1, 644, w - 2, 1, Qt::white);
    p.setPen(Colour(0xE3DBD4));
    p.drawRect(0, 0, w - 1, h - 1);
    p.fillRect(1, 83, 1022, 2, Colour(0xCAC4BE));
    // A QRect made from two points includes both corners, so this panel is 989 - 468 + 1 = 522
    // pixels wide.
    p.fillRect(QRect(QPoint(468, 149), QPoint(989, 621)), Colour(0xF8F8F8));
    p.setPen(Colour(0xDBD5CF));
    p.drawRect(QRect(QPoint(468, 149), QPoint(989, 621)));
    m_pHeaderPainter->Draw(&p, {0, 0, w, 86}, 0);
    m_pFooterPainter->Draw(&p, {0, h - 57, w, h}, 0);
    m_pPageIcon->Draw(&p, 11, 9, 0);
    if (m_selectedTab == 0)
        m_pNetworkPicture->Draw(&p, 84, 120, 0);
    else if (m_selectedTab == 1)
        m_pUsbPicture->Draw(&p, 84, 217, 0);
    m_pLabelPainter->SetLabelFont(&m_state.m_font20Bold);
    m_pLabelPainter->SetTextColor(kButtonText, kDisabledText); // dark on this tree's light header band
    m_pLabelPainter->DrawTextW(&p, GetLangString(4200), 98, 13, 0, 0, false, false, 0);
    m_pLabelPainter->SetLabelFont(&m_state.m_font11);
    m_pLabelPainter->SetTextColor(0xC2B2A2, kDisabledText);
    m_pLabelPainter->DrawTextW(&p, GetLangString(4163), 98, 44, 0, 0, false, false, 0);
    PaintHelpColumn(p);
    p.setPen(Colour(0xCAC4BE));
    // An outline reaches one pixel further than its width and height: this one runs from 506 to
    // 953 and from 214 to 522, around the rectangle of the grids.
    p.drawRect(506, 214, 447, 308);
}

// Draws the table entries of the selected tab. It sets the shared label painter's font and colour
// itself, since paintEvent has used others before.
void CKivExport::PaintHelpColumn(QPainter& p)
{
    m_pLabelPainter->SetTextColor(RGB(0, 0, 0), kDisabledText);
    for (const HelpLine& line : kHelpLines) {
        if (line.tab != m_selectedTab)
            continue;
        const QFont& font = m_state.*line.font;
        m_pLabelPainter->SetLabelFont(&font);
        if (line.lines == 0) {
            m_pLabelPainter->DrawTextW(&p, GetLangString(line.textId), 33, line.y, 0, 0, false, false, 0);
            continue;
        }
        m_pLabelPainter->DrawTextW(&p, QStringLiteral("-"), 33, line.y, 0, 0, false, false, 0);
        // The box height follows the real font: four lines at a height of 14 from y 468 end at 468
        // + 56 = 524. A larger font makes the boxes taller but does not move the next entry.
        const int lineHeight = QFontMetrics(font).height();
        m_pLabelPainter->DrawMultiline(&p, GetLangString(line.textId),
                                       RECT{40, line.y, line.right, line.y + line.lines * lineHeight}, false, false,
                                       false, 0);
    }
}
