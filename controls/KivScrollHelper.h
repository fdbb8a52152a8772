#pragma once
// Bookkeeping of a window that scrolls content it paints itself. The window
// keeps its content in content coordinates, tells the helper the content's
// size, forwards its scroll and wheel messages, and subtracts the scroll
// offset when it paints (adds it when it hit-tests). The helper keeps the
// window's bars in step and moves the painted pixels, so the window repaints
// only what becomes visible. UI thread only.
#include <functional>
#include <QPoint>
#include <QSize>

class CKivScrollTarget;

class CKivScrollHelper {
public:
    // Pixels of one line step.
    static constexpr int kLineWidth = 90;
    static constexpr int kLineHeight = 60;

    // The window is not owned; the window clears it before it goes.
    void AttachWnd(CKivScrollTarget* window) { m_pWnd = window; }
    void DetachWnd() { m_pWnd = nullptr; }

    void SetDisplaySize(int cx, int cy);
    QSize GetDisplaySize() const { return m_displaySize; }
    // The visible size along each axis while it scrolls; 0 while it does not.
    QSize GetPageSize() const { return m_pageSize; }
    QPoint GetScrollPos() const { return m_scrollPos; }

    // Both bars from the display size and the view size; the content moves
    // by the change of position.
    void UpdateScrollInfo();
    // SB_ codes of WM_HSCROLL and WM_VSCROLL; pos is the thumb position of
    // SB_THUMBTRACK and SB_THUMBPOSITION. An axis that does not scroll ignores them.
    void OnHScroll(int code, int pos = 0);
    void OnVScroll(int code, int pos = 0);
    // Scrolls vertically by wheel lines (or a page); false when there is no vertical range.
    bool OnMouseWheel(int delta);
    // Moves the horizontal position and the content by delta (auto-scroll).
    void ScrollBy(int delta);
    // The track position of the window's horizontal or vertical bar; 0 without a window.
    int GetHTrackPos() const;
    int GetVTrackPos() const;
    // The using window's resize: a display size still 0 x 0 becomes the view size.
    void OnSize();

    // Wheel lines per notch; QApplication::wheelScrollLines unless replaced.
    // WHEEL_PAGESCROLL scrolls a page per wheel message.
    void SetWheelLines(std::function<int()> lines) { m_wheelLines = std::move(lines); }

private:
    // One axis: returns the pixels the content must move.
    int UpdateBar(int bar, int display, int view, int& pos, int& page);
    // Moves along one axis by delta, clamped to the content.
    void Move(int bar, int delta);

    QSize m_displaySize{0, 0};
    QSize m_pageSize{0, 0};
    CKivScrollTarget* m_pWnd = nullptr;
    QPoint m_scrollPos;
    std::function<int()> m_wheelLines;
};
