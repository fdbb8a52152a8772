/*
 * Turns mouse input on the track and thumb into scroll messages for the parent, and paints both
 * from the skins. The bar does not scroll by itself: a drag changes nTrackPos only, and nPos moves
 * when the parent answers through SetScrollInfo. Input, timer and paint code take a fresh
 * Geometry(), so hit tests and drawing follow the current size. A left press starts either a drag
 * (m_bDragging) or paging (m_nPressedPart other than -1), and the release ends it.
 */
#include "KivCustomScrollBar.h"

#include <QMouseEvent>
#include <QPainter>
#include "platform/KivScroll.h"

namespace {

// A null image measures 0, which PaintTrack takes as an absent end piece.
int AlongSize(const QImage& image, Qt::Orientation o)
{
    return o == Qt::Vertical ? image.height() : image.width();
}

int AcrossSize(const QImage& image, Qt::Orientation o)
{
    return o == Qt::Vertical ? image.width() : image.height();
}

// Repeats image over r at its own size (pixel units, from r's corner).
void Tile(QPainter& p, const QRect& r, const QImage& image)
{
    // AxisRect gives an invalid rectangle when its ends meet or cross, so callers may pass an
    // empty or reversed stretch and nothing is drawn.
    if (!image.isNull() && r.isValid())
        p.drawTiledPixmap(r, QPixmap::fromImage(image));
}

} // namespace

CKivCustomScrollBar::CKivCustomScrollBar(Qt::Orientation orientation, bool wideThumbGrip, QWidget* parent)
    : QWidget(parent), m_orientation(orientation)
{
    m_geometry.wideThumbGrip = wideThumbGrip;
    // Without tracking, moves arrive only while a button is down, and the thumb would not turn hot
    // under a passing pointer.
    setMouseTracking(true);
}

void CKivCustomScrollBar::SetSkins(const Skins& skins)
{
    m_skins = skins;
    const QImage& measure = skins[TrackMiddle].isNull() ? skins[ThumbMiddle] : skins[TrackMiddle];
    m_geometry.thickness = AcrossSize(measure, m_orientation);
    // A track start piece of another thickness than the bar shifts the thumb one pixel across the
    // axis: 8 against 6 gives 1, equal sizes give 0.
    m_nThumbInset = m_geometry.thickness != AcrossSize(skins[TrackStart], m_orientation) ? 1 : 0;
    if (m_orientation == Qt::Vertical)
        resize(m_geometry.thickness, height());
    else
        resize(width(), m_geometry.thickness);
    update();
}

void CKivCustomScrollBar::SetScrollInfo(const ScrollInfo& info, bool redraw)
{
    ScrollInfo copy = info;
    // SIF_TRACKPOS is dropped, so an update from the parent cannot overwrite the position of a
    // running drag.
    copy.fMask &= SIF_RANGE | SIF_PAGE | SIF_POS;
    m_geometry.info.Assign(copy);
    if (redraw)
        update();
}

void CKivCustomScrollBar::SetBackgroundColor(COLORREF colour)
{
    m_background = colour;
    update();
}

LRESULT CKivCustomScrollBar::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_TIMER)
        OnTimer(static_cast<UINT>(wParam));
    return 0;
}

// The inset moves the rectangle across the axis without narrowing it.
QRect CKivCustomScrollBar::AxisRect(int start, int end, int inset) const
{
    const int across = m_geometry.thickness;
    if (m_orientation == Qt::Vertical)
        return QRect(inset, start, across, end - start);
    return QRect(start, inset, end - start, across);
}

CKivScrollBarGeometry CKivCustomScrollBar::Geometry() const
{
    // The length is filled in from the widget on each call, so a resize needs no handler to keep
    // the parts right.
    CKivScrollBarGeometry g = m_geometry;
    g.length = m_orientation == Qt::Vertical ? height() : width();
    return g;
}

