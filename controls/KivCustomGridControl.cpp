/*
 * Paints and drives a list whose rows live in m_rows and whose columns live in m_header, a child
 * widget laid over the top margin. A mouse press changes the selection bits, and the release goes
 * through RowClick, which changes check marks and the highlighted row. State changes pass through
 * SetItemState and ChangeState, which tell the parent by WM_NOTIFY; clicks on checks are also
 * reported to m_pNotifyOwner. The scroll bars hold the position, in rows vertically and in pixels
 * horizontally, so a change to rows, columns or size must be followed by UpdateScrollBars.
 */
#include "KivCustomGridControl.h"

#include <algorithm>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include "guilib/KivChildWindow.h"
#include "guilib/KivFont.h"
#include "platform/KivMessages.h"
#include "platform/KivNotify.h"
#include "platform/KivScroll.h"

namespace {

// The check mark is kept in the row's state-image bits, as in a Windows list view. A row with
// neither value counts as unchecked, because GetCheck compares with kChecked.
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr int kHoverAlpha = 60;

} // namespace

std::pair<QString, QString> KivSplitEmptyText(const QString& text)
{
    // The dot stays with the first part and the space after it with the second: "No files. Add
    // one" gives "No files." and " Add one". Without a dot the whole text becomes the second part.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {QString(), text};
    return {text.left(dot + 1), text.mid(dot + 1)};
}

CCustomGridControl::CCustomGridControl(bool bMultiCheck, bool bRadio)
    : m_header(bMultiCheck, bRadio), m_bMultiCheck(bMultiCheck), m_bRadio(bRadio)
{
    // A member as well as a Qt child: it is destroyed before the base class deletes its children
    // and leaves their list by then, so it is not deleted twice.
    m_header.setParent(this);
    m_header.AttachGrid(this);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    // Hover needs mouse moves with no button down.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(1);
    LayoutHeader();
}

CCustomGridControl::~CCustomGridControl() = default;

void CCustomGridControl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    KivCreateChild(this, parent, rect, style, id);
}

bool CCustomGridControl::InitGrid()
{
    m_bInitialised = true;
    UpdateHeaderTooltips();
    return m_bInitialised;
}

int CCustomGridControl::AddColumn(const QString& caption, int width)
{
    const int index = InsertColumn(m_nColumns, caption, width);
    // The result is the new index plus one, a count and not an index.
    m_nColumns = index + 1;
    UpdateHeaderTooltips();
    return m_nColumns;
}

void CCustomGridControl::PrepareHeader()
{
    m_header.SetItemImage(0, 0);
    const QString face = CKivFont::LanguageFace(CKivFont::LanguageId());
    // The two weights share one size; DrawRow uses the bold one for the current row. The language
    // is read at the time of this call.
    CKivFont::GetKivFont(m_fontNormal, 12, face, 400, CKivFont::AntialiasedQuality);
    CKivFont::GetKivFont(m_fontBold, 12, face, 700, CKivFont::AntialiasedQuality);
    m_crText = 0;
    viewport()->update();
}

int CCustomGridControl::InsertColumn(int column, const QString& caption, int width)
{
    const int index = m_header.InsertItem(column, caption, width);
    // Gives the rows an empty cell at the same place, so their texts stay under their columns. A
    // row with fewer texts gets it at its end: index 4 in a row of 2 texts becomes 2.
    for (Row& row : m_rows)
        row.texts.insert(std::min<qsizetype>(index, row.texts.size()), QString());
    // Column 0 carries the check pictures; its width is copied because painting and hit tests use
    // it as the edge of the fixed part.
    if (index == 0) {
        m_nCheckColumnWidth = width;
        m_header.m_nCheckColumnWidth = width;
    }
    UpdateScrollBars();
    return index;
}

bool CCustomGridControl::DeleteColumn(int column)
{
    if (column < 0 || column >= m_header.GetItemCount())
        return false;
    m_header.DeleteItem(column);
    for (Row& row : m_rows) {
        // A row may hold fewer texts than there are columns, and then has nothing to remove.
        if (column < row.texts.size())
            row.texts.removeAt(column);
    }
    UpdateScrollBars();
    return true;
}

bool CCustomGridControl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_header.GetItemCount())
        return false;
    m_header.SetItemWidth(column, width);
    UpdateScrollBars();
    viewport()->update();
    return true;
}

