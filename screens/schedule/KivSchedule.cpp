/*
 * Runs the screen on which daily schedules are edited: one tab, one pane and one row of time
 * blocks for each, with weekdays shared out among them. Nested windows report by message to
 * OnMessage; a new time or content is checked by TimeBlockRules, the accepted ranges are written
 * back to the row, and RedrawTimeBar rebuilds the coloured bar from that row. The tab index ties
 * the state together: panes, arrow flags, weekday rows and bar selections are all looked up by it.
 * One more tab follows the daily schedules and adds a new one when chosen. The expander at the
 * bottom holds the browser panel and has the screen laid out again when it opens or closes.
 */
#include "KivSchedule.h"

#include <QPainter>
#include "KivEditDuration.h"
#include "KivScheduleContentObjHolder.h"
#include "KivScheduleContentWndHolder.h"
#include "KivSchedulerContentObject.h"
#include "KivTemplateWnd.h"
#include "KivSaveQuestion.h"
#include "KivTimerDlg.h"
#include "controls/KivMessageBox.h"
#include "controls/KivStepButtons.h"
#include "controls/KivTransArrow.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "core/KivMainFrame.h"
#include "core/KivTextUtil.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivLabelPainter.h"
#include "guilib/KivSkinPainter.h"
#include "guilib/KivWndPainter.h"

namespace {

constexpr int kDays = 7;
// Left edges of the weekday boxes, Sunday first like m_dayTokens; index k means the same day in
// the boxes, the labels and each row of m_weekdays.
constexpr int kWeekdayX[kDays] = {268, 347, 431, 510, 589, 673, 752};
const RECT kPaneRect{34, 175, 990, 513};
// Closed, the pane fills kPaneRect (175 + 338 = 513). Open, it ends at 175 + 326 = 501, just above
// the browser, which then starts at 502.
constexpr int kPaneHeightClosed = 338;
constexpr int kPaneHeightOpen = 326;
constexpr COLORREF kPanelColour = RGB(252, 252, 252);
constexpr COLORREF kDisabledText = RGB(172, 168, 153);
constexpr COLORREF kDarkText = RGB(69, 69, 69);
// The header band's colour, behind the toolbar buttons.
constexpr COLORREF kHeaderColour = RGB(250, 251, 252);

// Sets no text colour, unlike SetSkinSet2; the caller has to add one, as CreateButtons does.
void SetSkinSet1(CKivSkinButton& b)
{
    b.SetNormalSkin(152, 153, 154);
    b.SetOverSkin(155, 156, 157);
    b.SetSelectedSkin(221, 222, 223);
    b.SetBkgrndColor(RGB(231, 231, 231));
}

void SetSkinSet2(CKivSkinButton& b)
{
    b.SetNormalSkin(1585, 1586, 1645);
    b.SetOverSkin(1587, 1588, 1648);
    b.SetSelectedSkin(1649, 1650, 1647);
    b.SetBkgrndColor(kHeaderColour);
    b.SetTextColor(RGB(255, 255, 255), RGB(255, 255, 255), RGB(44, 212, 254), kDisabledText);
}

// Face and pixel size for the hint text under the language file in use. size is written on each
// path, so the caller's start value does not matter.
QString LanguageFace(int& size)
{
    const QString file = GetLanguageFileName();
    size = 12;
    if (file == QStringLiteral("Language_Thai.xml")) {
        size = 14;
        return QStringLiteral("Tahoma");
    }
    if (file == QStringLiteral("Language_Kazakhs.xml") || file == QStringLiteral("Language_Ukrainian.xml"))
        return QStringLiteral("Arial");
    return QStringLiteral("Malgun Gothic");
}

} // namespace

// Both corners belong to a QRect built from two points, so the band is 998 x 55 pixels. It is the
// part repainted when the cells or the selection change.
const QRect CKivSchedule::kTimeBarBand(QPoint(11, 125), QPoint(1008, 179));

// ---------------------------------------------------------------------------
// Expander

CKivExpanderWnd::CKivExpanderWnd(CKivAppState& state, QObject* schedule) : m_state(state), m_pSchedule(schedule) {}

CKivExpanderWnd::~CKivExpanderWnd() = default;

void CKivExpanderWnd::Create(const QString& caption, const RECT& rect, QWidget* parent, UINT id)
{
    KivCreateChild(this, parent, rect, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, id);
    // An empty panel stands in until SetBrowserPanel is called with the real one, so the message
    // handlers can use m_pBrowser without a null test.
    SetBrowserPanel(std::make_unique<QWidget>());
    m_btnToggle.Create(caption, WS_CHILD | WS_VISIBLE, {}, this, IDC_TOGGLE);
    m_btnToggle.SetBkgrndColor(kPanelColour);
    m_btnToggle.SetTextColor(kDarkText, kDarkText, kDarkText, kDisabledText);
    m_btnToggle.SetBtnFont(&m_state.m_font12);
    m_btnToggle.SetToolTipText(GetLangString(4344));
    // Comes after the button has its caption, because the layout is chosen by the caption's width.
    PlaceToggleButton();
}

// Takes the panel over; the assignment deletes the previous one, so a raw pointer to that one must
// not be used afterwards. The new panel is created without WS_VISIBLE and is shown by the toggle.
void CKivExpanderWnd::SetBrowserPanel(std::unique_ptr<QWidget> panel)
{
    m_pBrowser = std::move(panel);
    m_pBrowser->setObjectName(QStringLiteral("Template Wnd"));
    KivCreateChild(m_pBrowser.get(), this, {0, 0, 1024, 144}, WS_CHILD | WS_CLIPCHILDREN, IDC_BROWSER);
}

void CKivExpanderWnd::PlaceToggleButton()
{
    // A translated caption wider than 140 pixels gets the wide button and its own skins and
    // offsets. Both forms are centred in the 1024 pixel window: 320 + 384 / 2 and 377 + 270 / 2
    // are both 512.
    const bool wide = QFontMetrics(m_state.m_font12).horizontalAdvance(m_btnToggle.GetWindowText()) > 140;
    if (wide) {
        m_btnToggle.setGeometry(320, 0, 384, 26);
        m_btnToggle.SetNormalSkin(1924, 1925, 1926);
        m_btnToggle.SetIcon(1895, 1895, QPoint(129, 0), CKivSkinButton::Layout0);
        m_btnToggle.SetTextOffset(QPoint(-6, 0), CKivSkinButton::Layout0);
    } else {
        m_btnToggle.setGeometry(377, 0, 270, 26);
        m_btnToggle.SetNormalSkin(1918, 1919, 1920);
        m_btnToggle.SetIcon(1895, 1895, QPoint(65, 0), CKivSkinButton::Layout1);
        m_btnToggle.SetTextOffset(QPoint(56, 0), CKivSkinButton::Layout1);
    }
}