QRect CKivCustomScrollBar::PartRect(const CKivScrollBarGeometry& g, int code) const
{
    const auto [start, end] = g.Part(code);
    return AxisRect(start, end);
}

void CKivCustomScrollBar::Notify(int code, int pos)
{
    const UINT msg = m_orientation == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    // The message keeps 16 bits of pos: 70000 arrives as 4464. The container reads nTrackPos
    // instead, so that field must be current whenever a thumb code goes out.
    SendMessage(parentWidget(), msg, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(this));
}

void CKivCustomScrollBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    m_lastPoint = p;
    const int part = Geometry().HitTest(Along(p));
    if (part == SB_THUMBTRACK) {
        m_dragStart = p;
        m_bDragging = true;
        // Every move is measured from this position and the press point, not from the previous
        // move, so rounding does not add up during a drag.
        m_nDragStartPos = m_geometry.info.nPos;
        m_geometry.info.nTrackPos = m_nDragStartPos;
    } else if (part == SB_PAGEUP || part == SB_PAGEDOWN) {
        m_nPressedPart = part;
        Notify(part);
        m_timers.SetTimer(kFirstRepeatTimer, 500);
        m_bRepeatPaused = false;
    }
}

void CKivCustomScrollBar::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    m_lastPoint = p;
    const CKivScrollBarGeometry g = Geometry();
    const int part = g.HitTest(Along(p));
    m_bThumbHot = part == SB_THUMBTRACK;
    if (m_bDragging) {
        const int pos = g.DragPosition(m_nDragStartPos, Along(p) - Along(m_dragStart));
        // Moves too small to change the position send nothing. The new track position is stored
        // and drawn before the parent hears of it.
        if (pos != m_geometry.info.nTrackPos) {
            m_geometry.info.nTrackPos = pos;
            repaint();
            Notify(SB_THUMBTRACK, pos);
        }
    } else if (m_nPressedPart != -1) {
        // Leaving the pressed part of the track only pauses paging; the timer keeps running, and
        // coming back resumes it.
        m_bRepeatPaused = !PartRect(g, m_nPressedPart).contains(p);
    } else if (part != m_nPartUnderPointer) {
        m_nPartUnderPointer = part;
        update();
    }
}

void CKivCustomScrollBar::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (m_bDragging) {
        m_bDragging = false;
        // Sent while nTrackPos still holds the final position, because the container reads it from
        // the bar during this call. Resetting it to -1 first would lose the drop position.
        Notify(SB_THUMBPOSITION, m_geometry.info.nTrackPos);
        m_geometry.info.nTrackPos = -1;
        m_bThumbHot = true;
        update();
    } else if (m_nPressedPart != -1) {
        m_timers.KillTimer(kFirstRepeatTimer);
        m_timers.KillTimer(kRepeatTimer);
        m_bFastRepeat = false;
        m_nPressedPart = -1;
    }
}

void CKivCustomScrollBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The default handler would call mousePressEvent and page or start a drag again.
    e->accept();
}

void CKivCustomScrollBar::leaveEvent(QEvent*)
{
    m_bThumbHot = false;
    m_nPartUnderPointer = -1;
    m_lastPoint = QPoint(-1, -1);
    update();
}

void CKivCustomScrollBar::timerEvent(QTimerEvent* e)
{
    if (const UINT id = m_timers.IdOf(e))
        OnTimer(id);
}

void CKivCustomScrollBar::OnTimer(UINT id)
{
    if (id == kFirstRepeatTimer) {
        m_bFastRepeat = true;
        m_timers.KillTimer(kFirstRepeatTimer);
        // The timer must start before Repeat, which may kill it when the thumb is already under
        // the pointer; the other order would leave it running. A held press thus pages at 0, 500,
        // 600 and 700 ms.
        m_timers.SetTimer(kRepeatTimer, 100);
        Repeat();
    } else if (id == kRepeatTimer) {
        Repeat();
    }
}