int CCustomGridControl::GetColumnWidth(int column) const
{
    return column >= 0 && column < m_header.GetItemCount() ? m_header.GetItem(column).width : 0;
}

int CCustomGridControl::TotalWidth() const
{
    int total = 0;
    for (int i = 0; i < m_header.GetItemCount(); ++i)
        total += m_header.GetItem(i).width;
    return total;
}

int CCustomGridControl::ColumnStart(int column) const
{
    // Measured from the first column's left edge, before scrolling; ColumnLeft takes the scroll
    // position off.
    int left = 0;
    for (int i = 0; i < column; ++i)
        left += m_header.GetItem(i).width;
    return left;
}

int CCustomGridControl::ColumnLeft(int column) const
{
    return ColumnStart(column) - horizontalScrollBar()->value();
}

int CCustomGridControl::GetDrawnColumnLeft(int column) const
{
    // The check column does not scroll. With widths 40 and 100 and a scroll of 30, column 1 is
    // drawn at 10, while column 0 stays at 0 instead of -30.
    return column == 0 && m_bCheckColumn ? 0 : ColumnLeft(column);
}

// --- rows ---------------------------------------------------------------

int CCustomGridControl::InsertItem(int row, const QString& text)
{
    // A position out of range is not refused: -5 becomes 0, and one past the end appends. The
    // result tells where the row went.
    row = std::clamp(row, 0, GetItemCount());
    Row r;
    // At least one text, even before there are columns, because the next line writes to texts[0].
    r.texts.resize(std::max(1, m_header.GetItemCount()));
    r.texts[0] = text;
    m_rows.insert(m_rows.begin() + row, std::move(r));
    UpdateScrollBars();
    viewport()->update();
    m_header.update();
    return row;
}

bool CCustomGridControl::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    m_rows.erase(m_rows.begin() + row);
    m_nCheckedCount = GetCheckedCount();
    // Keeps the remembered rows on the same content. After deleting row 2, an index of 2 becomes
    // -1, 5 becomes 4 and 1 stays.
    for (int* index : {&m_nHoverRow, &m_nCurrentRow, &m_nAnchorRow}) {
        if (*index == row)
            *index = -1;
        else if (*index > row)
            --*index;
    }
    UpdateScrollBars();
    viewport()->update();
    m_header.update();
    return true;
}

bool CCustomGridControl::SetItemText(int row, int column, const QString& text)
{
    if (row < 0 || row >= GetItemCount() || column < 0)
        return false;
    QStringList& texts = m_rows[row].texts;
    // The column is not checked against the header; a text beyond the row's last one makes the
    // list longer, with empty texts between.
    if (column >= texts.size())
        texts.resize(column + 1);
    texts[column] = text;
    viewport()->update();
    return true;
}

QString CCustomGridControl::GetItemText(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= m_rows[row].texts.size())
        return {};
    return m_rows[row].texts[column];
}

void CCustomGridControl::SetItemData(int row, QByteArray data)
{
    if (row < 0 || row >= GetItemCount())
        return;
    m_rows[row].data = std::move(data);
    // Tells a row given empty data from one given none; GetItemData answers null just for the
    // latter.
    m_rows[row].hasData = true;
}

const QByteArray* CCustomGridControl::GetItemData(int row) const
{
    if (row < 0 || row >= GetItemCount() || !m_rows[row].hasData)
        return nullptr;
    // Points into the row, so it must not be kept across a call that inserts or removes rows.
    return &m_rows[row].data;
}

bool CCustomGridControl::SetCheck(int row, bool checked)
{
    // Takes the common state path: the parent gets its item notification, but m_pNotifyOwner is
    // not told and m_nCheckedCount is not changed.
    return SetItemState(row, checked ? kChecked : kUnchecked, LVIS_STATEIMAGEMASK);
}

bool CCustomGridControl::GetCheck(int row) const
{
    return GetItemState(row, LVIS_STATEIMAGEMASK) == kChecked;
}

UINT CCustomGridControl::GetItemState(int row, UINT mask) const
{
    return row >= 0 && row < GetItemCount() ? m_rows[row].state & mask : 0;
}

