/*
 * Builds the frameless main frame, paints the home screen or the title band, and switches between
 * home and the three step windows by showing and hiding them. The constructor makes what the first
 * paint needs; the step windows, the help window and the thumbnail scan follow in
 * CreateStepWindows, which every switch calls first. Button commands and scan results arrive in
 * OnMessage, while m_bHome chooses what paintEvent draws. Closing goes through closeEvent to
 * ConfirmClose, which can refuse or wait for a modal dialog. The destructor stops the scan before
 * the step windows go.
 */
#include "KivMainWnd.h"

#include <algorithm>
#include <mutex>
#include <tuple>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include "core/KivAppState.h"
#include "KivHomeLayout.h"
#include "controls/KivHelpDlg.h"
#include "controls/KivLocationDlg.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "guilib/KivFont.h"
#include "guilib/KivLabelPainter.h"
#include "guilib/KivSkinImage.h"
#include "guilib/KivSkinPainter.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivWindow.h"
#include "publish/KivExport.h"
#include "publish/KivUpdateServiceLibrary.h"
#include "screens/schedule/KivSchedule.h"
#include "screens/template/KivEditTemplate.h"
#include "screens/template/KivSelectTemplate.h"
#include "screens/template/KivTemplate.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCaptionGrey = RGB(131, 134, 138);
constexpr COLORREF kBodyText = RGB(39, 39, 39);
constexpr COLORREF kDisabledText = RGB(172, 168, 153);

constexpr UINT kIconLarge = 324;
constexpr UINT kIconSmall = 128;

// The skins of the home screen and its buttons and the window's icons,
// decoded at once before the frame is built; the largest first.
const std::vector<UINT> kHomeSkins = {1619, 7012, 1617, 1618, 137, 138, 8056, 1604, 158, 1921, 1922, 1923, 133,
                                      146, 147, 148, 149, 150, 151, 218, 219, 220, 8037, 8038, 8039, 8050,
                                      8051, 8052, 131, 7010, 7011, 129, 7008, 7009, kIconLarge, kIconSmall};

// One row of the font table. The pointer to member lets a single loop fill the right field of
// whichever state is passed in.
struct SharedFont {
    QFont CKivAppState::*member;
    int size;
    int weight;
};

// In the order the fonts are made; 12-pixel fonts grow to 14 with the Thai file.
const SharedFont kSharedFonts[] = {
    {&CKivAppState::m_font48Bold, 48, 700}, {&CKivAppState::m_font20Bold, 20, 700},
    {&CKivAppState::m_font12Bold, 12, 700}, {&CKivAppState::m_font12, 12, 400},
    {&CKivAppState::m_font14Bold, 14, 700}, {&CKivAppState::m_font14, 14, 400},
    {&CKivAppState::m_font16Bold, 16, 700}, {&CKivAppState::m_font16, 16, 400},
    {&CKivAppState::m_font17Bold, 17, 700}, {&CKivAppState::m_font17, 17, 400},
    {&CKivAppState::m_font11, 11, 400},     {&CKivAppState::m_font18Bold, 18, 700},
    {&CKivAppState::m_font10, 10, 400},
};

// The base gives only the italic flag, style hint and style strategy; face, size and weight come
// from the arguments. The base's values are applied after GetKivFont, so they have the last word.
QFont FontFrom(const QFont& base, const QString& face, int size, int weight)
{
    QFont font;
    CKivFont::GetKivFont(font, size, face, weight, CKivFont::ClearTypeNaturalQuality, true);
    font.setItalic(base.italic());
    font.setStyleHint(base.styleHint(), base.styleStrategy());
    return font;
}

