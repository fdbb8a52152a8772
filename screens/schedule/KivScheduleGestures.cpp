// The schedule window's mouse on the time bar: selecting a time block,
// moving it or dragging its edges, and drawing a new range that the empty
// block at the end of the row receives; and the painting of the selection.
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include "KivSchedule.h"
#include "KivScheduleContentObjHolder.h"
#include "KivScheduleContentWndHolder.h"
#include "KivSchedulerContentObject.h"
#include "KivTimeBarGestures.h"
#include "core/KivLanguage.h"
#include "platform/KivWindow.h"

namespace {

using G = TimeBarGestures;

// The two corner points are both inside the rectangle, so this covers x 25 to 1002 and y 153 to
// 176: the cells, the frame around a selection and its handles.
const QRect kRepaintBand(QPoint(25, 153), QPoint(1002, 176));

bool IsNone(const RECT& r)
{
    // An all-zero rectangle stands for "no selection"; clearing code assigns RECT{} to get this
    // state, so the painting and hit code must test for it before using the edges.
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Writes minutes as a block's start or end time.
void WriteTime(CKivSchedulerContentObject& block, int minutes, bool start)
{
    // Hours and minutes go in as two-digit texts: 95 minutes become "01" and "35", and the end of
    // the day, 1440, becomes "24" and "00".
    block.SetBlockTime(TwoDigits(minutes / 60), TwoDigits(minutes % 60), start, true);
}

} // namespace

// Each daily schedule tab has its own rectangle. The result is a reference into the array, so
// assigning to it changes the stored selection of the current tab.
RECT& CKivSchedule::Selection()
{
    return m_rcTimeSel[static_cast<std::size_t>(m_nCurrentTab)];
}

// The selection as it was when the button went down. Drags are measured against it, and a refused
// change puts it back.
RECT& CKivSchedule::PressSelection()
{
    return m_rcTimeSelAtPress[static_cast<std::size_t>(m_nCurrentTab)];
}

int CKivSchedule::HitTestTimeBarSelection(QPoint point) const
{
    return G::HitTest(GetTimeSelection(m_nCurrentTab), point);
}

void CKivSchedule::RepaintTimeBar()
{
    update(kRepaintBand);
}

// ---------------------------------------------------------------------------
// Press

void CKivSchedule::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonDown(e->position().toPoint());
}

// Turns the press into a ten-minute cell, then either selects the block that covers the cell or
// starts a new range there. A press outside the bar changes nothing but the focus.
void CKivSchedule::OnLButtonDown(QPoint p)
{
    setFocus(Qt::MouseFocusReason);
    const int right = m_bSelectionShown ? 999 : 993;
    if (p.x() < 25 || p.x() >= right || p.y() < 154 || p.y() >= 177)
        return;
    CKivScheduleContentObjHolder* row = CurrentRow();
    if (!row)
        return;
    const std::vector<TimeRange> times = row->GetBlockTimes();
    RECT& sel = Selection();
    int cell = 0;
    // The 9 extra pixels on both sides let the edge handles be grabbed, since they are drawn
    // partly outside the selection's rectangle.
    if (!IsNone(sel) && p.x() >= sel.left - 9 && p.x() < sel.right + 9 && p.y() >= sel.top && p.y() < sel.bottom) {
        m_nTimeBarDragMode = HitTestTimeBarSelection(p);
        switch (m_nTimeBarDragMode) {
        // A press left of the selection is pulled back to its left edge, so the cell found belongs
        // to the block and not to its neighbour.
        case G::StartEdge: cell = G::CellAt(std::max(p.x(), static_cast<int>(sel.left))); break;
        case G::EndEdge: {
            // A press beyond the right edge counts as one pixel inside it. An x on a 40-pixel line
            // counted from 35, such as 75, takes the cell before it, because the line closes the
            // block being resized.
            const int x = p.x() > sel.right ? sel.right - 1 : p.x();
            cell = (x - 35) % 40 == 0 ? G::CellAt(x) - 1 : G::CellAt(x);
            break;
        }
        case G::Move: cell = G::CellAt(p.x()); break;
        default: break;
        }
    } else {
        cell = G::CellAt(p.x());
        if (cell < 0)
            return;
        // The end cell counts as inside here, unlike in BlockAtCell. With a block from 60 to 120
        // minutes, cell 12 is not snapped, yet BlockAtCell does not find the block there, so a new
        // range can start exactly where the block ends.
        const bool inBlock = std::any_of(times.begin(), times.end(), [cell](const TimeRange& r) {
            return r.Length() > 0 && r.start / 10 <= cell && cell <= r.end / 10;
        });
        if (!inBlock)
            cell = G::SnapFreeCell(cell);
    }
    const int block = BlockAtCell(times, cell);
    if (block >= 0) {
        SelectBlockAt(block, times[static_cast<std::size_t>(block)], p);
        return;
    }
    if (!m_bBlockSelected)
        StartNewRange(p, cell);
}