void CCustomGridControl::ChangeState(int row, UINT state, UINT mask)
{
    const UINT old = m_rows[row].state;
    // Bits outside the mask survive. A checked and selected row (0x2002) given 0x1000 under mask
    // 0xF000 becomes 0x1002: unchecked, still selected.
    const UINT now = (old & ~mask) | (state & mask);
    if (now == old)
        return;
    // Stored before the notification, so a handler that asks for the state gets the new one.
    m_rows[row].state = now;
    NotifyItemChanged(row, old, now);
}

bool CCustomGridControl::SetItemState(int row, UINT state, UINT mask)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    // A single-selection list: selecting or focusing a row takes it from the others.
    const UINT exclusive = state & mask & (LVIS_SELECTED | LVIS_FOCUSED);
    // Zero when bits are being cleared or when just the check mark changes, and the other rows are
    // then left alone. Otherwise they lose the same bits, keep their check marks, and their
    // notifications go out before this row's.
    if (exclusive) {
        for (int other = 0; other < GetItemCount(); ++other) {
            if (other != row)
                ChangeState(other, 0, exclusive);
        }
    }
    ChangeState(row, state, mask);
    // The header's box shows whether the whole list is checked, so it is worked out again after a
    // change of check bits.
    if (mask & LVIS_STATEIMAGEMASK)
        m_header.SetItemImage(0, AreAllChecked() ? 1 : 0);
    viewport()->update();
    return true;
}

void CCustomGridControl::NotifyItemChanged(int row, UINT oldState, UINT newState)
{
    NMLISTVIEW nm;
    nm.hdr = {this, static_cast<UINT>(KivControlId(this)), LVN_ITEMCHANGED};
    nm.iItem = row;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = LVIF_STATE;
    // Sent, not posted: nm lives on this stack frame, and a handler must not keep the pointer.
    SendMessage(parentWidget(), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void CCustomGridControl::NotifyCheck(WPARAM wParam, LPARAM lParam)
{
    if (m_pNotifyOwner)
        SendMessage(m_pNotifyOwner, WM_KIV_GRID_CHECK_CHANGED, wParam, lParam);
}

int CCustomGridControl::GetCheckedCount() const
{
    // Counts from the row states themselves; RowClick and DeleteItem use it to bring
    // m_nCheckedCount back in line.
    return static_cast<int>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return (r.state & LVIS_STATEIMAGEMASK) == kChecked; }));
}

bool CCustomGridControl::AreAllChecked() const
{
    // An empty list does not count as all checked, although 0 equals 0.
    return !m_rows.empty() && GetCheckedCount() == GetItemCount();
}

void CCustomGridControl::FreeItemData()
{
    m_nCheckedCount = 0;
    // The rows themselves go, with texts and check marks, not just their data. No item
    // notification is sent for them.
    m_rows.clear();
    UpdateScrollBars();
    viewport()->update();
    m_header.update();
}

void CCustomGridControl::UpdateHeaderTooltips()
{
    // The rectangles are those of the items as drawn, so they go stale on scrolling and on a
    // column change.
    std::vector<QRect> rects;
    for (int i = 0; i < m_header.GetItemCount(); ++i)
        rects.push_back(m_header.GetDrawnItemRect(i));
    m_header.SetToolRects(std::move(rects));
}

// --- clicks -------------------------------------------------------------

void CCustomGridControl::ClickItem(int item)
{
    // For callers without a mouse event: takes the modifier keys as they are now.
    RowClick(item, QGuiApplication::keyboardModifiers());
}