int TextWidth(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

QPoint KivFramePlace(QSize frame, const QRect& screen)
{
    // Too wide: the right end, with the title buttons, stays on the screen;
    // too high: the title band does.
    const int spareX = screen.width() - frame.width();
    // A 1024 x 738 frame on a 1920 x 1080 area at the origin opens at (448, 171). On 800 x 600 the
    // spare space is -224 and -138: x becomes -224, which puts the right edge at 800, and y is
    // held at 0.
    const int spareY = screen.height() - frame.height();
    return {screen.x() + (spareX < 0 ? spareX : spareX / 2), screen.y() + std::max(spareY / 2, 0)};
}

const std::vector<UINT>& CKivMainWnd::HomeSkins()
{
    return kHomeSkins;
}

CKivMainWnd::CKivMainWnd(CKivAppState& state, CKivTemplateThumbScanner& scanner)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_state(state), m_scanner(scanner)
{
    setObjectName(QStringLiteral("KivStudio"));
    CKivSkinImage::Preload(kHomeSkins);
    m_strTitle =
        GetLangString(m_state.m_pLanguage.get(), 4001) + QLatin1Char(' ') + GetLangString(m_state.m_pLanguage.get(), 4002);
    setWindowTitle(m_strTitle);
    setFixedSize(kWidth, kHeight);
    // Qt then skips erasing the background, so paintEvent has to cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QIcon icon;
    for (const UINT id : {kIconLarge, kIconSmall}) {
        CKivSkinImage picture;
        if (picture.LoadResImage(id))
            icon.addPixmap(QPixmap::fromImage(*picture.GetImage()));
    }
    setWindowIcon(icon);

    // The label painter comes before the fonts because its normal font is their base, and the
    // fonts come before the home buttons because those are handed one of them.
    m_pLabel = std::make_unique<CKivLabelPainter>(133, QPoint(0, 0), QPoint(7, 0), 100, 40);
    m_pLabel->SetTextColor(RGB(247, 247, 247), kDisabledText);
    CreateSharedFonts(m_state, m_pLabel->GetNormalFont(), GetLanguageFileName());

    m_pStepArrow = std::make_unique<CKivSkinPainter>(1604, 1);
    m_pSelectPicture = std::make_unique<CKivSkinPainter>(1617, 1);
    m_pCustomizePicture = std::make_unique<CKivSkinPainter>(1618, 1);
    m_pSchedulePicture = std::make_unique<CKivSkinPainter>(137, 1);
    m_pPublishPicture = std::make_unique<CKivSkinPainter>(138, 1);
    m_pLogo = std::make_unique<CKivSkinPainter>(8056, 1);
    m_pHomeBand = std::make_unique<CKivWndPainter>(0, 0, 1619, CKivWndPainter::CaptionBar);
    m_pStepBand = std::make_unique<CKivWndPainter>(0, 0, 158, CKivWndPainter::CaptionBar);
    m_pPanel = std::make_unique<CKivWndPainter>(0, 0, 7012, CKivWndPainter::CaptionBar);
    m_pNotice = std::make_unique<CKivWndPainter>(1921, 1923, 1922, CKivWndPainter::CaptionBar);

    CreateTitleButtons();
    CreateHomeButtons();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(KivFramePlace(size(), screen->availableGeometry()));
    setCursor(Qt::ArrowCursor);
    CKivShadow::Initialize();
    if (CKivShadow::IsAvailable())
        m_shadow.Create(this);
}

// The scan stops first, while the window it notifies and the gallery list still exist. The state
// is not owned here, so each of its plain pointers is nulled once the window behind it is
// destroyed.
CKivMainWnd::~CKivMainWnd()
{
    StopThumbnailScan();
    m_pTemplateWnd.reset();
    m_state.m_pTemplateWnd = nullptr;
    m_pScheduleWnd.reset();
    m_state.m_pScheduleWnd = nullptr;
    m_pExportWnd.reset();
    m_state.m_pExportWnd = nullptr;
    ClearGalleryItems();
}

void CKivMainWnd::CreateSharedFonts(CKivAppState& state, const QFont& base, const QString& languageFile)
{
    const QString face = LanguageFileFace(languageFile);
    const bool thai = IsThaiLanguageFile(languageFile);
    for (const SharedFont& shared : kSharedFonts) {
        const int size = thai && shared.size == 12 ? 14 : shared.size;
        state.*shared.member = FontFrom(base, face, size, shared.weight);
    }
    // This font keeps its face and size whatever the language file; the loop above covers the ones
    // that follow the language.
    state.m_font11Gulim = FontFrom(base, QStringLiteral("Gulim"), 11, 400);
}

void CKivMainWnd::CreateTitleButtons()
{
    struct TitleButton {
        CKivSkinButton& button;
        UINT id;
        UINT normal, selected, over;
    };
    for (const TitleButton& b : {TitleButton{m_btnHelp, IDC_HELP, 8037, 8038, 8039},
                                 TitleButton{m_btnLocation, IDC_LOCATION, 8050, 8051, 8052},
                                 TitleButton{m_btnMinimise, IDC_MINIMISE, 131, 7010, 7011},
                                 TitleButton{m_btnClose, IDC_CLOSE, 129, 7008, 7009}}) {
        // The rectangle is empty because Layout places the buttons. The id is the one OnMessage
        // switches on.
        b.button.Create(QString(), WS_CHILD | WS_VISIBLE, {}, this, b.id);
        b.button.SetSkin(b.normal, b.selected, b.over, 0, 0);
    }
}

void CKivMainWnd::CreateHomeButtons()
{
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    for (auto [button, id, textId] : {std::tuple{&m_btnCreateContent, IDC_CREATE_CONTENT, 4009},
                                      std::tuple{&m_btnScheduleContent, IDC_SCHEDULE_CONTENT, 4110}}) {
        button->Create(GetLangString(m_state.m_pLanguage.get(), textId), style, {}, this, id);
        button->SetBkgrndColor(RGB(240, 238, 237));
        button->SetNormalSkin(146, 147, 148);
        button->SetOverSkin(149, 150, 151);
        button->SetSelectedSkin(218, 219, 220);
        button->SetTextColor(RGB(69, 69, 69), RGB(69, 69, 69), 0, 0);
        button->SetBtnFont(&m_state.m_font14Bold);
    }
}

// Runs on each paint of the home screen or the title band, so the buttons get the same background
// as the band they lie on after a switch.
void CKivMainWnd::SetBandBehindTitleButtons(CKivWndPainter* band)
{
    for (CKivSkinButton* button : {&m_btnHelp, &m_btnLocation, &m_btnMinimise, &m_btnClose})
        button->SekBkgrndPainter(band, {-10, -6, 0, 0}, band, {});
}

void CKivMainWnd::CreateStepWindows()
{
    // Template, schedule, export and help windows are made together, so this one pointer tells
    // whether the set has been started. Several paints can queue this call before the first one
    // runs; the later ones return here.
    if (m_pTemplateWnd)
        return;
    const QRect area(0, kBandHeight, kWidth, kHeight - kBandHeight);
    m_pTemplateWnd = std::make_unique<CKivTemplate>(this, *this, m_state, m_scanner);
    // The state gets a plain pointer for others to read; ownership stays with the frame's
    // unique_ptr.
    m_state.m_pTemplateWnd = m_pTemplateWnd.get();
    m_pScheduleWnd = std::make_unique<CKivSchedule>(this, *this, m_state);
    m_state.m_pScheduleWnd = m_pScheduleWnd.get();
    m_pExportWnd = std::make_unique<CKivExport>(this, *this, m_state);
    m_state.m_pExportWnd = m_pExportWnd.get();
    m_pExportWnd->AgentClient().SetUpdateService(KivUpdateServiceLibrary());
    // The certificates the update service and its downloads are checked against; none: the system's store.
    QString caFile;
    if (ReadSettingString(QStringLiteral("LmsCaFile"), caFile))
        m_pExportWnd->AgentClient().SetTrustedCaFile(caFile);
    for (QWidget* step : {static_cast<QWidget*>(m_pTemplateWnd.get()), static_cast<QWidget*>(m_pScheduleWnd.get()),
                          static_cast<QWidget*>(m_pExportWnd.get())}) {
        step->setGeometry(area);
        step->hide();
    }
    m_pScheduleWnd->SaveScrollArrowState(0);
    // Without a parent the help window is a top-level window of its own, so hiding or closing the
    // frame does not take it along; closeEvent hides it.
    m_pHelpDlg = std::make_unique<CKivHelpDlg>(nullptr, GetLanguageFileName(), m_state);
    m_pHelpDlg->SetFocusWindow(this);
    // Started last, since OnMessage drops scan results while there is no template window to take
    // them.
    StartThumbnailScan();
}

void CKivMainWnd::Layout()
{
    // Away from home the location button is hidden and keeps its old place; GoHome positions it
    // again before showing it.
    if (m_bHome)
        m_btnLocation.setGeometry(LocationButtonRect());
    m_btnHelp.setGeometry(HelpButtonRect());
    m_btnMinimise.setGeometry(962, 5, 28, 27);
    m_btnClose.setGeometry(992, 5, 28, 27);
    m_btnCreateContent.setGeometry(48, 588, 440, 70);
    m_btnScheduleContent.setGeometry(536, 588, 440, 70);
    update();
    if (!m_pTemplateWnd)
        return;
    // A window manager may force the frame larger; the children keep its size.
    const QRect area(0, kBandHeight, std::min(width(), int(kWidth)), std::min(height(), int(kHeight)) - kBandHeight);
    m_pTemplateWnd->setGeometry(area);
    m_pScheduleWnd->setGeometry(area);
    m_pExportWnd->setGeometry(area);
}

void CKivMainWnd::GoHome()
{
    CreateStepWindows();
    m_pTemplateWnd->hide();
    m_pScheduleWnd->hide();
    m_pExportWnd->hide();
    m_pScheduleWnd->SaveScrollArrowState(0);
    m_btnLocation.setGeometry(LocationButtonRect());
    ShowHomeButtons(true);
    m_bHome = true;
    // The step windows start below the title band, so hiding them uncovers nothing in the band. It
    // needs its own update to change from the step skin to the home skin.
    update(0, 0, kWidth, 150);
}

// Returns to the template window on the page it was left on, unlike OnCreateContent, which asks
// for the template selection page. m_bHome is not touched, so this is for moving between steps and
// not for leaving home.
void CKivMainWnd::BackToContentStep()
{
    CreateStepWindows();
    m_pScheduleWnd->hide();
    m_pExportWnd->hide();
    m_pTemplateWnd->show();
    m_pScheduleWnd->SaveScrollArrowState(0);
}

void CKivMainWnd::ShowHomeButtons(bool show)
{
    m_btnCreateContent.setVisible(show);
    m_btnScheduleContent.setVisible(show);
    m_btnLocation.setVisible(show);
}

void CKivMainWnd::OnCreateContent()
{
    CreateStepWindows();
    // Must be false before the next paint: paintEvent reads it to draw the title band in place of
    // the home screen. ConfirmClose also asks for confirmation from now on.
    m_bHome = false;
    ShowHomeButtons(false);
    m_btnHelp.setGeometry(HelpButtonRect());
    update(0, 0, kWidth, kBandHeight);
    m_pTemplateWnd->show();
    m_pTemplateWnd->ShowSelectTemplatePage();
    m_pScheduleWnd->hide();
    m_pExportWnd->hide();
    m_pScheduleWnd->SaveScrollArrowState(0);
}

void CKivMainWnd::OnScheduleContent()
{
    CreateStepWindows();
    ShowHomeButtons(false);
    m_bHome = false;
    m_btnHelp.setGeometry(HelpButtonRect());
    update(0, 0, kWidth, kBandHeight);
    m_pTemplateWnd->hide();
    m_pExportWnd->hide();
    m_pScheduleWnd->show();
    // Passes 1 because the schedule window is now on screen; the paths that hide it pass 0.
    m_pScheduleWnd->SaveScrollArrowState(1);
    // The media folder is reset only when the window was last entered another way. Entering from
    // home twice in a row keeps the folder as it was.
    if (m_pScheduleWnd->GetEntryMode() != CKivSchedule::FromHome) {
        m_pScheduleWnd->SetEntryMode(CKivSchedule::FromHome);
        m_pScheduleWnd->ResetMediaFolder(0);
    }
    m_pScheduleWnd->SetBackVisible(false);
}

// Locks or frees the whole frame: the export window and the title buttons are switched together,
// and m_bMovable makes CanMove refuse dragging. The step windows are made first because the export
// window is used without a null test.
void CKivMainWnd::EnableTitleButtons(bool enable)
{
    CreateStepWindows();
    m_pExportWnd->setEnabled(enable);
    for (CKivSkinButton* button : {&m_btnClose, &m_btnMinimise, &m_btnHelp, &m_btnLocation})
        button->setEnabled(enable);
    m_bMovable = enable;
}

// Tests from the last step back to the first, and the first visible window decides. In Qt a widget
// inside a hidden parent is not visible either, so a pane does not count while its step window is
// hidden. When nothing matches, the home page is the answer.
int CKivMainWnd::HelpPage() const
{
    if (!m_pTemplateWnd)
        return PageHome;
    if (m_pExportWnd->isVisible())
        return PagePublish;
    if (m_pScheduleWnd->isVisible())
        return PageSchedule;
    if (m_pTemplateWnd->GetGalleryPane()->isVisible())
        return PageGallery;
    if (m_pTemplateWnd->GetCanvasPane()->isVisible())
        return PageCanvas;
    return PageHome;
}

void CKivMainWnd::ShowHelp()
{
    // The help window is made there, so help asked for before the first paint has finished its
    // follow-up still finds one.
    CreateStepWindows();
    m_nHelpPage = HelpPage();
    m_pHelpDlg->ShowPage(m_nHelpPage);
    m_pHelpDlg->show();
    // show() does nothing for a help window that is already open, so it is also raised and
    // activated to come out from behind other windows.
    m_pHelpDlg->raise();
    m_pHelpDlg->activateWindow();
}

void CKivMainWnd::OnLocation()
{
    CKivLocationDlg dialog(this, m_state);
    dialog.DoModal();
}

void CKivMainWnd::OnClose()
{
    close();
}

// Decides whether the frame may close. An open modal dialog postpones the close; otherwise the
// questions follow one another, and the first refusal returns false and leaves everything running.
bool CKivMainWnd::ConfirmClose()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Closed once the dialog has ended, so no owner goes from under it.
        if (!m_bCloseAfterModal) {
            // Runs from the event loop through a queued connection, not inside the dialog's own
            // signal. The flag is cleared before OnClose, so if another modal dialog is still open
            // the new attempt can wait for that one in turn.
            const auto closeLater = [this] {
                m_bCloseAfterModal = false;
                OnClose();
            };
            // Dialogs that their owners keep end without being destroyed.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                connect(dialog, &QDialog::finished, this, closeLater,
                        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
            else
                connect(modal, &QObject::destroyed, this, closeLater, Qt::QueuedConnection);
        }
        // Further close requests during the same dialog find the flag set and add no second
        // connection: three clicks on close still lead to one later attempt.
        m_bCloseAfterModal = true;
        return false;
    }
    if (m_pTemplateWnd && !m_pTemplateWnd->CanClose())
        return false;
    if (m_pScheduleWnd->isVisible() && m_pScheduleWnd->PromptSaveChanges(0) == 2)
        return false;
    // On the home screen the frame closes without this question. Elsewhere any answer but IDOK
    // keeps it open.
    if (!m_bHome) {
        CKivMessageBox box(this);
        box.SetMessage(GetLangString(m_state.m_pLanguage.get(), 4225), QString(), 4);
        if (box.DoModal() != IDOK)
            return false;
    }
    // Stopped only after every question has been passed, so a cancelled close leaves the scan
    // filling the gallery.
    StopThumbnailScan();
    return true;
}

