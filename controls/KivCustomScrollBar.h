#pragma once
// A skinned scroll bar without arrow buttons: a track and a draggable thumb
// drawn from 13 skins. It reports to its parent (a message target) with
// WM_VSCROLL or WM_HSCROLL: the code in the low word of wParam, the position
// in the high word for SB_THUMBTRACK and SB_THUMBPOSITION, lParam the bar.
// Holding the mouse on the track pages at once, after 500 ms and then every
// 100 ms until the thumb reaches the pointer. UI thread only.
#include <array>
#include <QImage>
#include <QWidget>
#include "controls/KivScrollBarGeometry.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivWindowTimers.h"

class CKivCustomScrollBar : public QWidget, public CKivMessageTarget {
public:
    // Slots in SetSkins order: track start, (kept), track end, (kept), thumb
    // start cap, middle, grip, end cap, the same four hot, track middle.
    enum Slot {
        TrackStart = 0, TrackEnd = 2, ThumbStart = 4, ThumbMiddle, ThumbGrip, ThumbEnd,
        HotThumbStart, HotThumbMiddle, HotThumbGrip, HotThumbEnd, TrackMiddle, SlotCount
    };
    using Skins = std::array<QImage, SlotCount>;
    // Timer ids: the first repeat and the fast repeat.
    static constexpr UINT kFirstRepeatTimer = 200;
    static constexpr UINT kRepeatTimer = 100;

    // wideThumbGrip: the thumb can be grabbed 8 pixels beyond its ends, and
    // the track skins are not inset at the bar's ends.
    CKivCustomScrollBar(Qt::Orientation orientation, bool wideThumbGrip, QWidget* parent = nullptr);

    // Horizontal bars take skins already turned for their axis. The
    // thickness comes from the track middle (else the thumb middle); the bar
    // keeps its place and becomes that thick across its axis.
    void SetSkins(const Skins& skins);
    int GetThickness() const { return m_geometry.thickness; }
    Qt::Orientation GetOrientation() const { return m_orientation; }

    // Copies the fields of info.fMask; redraws when redraw is set (the
    // container calls it from its child's paint, so the redraw is queued).
    void SetScrollInfo(const ScrollInfo& info, bool redraw);
    // Range, page, position and track position (-1 while not dragging).
    ScrollInfo GetScrollInfo() const { return m_geometry.info; }
    bool IsDragging() const { return m_bDragging; }
    bool IsThumbHot() const { return m_bThumbHot; }
    // The parts as the bar stands now.
    CKivScrollBarGeometry Geometry() const;
    const CKivWindowTimers& Timers() const { return m_timers; }
    void SetBackgroundColor(COLORREF colour);

    // WM_TIMER with the timer id in wParam.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    int Along(QPoint p) const { return m_orientation == Qt::Vertical ? p.y() : p.x(); }
    // The rectangle [start, end) along the axis, across the whole thickness.
    QRect AxisRect(int start, int end, int inset = 0) const;
    QRect PartRect(const CKivScrollBarGeometry& g, int code) const;
    void Notify(int code, int pos = 0);
    void OnTimer(UINT id);
    void Repeat();
    void PaintTrack(QPainter& p, const CKivScrollBarGeometry& g) const;
    void PaintThumb(QPainter& p, const CKivScrollBarGeometry& g) const;

    Qt::Orientation m_orientation;
    int m_nThumbInset = 0;
    int m_nDragStartPos = 0;
    bool m_bDragging = false;
    bool m_bRepeatPaused = false;
    bool m_bFastRepeat = false;
    Skins m_skins;
    QPoint m_dragStart;
    QPoint m_lastPoint{-1, -1};
    // Thickness, grip and scroll state; the length is the bar's current size.
    CKivScrollBarGeometry m_geometry;
    int m_nPressedPart = -1;
    int m_nPartUnderPointer = -1;
    bool m_bThumbHot = false;
    COLORREF m_background = RGB(240, 240, 240);
    CKivWindowTimers m_timers{this};
};