// Shows the closed look whatever open is; the value goes into m_bOpen, which the two messages
// below flip.
void CKivExpanderWnd::SetCollapsed(int open)
{
    m_bOpen = open;
    m_pBrowser->hide();
    PlaceToggleButton();
    m_btnToggle.show();
}

LRESULT CKivExpanderWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    // The button is hidden while the browser is open, so a click on it opens. Closing arrives as
    // WM_KIV_BROWSER_COLLAPSE instead.
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_TOGGLE) {
        m_pBrowser->show();
        m_pBrowser->update();
        m_btnToggle.hide();
        // lParam tells the schedule the new state, 1 for open. It answers by giving this window
        // its new height, 144 pixels open or 26 closed, and by moving the pane above.
        SendMessage(m_pSchedule, WM_KIV_BROWSER_EXPANDED, 0, 1);
        m_bOpen = !m_bOpen;
    } else if (msg == WM_KIV_BROWSER_COLLAPSE) {
        m_pBrowser->hide();
        SendMessage(m_pSchedule, WM_KIV_BROWSER_EXPANDED, 0, 0);
        PlaceToggleButton();
        m_btnToggle.show();
        m_bOpen = !m_bOpen;
    }
    return 0;
}

void CKivExpanderWnd::resizeEvent(QResizeEvent*)
{
    PlaceToggleButton();
}

void CKivExpanderWnd::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ColorFromColorref(kPanelColour));
}

// ---------------------------------------------------------------------------
// Schedule window: creation

CKivSchedule::CKivSchedule(QWidget* parent, CKivMainFrame& frame, CKivAppState& state)
    : QWidget(parent), m_frame(frame), m_state(state), m_tabs(322, 341, 340, 1908, 1909, 1917)
{
    setObjectName(QStringLiteral("Schedule Wnd"));
    KivSetControlId(this, 2007);
    // Without tracking, Qt reports mouse moves only while a button is held down.
    setMouseTracking(true);
    for (int k = 0; k < kDays; ++k)
        m_weekdayLabels << GetLangString(4332 + k);
    m_dayTokens = {QStringLiteral("sun"), QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"),
                   QStringLiteral("thu"), QStringLiteral("fri"), QStringLiteral("sat")};

    m_pHeaderPainter = std::make_unique<CKivWndPainter>(0, 0, 1797, CKivWndPainter::CaptionBar);
    m_pFooterPainter = std::make_unique<CKivWndPainter>(0, 0, 8034, CKivWndPainter::CaptionBar);
    m_pStepIcon = std::make_unique<CKivSkinPainter>(1627, 1);
    CreateButtons();
    m_timeBarHeader.LoadResImage(m_state.m_b24HourClock ? 8049 : 8035);
    for (CKivSkinImage& cell : m_timeCells)
        cell.LoadResImage(1103);
    m_selStartHandle.LoadResImage(338);
    m_selEndHandle.LoadResImage(1907);
    m_pHintIcon = std::make_unique<CKivSkinPainter>(7007, 1);
    CreateArrows();
    m_pTitlePainter = std::make_unique<CKivLabelPainter>(158, QPoint(0, 0), QPoint(7, 0), 100, 20);
    m_pTitlePainter->SetTextColor(RGB(255, 255, 255), kDisabledText);
    CreateWeekdayBoxes();
    // The first daily schedule starts with all seven days, matching the boxes that
    // CreateWeekdayBoxes has just checked. Later ones start with none, since a day belongs to one
    // schedule at most.
    m_weekdays[0].fill(1);
    m_pExpander = std::make_unique<CKivExpanderWnd>(m_state, this);
    m_pExpander->Create(GetLangString(4339), {0, 502, 1024, 646}, this, IDC_EXPANDER);
    auto browser = std::make_unique<CKivTemplateWnd>(m_state, m_pExpander.get());
    // The raw pointer is taken before the panel is moved away. The expander owns the panel, so the
    // pointer is good for as long as SetBrowserPanel is not called again.
    m_pBrowser = browser.get();
    m_pBrowser->Create({0, 0, 1024, 144});
    m_pExpander->SetBrowserPanel(std::move(browser));
    AddPane();
    // Posted, not sent: the handler reads m_nDailyCount, which CreateTabs sets further down, and
    // it decides whether New and Next are enabled.
    PostMessage(this, WM_KIV_BLOCKS_CHANGED, 0, 0);
    m_tabStripBackground.LoadResImage(1917);
    CreateTabs();
    // Needs the pane added above; without a current row it would return before loading a cell.
    RedrawTimeBar();
}

CKivSchedule::~CKivSchedule()
{
    // Runs in the destructor's body, while the members still exist; they are destroyed once it
    // ends.
    JoinExport();
}

void CKivSchedule::CreateButtons()
{
    KivCreateHomeButton(m_btnHome, this, IDC_HOME);
    const struct {
        CKivSkinButton& button;
        int id;
        int textId;
        bool set2;
    } buttons[] = {{m_btnBack, IDC_BACK, 4214, false},
                   {m_btnTimer, IDC_TIMER, 4269, true},
                   {m_btnNew, IDC_NEW, 4112, true},
                   {m_btnNext, IDC_NEXT, 4160, false}};
    // Set 2 brings its own text colours. Set 1 does not, so the dark text is added here for those
    // buttons.
    for (const auto& b : buttons) {
        b.button.Create(GetLangString(b.textId), WS_CHILD | WS_VISIBLE, {}, this, b.id);
        b.button.SetBtnFont(&m_state.m_font12);
        if (b.set2) {
            SetSkinSet2(b.button);
        } else {
            SetSkinSet1(b.button);
            b.button.SetTextColor(kDarkText, kDarkText, kDarkText, kDisabledText);
        }
    }
    SetTimerButtonIcon(m_timerInfo.m_bUse);
    m_btnBack.hide();
    // New and Next stay disabled until OnBlocksChanged finds something to discard or to pass on.
    m_btnNew.setEnabled(false);
    m_btnNext.setEnabled(false);
    // The tip is looked up by control id, so each button must have been created with its id first.
    for (CKivSkinButton* b : {&m_btnHome, &m_btnBack, &m_btnTimer, &m_btnNew, &m_btnNext})
        b->SetToolTipText(ToolTipText(KivControlId(b)));

    m_btnSave.Create({864, 25, 1002, 66}, this, IDC_SAVE_BUTTON);
    m_btnSave.AddMenuItem(GetLangString(4152), IDC_SAVE);
    m_btnSave.AddMenuItem(GetLangString(4158), IDC_SAVE_AS);
    m_btnSave.SetTemplateTips(false);
    m_btnOpen.Create({733, 25, 871, 66}, this, IDC_OPEN_BUTTON);
    m_btnOpen.AddMenuItem(GetLangString(4115), IDC_OPEN);
    m_btnOpen.AddMenuItem(GetLangString(4118), IDC_IMPORT);
}