void CKivMainWnd::ClearGalleryItems()
{
    std::lock_guard lock(m_state.m_galleryLock);
    m_state.m_galleryItems.clear();
}

void CKivMainWnd::StartThumbnailScan()
{
    // An earlier scan has to stop before the list is cleared, or it could add its entries to the
    // new list. The notify handle is set before Start so that the first result already has a
    // receiver.
    StopThumbnailScan();
    ClearGalleryItems();
    m_scanner.m_hNotifyWnd = CKivTargetHandle(this);
    m_scanner.Start(m_state.m_strTemplateFolder);
}

void CKivMainWnd::StopThumbnailScan()
{
    m_scanner.Stop();
}

// Shows the notice bubble for 3000 ms; timerEvent takes it away again. The bubble is painted only
// on the home screen, but the timer runs in either case.
void CKivMainWnd::OnTutorialClosed()
{
    m_bNotice = true;
    update();
    m_timers.SetTimer(TIMER_NOTICE, kNoticeMs);
}

LRESULT CKivMainWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_CLOSE: OnClose(); break;
        case IDC_MINIMISE: showMinimized(); break;
        case IDC_HELP: ShowHelp(); break;
        case IDC_LOCATION: OnLocation(); break;
        case IDC_CREATE_CONTENT: OnCreateContent(); break;
        case IDC_SCHEDULE_CONTENT: OnScheduleContent(); break;
        default: break;
        }
        return 0;
    case WM_HELP:
        ShowHelp();
        return 1;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_KIV_SHOW_TUTORIAL:
        ShowHelp();
        return 1;
    case WM_KIV_TUTORIAL_CLOSED:
        OnTutorialClosed();
        return 1;
    // lParam carries the scan's generation. A message can still be waiting when a new scan starts,
    // and its generation then no longer matches, so it is dropped.
    case WM_KIV_THUMBNAIL_READY:
        // Entries of an earlier scan are gone from the list.
        if (!m_pTemplateWnd || !m_scanner.IsCurrentGeneration(lParam))
            return 0;
        return m_pTemplateWnd->OnThumbnailReady(static_cast<int>(wParam), lParam);
    default:
        return 0;
    }
}