// Gives the index of the block covering the cell, or -1. The end cell is excluded and blocks
// without length are skipped; where blocks overlap, the one that starts last wins. A block from 60
// to 120 minutes covers cells 6 to 11.
int CKivSchedule::BlockAtCell(const std::vector<TimeRange>& times, int cell)
{
    int found = -1;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const TimeRange& r = times[i];
        if (r.Length() > 0 && r.start / 10 <= cell && cell < r.end / 10
            && (found < 0 || r.start > times[static_cast<std::size_t>(found)].start))
            found = static_cast<int>(i);
    }
    return found;
}

void CKivSchedule::SelectBlockAt(int index, const TimeRange& range, QPoint p)
{
    RECT& sel = Selection();
    if (!m_bBlockSelected) {
        sel = {TimeBlockRules::RangeStartX(range.start), G::kTop,
               std::min(TimeBlockRules::RangeEndX(range.end), G::kDragRight), G::kBottom};
        m_nSelectedBlock = index;
        m_bBlockSelected = 1;
        m_nTimeBarDragMode = 0;
        RepaintTimeBar();
    }
    // The hit test reads the stored selection, so it has to follow the assignment above; the mode
    // found for the earlier rectangle may not fit this one.
    m_nTimeBarDragMode = HitTestTimeBarSelection(p);
    PressSelection() = sel;
    const RECT& press = PressSelection();
    // m_ptPress still holds the previous press here. If that one fell into the same rectangle,
    // this press toggles the shown state; otherwise the block becomes shown. Storing the new point
    // before this test would make nearly each press look like a repeat.
    const bool again = m_ptPress.x() >= press.left && m_ptPress.x() < press.right && m_ptPress.y() >= press.top
                       && m_ptPress.y() < press.bottom;
    m_bSelectionShown = again ? !m_bSelectionShown : 1;
    m_ptPress = p;
    m_bDraggingSelection = m_nTimeBarDragMode != G::None;
}

// Begins drawing a range at the pressed cell. At the block limit it returns before
// m_bCreatingRange is set, so the following moves and the release create nothing.
void CKivSchedule::StartNewRange(QPoint p, int cell)
{
    if (CountTimeBlocks(true) >= TimeBlockRules::kMaxBlocks) {
        ShowTimeBlockLimit();
        return;
    }
    m_bCreatingRange = 1;
    m_ptPress = p;
    // Cells are ten minutes long: cell 57 anchors the range at 570 minutes, 09:30.
    m_nAnchorMinutes = 10 * cell;
    if (!m_bSelectionShown)
        Selection() = RECT{};
    const int x = TimeBlockRules::RangeStartX(m_nAnchorMinutes);
    if (x <= G::kDragRight)
        G::MakeEmptyRange(x, Selection(), PressSelection());
}

// ---------------------------------------------------------------------------
// Move

void CKivSchedule::mouseMoveEvent(QMouseEvent* e)
{
    OnMouseMove(e->position().toPoint(), e->buttons());
}