void CKivSchedule::CreateArrows()
{
    m_pRightArrow = std::make_unique<CKivTransArrow>(169, 345, 343);
    m_pLeftArrow = std::make_unique<CKivTransArrow>(168, 344, 342);
    m_pBackdrop = std::make_unique<CKivTransArrow>(1899, 1899, 1899);
    for (CKivTransArrow* arrow : {m_pRightArrow.get(), m_pLeftArrow.get(), m_pBackdrop.get()}) {
        arrow->Create(this, QRect());
        arrow->SetNotifyWindow(this);
    }
    // The backdrop is a CKivTransArrow too, but lets mouse events through to what lies below it.
    // It is shown while the browser is open.
    m_pBackdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pBackdrop->hide();
}

void CKivSchedule::CreateWeekdayBoxes()
{
    for (int k = 0; k < kDays; ++k) {
        // The id carries the day: OnCommand subtracts IDC_FIRST_WEEKDAY to get k back, so the
        // seven ids have to stay consecutive.
        CKivCheckBox& box = m_weekdayBoxes[static_cast<std::size_t>(k)];
        box.Create(WS_CHILD | WS_TABSTOP | BS_AUTORADIOBUTTON, {0, 0, 62, 21}, this,
                   static_cast<UINT>(IDC_FIRST_WEEKDAY + k));
        box.SetCheckboxProperties(7004, 7005, m_weekdayLabels[k], 0, 0, 3);
        box.SetRadioBtn(false);
        box.SetBkgrndColor(kPanelColour);
        box.SetFont(&m_state.m_font12);
        // Checked means that some daily schedule holds the day, not that the current one does; at
        // the start the first schedule holds them all.
        box.SetCheck(true);
        box.show();
    }
}

void CKivSchedule::CreateTabs()
{
    m_tabs.InitTabControl(QPoint(0, 0), 140, 6, 1880, 1880, 1880, 1882, 1882, 1882, 1881, 1881, 1881);
    m_tabs.SetTextColor(RGB(112, 121, 135), RGB(112, 121, 135), RGB(0, 109, 229));
    m_tabs.SetNotifyHandle(this, WM_KIV_TAB_SELCHANGE);
    m_tabs.SetBkgrndColor(RGB(232, 235, 238));
    m_tabs.SetEdgeColor(RGB(232, 235, 238));
    m_tabs.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, {4, 91, 4, 91}, this, IDC_TABS);
    m_tabs.AddTabElement(DailyScheduleTitle(0));
    // The last tab is not a daily schedule. Its index equals m_nDailyCount, and OnTabSelChange
    // takes its selection as a request for a new one.
    m_tabs.AddTabElement(GetLangString(4330));
    m_tabs.SetSelectedIndex(0);
    m_tabs.show();
    m_nDailyCount = 1;
    m_tabs.EnabletoolTip(GetLangString(4330));
}

QString CKivSchedule::DailyScheduleTitle(int d) const
{
    // Titles count from 1: index 0 puts "1" in place of the # in the text.
    return GetLangString(4329).replace(QLatin1Char('#'), QString::number(d + 1));
}

// Appends to the three vectors together, so one tab index fits them all; OnTabDelete erases from
// them in the same way. A new pane starts with both arrow flags off.
void CKivSchedule::AddPane()
{
    auto pane = std::make_unique<CKivContentObjSliderBar>(*this, m_state.m_b24HourClock != 0);
    pane->Create(m_panes.empty() ? QStringLiteral("Content Obj Slider Bar") : QString(), kPaneRect, this, IDC_PANE);
    m_panes.push_back(std::move(pane));
    m_rightArrowVisible.push_back(0);
    m_leftArrowVisible.push_back(0);
}

QString CKivSchedule::ToolTipText(int id)
{
    switch (id) {
    case IDC_NEW: return GetLangString(4113);
    case IDC_HOME: return GetLangString(4217);
    case IDC_NEXT: return GetLangString(4161);
    case IDC_TIMER: return GetLangString(4275);
    case IDC_BACK: return GetLangString(4215);
    default: return QString();
    }
}

CKivContentObjSliderBar* CKivSchedule::GetPane(int d) const
{
    // Null for an index without a pane, such as that of the tab that adds a schedule. GetRow
    // passes the null on, so its callers test the row.
    return d >= 0 && static_cast<std::size_t>(d) < m_panes.size() ? m_panes[static_cast<std::size_t>(d)].get()
                                                                   : nullptr;
}

CKivScheduleContentObjHolder* CKivSchedule::GetRow(int d) const
{
    const CKivContentObjSliderBar* pane = GetPane(d);
    return pane ? pane->GetRow() : nullptr;
}

// The pointers are not owned and hold until the row changes. Empty places are skipped, so a
// position in this list need not equal the block's m_nIndex.
std::vector<CKivSchedulerContentObject*> CKivSchedule::CurrentBlocks() const
{
    std::vector<CKivSchedulerContentObject*> blocks;
    if (const CKivScheduleContentObjHolder* row = CurrentRow())
        for (int i = 0; i < row->GetBlockCount(); ++i)
            if (CKivSchedulerContentObject* block = row->GetBlock(i))
                blocks.push_back(block);
    return blocks;
}

void CKivSchedule::SetBackVisible(bool visible)
{
    m_btnBack.setVisible(visible);
}

void CKivSchedule::SetMediaFolder(const QString& folder)
{
    m_pBrowser->SetFolder(folder);
}

void CKivSchedule::ResetMediaFolder(int mode)
{
    m_pBrowser->ResetFolder(mode);
}

// ---------------------------------------------------------------------------
// Layout and painting

void CKivSchedule::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CKivSchedule::showEvent(QShowEvent*)
{
    Layout();
}