// Timers other than the notice timer go to QWidget. The notice timer is killed on its first tick,
// which makes a repeating timer act once.
void CKivMainWnd::timerEvent(QTimerEvent* event)
{
    if (m_timers.IdOf(event) != TIMER_NOTICE)
        return QWidget::timerEvent(event);
    m_bNotice = false;
    update();
    m_timers.KillTimer(TIMER_NOTICE);
}

void CKivMainWnd::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CKivMainWnd::moveEvent(QMoveEvent*)
{
    // The step windows re-place their floating popups.
    if (!m_pTemplateWnd)
        return;
    SendMessage(m_pScheduleWnd.get(), WM_SIZE, 0, 0);
    SendMessage(m_pTemplateWnd.get(), WM_SIZE, 0, 0);
    SendMessage(m_pExportWnd.get(), WM_SIZE, 0, 0);
}

// OnClose and a close from the window manager both end here, so the questions are asked in one
// place. An event that is not accepted leaves the window open.
void CKivMainWnd::closeEvent(QCloseEvent* event)
{
    event->setAccepted(ConfirmClose());
    // The help window would keep the program running.
    if (event->isAccepted() && m_pHelpDlg)
        m_pHelpDlg->hide();
}

// Dragging stops while EnableTitleButtons(false) is in force or the export window shows its add
// device dialog. Before the step windows exist, only the flag counts.
bool CKivMainWnd::CanMove() const
{
    return m_bMovable && !(m_pExportWnd && m_pExportWnd->IsAddDeviceDialogVisible());
}

