/*
 * Draws the strip of column headings above the list and turns mouse input on it into column
 * resizes and clicks. Items keep their text and width here, while row checks stay in the attached
 * grid, so presses do nothing until AttachGrid has run. A press near a divider asks the grid to
 * start a drag, moves then send it widths, and the release ends it; elsewhere a press and release
 * on the same item becomes a column click. Painting and hit testing share GetDrawnItemRect, which
 * keeps item 0 at the left edge while the scroll offset shifts the others.
 */
#include "KivCustomGridHeader.h"

#include <algorithm>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include "controls/KivCustomGridControl.h"
#include "core/KivResourceBitmap.h"
#include "guilib/KivFont.h"

CCustomGridHeader::CCustomGridHeader(bool bMultiCheck, bool bRadio) : m_bMultiCheck(bMultiCheck), m_bRadio(bRadio)
{
    m_pBackLeft = LoadPngResource(kBackLeft);
    m_pBackMiddle = LoadPngResource(kBackMiddle);
    m_pBackRight = LoadPngResource(kBackRight);
    if (m_bMultiCheck) {
        m_pMultiOff = m_pMultiOffCurrent = LoadPngResource(kMultiOff);
        m_pMultiOn = m_pMultiOnCurrent = LoadPngResource(kMultiOn);
    } else if (m_bRadio) {
        m_pRadioOff = m_pRadioOffCurrent = LoadPngResource(kRadioOff);
        m_pRadioOn = m_pRadioOnCurrent = LoadPngResource(kRadioOn);
    }
    // The left background picture sets the height of every item rectangle, so it has to be loaded
    // before this.
    m_nHeight = m_pBackLeft.height();
    CKivFont::GetKivFont(m_font, 14, CKivFont::LanguageFace(CKivFont::LanguageId()), 700,
                         CKivFont::AntialiasedQuality);
    // Without tracking, Qt reports moves only while a button is down, and the cursor would not
    // change on hover.
    setMouseTracking(true);
}

void CCustomGridHeader::AttachGrid(CCustomGridControl* grid)
{
    m_pGrid = grid;
}

int CCustomGridHeader::InsertItem(int index, const QString& text, int width)
{
    // An index out of range is moved to the nearest end: with 3 items, 10 appends at 3 and -1
    // inserts at 0. The caller gets back the index really used.
    index = std::clamp(index, 0, GetItemCount());
    m_items.insert(m_items.begin() + index, Item{text, width, 0});
    update();
    return index;
}

void CCustomGridHeader::DeleteItem(int index)
{
    if (index >= 0 && index < GetItemCount())
        m_items.erase(m_items.begin() + index);
    update();
}

void CCustomGridHeader::SetItemWidth(int index, int width)
{
    // The index must be that of an existing item, as it is not checked here.
    m_items[index].width = std::max(0, width);
    update();
}

void CCustomGridHeader::SetItemImage(int index, int image)
{
    if (index >= 0 && index < GetItemCount() && m_items[index].image != image) {
        m_items[index].image = image;
        update();
    }
}

QRect CCustomGridHeader::GetItemRect(int index) const
{
    // With an offset of 30 and widths 40 and 100, item 0 starts at -30 and item 1 at 10.
    int left = -m_nOffset;
    for (int i = 0; i < index; ++i)
        left += m_items[i].width;
    return QRect(left, 0, m_items[index].width, m_nHeight);
}

QRect CCustomGridHeader::GetDrawnItemRect(int index) const
{
    QRect r = GetItemRect(index);
    if (index == 0)
        r.moveLeft(0);
    return r;
}

void CCustomGridHeader::SetScrollOffset(int offset)
{
    m_nOffset = offset;
    update();
}

void CCustomGridHeader::ToggleCheckAll()
{
    if (!m_pGrid || m_items.empty())
        return;
    // The direction comes from the rows themselves, not from a painted state.
    const bool on = !m_pGrid->AreAllChecked();
    SetItemImage(0, on ? 1 : 0);
    // The direction is settled before the loop, since the answer of AreAllChecked can change as
    // rows are set. Bits in the mask but absent from the state are cleared, so unchecking also
    // drops selection, focus and the cut mark.
    for (int row = 0; row < m_pGrid->GetItemCount(); ++row) {
        if (on)
            m_pGrid->SetItemState(row, INDEXTOSTATEIMAGEMASK(2) | LVIS_SELECTED, LVIS_STATEIMAGEMASK | LVIS_SELECTED);
        else
            m_pGrid->SetItemState(row, INDEXTOSTATEIMAGEMASK(1),
                                  LVIS_STATEIMAGEMASK | LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT);
    }
    m_pGrid->viewport()->update();
}

int CCustomGridHeader::DividerAt(int x) const
{
    // Searching from the right lets a column of width 0 be widened again: widths 40, 100 and 0 put
    // two edges at 140, and the last item wins.
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        const QRect r = GetDrawnItemRect(i);
        const int edge = r.x() + r.width();
        // Dividers scrolled under the pinned column are hidden, so there only item 0 can be
        // gripped.
        if (std::abs(x - edge) <= kDividerGrip && (i == 0 || x > m_nCheckColumnWidth))
            return i;
    }
    return -1;
}

int CCustomGridHeader::ItemAt(QPoint p) const
{
    // Item 0 is tested first because it covers items scrolled beneath it.
    if (!m_items.empty() && GetDrawnItemRect(0).contains(p))
        return 0;
    for (int i = 1; i < GetItemCount(); ++i) {
        if (GetDrawnItemRect(i).contains(p))
            return i;
    }
    return -1;
}