void CKivSchedule::Layout()
{
    m_btnHome.setGeometry(30, 650, 47, 39);
    m_btnBack.setGeometry(75, 650, 138, 39);
    m_btnTimer.setGeometry(421, 25, 188, 41);
    m_btnNew.setGeometry(602, 25, 138, 41);
    m_btnOpen.setGeometry(733, 25, 138, 41);
    m_btnSave.setGeometry(864, 25, 138, 41);
    m_btnNext.setGeometry(777, 650, 218, 39);
    // The arrows and the backdrop are placed in screen coordinates, the other controls in those of
    // this window.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_pLeftArrow->MoveWindow(QRect(origin + QPoint(34, 328), QSize(30, 30)));
    m_pRightArrow->MoveWindow(QRect(origin + QPoint(960, 328), QSize(30, 30)));
    for (int k = 0; k < kDays; ++k)
        m_weekdayBoxes[static_cast<std::size_t>(k)].setGeometry(kWeekdayX[k], 532, 62, 21);
    // Ends at 420 + 82 = 502, the top edge of the open browser.
    m_pBackdrop->MoveWindow(QRect(origin + QPoint(0, 420), QSize(1024, 82)));
    PlaceCurrentPane();
    update();
}

void CKivSchedule::PlaceCurrentPane()
{
    // The visibility test keeps a layout of the hidden screen, for example after WM_SIZE, from
    // showing the backdrop on its own. showEvent runs Layout again, which brings it back if the
    // browser is still open.
    m_pBackdrop->setVisible(m_bBrowserOpen && isVisible());
    // Both forms end at 646: 502 + 144 and 620 + 26. The browser grows upwards, over the weekday
    // boxes.
    m_pExpander->setGeometry(m_bBrowserOpen ? QRect(0, 502, 1024, 144) : QRect(0, 620, 1024, 26));
    // Just the current pane is sized. Another one gets its place when its tab is chosen, so a
    // change of the browser's state reaches it then.
    if (CKivContentObjSliderBar* pane = GetPane(m_nCurrentTab)) {
        pane->setGeometry(kPaneRect.left, kPaneRect.top, kPaneRect.Width(),
                          m_bBrowserOpen ? kPaneHeightOpen : kPaneHeightClosed);
        pane->update();
    }
    m_pExpander->update();
}

void CKivSchedule::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const int w = width();
    const int h = height();
    dc.fillRect(rect(), ColorFromColorref(kPanelColour));
    dc.setPen(QColor(212, 219, 227));
    // Qt draws an outline one pixel wider and higher than the size given, so the size is reduced
    // by 1 to keep the right and bottom edges inside the window.
    dc.drawRect(0, 0, w - 1, h - 1);
    m_pHeaderPainter->Draw(&dc, {0, 0, w, 86}, 0);
    m_pFooterPainter->Draw(&dc, {0, h - 57, w, h}, 0);
    m_pStepIcon->Draw(&dc, 11, 11, 0);
    m_tabStripBackground.DrawImage(&dc, 4, 91, 1020, 33);
    m_timeBarHeader.DrawImage(&dc, 0, 130, 1024, 50);
    DrawTimeBar(dc);

    const QString title = GetLangString(4110);
    // A translated title wider than 220 pixels in the 20 point style font drops to the smaller
    // bold font, which keeps it clear of the buttons to its right.
    const bool narrow = QFontMetrics(m_state.m_font20Bold).horizontalAdvance(title) > 220;
    m_pTitlePainter->SetLabelFont(narrow ? &m_state.m_font16Bold : &m_state.m_font20Bold);
    m_pTitlePainter->SetTextColor(kDarkText, kDisabledText);
    m_pTitlePainter->DrawTextW(&dc, title, 98, 13, 0, 0, false, false, 0);
    m_pTitlePainter->SetLabelFont(&m_state.m_font11);
    m_pTitlePainter->SetTextColor(RGB(162, 178, 194), kDisabledText);
    // The description gets the height of exactly two lines of its own font.
    const int line = QFontMetrics(m_state.m_font11).height();
    m_pTitlePainter->DrawMultiline(&dc, GetLangString(4111), {98, 44, 408, 44 + 2 * line}, false, false, false, 0);
    // The hint lies at y 533 to 587, which the open browser covers.
    if (!m_bBrowserOpen)
        DrawBrowserHint(dc);
}

void CKivSchedule::DrawBrowserHint(QPainter& dc)
{
    int size = 12;
    QFont font(LanguageFace(size));
    font.setPixelSize(size);
    dc.setPen(Qt::black);
    font.setBold(true);
    dc.setFont(font);
    // The caption of the weekday row: it ends at 34 + 226 = 260, before the first box at 268.
    dc.drawText(QRect(34, 533, 226, 20), Qt::AlignLeft | Qt::AlignTop, GetLangString(4331));
    font.setBold(false);
    dc.setFont(font);
    dc.drawText(QRect(60, 565, 900, 22), Qt::AlignLeft | Qt::AlignTop, GetLangString(4350));
    m_pHintIcon->Draw(&dc, 32, 565, 0);
}

// ---------------------------------------------------------------------------
// Messages

LRESULT CKivSchedule::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The meaning of the result depends on the message. For time changes, added content and the
    // contents query 0 means accepted and another value refused; the day-full query returns 1 for
    // a full day, and the timer result 1 when the record was taken over.
    switch (msg) {
    case WM_SIZE: Layout(); return 0;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return 0;
    case WM_KIV_TAB_SELCHANGE: OnTabSelChange(); return 0;
    case WM_KIV_SELECT_DAILY_SCHEDULE:
        // Takes the same path as a click on the tab, so an lParam equal to m_nDailyCount adds a
        // daily schedule.
        m_tabs.SetSelectedIndex(static_cast<int>(lParam));
        OnTabSelChange();
        return 0;
    case WM_KIV_TAB_DELETE: OnTabDelete(); return 0;
    case WM_KIV_BROWSER_EXPANDED: OnBrowserExpanded(lParam != 0); return 0;
    case WM_KIV_ARROW_CLICKED: OnArrowClicked(reinterpret_cast<QObject*>(wParam)); return 0;
    case WM_KIV_RESET_SCROLL_ARROWS:
        // ShowArrow enables an arrow when it shows it but does not disable it when it hides it, so
        // that is done here.
        m_pLeftArrow->setEnabled(false);
        ShowArrow(m_pLeftArrow.get(), false);
        ShowArrow(m_pRightArrow.get(), CurrentRow() && CurrentRow()->GetBlockCount() > 3);
        return 0;
    case WM_KIV_SHOW_LEFT_ARROW: ShowArrow(m_pLeftArrow.get(), true); return 0;
    case WM_KIV_HIDE_RIGHT_ARROW:
        ShowArrow(m_pRightArrow.get(), false);
        m_bRightArrowVisible = 0;
        return 0;
    case WM_KIV_SHOW_RIGHT_ARROW:
        ShowArrow(m_pRightArrow.get(), true);
        m_bRightArrowVisible = 1;
        return 0;
    case WM_KIV_TIME_CHANGED:
        return OnValidateTimeBlock(reinterpret_cast<CKivSchedulerContentObject*>(wParam), static_cast<int>(lParam));
    case WM_KIV_BLOCKS_CHANGED: return OnBlocksChanged();
    case WM_KIV_BLOCK_CONTENT_ADDED:
        return OnAddTimeBlock(reinterpret_cast<CKivSchedulerContentObject*>(wParam),
                              reinterpret_cast<CKivScheduleContentWndHolder*>(lParam));
    case WM_KIV_ADD_CONTENTS_QUERY: return OnAddContentsQuery(static_cast<int>(wParam));
    case WM_KIV_DAY_FULL_QUERY:
        return CurrentRow() && TimeBlockRules::IsDayFull(CurrentRow()->GetBlockTimes()) ? 1 : 0;
    case WM_KIV_APPEND_TIME_BLOCK: return OnAppendTimeBlock();
    case WM_KIV_TIMEBAR_CLEAR_SELECTION: ClearTimeBarSelection(); return 0;
    case WM_KIV_TIMER_RESULT: return OnTimerResult(wParam);
    case WM_KIV_OPERATION_RESULT: OnOperationResult(wParam, lParam); return 0;
    case WM_KIV_SAVE_RESULT: return OnSaveResult(wParam);
    case WM_KIV_REFRESH_BROWSER:
        update();
        m_btnOpen.update();
        m_btnTimer.update();
        return 1;
    default: return 0;
    }
}

