/*
 * Runs a strip of equally wide tabs: it lays them out, paints them, follows the pointer and posts
 * selection changes to the notify object. InitTabControl has to come before the first
 * AddTabElement, which takes origin, width, gap and height from it. A mouse move marks a tab as
 * hovered, and a press then selects just that hovered tab. In image mode the last tab shows the
 * add picture instead of a title, and the visibility of the delete buttons follows the selection
 * and the tab count.
 */
#include "KivTabWnd.h"

#include <algorithm>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QToolTip>
#include "KivAccessible.h"
#include "KivChildWindow.h"
#include "KivFont.h"
#include "KivMemDC.h"
#include "KivSkinButton.h"
#include "KivSkinPainter.h"
#include "KivWndPainter.h"

namespace {

constexpr COLORREF kNoColour = 0xFFFFFFFF;
constexpr COLORREF kImageModeFill = RGB(252, 252, 252);
constexpr int kHoverMilliseconds = 50;
constexpr int kWideTitle = 136;
const QPoint kToolTipOffset(10, 10);
const QPoint kOffEveryTab(-0x8000, -0x8000);
constexpr int kSevenTabs = 7;

// The right and bottom edges are outside, so with a gap of 0 a point on a shared edge belongs to
// just one tab.
bool Contains(const RECT& r, QPoint pt)
{
    return pt.x() >= r.left && pt.x() < r.right && pt.y() >= r.top && pt.y() < r.bottom;
}

std::unique_ptr<CKivSkinPainter> Image(UINT id)
{
    return id ? std::make_unique<CKivSkinPainter>(id, 1) : nullptr;
}

} // namespace

CKivTabWnd::CKivTabWnd() : m_backgroundColor(RGB(255, 255, 255))
{
    Init();
}

CKivTabWnd::CKivTabWnd(UINT delNormal, UINT delSelected, UINT delOver, UINT addImage, UINT secondImage,
                       UINT overlay)
    : m_pAddImage(Image(addImage)), m_pSecondImage(Image(secondImage)), m_backgroundColor(RGB(255, 255, 255)),
      m_deleteSkins{delNormal, delSelected, delOver}, m_bImageMode(true)
{
    m_overlay.LoadResImage(overlay);
    Init();
}

CKivTabWnd::~CKivTabWnd() = default;

QString CKivTabWnd::GetTabTitle(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_tabTitles.size() ? m_tabTitles[static_cast<std::size_t>(index)]
                                                                               : QString();
}

void CKivTabWnd::Init()
{
    KivInstallAccessibility();
    CKivFont::GetKivFont(m_font, 12, CKivFont::LanguageFace(CKivFont::LanguageId()), 700,
                         CKivFont::ClearTypeQuality);
    // Without tracking, Qt sends move events only while a button is held, so plain pointer
    // movement would mark no tab as hovered and a press would find nothing to select.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void CKivTabWnd::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    KivCreateChild(this, parent, rect, style, id);
}

void CKivTabWnd::InitTabControl(QPoint origin, int tabWidth, int gap, UINT normalLeft, UINT normalRight,
                                UINT normalMiddle, UINT hoverLeft, UINT hoverRight, UINT hoverMiddle,
                                UINT selectedLeft, UINT selectedRight, UINT selectedMiddle)
{
    m_origin = origin;
    m_nTabWidth = tabWidth;
    m_nGap = gap;
    const int mode = CKivWndPainter::StatusBar;
    m_pNormal = std::make_unique<CKivWndPainter>(normalLeft, normalRight, normalMiddle, mode);
    m_pHover = std::make_unique<CKivWndPainter>(hoverLeft, hoverRight, hoverMiddle, mode);
    m_pSelected = std::make_unique<CKivWndPainter>(selectedLeft, selectedRight, selectedMiddle, mode);
}