void CCustomGridControl::SetRange(bool check, int item, Qt::KeyboardModifiers modifiers)
{
    int first = item, last = item;
    // Shift extends from the current row in either direction: current 2 and a click on 5, or the
    // reverse, both give rows 2 to 5. Without a current row just the clicked one changes.
    if ((modifiers & Qt::ShiftModifier) && m_nCurrentRow != -1) {
        first = std::min(item, m_nCurrentRow);
        last = std::max(item, m_nCurrentRow);
    }
    for (int row = first; row <= last && row < GetItemCount(); ++row) {
        // Rows already in the wanted state are passed over, which keeps the running count right.
        if (row < 0 || GetCheck(row) == check)
            continue;
        SetCheck(row, check);
        // Selecting a row takes the selection from the others, so after a checked range the last
        // row changed is the selected one.
        SetItemState(row, check ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
        m_nCheckedCount += check ? 1 : -1;
    }
}

int CCustomGridControl::RowClick(int item, Qt::KeyboardModifiers modifiers)
{
    // 1 means the click was not used, 0 that it was.
    if (item < 0 || !m_bCheckColumn)
        return 1;
    if (m_bMultiCheck) {
        // Recounted first, since SetCheck from elsewhere does not touch the count that SetRange
        // goes on from.
        m_nCheckedCount = GetCheckedCount();
        if (item < GetItemCount()) {
            // The clicked row's new value applies to the whole range; the others are not toggled
            // one by one.
            const bool check = !GetCheck(item);
            SetRange(check, item, modifiers);
            m_nAnchorRow = check ? item : -1;
            // One message for the click, however many rows the range changed.
            NotifyCheck(check ? 1 : 0, item);
        }
    } else if (m_bRadio) {
        if (m_nAnchorRow != item) {
            // In radio mode the anchor is the checked row. After that row was deleted it is -1,
            // which SetItemState refuses, so just the new row changes.
            SetCheck(m_nAnchorRow, false);
            SetCheck(item, true);
        }
        m_nAnchorRow = item;
        // Goes out even when the chosen row is clicked again, and its first value is 0 in radio
        // mode.
        NotifyCheck(0, item);
    }
    // Must follow SetRange, which still needs the previous current row as the other end of a Shift
    // range.
    SetCurrentRow(item);
    m_header.update();
    return 0;
}

void CCustomGridControl::DoubleClick(int item)
{
    // Radio rows are left out, as a toggle could leave the list without a choice.
    if (item < 0 || item >= GetItemCount() || !m_bCheckColumn || m_bRadio)
        return;
    const bool check = !GetCheck(item);
    SetCheck(item, check);
    m_nCheckedCount += check ? 1 : -1;
    NotifyCheck(check ? 1 : 0, item);
}

void CCustomGridControl::SetCurrentRow(int row)
{
    // Painting goes by this index and not by LVIS_SELECTED, so a press alone does not highlight a
    // row.
    if (row != m_nCurrentRow) {
        m_nCurrentRow = row;
        viewport()->update();
    }
}

void CCustomGridControl::SetHoverRow(int row)
{
    if (row != m_nHoverRow) {
        m_nHoverRow = row;
        viewport()->update();
    }
}

void CCustomGridControl::SelectAllSteps()
{
    const int rows = GetItemCount();
    // The count to come, worked out before the toggle: 3 of 5 checked gives 5, 5 of 5 gives 0, and
    // an empty list gives 0.
    m_nCheckedCount = GetCheckedCount() != rows ? rows : 0;
    // A lone row becomes current; with more rows, or none, no row is singled out.
    SetCurrentRow(rows == 1 ? 0 : -1);
    m_header.ToggleCheckAll();
    // Here the message carries the new count and the number of rows, while a row click sends 1 or
    // 0 and the row index.
    NotifyCheck(m_nCheckedCount, rows);
}

void CCustomGridControl::OnColumnClick(int column, int listX)
{
    if (!m_bCheckColumn || !m_bMultiCheck)
        return;
    // When the list is scrolled sideways, another column can lie under the fixed check column, so
    // the position counts as well as the column number. A negative listX leaves the number alone
    // to decide.
    if (column == 0 || (listX >= 0 && listX <= m_nCheckColumnWidth))
        SelectAllSteps();
}

bool CCustomGridControl::OnBeginTrack(int divider, QPoint listPoint)
{
    if (m_bLockColumns)
        return false;
    // A press inside the select-all box can arrive as the start of a column drag, so it is handled
    // here too, before the drag is refused or allowed.
    if (m_bMultiCheck && m_header.m_rcSelectAll.contains(listPoint) && listPoint.x() >= 0 &&
        listPoint.x() <= m_nCheckColumnWidth)
        SelectAllSteps();
    // The first column's width cannot be dragged.
    if (divider == 0)
        return false;
    const QRect item = m_header.GetItemRect(divider);
    // Refuses a divider left of the check column's edge: x -70 and width 100 end at 30, below a
    // check column of 40.
    if (item.x() + item.width() < m_nCheckColumnWidth)
        return false;
    m_bTracking = m_header.m_bTracking = true;
    return true;
}

void CCustomGridControl::OnEndTrack()
{
    m_bTracking = m_header.m_bTracking = false;
    LayoutHeader();
    UpdateHeaderTooltips();
}

// --- mouse and keys -------------------------------------------------------

int CCustomGridControl::HitTestRow(QPoint p) const
{
    // Negative values go first: integer division rounds toward zero, so a y just above the
    // viewport would otherwise hit the top row.
    if (p.y() < 0 || p.x() < 0 || p.x() >= viewport()->width())
        return -1;
    const int row = GetTopRow() + p.y() / kRowHeight;
    return row < GetItemCount() ? row : -1;
}

void CCustomGridControl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int row = HitTestRow(e->position().toPoint());
    if (row >= 0) {
        // A press just selects and focuses; check marks wait for the release.
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else {
        // A press beside the rows takes the selection away but leaves focus bits and check marks.
        for (int other = 0; other < GetItemCount(); ++other)
            SetItemState(other, 0, LVIS_SELECTED);
    }
}

void CCustomGridControl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (m_bSkipRelease) {
        m_bSkipRelease = false; // the release that ends a double click
        return;
    }
    // The row under the pointer at release counts, even if the press was on another one.
    RowClick(HitTestRow(e->position().toPoint()), e->modifiers());
}

void CCustomGridControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Qt sends press, release, double click, release. The first release has already toggled the
    // check and DoubleClick toggles it back; without this flag the last release would toggle it a
    // third time.
    m_bSkipRelease = true;
    DoubleClick(HitTestRow(e->position().toPoint()));
}

void CCustomGridControl::mouseMoveEvent(QMouseEvent* e)
{
    if (m_bCheckColumn)
        SetHoverRow(HitTestRow(e->position().toPoint()));
}

bool CCustomGridControl::viewportEvent(QEvent* e)
{
    // No mouse move follows once the pointer has left, so the hover look would stay behind.
    if (e->type() == QEvent::Leave)
        SetHoverRow(-1);
    else if (e->type() == QEvent::Resize) {
        LayoutHeader();
        UpdateScrollBars();
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void CCustomGridControl::keyPressEvent(QKeyEvent* e)
{
    e->accept(); // no keyboard navigation, no space-bar toggling
}

void CCustomGridControl::wheelEvent(QWheelEvent* e)
{
    // Whole notches of 120: a delta of 240 moves up by two steps, while 60 gives 0 and is not
    // saved for the next event.
    const int notches = e->angleDelta().y() / 120;
    if (notches != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * kWheelRows);
    e->accept();
}

// --- scrolling ------------------------------------------------------------

int CCustomGridControl::GetTopRow() const
{
    return verticalScrollBar()->value();
}

void CCustomGridControl::UpdateScrollBars()
{
    const QSize view = viewport()->size();
    // Counts full rows, so the last row can be scrolled completely into view: 20 rows with 8
    // fitting give a range of 0 to 12. At least 1, to keep the page step usable in a tiny window.
    const int visibleRows = std::max(1, view.height() / kRowHeight);
    verticalScrollBar()->setRange(0, std::max(0, GetItemCount() - visibleRows));
    verticalScrollBar()->setPageStep(visibleRows);
    horizontalScrollBar()->setRange(0, std::max(0, TotalWidth() - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
}

void CCustomGridControl::LayoutHeader()
{
    const int height = std::max(m_header.m_nHeight, 0);
    // The margin moves the viewport below the header, so mouse and paint coordinates there start
    // at the first visible row.
    setViewportMargins(0, height, 0, 0);
    // The header always reaches the client area's right edge (the rows' width).
    m_header.setGeometry(0, 0, viewport()->width(), height);
}

void CCustomGridControl::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    LayoutHeader();
    UpdateScrollBars();
}

void CCustomGridControl::scrollContentsBy(int, int)
{
    m_header.SetScrollOffset(horizontalScrollBar()->value());
    UpdateHeaderTooltips();
    // Redrawn as a whole instead of shifting the pixels, because the check column must not move
    // with the rest.
    viewport()->update();
}

void CCustomGridControl::HScrollCode(int code, int pos)
{
    QScrollBar* bar = horizontalScrollBar();
    // Steps here are pixels, and a thumb position is a pixel offset. The scroll bar itself holds
    // the value within its range.
    switch (code) {
    case SB_LINELEFT: bar->setValue(bar->value() - kLineStep); break;
    case SB_LINERIGHT: bar->setValue(bar->value() + kLineStep); break;
    case SB_PAGELEFT: bar->setValue(bar->value() - bar->pageStep()); break;
    case SB_PAGERIGHT: bar->setValue(bar->value() + bar->pageStep()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: bar->setValue(pos); break;
    default: break;
    }
}

void CCustomGridControl::VScrollCode(int code, int pos)
{
    QScrollBar* bar = verticalScrollBar();
    // The same codes, counted in rows.
    switch (code) {
    case SB_LINEUP: bar->setValue(bar->value() - 1); break;
    case SB_LINEDOWN: bar->setValue(bar->value() + 1); break;
    case SB_PAGEUP: bar->setValue(bar->value() - bar->pageStep()); break;
    case SB_PAGEDOWN: bar->setValue(bar->value() + bar->pageStep()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: bar->setValue(pos); break; // the row the thumb shows
    default: break;
    }
}

LRESULT CCustomGridControl::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_HSCROLL)
        HScrollCode(LOWORD(wParam), HIWORD(wParam));
    else if (msg == WM_VSCROLL)
        VScrollCode(LOWORD(wParam), HIWORD(wParam));
    return 0;
}

// --- painting -------------------------------------------------------------

void CCustomGridControl::DrawRowBackground(QPainter& p, Look look, int x0, int y, int width) const
{
    const QColor white(Qt::white);
    const QColor highlight = ColorFromColorref(kHighlight);
    const QColor line = ColorFromColorref(kLineColor);
    // A row reaches the viewport's right edge even when its columns are narrower.
    const int right = std::max(x0 + width, viewport()->width());
    // Without a check column this is empty and is skipped below, and the rest covers the full row.
    const QRect cell(x0 + 1, y, m_bCheckColumn ? m_nCheckColumnWidth : 0, kRowHeight);
    const int restLeft = m_bCheckColumn ? x0 + m_nCheckColumnWidth : x0;
    const QRect rest(restLeft, y, right - restLeft, kRowHeight);
    // White goes first, because the hover colour is translucent and blends with what is beneath
    // it.
    p.fillRect(QRect(x0, y, right - x0, kRowHeight), white);
    for (const QRect& part : {cell, rest}) {
        if (part.isEmpty())
            continue;
        if (look == Look::Current)
            p.fillRect(part, highlight);
        else if (look == Look::Hover)
            p.fillRect(part, QColor(highlight.red(), highlight.green(), highlight.blue(), kHoverAlpha));
        p.fillRect(QRect(part.x(), y, part.width(), 1), line);
    }
}

void CCustomGridControl::DrawColumnLines(QPainter& p, int x0, int y, int height) const
{
    p.setPen(ColorFromColorref(kLineColor));
    for (int i = 0; i < m_header.GetItemCount(); ++i) {
        const int x = x0 + ColumnStart(i) + m_header.GetItem(i).width;
        // Leaves out lines that have scrolled under the check column: with its width 40 and x0 at
        // -70, the line at -30 is skipped and one at 70 is drawn.
        if (x + 1 >= m_nCheckColumnWidth)
            p.drawLine(x, y, x, y + height - 1);
    }
}

void CCustomGridControl::DrawRow(QPainter& p, int row, int x0, int y) const
{
    const bool current = row == m_nCurrentRow;
    const Look look = current ? Look::Current : (row == m_nHoverRow ? Look::Hover : Look::Normal);
    DrawRowBackground(p, look, x0, y, TotalWidth());
    // Highlighted and hovered rows show no column lines.
    if (look == Look::Normal)
        DrawColumnLines(p, x0, y, kRowHeight);
    // Both stay null in a list with neither check boxes nor radio buttons, and the text then
    // starts at the plain 6-pixel margin.
    const QImage* off = nullptr;
    const QImage* on = nullptr;
    if (m_bMultiCheck) {
        off = current ? &m_header.m_pMultiOffCurrent : &m_header.m_pMultiOff;
        on = current ? &m_header.m_pMultiOnCurrent : &m_header.m_pMultiOn;
    } else if (m_bRadio) {
        off = current ? &m_header.m_pRadioOffCurrent : &m_header.m_pRadioOff;
        on = current ? &m_header.m_pRadioOnCurrent : &m_header.m_pRadioOn;
    }
    p.setPen(ColorFromColorref(m_crText));
    for (int i = 0; i < m_header.GetItemCount(); ++i) {
        const int left = x0 + ColumnStart(i);
        const int width = m_header.GetItem(i).width;
        int textLeft = left + 6;
        if (i == 0 && m_bCheckColumn && off && !off->isNull()) {
            // The picture is cut, not shrunk, to the column less 7 pixels.
            const int shown = std::min(off->width(), width - 7);
            const int top = y + (kRowHeight - off->height()) / 2;
            if (shown > 0) {
                p.drawImage(QPoint(left + 12, top), *off, QRect(0, 0, shown, off->height()));
                // Laid over the unchecked picture, which was drawn first in either case.
                if (GetCheck(row))
                    p.drawImage(QPoint(left + 12, top), *on, QRect(0, 0, shown, on->height()));
            }
            // Uses the picture's full width even when it was cut. A 16-pixel picture spans left +
            // 12 to left + 28 and the text starts at left + 36.
            textLeft = left + 6 + off->width() + 14;
        }
        const QString text = GetItemText(row, i);
        // The corner points are inclusive, hence the extra 1: a column at 40 with width 100 gets
        // text from 46 to 133, which is 88 pixels or 100 - 12.
        const QRect r(QPoint(textLeft, y), QPoint(left + width - 6 - 1, y + kRowHeight - 1));
        if (text.isEmpty() || r.width() <= 1)
            continue;
        const QFont& font = current ? m_fontBold : m_fontNormal;
        p.setFont(font);
        // Measured with the font in use, as bold text needs to be shortened sooner.
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width()));
    }
}

void CCustomGridControl::DrawEmpty(QPainter& p) const
{
    // Client coordinates of the list, whose top is the header's.
    const int top = -m_header.m_nHeight;
    // With a header of 30 and a viewport of 200, top is -30 and the area runs from -10 to 200, so
    // the whole viewport turns white.
    const QRect area(0, top + 20, viewport()->width(), viewport()->height() - top - 20);
    p.fillRect(area, Qt::white);
    p.fillRect(QRect(0, viewport()->height() - 1, viewport()->width(), 1), ColorFromColorref(kEmptyLine));
    // The two parts go on separate lines; a text without a dot leaves the first line blank.
    const auto [first, second] = KivSplitEmptyText(m_strEmptyText);
    QFont font;
    CKivFont::GetKivFont(font, 12, CKivFont::LanguageFace(CKivFont::LanguageId()), 400, CKivFont::AntialiasedQuality);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, top + kEmptyFirstTop, kEmptyTextWidth, kEmptyFirstHeight), Qt::AlignCenter, first);
    p.drawText(QRect(0, top + kEmptySecondTop, kEmptyTextWidth, kEmptySecondHeight), Qt::AlignCenter, second);
}

