/*
 * Lays items out in rows on a spacing grid and turns mouse, wheel and key input into selection,
 * hover and scroll changes. Positions come from Columns and the vertical scroll position through
 * GetItemRect, which painting, partial repaints and ScrollIntoView share. Scroll requests end in
 * ScrollTo, which clamps them; a change of item count, spacing or widget size goes through
 * UpdateScrollRange first. SetSelection and SetHoveredItem repaint and send the messages, while
 * DeleteAllItems resets both states silently. No item has a rectangle until SetImageList has
 * supplied a picture size.
 */
#include "KivThumbnailList.h"

#include <algorithm>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include "guilib/KivWndPainter.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivNotify.h"
#include "platform/KivWindow.h"

namespace {

const QColor kBackground(240, 240, 240);
const QSize kFrameMargin(5, 4);

struct FrameSkins {
    UINT left, right, middle;
};
const FrameSkins kSelect[2] = {{8027, 8029, 8028}, {240, 242, 241}};
const FrameSkins kHover[2] = {{8030, 8032, 8031}, {243, 245, 244}};

} // namespace

// With the values UpdateScrollRange sets, nPage is the client height and nMax + 1 the content
// height, so the result is simply newPos - nPos: for nMax 999, nPage 300 and clientHeight 300, a
// drag from 100 to 250 gives 150 * 1000 / 1000 = 150. Without a page size the whole range maps to
// one client height.
int ThumbScrollDistance(const ScrollInfo& info, int clientHeight, int newPos)
{
    const long long range = static_cast<long long>(info.nMax) + 1;
    if (range <= 0)
        return 0;
    const long long pixelsPerRange = info.nPage != 0 ? range * clientHeight / info.nPage : clientHeight;
    return static_cast<int>((static_cast<long long>(newPos) - info.nPos) * pixelsPerRange / range);
}