void CKivSchedule::OnCommand(int id)
{
    switch (id) {
    case IDC_HOME: OnHome(); break;
    // The result is not needed: the screen stays open whatever the answer was.
    case IDC_NEW: PromptSaveChanges(1); break;
    case IDC_SAVE: OnSave(); break;
    case IDC_SAVE_AS: OnSaveAs(); break;
    case IDC_OPEN: OnOpen(); break;
    case IDC_IMPORT: OnImport(); break;
    case IDC_BACK: OnBack(); break;
    case IDC_NEXT: OnNext(); break;
    case IDC_TIMER: OnOnOffTimer(); break;
    case IDC_SCROLL_LEFT:
    case IDC_SCROLL_RIGHT:
        if (CKivScheduleContentObjHolder* row = CurrentRow())
            row->StartScroll(id == IDC_SCROLL_LEFT ? CKivScheduleContentObjHolder::TIMER_SCROLL_LEFT
                                                   : CKivScheduleContentObjHolder::TIMER_SCROLL_RIGHT);
        break;
    default:
        // Seven consecutive ids, one for each weekday: IDC_FIRST_WEEKDAY + 2 becomes day 2,
        // Tuesday.
        if (id >= IDC_FIRST_WEEKDAY && id < IDC_FIRST_WEEKDAY + kDays)
            OnWeekdayBox(id - IDC_FIRST_WEEKDAY);
        break;
    }
}

void CKivSchedule::OnHome()
{
    // Stay covers both Cancel and a save that did not write; the other results let the screen be
    // left.
    if (PromptSaveChanges(1) == KivSaveQuestion::Stay)
        return;
    m_frame.GoHome();
    m_pBackdrop->hide();
}

void CKivSchedule::OnBack()
{
    // When the screen was entered from Home there is no earlier step to return to, so Back does
    // what Home does.
    if (m_nEntryMode == FromHome) {
        OnHome();
        return;
    }
    if (PromptSaveChanges(1) == KivSaveQuestion::Stay)
        return;
    m_pBackdrop->hide();
    m_frame.BackToContentStep();
}

void CKivSchedule::OnNext()
{
    if (!ValidateDailySchedules())
        return;
    hide();
    m_pBackdrop->hide();
    // The arrows can still be recorded after hide(): isHidden() tells whether a widget was itself
    // hidden, not whether its parent is.
    SaveScrollArrowState(0);
    if (QWidget* publish = m_state.m_pExportWnd) {
        // The refresh is posted, so it is handled from the message loop after show() has returned.
        PostMessage(publish, WM_KIV_EXPORT_REFRESH, 0, 0);
        publish->show();
    }
}

// ---------------------------------------------------------------------------
// On/off timer

void CKivSchedule::OnOnOffTimer()
{
    CKivTimerDlg dialog(&m_timerInfo, this, m_state);
    dialog.DoModal();
}

void CKivSchedule::SetTimerButtonIcon(int use)
{
    const UINT icon = use ? 1657 : 1658;
    m_nTimerIcon = icon;
    m_btnTimer.SetIcon(icon, icon, QPoint(70, 10), CKivSkinButton::Layout1);
    m_btnTimer.SetTextOffset(QPoint(-10, 0), CKivSkinButton::Layout0);
    m_btnTimer.SetIconState(1);
    m_btnTimer.DrawIconLeftToText(false);
    m_btnTimer.update();
}

// The dialog's new record, taken over; its days and node id are not the dialog's.
LRESULT CKivSchedule::OnTimerResult(WPARAM wParam)
{
    // The message hands over ownership: the record is freed on each way out, so it must come from
    // new and the sender must not use it again.
    const std::unique_ptr<OnOffTimerInfo> record(reinterpret_cast<OnOffTimerInfo*>(wParam));
    if (!record)
        return 0;
    SetTimerButtonIcon(record->m_bUse);
    m_timerInfo.m_nOnTime = record->m_nOnTime;
    m_timerInfo.m_nOffTime = record->m_nOffTime;
    m_timerInfo.m_bUse = record->m_bUse;
    m_bSaved = 0;
    return 1;
}

int CKivSchedule::ShowMessage(const QString& text, int type)
{
    CKivMessageBox box(this);
    box.SetMessage(text, QString(), type);
    return box.DoModal();
}

// ---------------------------------------------------------------------------
// Scroll arrows

void CKivSchedule::SaveScrollArrowState(int mode)
{
    // Mode 0 records both arrows under m_nCurrentTab and hides them; another mode shows what was
    // recorded for the selected tab.
    if (mode == 0) {
        // A second hide (the frame's Home after Next) keeps what the first recorded.
        const auto d = static_cast<std::size_t>(m_nCurrentTab);
        if (!m_bArrowsSaved && d < m_rightArrowVisible.size()) {
            m_rightArrowVisible[d] = !m_pRightArrow->isHidden();
            m_leftArrowVisible[d] = !m_pLeftArrow->isHidden();
        }
        for (CKivTransArrow* arrow : {m_pRightArrow.get(), m_pLeftArrow.get()}) {
            arrow->hide();
            arrow->setEnabled(false);
        }
        m_bArrowsSaved = true;
    } else {
        // Lets the next hide record again; while the flag is set, mode 0 hides without recording.
        m_bArrowsSaved = false;
        const auto d = static_cast<std::size_t>(m_tabs.GetSelectedIndex());
        // The tab that adds a schedule has no flags. With two daily schedules the flags have
        // indices 0 and 1 and that tab has index 2, so no arrow is shown for it.
        if (d < m_rightArrowVisible.size()) {
            if (m_rightArrowVisible[d])
                ShowArrow(m_pRightArrow.get(), true);
            if (m_leftArrowVisible[d])
                ShowArrow(m_pLeftArrow.get(), true);
        }
    }
    m_pRightArrow->update();
    m_pLeftArrow->update();
}