void CCustomGridControl::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const int offset = horizontalScrollBar()->value();
    if (m_rows.empty()) {
        DrawEmpty(p);
        return;
    }
    const int top = GetTopRow();
    // One more than the full rows, for the row cut off at the bottom.
    const int visible = viewport()->height() / kRowHeight + 1;
    const int last = std::min(GetItemCount(), top + visible);
    const int rowsEnd = (last - top) * kRowHeight;
    // Below the rows: bands of the normal look, from the top at their own pitch.
    for (int y = 0; y <= viewport()->height(); y += kBandHeight) {
        // Bands wholly behind rows are skipped and the one that straddles the end is clipped. If
        // rows ended at 70 and bands were 30 high, those at 0 and 30 would be skipped and the one
        // at 60 would show from 70 on.
        if (y + kBandHeight <= rowsEnd)
            continue;
        p.save();
        p.setClipRect(QRect(0, rowsEnd, viewport()->width(), viewport()->height() - rowsEnd));
        DrawRowBackground(p, Look::Normal, -offset, y, TotalWidth());
        DrawColumnLines(p, -offset, y, kBandHeight);
        p.restore();
    }
    for (int row = top; row < last; ++row) {
        const int y = (row - top) * kRowHeight;
        DrawRow(p, row, -offset, y);
        if (offset > 0 && m_bCheckColumn) {
            // The check column stays at the left edge; the rest passes under it.
            p.save();
            // The row is drawn a second time, unscrolled, and the clip lets just the check column
            // through. Its white ground covers the scrolled cells; the extra pixel is there
            // because the column's fill starts at 1, not 0.
            p.setClipRect(QRect(0, y, m_nCheckColumnWidth + 1, kRowHeight));
            DrawRow(p, row, 0, y);
            p.restore();
        }
    }
}