CKivThumbnailList::CKivThumbnailList(QWidget* notify, int id)
    : QWidget(notify), CKivWindowScrollTarget(this), m_pNotify(notify),
      m_pSelectPainter(std::make_unique<CKivWndPainter>(kSelect[0].left, kSelect[0].right, kSelect[0].middle,
                                                        CKivWndPainter::CaptionBar)),
      m_pHoverPainter(std::make_unique<CKivWndPainter>(kHover[0].left, kHover[0].right, kHover[0].middle,
                                                       CKivWndPainter::CaptionBar))
{
    KivSetControlId(this, id);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the widget before a paint, so paintEvent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CKivThumbnailList::~CKivThumbnailList() = default;

void CKivThumbnailList::SetPainterImages(bool portrait)
{
    const FrameSkins& s = kSelect[portrait ? 1 : 0];
    const FrameSkins& h = kHover[portrait ? 1 : 0];
    m_pSelectPainter->SetPainterImages(s.left, s.right, s.middle);
    m_pHoverPainter->SetPainterImages(h.left, h.right, h.middle);
    update();
}

void CKivThumbnailList::SetIconSpacing(QSize spacing)
{
    m_spacing = spacing;
    UpdateScrollRange();
    update();
}

// Index m_nItems appends. A selection at or behind the new item moves up by one with its item,
// without a notification.
void CKivThumbnailList::InsertItem(int index)
{
    if (index < 0 || index > m_nItems)
        return;
    ++m_nItems;
    if (m_nSelected >= index)
        ++m_nSelected;
    UpdateScrollRange();
    update();
}

void CKivThumbnailList::DeleteAllItems()
{
    m_nItems = 0;
    m_nSelected = -1;
    m_nHovered = -1;
    UpdateScrollRange();
    update();
}

void CKivThumbnailList::SelectItem(int index)
{
    if (index >= 0 && index < m_nItems)
        SetSelection(index);
}

// m_nSelected is set before the notifications, so a handler that asks for the selection already
// sees the new one. Going from 2 to 5 sends two: item 2 loses LVIS_SELECTED, then item 5 gains it.
void CKivThumbnailList::SetSelection(int index)
{
    if (index == m_nSelected)
        return;
    const int old = m_nSelected;
    m_nSelected = index;
    update();
    if (old >= 0)
        Notify(LVN_ITEMCHANGED, old, 0, LVIS_SELECTED);
    if (index >= 0)
        Notify(LVN_ITEMCHANGED, index, LVIS_SELECTED, 0);
}

int CKivThumbnailList::Columns() const
{
    return std::max(1, width() / std::max(1, m_spacing.width()));
}

int CKivThumbnailList::ContentHeight() const
{
    const int rows = (m_nItems + Columns() - 1) / Columns();
    return rows * m_spacing.height();
}

int CKivThumbnailList::GetTopIndex() const
{
    return GetScrollPos(SB_VERT) / std::max(1, m_spacing.height()) * Columns();
}

int CKivThumbnailList::GetCountPerPage() const
{
    return std::max(1, height() / std::max(1, m_spacing.height())) * Columns();
}

// The rectangle is in client coordinates, so its top is negative for a row scrolled off above. On
// false, rect is left as it was.
bool CKivThumbnailList::GetItemRect(int index, QRect& rect) const
{
    if (index < 0 || index >= m_nItems || !m_pImages)
        return false;
    const int column = index % Columns();
    const int row = index / Columns();
    rect = QRect(QPoint(column * m_spacing.width(), row * m_spacing.height() - GetScrollPos(SB_VERT)),
                 m_pImages->m_size + kFrameMargin);
    return true;
}

void CKivThumbnailList::UpdateScrollRange()
{
    ScrollInfo info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // nMax is the last pixel, inclusive, which is why ThumbScrollDistance adds 1 to it.
    info.nMax = std::max(0, ContentHeight() - 1);
    info.nPage = static_cast<UINT>(std::max(0, height()));
    SetScrollInfo(SB_VERT, info);
    // Clamps the old position again, since the content may have become shorter than that.
    ScrollTo(GetScrollPos(SB_VERT));
}

void CKivThumbnailList::ScrollTo(int pos)
{
    const int maxPos = std::max(0, ContentHeight() - height());
    pos = std::clamp(pos, 0, maxPos);
    if (pos != GetScrollPos(SB_VERT))
        SetScrollPos(SB_VERT, pos);
    update();
}

void CKivThumbnailList::OnScroll(int bar, int code, int pos)
{
    if (bar != SB_VERT)
        return;
    const int current = GetScrollPos(SB_VERT);
    switch (code) {
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollTo(current + ThumbScrollDistance(GetScrollInfo(SB_VERT), height(), pos));
        break;
    case SB_LINEUP: ScrollTo(current - kLineScroll); break;
    case SB_LINEDOWN: ScrollTo(current + kLineScroll); break;
    case SB_PAGEUP: ScrollTo(current - height()); break;
    case SB_PAGEDOWN: ScrollTo(current + height()); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(ContentHeight()); break;
    default: break;
    }
}

void CKivThumbnailList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The background between the items; each item paints its own rectangle.
    QRegion background(rect());
    const int first = GetTopIndex();
    const int last = std::min(m_nItems - 1, first + GetCountPerPage() + Columns());
    for (int i = first; i <= last; ++i) {
        QRect r;
        if (GetItemRect(i, r))
            background -= r;
    }
    p.setClipRegion(background);
    p.fillRect(rect(), kBackground);
    p.setClipping(false);
    for (int i = first; i <= last; ++i) {
        QRect r;
        if (!GetItemRect(i, r))
            continue;
        QImage item(r.size(), QImage::Format_RGB32);
        item.fill(kBackground);
        QPainter ip(&item);
        const RECT frame{0, 0, r.width() - kFrameMargin.width(), r.height() - kFrameMargin.height()};
        if (i == m_nSelected)
            m_pSelectPainter->Draw(&ip, frame, 0);
        else if (i == m_nHovered)
            m_pHoverPainter->Draw(&ip, frame, 0);
        // An item without a picture yet shows just background and frame. m_pImages is not null
        // here, as GetItemRect has returned true.
        if (static_cast<std::size_t>(i) < m_pImages->m_images.size())
            ip.drawImage(0, 0, m_pImages->m_images[static_cast<std::size_t>(i)]);
        ip.end();
        p.drawImage(r.topLeft(), item);
    }
}

void CKivThumbnailList::resizeEvent(QResizeEvent*)
{
    UpdateScrollRange();
}