// Showing also enables, because SaveScrollArrowState disables the arrows it hides. The arrow is
// raised so that a pane shown later does not cover it.
void CKivSchedule::ShowArrow(CKivTransArrow* arrow, bool show)
{
    if (show)
        arrow->setEnabled(true);
    arrow->setVisible(show);
    arrow->raise();
    arrow->update();
}

// An arrow that is neither of this screen's own belongs to the browser panel, and its click is
// passed on there. One from the backdrop is dropped, and without a current row nothing is done.
void CKivSchedule::OnArrowClicked(QObject* arrow)
{
    CKivScheduleContentObjHolder* row = CurrentRow();
    if (!row)
        return;
    if (arrow == m_pRightArrow.get())
        row->StartScroll(CKivScheduleContentObjHolder::TIMER_SCROLL_RIGHT);
    else if (arrow == m_pLeftArrow.get())
        row->StartScroll(CKivScheduleContentObjHolder::TIMER_SCROLL_LEFT);
    else if (arrow != m_pBackdrop.get())
        SendMessage(m_pExpander->GetBrowserPanel(), WM_KIV_ARROW_CLICKED, reinterpret_cast<WPARAM>(arrow), 0);
}

// ---------------------------------------------------------------------------
// Tabs and weekdays

void CKivSchedule::OnTabSelChange()
{
    const int s = m_tabs.GetSelectedIndex();
    // Has to come before m_nCurrentTab changes, because it files the arrows under the tab being
    // left.
    SaveScrollArrowState(0);
    if (s == m_nDailyCount) {
        // At the limit the selection goes back to the tab that was current, and the arrows hidden
        // just above are shown again.
        if (m_nDailyCount >= kMaxDailySchedules) {
            m_tabs.SetSelectedIndex(m_nCurrentTab);
            SaveScrollArrowState(1);
            return;
        }
        AddDailySchedule(s);
    } else {
        m_nCurrentTab = s;
        SaveScrollArrowState(1);
        ShowCurrentPane();
        PlaceCurrentPane();
    }
    // Which boxes are locked depends on m_nCurrentTab, so they are updated after it has changed.
    UpdateWeekdayBoxes();
    if (CKivContentObjSliderBar* pane = GetPane(m_nCurrentTab))
        pane->update();
    m_tabs.update();
    m_pExpander->update();
    update();
    RedrawTimeBar();
}

void CKivSchedule::ShowCurrentPane()
{
    // At most one pane is visible, and none while m_bPanesHeld is set.
    for (std::size_t d = 0; d < m_panes.size(); ++d)
        m_panes[d]->setVisible(!m_bPanesHeld && static_cast<int>(d) == m_nCurrentTab);
}

void CKivSchedule::AddDailySchedule(int s)
{
    // The adding tab itself becomes the new schedule and a fresh adding tab follows it. With one
    // schedule, s is 1: tab 1 is titled with number 2, the new adding tab gets index 2 and
    // m_nDailyCount becomes 2. The pane is added first, so that index s has one when
    // PlaceCurrentPane looks it up.
    AddPane();
    m_nCurrentTab = s;
    PlaceCurrentPane();
    m_tabs.ModifyTabElement(DailyScheduleTitle(s), s);
    m_tabs.AddTabElement(GetLangString(4330));
    ShowArrow(m_pLeftArrow.get(), false);
    ShowArrow(m_pRightArrow.get(), false);
    ShowCurrentPane();
    ++m_nDailyCount;
    m_bSaved = 0;
}

void CKivSchedule::UpdateWeekdayBoxes()
{
    for (int k = 0; k < kDays; ++k) {
        CKivCheckBox& box = m_weekdayBoxes[static_cast<std::size_t>(k)];
        bool heldByOther = false;
        for (int d = 0; d < kMaxDailySchedules; ++d)
            heldByOther = heldByOther || (d != m_nCurrentTab && m_weekdays[static_cast<std::size_t>(d)][k]);
        // A day held by another schedule shows as checked but locked. If the first schedule holds
        // Monday, the second cannot take it until the box is cleared on the first tab; after that
        // it is free on each tab.
        box.setEnabled(!(heldByOther && box.GetCheck()));
        box.setVisible(!m_bBrowserOpen);
    }
}

void CKivSchedule::OnWeekdayBox(int k)
{
    const bool checked = m_weekdayBoxes[static_cast<std::size_t>(k)].GetCheck();
    // The day is cleared in all rows before the current one gets it, which keeps the rule that at
    // most one daily schedule plays on a day.
    for (auto& row : m_weekdays)
        row[static_cast<std::size_t>(k)] = 0;
    if (checked)
        m_weekdays[static_cast<std::size_t>(m_nCurrentTab)][static_cast<std::size_t>(k)] = 1;
    // A changed play day is a change to keep.
    m_bSaved = 0;
}