void CKivSchedule::OnMouseMove(QPoint p, Qt::MouseButtons buttons)
{
    m_bTrackingLeave = 1;
    // The distance is counted from the press, not from the last move, since m_ptPress stays
    // unchanged during a drag.
    const int dx = p.x() - m_ptPress.x();
    RECT& sel = Selection();
    if (m_bBlockSelected && buttons == Qt::LeftButton) {
        if (!m_bDraggingSelection)
            return;
        // Once the selection is 5 pixels wide or less, its two edges can't be told apart by
        // position, so the direction of the drag picks the edge. With no horizontal distance the
        // mode becomes None and the drag ends below.
        if (m_nTimeBarDragMode != G::Move && sel.right - sel.left <= 5)
            m_nTimeBarDragMode = dx > 0 ? G::EndEdge : dx < 0 ? G::StartEdge : G::None;
        if (m_nTimeBarDragMode == G::None) {
            m_bDraggingSelection = 0;
            return;
        }
        sel = G::Drag(m_nTimeBarDragMode, sel, PressSelection(), dx);
        RepaintTimeBar();
        return;
    }
    // The cursor must enter the bar once; after that m_bCursorInBar keeps the range following the
    // mouse outside it until the button is released.
    const bool inDragRange = p.x() >= G::kDragLeft && p.x() < G::kDragRight && p.y() >= G::kTop && p.y() < G::kBottom;
    if (!inDragRange && !m_bCursorInBar)
        return;
    m_bCursorInBar = 1;
    if (!m_bCreatingRange)
        return;
    setCursor(Qt::SizeHorCursor);
    // Grow gets the whole state of the range and returns a new one. Anchor, both rectangles and
    // mode belong together, so they are written back as a set.
    const G::Growth grown = G::Grow({m_nAnchorMinutes, sel, PressSelection(), m_nTimeBarDragMode}, dx);
    m_nAnchorMinutes = grown.anchor;
    sel = grown.selection;
    PressSelection() = grown.press;
    m_nTimeBarDragMode = grown.mode;
    RepaintTimeBar();
}

// ---------------------------------------------------------------------------
// Release

void CKivSchedule::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonUp(e->position().toPoint());
}

// Ends whichever gesture is running: a dragged block goes to ReleaseDraggedBlock, a drawn range to
// ReleaseNewRange. A release inside the selection with neither active leaves the selection as it
// is.
void CKivSchedule::OnLButtonUp(QPoint p)
{
    unsetCursor();
    m_bCursorInBar = 0;
    if (m_bDraggingSelection) {
        ReleaseDraggedBlock(p);
        return;
    }
    const RECT& sel = Selection();
    const bool inside = p.x() >= sel.left && p.x() < sel.right && p.y() >= sel.top && p.y() < sel.bottom;
    if (inside && !m_bCreatingRange)
        return;
    m_bBlockSelected = 0;
    // ReleaseNewRange needs the rectangle, so it runs before the selection is cleared below. A
    // range of zero width is dropped without a message.
    if (sel.left > 0 && sel.right > 0 && sel.right != sel.left && m_bCreatingRange)
        ReleaseNewRange(p);
    m_bCreatingRange = 0;
    Selection() = RECT{};
    m_bSelectionShown = 0;
    RepaintTimeBar();
}