// A new tab starts where the last one ends plus the gap: with origin 10, width 140 and gap 2 the
// first spans 10 to 150 and the second 152 to 292. Earlier tabs stay where they are. Before
// InitTabControl has run the height is 0.
void CKivTabWnd::AddTabElement(const QString& title)
{
    const int left = m_tabRects.empty() ? m_origin.x() : m_tabRects.back().right + m_nGap;
    const int height = m_pNormal ? m_pNormal->GetHeight() : 0;
    const RECT tab{left, m_origin.y(), left + m_nTabWidth, m_origin.y() + height};
    m_tabRects.push_back(tab);
    m_tabTitles.push_back(title);
    if (m_bImageMode) {
        auto button = std::make_unique<CKivSkinButton>();
        // The delete buttons share one id, so a click does not tell which tab it came from; the
        // button on show belongs to the selected tab.
        button->Create(QString(), WS_CHILD | WS_VISIBLE, RECT{left + 115, 10, left + 130, 25}, this,
                       kDeleteButtonId);
        button->SetSkin(m_deleteSkins[0], m_deleteSkins[1], m_deleteSkins[2], 0, 0);
        m_deleteButtons.push_back(std::move(button));
    }
    m_nCount = static_cast<int>(m_tabRects.size());
    FitWindow();
    ShowDeleteButtons();
}

void CKivTabWnd::DelTabElement(int /*index*/)
{
    if (m_tabRects.empty())
        return;
    m_tabRects.pop_back();
    m_tabTitles.pop_back();
    if (!m_deleteButtons.empty())
        m_deleteButtons.pop_back();
    m_nCount = static_cast<int>(m_tabRects.size());
    FitWindow();
    // The hovered index may be that of the tab just removed, and ButtonOverCheck relies on it
    // being -1 or a valid index into m_tabRects.
    m_nHover = -1;
    ShowDeleteButtons();
    update();
}

void CKivTabWnd::FitWindow()
{
    if (m_tabRects.empty())
        resize(0, 0);
    else
        resize(m_tabRects.back().right, m_tabRects.back().bottom);
}

void CKivTabWnd::ModifyTabElement(const QString& title, int index)
{
    if (index >= 0 && index < m_nCount)
        m_tabTitles[index] = title;
}

void CKivTabWnd::ModifyTabSelect(int newIndex, int oldIndex)
{
    RepaintTab(newIndex);
    RepaintTab(oldIndex);
    PostSelection(newIndex, oldIndex);
}

void CKivTabWnd::PostSelection(int newIndex, int oldIndex)
{
    if (m_pNotify)
        PostMessage(m_pNotify, m_nNotifyMessage, static_cast<WPARAM>(newIndex), oldIndex);
}

void CKivTabWnd::SetNotifyHandle(QObject* window, UINT message)
{
    m_pNotify = window;
    m_nNotifyMessage = message;
}

void CKivTabWnd::SetTextColor(COLORREF normal, COLORREF hover, COLORREF selected)
{
    m_normalTextColor = normal;
    m_hoverTextColor = hover;
    m_selectedTextColor = selected;
}

void CKivTabWnd::SetTabFont(const QFont* font)
{
    if (font)
        m_font = *font;
}

bool CKivTabWnd::IsDisabledTab(int index) const
{
    return std::find(m_disabledTabs.begin(), m_disabledTabs.end(), index) != m_disabledTabs.end();
}

void CKivTabWnd::EnabletoolTip(const QString& addTabText)
{
    m_strAddTabTip = addTabText;
    m_bToolTip = true;
}

bool CKivTabWnd::GetTabRect(int index, RECT& rect) const
{
    if (index < 0 || index >= m_nCount)
        return false;
    rect = m_tabRects[index];
    return true;
}

RECT CKivTabWnd::GetLastTabRect() const
{
    return m_tabRects.empty() ? RECT{} : m_tabRects.back();
}

int CKivTabWnd::TabAt(QPoint pt) const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (Contains(m_tabRects[i], pt))
            return i;
    }
    return -1;
}

void CKivTabWnd::RepaintTab(int index)
{
    if (index >= 0 && index < m_nCount)
        update(m_tabRects[index].ToQRect());
}

// Just the selected tab can show a button. With 2 tabs neither does; with 4 tabs, tabs 0 to 2 do
// when selected but the last, tab 3, does not; with 7 tabs the last one, tab 6, does too.
bool CKivTabWnd::DeleteButtonShown(int index, int selected, int count)
{
    if (index != selected)
        return false;
    if (index == 0 && count == 2)
        return false;
    return index != count - 1 || count == kSevenTabs;
}