void CKivCustomScrollBar::Repeat()
{
    if (m_bRepeatPaused || m_nPressedPart == -1)
        return;
    // The thumb gets here because the parent moves it in answer to Notify. Once it covers the
    // pointer, paging stops until the next press.
    if (PartRect(Geometry(), SB_THUMBTRACK).contains(m_lastPoint))
        m_timers.KillTimer(kRepeatTimer);
    else
        Notify(m_nPressedPart);
}

void CKivCustomScrollBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ColorFromColorref(m_background));
    const CKivScrollBarGeometry g = Geometry();
    // The track goes first, since it reaches under both ends of the thumb.
    PaintTrack(p, g);
    PaintThumb(p, g);
}

void CKivCustomScrollBar::PaintTrack(QPainter& p, const CKivScrollBarGeometry& g) const
{
    const QImage& middle = m_skins[TrackMiddle];
    if (middle.isNull())
        return;
    const int length = g.length;
    const QImage& start = m_skins[TrackStart];
    const QImage& end = m_skins[TrackEnd];
    const int startSize = m_geometry.wideThumbGrip ? 0 : AlongSize(start, m_orientation);
    const int endSize = m_geometry.wideThumbGrip ? 0 : AlongSize(end, m_orientation);
    // Each side of the thumb overlaps it by 2 pixels, so no gap shows at its round ends.
    const int thumbStart = g.ThumbStart();
    const int thumbEnd = g.ThumbEnd();
    // With length 100, end pieces of 4 and a thumb from 30 to 50, the two stretches are 4 to 32
    // and 48 to 96. With the thumb at 0 the first would be 4 to 2, and Tile skips it.
    Tile(p, AxisRect(startSize, std::min(thumbStart + 2, length - endSize)), middle);
    Tile(p, AxisRect(std::max(thumbEnd - 2, startSize), length - endSize), middle);
    if (startSize > 0)
        p.drawImage(AxisRect(0, startSize).topLeft(), start);
    if (endSize > 0)
        p.drawImage(AxisRect(length - endSize, length).topLeft(), end);
}

void CKivCustomScrollBar::PaintThumb(QPainter& p, const CKivScrollBarGeometry& g) const
{
    const int length = g.ThumbLength();
    if (length == 0)
        return;
    // The pieces are taken as base to base + 3, so the normal and the hot slots must keep the same
    // order in the enum.
    const int base = m_bThumbHot ? HotThumbStart : ThumbStart;
    const QImage& startCap = m_skins[base];
    const QImage& middle = m_skins[base + 1];
    const QImage& grip = m_skins[base + 2];
    const QImage& endCap = m_skins[base + 3];
    const int start = g.ThumbStart();
    const int end = start + length;
    const int startSize = AlongSize(startCap, m_orientation);
    const int endSize = AlongSize(endCap, m_orientation);
    // Caps of 6 and 6 on a thumb of 9 starting at 20 are scaled into 20 to 24 and 24 to 29.
    if (length < startSize + endSize) {
        // Too short for both caps: each is squeezed into one half.
        const int half = start + length / 2;
        p.drawImage(AxisRect(start, half, m_nThumbInset), startCap);
        p.drawImage(AxisRect(half, end, m_nThumbInset), endCap);
        return;
    }
    Tile(p, AxisRect(start + startSize, end - endSize, m_nThumbInset), middle);
    p.drawImage(AxisRect(start, start + startSize, m_nThumbInset).topLeft(), startCap);
    p.drawImage(AxisRect(end - endSize, end, m_nThumbInset).topLeft(), endCap);
    if (!grip.isNull()) {
        const int gripSize = AlongSize(grip, m_orientation);
        // Centres the grip: a grip of 8 on a thumb of 40 starting at 10 begins at 26.
        const int gripStart = start + (length - gripSize) / 2;
        p.drawImage(AxisRect(gripStart, gripStart + gripSize, m_nThumbInset).topLeft(), grip);
    }
}