// Converts the dragged rectangle back into times and asks the WM_KIV_TIME_CHANGED handler whether
// they are accepted. A nonzero answer is a refusal: the block's old times and the rectangle from
// the press are restored.
void CKivSchedule::ReleaseDraggedBlock(QPoint p)
{
    CKivScheduleContentObjHolder* row = CurrentRow();
    CKivSchedulerContentObject* block = row ? row->GetBlock(m_nSelectedBlock) : nullptr;
    RECT& sel = Selection();
    if (block) {
        const TimeRange old = block->GetRange();
        // Releasing outside the bar means the edge of the day: cell 0 gives 00:00, and cell 143
        // gives an end of 10 * 144 = 1440 minutes, 24:00.
        const int first = p.x() < G::kDragLeft ? 0 : G::FirstCell(sel.left);
        const int last = p.x() > G::kDragRight ? 143 : G::LastCell(sel.right);
        const int oldLength = block->m_nLength;
        bool refused = false;
        switch (m_nTimeBarDragMode) {
        case G::Move: {
            const int start = 10 * G::FirstCell(sel.left);
            block->m_nLength = old.Length();
            WriteTime(*block, start, true);
            // The length is cut to whole cells, so a block of 95 minutes moved to 600 ends at 690.
            WriteTime(*block, start + old.Length() / 10 * 10, false);
            refused = SendMessage(this, WM_KIV_TIME_CHANGED, KivHandle(block), 0) != 0;
            if (refused) {
                WriteTime(*block, old.start, true);
                WriteTime(*block, old.end, false);
            }
            break;
        }
        case G::EndEdge: {
            // The last cell is included, hence the + 1: a start at 540 with last cell 59 gives 600
            // - 540 = 60 minutes. The new length travels with the message instead of being written
            // here. While the selection isn't shown, anything below 30 minutes is raised to 30.
            int length = 10 * (last + 1) - old.start;
            if (length < 30 && !m_bSelectionShown)
                length = 30;
            refused = SendMessage(this, WM_KIV_TIME_CHANGED, KivHandle(block), length) != 0;
            if (refused) {
                block->m_nLength = oldLength;
                WriteTime(*block, old.end, false);
            }
            break;
        }
        case G::StartEdge: {
            int start = 10 * first;
            block->m_nLength = old.end - start;
            // The end stays fixed, so the minimum of 30 minutes is reached by moving the start
            // back, though not before midnight: an end at 600 allows a start no later than 570.
            if (old.end - start < 30 && !m_bSelectionShown)
                start = std::max(old.end - 30, 0);
            WriteTime(*block, start, true);
            refused = SendMessage(this, WM_KIV_TIME_CHANGED, KivHandle(block), 0) != 0;
            if (refused) {
                block->m_nLength = oldLength;
                WriteTime(*block, old.start, true);
            }
            break;
        }
        default: break;
        }
        if (refused)
            sel = PressSelection();
    }
    m_bBlockSelected = 0;
    m_bDraggingSelection = 0;
    // After a real change the selection is hidden. A plain click or a refused drag leaves both
    // edges equal to those at the press, so a shown selection stays.
    if (PressSelection().left != sel.left || PressSelection().right != sel.right)
        m_bSelectionShown = 0;
    if (!m_bSelectionShown)
        sel = RECT{};
    RepaintTimeBar();
}

// Gives the drawn range to the first block with an empty playlist and no duration. If its times
// are refused, the block is reset and the next empty one is tried; if none takes the range, or it
// has no length, text 4223 is shown.
void CKivSchedule::ReleaseNewRange(QPoint p)
{
    CKivScheduleContentObjHolder* row = CurrentRow();
    const RECT& sel = Selection();
    const int last = p.x() > G::kDragRight ? 143 : G::LastCell(sel.right);
    const TimeRange range = G::NewRange(m_nAnchorMinutes, m_nTimeBarDragMode, last);
    m_nAnchorMinutes = range.start;
    m_nRangeEndMinutes = range.end;
    bool written = false;
    for (int i = 0; row && range.Length() > 0 && i < row->GetBlockCount() && !written; ++i) {
        CKivSchedulerContentObject* block = row->GetBlock(i);
        if (!block || block->GetPlaylist()->GetSlotCount() > 0 || block->GetDuration() != 0)
            continue;
        WriteTime(*block, range.start, true);
        WriteTime(*block, range.end, false);
        if (SendMessage(this, WM_KIV_TIME_CHANGED, KivHandle(block), 0) != 0) {
            // Undoes the times just written, so the block is empty again and can receive a later
            // range.
            block->m_nLength = -1;
            block->SetBlockTime(QStringLiteral("00"), QStringLiteral("00"), false, true);
            block->SetBlockTime(QStringLiteral("00"), QStringLiteral("00"), true, true);
            Selection() = PressSelection();
            PostMessage(this, WM_KIV_BLOCKS_CHANGED, 0, 0);
            continue;
        }
        block->ShowButtons(true);
        PostMessage(this, WM_KIV_BLOCKS_CHANGED, 0, 0);
        // The empty block has been used up, so another is appended for the next range to go into.
        OnAppendTimeBlock();
        written = true;
    }
    RedrawTimeBar();
    if (!written)
        ShowMessage(GetLangString(4223), 0);
}