void CKivTabWnd::ShowDeleteButtons()
{
    for (int i = 0; i < static_cast<int>(m_deleteButtons.size()); ++i)
        m_deleteButtons[i]->setVisible(DeleteButtonShown(i, m_nSelected, m_nCount));
}

int CKivTabWnd::TitleWidth(const QString& title) const
{
    return QFontMetrics(m_font).horizontalAdvance(title);
}

// Titles up to 136 pixels wide get the roomier box, longer ones a narrower box with more margin. A
// selected tab gives up its right side to the delete button at left + 115, except with two tabs,
// where none is shown. A 120-pixel title thus fits the 136-pixel box, but is shortened in the
// 113-pixel box once its tab is selected among three or more.
RECT CKivTabWnd::TitleBox(int index) const
{
    const RECT& tab = m_tabRects[index];
    const bool narrow = TitleWidth(m_tabTitles[index]) < kWideTitle + 1;
    if (index != m_nSelected || m_nCount == 2)
        return narrow ? RECT{tab.left + 2, tab.top, tab.left + 138, tab.bottom}
                      : RECT{tab.left + 4, tab.top, tab.left + 136, tab.bottom};
    return narrow ? RECT{tab.left + 2, tab.top, tab.left + 115, tab.bottom}
                  : RECT{tab.left + 12, tab.top, tab.left + 107, tab.bottom};
}

void CKivTabWnd::RedrawElement(QPainter* dc, int index)
{
    if (index < 0 || index >= m_nCount)
        return;
    CKivWndPainter* painter = m_pNormal.get();
    COLORREF colour = m_normalTextColor;
    if (index == m_nSelected) {
        painter = m_pSelected.get();
        colour = m_selectedTextColor;
    } else if (index == m_nHover) {
        painter = m_pHover.get();
        colour = m_hoverTextColor;
    }
    const RECT& tab = m_tabRects[index];
    if (painter)
        painter->Draw(dc, tab, 0);
    dc->setFont(m_font);
    dc->setPen(ColorFromColorref(colour));
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    const auto drawTitle = [&](const RECT& box) {
        const QString text = QFontMetrics(m_font).elidedText(m_tabTitles[index], Qt::ElideRight, box.Width());
        dc->drawText(box.ToQRect(), flags, text);
    };
    if (!m_bImageMode) {
        drawTitle(tab);
        return;
    }
    if (index == m_nCount - 1) {
        if (m_pAddImage)
            m_pAddImage->Draw(dc, tab.left + 54, tab.top, 0);
        return;
    }
    const RECT box = TitleBox(index);
    drawTitle(box);
    // Antialiased edges are blended a second time here, so the selected title looks slightly
    // heavier when there are two tabs.
    if (index == m_nSelected && m_nCount == 2)
        drawTitle(box);
}

void CKivTabWnd::Redraw(QPainter* dc)
{
    const RECT client = KivClientRect(this);
    if (m_pBackground) {
        // The background is laid out over the parent's width and shifted back by the strip's
        // position, so the strip shows its own portion: at x 20 in an 800-pixel parent it spans
        // -20 to 780.
        const int left = -x();
        const int parentWidth = parentWidget() ? parentWidget()->width() : width();
        m_pBackground->Draw(dc, RECT{left, -y(), left + parentWidth, client.bottom}, 0);
    } else {
        dc->fillRect(client.ToQRect(), ColorFromColorref(m_bImageMode ? kImageModeFill : m_backgroundColor));
    }
    // Drawn before the tabs, so a tab that reaches the bottom row covers the line there.
    if (m_edgeColor != kNoColour)
        dc->fillRect(QRect(0, client.bottom - 1, client.right, 1), ColorFromColorref(m_edgeColor));
    for (int i = 0; i < m_nCount; ++i)
        RedrawElement(dc, i);
}