void CKivMainWnd::mousePressEvent(QMouseEvent* event)
{
    if (CanMove())
        m_drag.Press(this, event);
}

void CKivMainWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (CanMove())
        m_drag.Move(this, event);
}

// Not tied to CanMove: a drag that began before moving was locked must still end when the button
// goes up.
void CKivMainWnd::mouseReleaseEvent(QMouseEvent*)
{
    m_drag.Release();
}

void CKivMainWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        ShowHelp();
    else
        QWidget::keyPressEvent(event);
}

// Only restores a maximised frame from its title band; a double click does not maximise it.
void CKivMainWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->position().y() < kBandHeight && isMaximized())
        showNormal();
}

void CKivMainWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    // Has to come first, as it covers the whole window, including what a frame forced larger than
    // 1024 x 738 leaves outside the fixed drawing.
    dc.fillRect(rect(), QColor(247, 247, 247));
    if (m_bHome)
        DrawHomeScreen(dc);
    else
        DrawTitleBand(dc);
    // The rest is made once the home screen is on the screen.
    if (!m_pTemplateWnd)
        QTimer::singleShot(0, this, &CKivMainWnd::CreateStepWindows);
}

// Paints from back to front at fixed coordinates: the band and panels first, then arrows and
// pictures, then the texts, and the notice on top of them all.
void CKivMainWnd::DrawHomeScreen(QPainter& dc)
{
    dc.setPen(QColor(227, 219, 212));
    // A Qt outline is one pixel wider and higher than the size given, so 1023 x 737 puts its right
    // and bottom edges on the last column and row.
    dc.drawRect(0, 0, kWidth - 1, kHeight - 1);
    m_pHomeBand->Draw(&dc, {0, 0, kWidth, 224}, 0);
    // Starts at x 1 and ends at 1022, leaving the outline's columns 0 and 1023 free. Its two rows
    // are the last row of the band, 223, and the one below.
    dc.fillRect(1, 223, 1022, 2, QColor(190, 196, 202));
    m_pPanel->Draw(&dc, {45, 259, 491, 675}, 0);
    m_pPanel->Draw(&dc, {533, 259, 979, 675}, 0);
    // The arrow at 499 stands in the gap between the panels, which runs from 491 to 533; the other
    // two lie within a panel each.
    for (const int x : {499, 255, 743})
        m_pStepArrow->Draw(&dc, x, 477, 0);
    m_pSelectPicture->Draw(&dc, 45, 300, 0);
    m_pCustomizePicture->Draw(&dc, 268, 300, 0);
    m_pSchedulePicture->Draw(&dc, 533, 300, 0);
    m_pPublishPicture->Draw(&dc, 756, 300, 0);
    SetBandBehindTitleButtons(m_pHomeBand.get());
    m_pLogo->Draw(&dc, 37, 37, 0);
    DrawHomeTexts(dc);
    if (m_bNotice)
        DrawNotice(dc);
}