// ---------------------------------------------------------------------------
// Leave

void CKivSchedule::leaveEvent(QEvent*)
{
    OnMouseLeave();
}

void CKivSchedule::OnMouseLeave()
{
    m_bTrackingLeave = 0;
    m_bBlockSelected = 0;
    m_bDraggingSelection = 0;
    m_nTimeBarDragMode = 0;
    // Clears the selections of all tabs, not just the current one.
    m_rcTimeSel.fill(RECT{});
    RepaintTimeBar();
}

// ---------------------------------------------------------------------------
// Painting

void CKivSchedule::DrawTimeBar(QPainter& dc)
{
    const RECT& sel = GetTimeSelection(m_nCurrentTab);
    int first = 0;
    // A last cell below the first means that no cell is highlighted when there is no selection.
    int last = -1;
    if (!IsNone(sel)) {
        first = G::FirstCell(sel.left);
        last = G::LastCell(sel.right);
        // A range drawn to the left has its right edge before its left one. Only the cell numbers
        // are swapped here; DrawTimeBarSelection receives the rectangle unswapped and handles that
        // case itself.
        if (m_bCreatingRange && first > last)
            std::swap(first, last);
        first = std::max(first, 0);
    }
    for (int i = 0; i < TimeBlockRules::kCells; ++i) {
        const QRect cell = TimeBlockRules::CellRect(i);
        CKivSkinImage& image = m_timeCells[static_cast<std::size_t>(i)];
        if (i >= first && i <= last)
            image.DrawWithOpacity(&dc, cell.x(), 154, cell.width(), 15, 100);
        else
            image.DrawImage(&dc, cell.x(), 154, cell.width(), 15);
    }
    if (!IsNone(sel))
        DrawTimeBarSelection(dc, sel, first, last);
}

// Draws the double frame and the two edge handles for a range drawn leftwards, one drawn
// rightwards, or an existing block; the three differ by a few pixels in their offsets.
void CKivSchedule::DrawTimeBarSelection(QPainter& dc, const RECT& sel, int first, int last)
{
    RECT outer;
    RECT inner;
    int startX;
    int endX;
    const int l = sel.left;
    const int r = sel.right;
    if (r < l) {
        outer = {r - 4, 153, l + 6, 170};
        inner = {r - 3, 154, l + 5, 169};
        startX = l - 3;
        endX = r - 13;
    } else if (m_bCreatingRange) {
        outer = {l - 5, 153, r + 1, 170};
        inner = {l - 4, 154, r, 169};
        startX = l - 12;
        endX = r - 10;
    } else {
        outer = {l - 5, 153, r - 2, 170};
        inner = {l - 4, 154, r - 3, 169};
        startX = l - 12;
        endX = r - 12;
    }
    dc.setPen(QPen(QColor(0, 153, 255), 1));
    dc.setBrush(Qt::NoBrush);
    // Qt's outline with a 1-pixel pen is one pixel larger than the given size, so 1 is taken off
    // to stay within the rectangle's exclusive right and bottom edges.
    for (const RECT& frame : {inner, outer})
        dc.drawRect(frame.left, frame.top, frame.right - frame.left - 1, frame.bottom - frame.top - 1);
    // The start handle is left out when the selection begins at cell 0 and ends before cell 2,
    // where both handles would crowd the bar's edge. For a range drawn from 300 back to 200,
    // startX is 297 and endX 187, so this handle goes to 189 and the end handle to 295.
    if (startX != 0 && (first != 0 || last >= 2))
        m_selStartHandle.DrawImage(&dc, startX > endX ? endX + 2 : startX, 154, 18, 15);
    // The mirrored rule for the end of the day: a selection reaching cell 143 keeps its end handle
    // only if it starts at cell 141 or earlier.
    if (endX != 0 && (last != 143 || 143 - first >= 2))
        m_selEndHandle.DrawImage(&dc, endX > startX ? endX : startX - 2, 154, 18, 15);
}