void CKivSchedule::OnTabDelete()
{
    if (ShowMessage(GetLangString(4342), 4) != IDOK)
        return;
    const int s = m_tabs.GetSelectedIndex();
    const int oldCount = m_nDailyCount;
    // The adding tab and the last remaining daily schedule cannot be deleted, so there is at least
    // one pane.
    if (s < 0 || s >= oldCount || oldCount <= 1)
        return;
    m_tabs.DelTabElement(s);
    // The schedule that moves into the gap becomes current, or the one before when the last was
    // deleted. Of three, deleting index 1 keeps 1, formerly the third; deleting index 2 selects 1.
    m_nCurrentTab = s == oldCount - 1 ? s - 1 : s;
    m_tabs.SetSelectedIndex(m_nCurrentTab);
    SaveScrollArrowState(0);
    m_nLastDeleted = s;
    const auto at = static_cast<std::ptrdiff_t>(s);
    m_rightArrowVisible.erase(m_rightArrowVisible.begin() + at);
    m_leftArrowVisible.erase(m_leftArrowVisible.begin() + at);
    m_panes[static_cast<std::size_t>(s)]->hide();
    m_panes.erase(m_panes.begin() + at);

    // Copied before the shift below, which overwrites row s with the next schedule's days.
    const std::array<int, kDays> freed = m_weekdays[static_cast<std::size_t>(s)];
    // The rows after s move down by one to stay in step with the erased pane, and the last row
    // becomes empty.
    for (int d = s; d + 1 < kMaxDailySchedules; ++d)
        m_weekdays[static_cast<std::size_t>(d)] = m_weekdays[static_cast<std::size_t>(d) + 1];
    m_weekdays.back().fill(0);
    for (int k = 0; k < kDays; ++k) {
        if (!freed[static_cast<std::size_t>(k)])
            continue;
        for (auto& row : m_weekdays)
            row[static_cast<std::size_t>(k)] = 0;
        // The days of the deleted schedule now belong to none, so their boxes are cleared and
        // unlocked and any remaining schedule can take them.
        m_weekdayBoxes[static_cast<std::size_t>(k)].SetCheck(false);
        m_weekdayBoxes[static_cast<std::size_t>(k)].setEnabled(true);
    }
    --m_nDailyCount;
    UpdateWeekdayBoxes();
    // After the deletion the adding tab has index oldCount - 1: with three schedules it was tab 3
    // and is now tab 2.
    m_tabs.ModifyTabElement(GetLangString(4330), oldCount - 1);
    ShowCurrentPane();
    PlaceCurrentPane();
    m_tabs.ModifyTabSelect(m_nCurrentTab, oldCount - 1);
    m_tabs.update();
    update();
    SaveScrollArrowState(1);
    RedrawTimeBar();
}

void CKivSchedule::OnBrowserExpanded(bool open)
{
    // Set before Layout, which reads it for the heights of the pane and the expander.
    m_bBrowserOpen = open;
    Layout();
    for (CKivCheckBox& box : m_weekdayBoxes)
        box.setVisible(!open);
    if (CKivContentObjSliderBar* pane = GetPane(m_nCurrentTab))
        pane->update();
    m_tabs.update();
    m_pExpander->update();
}

// ---------------------------------------------------------------------------
// Services to the nested windows

LRESULT CKivSchedule::OnAddContentsQuery(int n)
{
    // The limit counts the contents of all daily schedules together, not just those of the current
    // one. With five places left, five more are accepted and six are refused.
    if (n <= kMaxContents - CountContents(1))
        return 0;
    // A batch add gets the refusal without a message box, through the result alone.
    if (!m_bBatchAdd)
        ShowMessage(ReplaceCountPlaceholder(GetLangString(4144), kMaxContents), 0);
    return 2;
}

LRESULT CKivSchedule::OnAppendTimeBlock()
{
    CKivScheduleContentObjHolder* row = CurrentRow();
    if (!row)
        return 0;
    const int n = row->GetBlockCount();
    if (n < TimeBlockRules::kMaxBlocks) {
        row->AddContentObject();
        const int now = row->GetBlockCount();
        // Three blocks fit in the pane, so the right arrow appears from the fourth on;
        // WM_KIV_RESET_SCROLL_ARROWS uses the same bound.
        ShowArrow(m_pRightArrow.get(), now >= 4 && now <= TimeBlockRules::kMaxBlocks);
    } else if (n == TimeBlockRules::kMaxBlocks) {
        // A full row cannot take another block and gets the swap button in its place.
        row->AddSwapButton();
    }
    return 0;
}

void CKivSchedule::ClearTimeBarSelection()
{
    m_rcTimeSel[static_cast<std::size_t>(m_nCurrentTab)] = RECT{};
    m_bSelectionShown = 0;
    m_nTimeBarDragMode = 0;
    update(kTimeBarBand);
}

// Sets the flag on the four time inputs of each block of the current day. Calls come in pairs, 1
// and then 0, around a message box.
void CKivSchedule::SetTimeBlocksState(int suspended)
{
    for (CKivSchedulerContentObject* block : CurrentBlocks())
        for (CKivEditDuration* input : {block->m_pStartHours, block->m_pStartMinutes, block->m_pEndHours,
                                        block->m_pEndMinutes})
            input->m_bSuspended = suspended;
}

int CKivSchedule::CountContents(int mode)
{
    // Mode 1 counts the contents in the playlists, another mode the blocks, empty ones included.
    // Both run over all daily schedules.
    int count = 0;
    for (const auto& pane : m_panes) {
        const CKivScheduleContentObjHolder* row = pane->GetRow();
        if (mode != 1) {
            count += row->GetBlockCount();
            continue;
        }
        for (int i = 0; i < row->GetBlockCount(); ++i)
            if (const CKivSchedulerContentObject* block = row->GetBlock(i))
                count += block->GetPlaylist()->GetSlotCount();
    }
    return count;
}

// ---------------------------------------------------------------------------
// Time bar

int CKivSchedule::CountTimeBlocks(bool includeNew)
{
    int count = 0;
    for (int d = 0; d < m_nDailyCount; ++d) {
        const CKivScheduleContentObjHolder* row = GetRow(d);
        for (int i = 0; row && i < row->GetBlockCount(); ++i)
            if (const CKivSchedulerContentObject* block = row->GetBlock(i))
                count += block->GetDuration() != 0 || !block->GetPlaylist()->HasOnlyBrowserItems();
    }
    // Without includeNew one is taken off for the block that has just received its content. With
    // kMaxBlocks others in use, the count is one higher and the result is kMaxBlocks, which
    // OnAddTimeBlock refuses.
    return includeNew ? count : count - 1;
}

void CKivSchedule::ShowTimeBlockLimit()
{
    // Stays quiet while a schedule is loading, so no box interrupts it.
    if (m_bLoading)
        return;
    const QString text = GetLangString(4370) + QStringLiteral("(") + GetLangString(4371) + QStringLiteral(" : ")
                         + QStringLiteral(" %1").arg(TimeBlockRules::kMaxBlocks) + QStringLiteral(")");
    CKivMessageBox box(this);
    box.SetMessage(text, QString(), 0);
    box.DoModal();
}

void CKivSchedule::SetTimeBarSelection(int startMinutes, int endMinutes)
{
    m_rcTimeSel[static_cast<std::size_t>(m_nCurrentTab)] =
        RECT{TimeBlockRules::RangeStartX(startMinutes), 162, TimeBlockRules::RangeEndX(endMinutes), 180};
    m_nTimeBarDragMode = 0;
    m_bSelectionShown = 1;
    update(kTimeBarBand);
}

