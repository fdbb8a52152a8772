/*
 * Holds a position and a page for each axis, where a page of 0 means that axis does not scroll.
 * Size changes go through UpdateScrollInfo and UpdateBar, which refit the position; scroll codes,
 * wheel and auto-scroll end in Move, which clamps a step. Both paths then set the window's bar and
 * have the window shift its painted content by the same distance.
 */
#include "KivScrollHelper.h"

#include <algorithm>
#include <cstdlib>
#include <QApplication>
#include "platform/widgets/KivScrollTarget.h"

void CKivScrollHelper::SetDisplaySize(int cx, int cy)
{
    m_displaySize = QSize(cx, cy);
    UpdateScrollInfo();
}

void CKivScrollHelper::OnSize()
{
    if (!m_pWnd)
        return;
    const QSize view = m_pWnd->ViewSize();
    // An empty view is not taken over, so the display size waits for the first resize with a real
    // area.
    if (m_displaySize == QSize(0, 0) && view.width() > 0 && view.height() > 0)
        m_displaySize = view;
    UpdateScrollInfo();
}

void CKivScrollHelper::UpdateScrollInfo()
{
    if (!m_pWnd)
        return;
    const QSize view = m_pWnd->ViewSize();
    int pageW = m_pageSize.width();
    int pageH = m_pageSize.height();
    const int dx = UpdateBar(SB_HORZ, m_displaySize.width(), view.width(), m_scrollPos.rx(), pageW);
    const int dy = UpdateBar(SB_VERT, m_displaySize.height(), view.height(), m_scrollPos.ry(), pageH);
    m_pageSize = QSize(pageW, pageH);
    // Both axes are settled first, so a change in both moves the content once, diagonally.
    if (dx != 0 || dy != 0)
        m_pWnd->ScrollContent(dx, dy);
}

int CKivScrollHelper::UpdateBar(int bar, int display, int view, int& pos, int& page)
{
    ScrollInfo info;
    int delta;
    // If the view grows from 200 to 300 over a display of 1000, position 100 becomes 100 * 300 /
    // 200 = 150 and the content moves by -50.
    if (view < display) {
        info.nMax = display - 1;
        // The relative position stays when the view changes size.
        if (page > 0 && pos > 0)
            pos = static_cast<int>(static_cast<long long>(pos) * view / page);
        // The scaling above needs the old page, so it is replaced only now.
        page = view;
        // Stops at the content's end, so that a growing view uncovers no blank strip behind it.
        pos = std::min(pos, display - view);
        // The bar still holds the previous position; SetScrollInfo below overwrites it, so the
        // difference is taken first.
        delta = m_pWnd->GetScrollPos(bar) - pos;
    } else {
        // Everything fits again: the content moves back by the whole old position.
        delta = m_pWnd->GetScrollPos(bar);
        pos = 0;
        page = 0;
    }
    info.fMask = SIF_ALL;
    info.nPage = static_cast<UINT>(page);
    info.nPos = pos;
    info.nTrackPos = 0;
    m_pWnd->SetScrollInfo(bar, info);
    return delta;
}

void CKivScrollHelper::Move(int bar, int delta)
{
    const bool vert = bar == SB_VERT;
    int& pos = vert ? m_scrollPos.ry() : m_scrollPos.rx();
    const int display = vert ? m_displaySize.height() : m_displaySize.width();
    const int page = vert ? m_pageSize.height() : m_pageSize.width();
    if (page == 0)
        return;
    // delta becomes the distance really travelled: at 680, with display 1000 and page 300, a step
    // of 60 stops at 700 and leaves 20.
    delta = std::clamp(pos + delta, 0, std::max(display - page, 0)) - pos;
    if (delta == 0)
        return;
    pos += delta;
    if (!m_pWnd)
        return;
    m_pWnd->SetScrollPos(bar, pos);
    // Content moves against the position: scrolling down shifts the pixels up.
    if (vert)
        m_pWnd->ScrollContent(0, -delta);
    else
        m_pWnd->ScrollContent(-delta, 0);
}

void CKivScrollHelper::OnHScroll(int code, int pos)
{
    switch (code) {
    case SB_LINELEFT: Move(SB_HORZ, -kLineWidth); break;
    case SB_LINERIGHT: Move(SB_HORZ, kLineWidth); break;
    case SB_PAGELEFT: Move(SB_HORZ, -m_pageSize.width()); break;
    case SB_PAGERIGHT: Move(SB_HORZ, m_pageSize.width()); break;
    case SB_THUMBPOSITION:
    // The thumb's position is absolute, so it is turned into a distance from the current one.
    case SB_THUMBTRACK: Move(SB_HORZ, pos - m_scrollPos.x()); break;
    default: break;
    }
}

void CKivScrollHelper::OnVScroll(int code, int pos)
{
    switch (code) {
    case SB_LINEUP: Move(SB_VERT, -kLineHeight); break;
    case SB_LINEDOWN: Move(SB_VERT, kLineHeight); break;
    case SB_PAGEUP: Move(SB_VERT, -m_pageSize.height()); break;
    case SB_PAGEDOWN: Move(SB_VERT, m_pageSize.height()); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: Move(SB_VERT, pos - m_scrollPos.y()); break;
    case SB_TOP: Move(SB_VERT, -m_scrollPos.y()); break;
    // Overshoots on purpose; Move clamps it to the last position.
    case SB_BOTTOM: Move(SB_VERT, m_displaySize.height()); break;
    default: break;
    }
}

bool CKivScrollHelper::OnMouseWheel(int delta)
{
    if (!m_pWnd)
        return false;
    const ScrollInfo range = m_pWnd->GetScrollInfo(SB_VERT);
    if (range.nMin == range.nMax)
        return false;
    // Restores the sign if the wheel word arrives unsigned: 65416 becomes -120.
    delta = static_cast<short>(delta);
    const int lines = m_wheelLines ? m_wheelLines() : QApplication::wheelScrollLines();
    const int code = delta > 0 ? SB_LINEUP : SB_LINEDOWN;
    if (lines == WHEEL_PAGESCROLL) {
        OnVScroll(delta > 0 ? SB_PAGEUP : SB_PAGEDOWN);
        return true;
    }
    const int notches = std::abs(delta) / WHEEL_DELTA;
    // One notch at 3 lines is one step of 60 pixels, and two notches are two. The minimum of 1
    // keeps a fine wheel moving: a delta of 40 is no full notch but still scrolls one step.
    const int steps = std::max(lines * notches / 3, 1);
    for (int i = 0; i < steps; ++i)
        OnVScroll(code);
    return true;
}

int CKivScrollHelper::GetHTrackPos() const
{
    return m_pWnd ? m_pWnd->GetScrollInfo(SB_HORZ).nTrackPos : 0;
}

int CKivScrollHelper::GetVTrackPos() const
{
    return m_pWnd ? m_pWnd->GetScrollInfo(SB_VERT).nTrackPos : 0;
}

void CKivScrollHelper::ScrollBy(int delta)
{
    Move(SB_HORZ, delta);
}