void CKivTabWnd::paintEvent(QPaintEvent*)
{
    ShowDeleteButtons();
    QPainter target(this);
    {
        // The block ends the life of dc before target is used again, so the overlay, stretched
        // over the whole window, lands on top of the tabs.
        CKivMemDC dc(&target, KivClientRect(this));
        Redraw(&dc);
    }
    if (m_bImageMode)
        m_overlay.DrawImage(&target, 0, 0, width(), height());
}

// One move changes the hover by one step: going straight from tab 1 to tab 2, the first event
// clears tab 1 and the next one marks tab 2. The selected tab and disabled tabs are passed over
// when a hover begins.
void CKivTabWnd::ButtonOverCheck(QPoint pt)
{
    if (m_nHover == -1) {
        const int tab = TabAt(pt);
        if (tab == -1 || tab == m_nSelected || IsDisabledTab(tab))
            return;
        m_nHover = tab;
        RepaintTab(tab);
    } else if (!Contains(m_tabRects[m_nHover], pt)) {
        const int old = m_nHover;
        m_nHover = -1;
        RepaintTab(old);
    }
}

void CKivTabWnd::ButtonDownCheck(QPoint pt)
{
    // The test for -1 has to stay first, as the hovered index is used on m_tabRects in the same
    // condition.
    if (m_nHover == -1 || m_nHover == m_nSelected || !Contains(m_tabRects[m_nHover], pt) || IsDisabledTab(m_nHover))
        return;
    const int previous = m_nSelected;
    m_nSelected = m_nHover;
    m_nHover = -1;
    ShowDeleteButtons();
    RepaintTab(m_nSelected);
    RepaintTab(previous);
    PostSelection(m_nSelected, previous);
    setFocus(Qt::MouseFocusReason);
}

void CKivTabWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ButtonDownCheck(event->position().toPoint());
}

void CKivTabWnd::mouseMoveEvent(QMouseEvent* event)
{
    m_hoverPoint = event->position().toPoint();
    // Each move restarts the timer, so OnMouseHover runs only once the pointer has rested for
    // about 50 milliseconds.
    m_hoverTimer.start(kHoverMilliseconds, this);
    ButtonOverCheck(m_hoverPoint);
}

void CKivTabWnd::leaveEvent(QEvent*)
{
    // Without the pointer over the strip no tab stays hovered.
    ButtonOverCheck(kOffEveryTab);
    HideToolTip();
    // A timer still running could bring up a tooltip after the pointer has left.
    m_hoverTimer.stop();
}

void CKivTabWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_hoverTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // The timer would otherwise fire again every 50 milliseconds; stopping it gives one hover call
    // per rest.
    m_hoverTimer.stop();
    OnMouseHover(m_hoverPoint);
}

// The last tab answers with the text given to EnabletoolTip. Another tab gives its title only when
// that is wider than 136 pixels, too wide for the boxes of TitleBox. An empty result makes
// OnMouseHover hide the tip.
QString CKivTabWnd::ToolTipAt(QPoint pt) const
{
    const int tab = TabAt(pt);
    if (tab == -1)
        return QString();
    if (tab == m_nCount - 1)
        return m_strAddTabTip;
    return TitleWidth(m_tabTitles[tab]) > kWideTitle ? m_tabTitles[tab] : QString();
}

void CKivTabWnd::OnMouseHover(QPoint pt)
{
    if (!m_bToolTip)
        return;
    const QString text = ToolTipAt(pt);
    if (text.isEmpty()) {
        HideToolTip();
        return;
    }
    QToolTip::showText(mapToGlobal(pt) + kToolTipOffset, text, this);
}

void CKivTabWnd::HideToolTip()
{
    if (m_bToolTip)
        QToolTip::hideText();
}

void CKivTabWnd::OnBtnClickedDelete()
{
    PostMessage(m_pNotify, WM_KIV_TAB_DELETE, 0, 0);
}

LRESULT CKivTabWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/)
{
    // The low word of wParam carries the control id and the high word the notification code; both
    // must match before the delete notice is posted.
    if (msg == WM_COMMAND && LOWORD(wParam) == static_cast<int>(kDeleteButtonId) && HIWORD(wParam) == BN_CLICKED)
        OnBtnClickedDelete();
    return 0;
}