// Entry i belongs to block i, so the ranges must come from the same row with no block added or
// removed in between. Blocks whose range did not change keep their m_nLength.
void CKivSchedule::WriteRanges(CKivScheduleContentObjHolder& row, const std::vector<TimeRange>& ranges)
{
    for (int i = 0; i < row.GetBlockCount() && static_cast<std::size_t>(i) < ranges.size(); ++i) {
        CKivSchedulerContentObject* block = row.GetBlock(i);
        const TimeRange& r = ranges[static_cast<std::size_t>(i)];
        if (block && block->GetRange() != r) {
            block->SetRange(r);
            block->m_nLength = r.Length();
        }
    }
}

LRESULT CKivSchedule::OnValidateTimeBlock(CKivSchedulerContentObject* block, int length)
{
    CKivScheduleContentObjHolder* row = CurrentRow();
    // The pointer comes from a message, so the block is accepted only if the current row has it at
    // the index it claims; one from another day's row is refused.
    if (!block || !row || row->GetBlock(block->m_nIndex) != block)
        return 1;
    // Length 0 means that the times were typed and are read from the block; another value is a new
    // length in minutes, at least 30.
    if (length != 0 && length < 30)
        return 1;
    m_bSaved = 0;
    block->m_nLength = -1;
    const TimeBlockRules::Flags flags{m_bLoading != 0, m_bBatchAdd != 0};
    const std::vector<TimeRange> ranges = row->GetBlockTimes();
    const TimeBlockRules::Outcome out = length ? TimeBlockRules::ValidateResize(ranges, block->m_nIndex, length, flags)
                                               : TimeBlockRules::ValidateTyped(ranges, block->m_nIndex, flags);
    // The rules may give a length even when they refuse the change; otherwise m_nLength stays at
    // -1, set above.
    if (out.length)
        block->m_nLength = *out.length;
    // The message is independent of the result: an accepted change can carry one too. The inputs
    // are suspended for as long as the box is open.
    if (out.message) {
        SetTimeBlocksState(1);
        ShowMessage(GetLangString(out.message), 0);
        SetTimeBlocksState(0);
    }
    if (!out.accepted)
        return 1;
    // The rules return ranges for the whole row, because a change of one block can affect others.
    WriteRanges(*row, out.ranges);
    RedrawTimeBar();
    return 0;
}

LRESULT CKivSchedule::OnAddTimeBlock(CKivSchedulerContentObject* block, CKivScheduleContentWndHolder* panel)
{
    CKivScheduleContentObjHolder* row = CurrentRow();
    if (!block || !row)
        return 1;
    // Counts across all daily schedules and comes first, before the block is given a time or the
    // row grows.
    if (CountTimeBlocks(false) >= TimeBlockRules::kMaxBlocks) {
        // Out of sight, not hidden: hiding a running spinner would end its loop.
        if (panel)
            for (CKivCircularProgress* spinner : {panel->m_pSpinner1, panel->m_pSpinner2})
                if (spinner)
                    spinner->SetOutOfSight(true);
        ShowTimeBlockLimit();
        return 1;
    }
    const int n = row->GetBlockCount();
    const int k = block->GetPlaylist()->GetSlotCount();
    // Only the first content of a block goes on to give it a time and add the next block. A second
    // content, or a first one in a block that already has a duration outside loading, just
    // refreshes the bar.
    if (!(k == 1 && (block->GetDuration() == 0 || m_bLoading))) {
        RedrawTimeBar();
        return 0;
    }
    block->ShowButtons(true);
    if (!m_bLoading && SendMessage(this, WM_KIV_DAY_FULL_QUERY, 0, 0) != 0) {
        if (!m_bBatchAdd)
            ShowMessage(GetLangString(4223), 0);
        return 1;
    }
    // A block without a time gets a free range from the rules; one that was loaded with its range
    // keeps it.
    if (block->GetRange() == TimeRange{}) {
        const TimeRange range = TimeBlockRules::FirstContentRange(row->GetBlockTimes());
        block->SetRange(range);
        block->ShowButtons(true);
        // The range is set before the check, since the handler reads the times from the row;
        // lParam 0 has it checked like a typed time. If it is refused, the block goes back to
        // having no time.
        if (SendMessage(this, WM_KIV_TIME_CHANGED, KivHandle(block), 0) != 0) {
            block->m_nLength = -1;
            block->SetRange({});
            block->ShowButtons(false);
            return 1;
        }
        SetTimeBarSelection(range.start, range.end);
    }
    // The row keeps one empty block at its end for the next content, until it holds kMaxBlocks;
    // from then on it has the swap button.
    if (n < TimeBlockRules::kMaxBlocks) {
        row->AddContentObject();
        const int now = row->GetBlockCount();
        ShowArrow(m_pRightArrow.get(), now >= 4 && now <= TimeBlockRules::kMaxBlocks);
    } else {
        row->AddSwapButton();
    }
    RedrawTimeBar();
    return 0;
}

LRESULT CKivSchedule::OnBlocksChanged()
{
    m_bSaved = 0;
    for (CKivSchedulerContentObject* block : CurrentBlocks()) {
        // A block without a duration looks neutral and its time inputs are locked; it gets both
        // back once it has a time.
        const bool timed = block->GetDuration() != 0;
        if (timed)
            block->ApplyColour();
        else
            block->ApplyNeutralLook();
        block->EnableTimeInputs(timed);
        block->update();
    }
    const bool some = CountContents(0) > 1;
    // New is also enabled for a second daily schedule without content, since that too can be
    // reset; Next depends on the number of blocks alone.
    m_btnNew.setEnabled(some || m_nDailyCount > 1);
    m_btnNext.setEnabled(some);
    return 0;
}

void CKivSchedule::RedrawTimeBar()
{
    m_bBlockSelected = false;
    CKivScheduleContentObjHolder* row = CurrentRow();
    if (!row)
        return;
    // The bar is derived from the row alone: each cell's image id follows from the times and
    // colours of the blocks. Call this after the ranges are written, or it shows the old times.
    m_timeCellIds = TimeBlockRules::TimeBarCells(row->GetBlockTimes(), row->GetBlockColours());
    for (int i = 0; i < TimeBlockRules::kCells; ++i)
        m_timeCells[static_cast<std::size_t>(i)].LoadResImage(m_timeCellIds[static_cast<std::size_t>(i)]);
    update(kTimeBarBand);
    {
        // Keeps drawing off while the blocks are moved, so the steps between are not seen. The
        // braces end it before the updates below, which need drawing to be on again.
        const CKivRedrawOff redrawOff(this);
        row->ArrangeBlocks();
    }
    row->update();
    row->RefreshBlocks();
    update();
}