// Repaints just the two items concerned and skips the selected one, whose frame hovering does not
// change. The owner gets -1 when no item is hovered.
void CKivThumbnailList::SetHoveredItem(int index)
{
    if (index == m_nHovered)
        return;
    const int old = m_nHovered;
    m_nHovered = index;
    QRect r;
    if (old != -1 && old != m_nSelected && GetItemRect(old, r))
        update(r);
    if (index != -1 && index != m_nSelected && GetItemRect(index, r))
        update(r);
    if (m_pOwner)
        SendMessage(m_pOwner, WM_KIV_THUMB_HOVER, static_cast<WPARAM>(index), 0);
}

// nm lives on the stack and its address goes out as lParam, so a receiver has to copy what it
// keeps.
void CKivThumbnailList::Notify(int code, int item, UINT newState, UINT oldState)
{
    if (!m_pNotify)
        return;
    NMLISTVIEW nm;
    nm.hdr = {this, static_cast<UINT>(KivControlId(this)), code};
    nm.iItem = item;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    SendMessage(m_pNotify, WM_NOTIFY, static_cast<WPARAM>(nm.hdr.idFrom), reinterpret_cast<LPARAM>(&nm));
}

void CKivThumbnailList::mouseMoveEvent(QMouseEvent* e)
{
    m_mouse = e->position().toPoint();
    SetHoveredItem(ListCtrlHitTestItem(*this, m_mouse));
    // Each move restarts the timer, so NM_HOVER follows only once the mouse has rested for
    // kHoverTime.
    m_hoverTimer.start(kHoverTime, this);
}

void CKivThumbnailList::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_hoverTimer.timerId())
        return;
    m_hoverTimer.stop();
    const int item = ListCtrlHitTestItem(*this, m_mouse);
    SetHoveredItem(item);
    Notify(NM_HOVER, item);
}

void CKivThumbnailList::leaveEvent(QEvent*)
{
    m_hoverTimer.stop();
    SetHoveredItem(-1);
}

void CKivThumbnailList::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int item = ListCtrlHitTestItem(*this, e->position().toPoint());
    if (item >= 0)
        SetSelection(item);
}

// Sent even when the hit test finds no item, so a receiver has to check iItem. The first press has
// already made the selection.
void CKivThumbnailList::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Notify(NM_DBLCLK, ListCtrlHitTestItem(*this, e->position().toPoint()));
}

// One notch is 120 angle units: with 3 wheel lines it scrolls 120 * 3 * 16 / 120 = 48 pixels.
// Multiplying first keeps part notches, so 40 units still move 16.
void CKivThumbnailList::wheelEvent(QWheelEvent* e)
{
    const int pixels = !e->pixelDelta().isNull()
                           ? e->pixelDelta().y()
                           : e->angleDelta().y() * QApplication::wheelScrollLines() * kLineScroll / 120;
    ScrollTo(GetScrollPos(SB_VERT) - pixels);
    e->accept();
}

// With nothing selected, movement starts from item 0, so Right gives 1. In an empty list Home
// gives 0 and End -1; keyPressEvent turns both away.
std::optional<int> CKivThumbnailList::ItemForKey(int key) const
{
    const int current = std::max(m_nSelected, 0);
    switch (key) {
    case Qt::Key_Left: return current - 1;
    case Qt::Key_Right: return current + 1;
    case Qt::Key_Up: return current - Columns();
    case Qt::Key_Down: return current + Columns();
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return m_nItems - 1;
    default: return std::nullopt;
    }
}

void CKivThumbnailList::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_nSelected >= 0)
            Notify(NM_DBLCLK, m_nSelected);
        return;
    }
    const std::optional<int> item = ItemForKey(e->key());
    if (!item) {
        QWidget::keyPressEvent(e);
        return;
    }
    // A step outside the list is dropped, not cut to the nearest item: with 7 items in 2 columns,
    // Down from item 5 gives 7 and changes nothing.
    if (*item < 0 || *item >= m_nItems)
        return;
    SetSelection(*item);
    ScrollIntoView(*item);
}

// QRect::bottom is the last pixel row inside the item, hence the + 1: a bottom of 341 in a view
// 300 high scrolls by 42 and ends at 299.
void CKivThumbnailList::ScrollIntoView(int index)
{
    QRect r;
    if (!GetItemRect(index, r))
        return;
    const int pos = GetScrollPos(SB_VERT);
    if (r.top() < 0)
        ScrollTo(pos + r.top());
    else if (r.bottom() >= height())
        ScrollTo(pos + r.bottom() - height() + 1);
}
