/*
 * Presents two kinds of scrolling window through one set of Win32-style scroll calls. The window
 * variant stores a ScrollInfo per axis itself. The scroll area variant stores no position: it
 * translates each call to and from the area's Qt bars, which stay the one record of range, page
 * and position even while hidden. Both tolerate a missing window or area, giving an empty size and
 * doing nothing on a scroll.
 */
#include "KivScrollTarget.h"

#include <algorithm>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

// The mask names the position alone, so range and page stay as they are.
void CKivScrollTarget::SetScrollPos(int bar, int pos)
{
    ScrollInfo info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(bar, info);
}

bool CKivWindowScrollTarget::HasScrollBar(int bar) const
{
    // The comparison gives index 1 for SB_VERT and 0 for any other value, so the index stays
    // within the array.
    return m_info[bar == SB_VERT].Scrolls();
}

ScrollInfo CKivWindowScrollTarget::GetScrollInfo(int bar) const
{
    return m_info[bar == SB_VERT];
}

void CKivWindowScrollTarget::SetScrollInfo(int bar, const ScrollInfo& info)
{
    m_info[bar == SB_VERT].Assign(info);
}

QSize CKivWindowScrollTarget::ViewSize() const
{
    return m_pWindow ? m_pWindow->size() : QSize();
}

void CKivWindowScrollTarget::ScrollContent(int dx, int dy)
{
    if (m_pWindow)
        m_pWindow->scroll(dx, dy);
}

// The policies are saved in the initialiser list, before the body overwrites them; the destructor
// and HasScrollBar need the original ones.
CKivScrollAreaTarget::CKivScrollAreaTarget(QAbstractScrollArea* area)
    : m_pArea(area),
      m_policy{area->horizontalScrollBarPolicy(), area->verticalScrollBarPolicy()}
{
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CKivScrollAreaTarget::~CKivScrollAreaTarget()
{
    // The area may be destroyed before this adapter; the QPointer is then null and there is
    // nothing to restore.
    if (!m_pArea)
        return;
    m_pArea->setHorizontalScrollBarPolicy(static_cast<Qt::ScrollBarPolicy>(m_policy[SB_HORZ]));
    m_pArea->setVerticalScrollBarPolicy(static_cast<Qt::ScrollBarPolicy>(m_policy[SB_VERT]));
}

QWidget* CKivScrollAreaTarget::Window() const
{
    return m_pArea;
}

QScrollBar* CKivScrollAreaTarget::Bar(int bar) const
{
    if (!m_pArea)
        return nullptr;
    return bar == SB_VERT ? m_pArea->verticalScrollBar() : m_pArea->horizontalScrollBar();
}

bool CKivScrollAreaTarget::HasScrollBar(int bar) const
{
    const QScrollBar* b = Bar(bar);
    // Tests the saved policy, because the live one is off for as long as this object exists.
    return b && m_policy[bar == SB_VERT] != Qt::ScrollBarAlwaysOff && b->maximum() > b->minimum();
}

// A Qt bar's maximum is the last position; a ScrollInfo's is the last unit of the range.
ScrollInfo CKivScrollAreaTarget::GetScrollInfo(int bar) const
{
    ScrollInfo info;
    if (const QScrollBar* b = Bar(bar)) {
        const int page = std::max(b->pageStep(), 0);
        info.nMin = b->minimum();
        // A bar from 0 to 90 with a page of 10 gives nMax 99. With a page of 0 nothing is added.
        info.nMax = b->maximum() + std::max(page - 1, 0);
        info.nPage = static_cast<UINT>(page);
        info.nPos = b->value();
        info.nTrackPos = b->sliderPosition();
    }
    return info;
}

void CKivScrollAreaTarget::SetScrollInfo(int bar, const ScrollInfo& info)
{
    QScrollBar* b = Bar(bar);
    if (!b)
        return;
    // Starts from the bar's present state, so a call that names only the page or only the range
    // still has the other one to work with.
    ScrollInfo now = GetScrollInfo(bar);
    now.Assign(info);
    if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
        // nPage is unsigned; capping it keeps the cast to int from turning negative.
        const int page = static_cast<int>(std::min<UINT>(now.nPage, 0x7FFFFFFF));
        b->setPageStep(page);
        // The reverse of GetScrollInfo: 0 to 99 with a page of 10 gives a maximum of 90. A page of
        // 200 would give -100, which is raised to nMin, leaving nothing to scroll.
        b->setRange(now.nMin, std::max(now.nMin, now.nMax - std::max(page - 1, 0)));
    }
    // Comes after the range, since Qt clamps a value to the range the bar has at that moment.
    if (info.fMask & SIF_POS)
        b->setValue(now.nPos);
}

QSize CKivScrollAreaTarget::ViewSize() const
{
    return m_pArea ? m_pArea->viewport()->size() : QSize();
}

void CKivScrollAreaTarget::OnScroll(int bar, int code, int pos)
{
    QScrollBar* b = Bar(bar);
    if (!b)
        return;
    // Moving the Qt bar makes the area scroll its own content. pos counts for the two thumb codes
    // alone.
    switch (code) {
    case SB_LINEUP: b->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_LINEDOWN: b->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_PAGEUP: b->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_PAGEDOWN: b->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: b->setValue(pos); break;
    case SB_TOP: b->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case SB_BOTTOM: b->triggerAction(QAbstractSlider::SliderToMaximum); break;
    default: break;
    }
}