// Colour and font stay set on the shared label painter after the call, so both are given anew for
// each text.
void CKivMainWnd::DrawLabel(QPainter& dc, int textId, COLORREF colour, const QFont& font, int x, int y)
{
    m_pLabel->SetTextColor(colour, kDisabledText);
    m_pLabel->SetLabelFont(&font);
    m_pLabel->DrawTextW(&dc, GetLangString(m_state.m_pLanguage.get(), textId), x, y, 0, 0, false, false, 0);
}

void CKivMainWnd::DrawHomeTexts(QPainter& dc)
{
    const QString file = GetLanguageFileName();
    DrawLabel(dc, 4001, kWhite, m_state.m_font20Bold, 60, 35);
    DrawLabel(dc, 4002, kWhite, m_state.m_font48Bold, 30, HomeHeadlineY(file));
    DrawLabel(dc, 4378, RGB(162, 178, 194), m_state.m_font14, HomeSubHeadlineX(file), 90);
    for (const int id : {4004, 4030, 4110, 4200}) {
        // Measured in the font the caption is drawn in; with another font the centred captions
        // would sit off their step.
        const int width = TextWidth(m_state.m_font12, GetLangString(m_state.m_pLanguage.get(), id));
        DrawLabel(dc, id, kCaptionGrey, m_state.m_font12, HomeCaptionX(id, file, width), 484);
    }
    // DrawMultiline takes no colour or font, and the painter still holds the caption grey from the
    // loop above, so both are set here for the two body texts.
    m_pLabel->SetTextColor(kBodyText, kDisabledText);
    m_pLabel->SetLabelFont(&m_state.m_font12);
    m_pLabel->DrawMultiline(&dc, GetLangString(m_state.m_pLanguage.get(), 4003), {65, 533, 461, 593}, false, true,
                            false, 0);
    m_pLabel->DrawMultiline(&dc, GetLangString(m_state.m_pLanguage.get(), 4006), {553, 533, 949, 593}, false, true,
                            false, 0);
    DrawLabel(dc, 4245, RGB(173, 173, 173), m_state.m_font11Gulim, 353, 710);
}

void CKivMainWnd::DrawNotice(QPainter& dc)
{
    const QString text = GetLangString(m_state.m_pLanguage.get(), 4372);
    // The bubble's size and the text's x both come from this width, so it is measured in m_font16,
    // the font used to draw the text below.
    const HomeNoticeBubble notice = HomeNoticeBubbleFor(TextWidth(m_state.m_font16, text));
    m_pNotice->Draw(&dc, notice.bubble, 0);
    DrawLabel(dc, 4372, RGB(162, 78, 3), m_state.m_font16, notice.textX, 52);
}

// Used when a step window fills the area below, so only the top 37 rows are drawn. The title is
// the one built in the constructor, which is also the window title.
void CKivMainWnd::DrawTitleBand(QPainter& dc)
{
    m_pStepBand->Draw(&dc, {0, 0, kWidth, kBandHeight}, 0);
    SetBandBehindTitleButtons(m_pStepBand.get());
    m_pLabel->SetTextColor(kWhite, kDisabledText);
    m_pLabel->SetLabelFont(&m_state.m_font16Bold);
    m_pLabel->DrawTextW(&dc, m_strTitle, 19, 10, 0, 0, false, false, 0);
}