void CCustomGridHeader::UpdateCursor(QPoint p)
{
    if (m_bTracking) {
        setCursor(Qt::SplitHCursor);
        return;
    }
    m_bOverCheckColumn = p.x() <= m_nCheckColumnWidth;
    const bool arrow = m_bArrowCursorOnly || m_bOverCheckColumn || DividerAt(p.x()) < 0;
    setCursor(arrow ? Qt::ArrowCursor : Qt::SplitHCursor);
}

void CCustomGridHeader::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_pGrid)
        return;
    const QPoint p = e->position().toPoint();
    const int divider = DividerAt(p.x());
    if (divider >= 0 && m_pGrid->OnBeginTrack(divider, p)) {
        m_nTrackItem = divider;
        m_nTrackStartX = p.x();
        m_nTrackStartWidth = m_items[divider].width;
        UpdateCursor(p);
        return;
    }
    // A press on a divider is no column click, even when the grid refuses the drag.
    m_nPressedItem = divider >= 0 ? -1 : ItemAt(p);
}

void CCustomGridHeader::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // The width is worked out from where the drag began, so errors don't add up: a 100-pixel
    // column gripped at x 240 becomes 125 at x 265.
    if (m_nTrackItem >= 0 && m_pGrid)
        m_pGrid->SetColumnWidth(m_nTrackItem, m_nTrackStartWidth + p.x() - m_nTrackStartX);
    UpdateCursor(p);
}

void CCustomGridHeader::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_pGrid)
        return;
    const QPoint p = e->position().toPoint();
    if (m_nTrackItem >= 0) {
        m_nTrackItem = -1;
        m_pGrid->OnEndTrack();
    } else if (m_nPressedItem >= 0 && ItemAt(p) == m_nPressedItem) {
        m_pGrid->OnColumnClick(m_nPressedItem, p.x());
    }
    m_nPressedItem = -1;
    UpdateCursor(p);
}

// Qt sends this event in place of the second press; unless it is passed on, the release finds no
// pressed item and a quick second click is lost.
void CCustomGridHeader::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click on a divider never sizes a column; elsewhere it is a second click.
    if (DividerAt(e->position().toPoint().x()) < 0)
        mousePressEvent(e);
}

bool CCustomGridHeader::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        // The two lists may differ in length, so the search stops at the shorter.
        for (std::size_t i = 0; i < m_toolRects.size() && i < m_items.size(); ++i) {
            if (m_toolRects[i].contains(help->pos())) {
                QToolTip::showText(help->globalPos(), m_items[i].text, this, m_toolRects[i], 10000);
                return true;
            }
        }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

void CCustomGridHeader::PaintBackground(QPainter& p, const QRect& r, bool first) const
{
    int x = r.x();
    const QImage& edge = first ? m_pBackLeft : m_pBackRight;
    if (!edge.isNull()) {
        p.drawImage(QRect(x, 0, edge.width(), r.height()), edge);
        x += edge.width();
    }
    if (!m_pBackMiddle.isNull())
        p.drawTiledPixmap(QRect(x, 0, r.x() + r.width() - x, r.height()), QPixmap::fromImage(m_pBackMiddle));
}

void CCustomGridHeader::PaintText(QPainter& p, int index, const QRect& item) const
{
    // At a height of 52 the text is inset by 6 pixels on both sides. Item 0 replaces the left
    // inset to clear its picture and gives up 6 more on the right.
    const int inset = item.height() / 8;
    QRect r = item.adjusted(inset, 0, -inset, 0);
    if (index == 0) {
        r.setLeft(item.x() + 14 + OffPicture().width());
        r.setRight(r.right() - 6);
    }
    const QString text = m_items[index].text.left(255);
    if (r.isEmpty() || text.isEmpty())
        return;
    p.setFont(m_font);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(m_font).elidedText(text, Qt::ElideRight, r.width()));
}

void CCustomGridHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int count = GetItemCount();
    // Other items first, left of the pinned check column left out.
    for (int i = 1; i < count; ++i) {
        QRect r = GetDrawnItemRect(i);
        if (i == count - 1)
            r.setRight(std::max(r.right(), width() - 1));
        p.save();
        // Clipping starts just past the check column, so scrolled items cannot paint over it.
        p.setClipRect(QRect(m_nCheckColumnWidth + 1, 0, width(), height()));
        PaintBackground(p, r, false);
        PaintText(p, i, r);
        p.restore();
    }
    const int end = count > 0 ? GetDrawnItemRect(count - 1).right() + 1 : 0;
    if (end < width() && count > 0)
        PaintBackground(p, QRect(end, 0, width() - end, height()), false);
    if (count == 0) {
        PaintBackground(p, rect(), true);
        return;
    }
    // Item 0 is painted after the others and one pixel wider, which fills the column their clip
    // leaves out: at a check column width of 40 they start at 41.
    QRect first = GetDrawnItemRect(0);
    if (count == 1)
        first.setRight(width() - 1);
    else
        first.setWidth(first.width() + 1);
    PaintBackground(p, first, true);
    // Emptied on each paint, so no old rectangle remains when no box is drawn.
    m_rcSelectAll = QRect();
    if (m_bMultiCheck && !m_pMultiOff.isNull()) {
        const int y = (m_nHeight - m_pMultiOff.height()) / 2;
        p.drawImage(first.x() + 12, y, m_pMultiOff);
        if (m_pGrid && m_pGrid->AreAllChecked())
            p.drawImage(first.x() + 12, y, m_pMultiOn);
        m_rcSelectAll = QRect(7, y, m_pMultiOff.width(), m_pMultiOff.height());
    }
    PaintText(p, 0, GetDrawnItemRect(0));
}
