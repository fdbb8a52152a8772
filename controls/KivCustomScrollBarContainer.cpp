/*
 * Links a scrolling child with its two bars in both directions. Messages from the bars go through
 * OnMessage to Forward, which scrolls the child and reads its state back; changes in the child
 * reach Sync through signals, the event filter and the timer. Sync copies state into the bars but
 * leaves layout to a posted message, and Relayout then divides the area between child and bars.
 * m_bBusy is set while the container itself scrolls or resizes the child, so that the resulting
 * events do not run Sync halfway.
 */
#include "KivCustomScrollBarContainer.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTransform>
#include <utility>
#include "core/KivResourceBitmap.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivScrollTarget.h"

// Indexed by slot. The middle and grip slots of the thumb share one picture, in the normal and in
// the hot set.
const std::array<UINT, CKivCustomScrollBar::SlotCount> CKivCustomScrollBarContainer::kSkinIds = {
    8003, 8003, 8005, 8005, 8001, 8000, 8000, 8002, 7998, 7997, 7997, 7999, 8004};

// The bars are members as well as Qt children. Members are destroyed before QWidget deletes its
// remaining children, so they are not deleted twice.
CKivCustomScrollBarContainer::CKivCustomScrollBarContainer(bool wideThumbGrip)
    : m_hBar(Qt::Horizontal, wideThumbGrip, this), m_vBar(Qt::Vertical, wideThumbGrip, this)
{
    KivSetControlId(&m_hBar, kHorzBarId);
    KivSetControlId(&m_vBar, kVertBarId);
    m_hBar.hide();
    m_vBar.hide();
}

// Defined here because the unique_ptr needs the complete CKivScrollTarget type to delete it.
CKivCustomScrollBarContainer::~CKivCustomScrollBarContainer() = default;

void CKivCustomScrollBarContainer::AttachWindow(QAbstractScrollArea* child)
{
    m_pOwnedTarget = std::make_unique<CKivScrollAreaTarget>(child);
    AttachWindow(m_pOwnedTarget.get());
    // An area tells when its range or position changes.
    for (QScrollBar* bar : {child->horizontalScrollBar(), child->verticalScrollBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, [this] { Sync(); });
        connect(bar, &QScrollBar::valueChanged, this, [this] { Sync(); });
    }
}

void CKivCustomScrollBarContainer::AttachWindow(CKivScrollTarget* child)
{
    QWidget* window = child->Window();
    LoadSkins();
    // Visibility, parent, geometry and id are read before the child moves into the container,
    // after which they would describe its new place. setParent also hides a widget, so the
    // visibility is put back afterwards. isHidden, unlike isVisible, does not count a child as
    // hidden merely because its parent is not shown yet.
    const bool visible = !window->isHidden();
    setParent(window->parentWidget());
    setGeometry(window->geometry());
    KivSetControlId(this, KivControlId(window));
    m_pTarget = child;
    m_pChild = window;
    window->setParent(this);
    window->move(0, 0);
    window->setVisible(visible);
    window->installEventFilter(this);
    setVisible(visible);
    Relayout();
    // Catches changes in the child that come with no signal or filtered event.
    m_timers.SetTimer(kSyncTimer, 500);
}

void CKivCustomScrollBarContainer::LoadSkins()
{
    // Every container shows the same pictures: they are made once.
    static const auto [vertical, horizontal] = [] {
        std::pair<CKivCustomScrollBar::Skins, CKivCustomScrollBar::Skins> skins;
        for (size_t i = 0; i < kSkinIds.size(); ++i) {
            skins.first[i] = LoadPngResource(static_cast<int>(kSkinIds[i]));
            // Turning by 270 degrees brings the top to the left, so a start piece stays a start
            // piece: 8 wide and 20 high becomes 20 wide and 8 high.
            skins.second[i] = skins.first[i].transformed(QTransform().rotate(270));
        }
        return skins;
    }();
    // The same choice as in CKivCustomScrollBar::SetSkins, so the space Relayout reserves matches
    // the thickness of the bars.
    const QImage& measure = vertical[CKivCustomScrollBar::TrackMiddle].isNull()
                                ? vertical[CKivCustomScrollBar::ThumbMiddle]
                                : vertical[CKivCustomScrollBar::TrackMiddle];
    m_nThickness = measure.width();
    m_vBar.SetSkins(vertical);
    m_hBar.SetSkins(horizontal);
}

void CKivCustomScrollBarContainer::SetBarColor(COLORREF colour)
{
    m_hBar.SetBackgroundColor(colour);
    m_vBar.SetBackgroundColor(colour);
}

CKivScrollTarget* CKivCustomScrollBarContainer::Target() const
{
    return m_pChild ? m_pTarget : nullptr;
}

LRESULT CKivCustomScrollBarContainer::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_VSCROLL: Forward(SB_VERT, wParam); break;
    case WM_HSCROLL: Forward(SB_HORZ, wParam); break;
    case WM_TIMER:
        if (wParam == kSyncTimer)
            Sync();
        break;
    case WM_KIV_SCROLLBAR_RELAYOUT:
        // Cleared first, because Relayout ends in Sync, which may have to post the next relayout.
        m_bRelayoutPosted = false;
        Relayout();
        break;
    default: break;
    }
    return 0;
}

void CKivCustomScrollBarContainer::Forward(int axis, WPARAM wParam)
{
    CKivScrollTarget* target = Target();
    if (!target)
        return;
    CKivCustomScrollBar& bar = Bar(axis);
    const int code = LOWORD(wParam);
    // The bar's track position is not cut to the 16 bits of the message.
    const bool thumb = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
    const int pos = thumb ? bar.GetScrollInfo().nTrackPos : HIWORD(wParam);
    m_bBusy = true;
    target->OnScroll(axis, code, pos);
    m_bBusy = false;
    // During a drag the bar keeps its own state; the SB_THUMBPOSITION at the end brings it up to
    // date. After other codes the bar takes what the child really did, which may differ from what
    // was asked.
    if (code != SB_THUMBTRACK)
        bar.SetScrollInfo(target->GetScrollInfo(axis), true);
}

void CKivCustomScrollBarContainer::Sync()
{
    CKivScrollTarget* target = Target();
    if (!target || m_bBusy)
        return;
    for (int axis : {SB_HORZ, SB_VERT}) {
        CKivCustomScrollBar& bar = Bar(axis);
        const bool wanted = target->HasScrollBar(axis);
        // One message serves both axes, so a change of both bars is posted once.
        if (wanted != !bar.isHidden() && !m_bRelayoutPosted) {
            // Not during the child's own paint or resize: the relayout resizes it.
            m_bRelayoutPosted = true;
            PostMessage(this, WM_KIV_SCROLLBAR_RELAYOUT);
        }
        const ScrollInfo info = target->GetScrollInfo(axis);
        // The comparison spares a redraw on each paint of the child and each timer tick that
        // changed nothing.
        if (!bar.IsDragging() && !info.SameState(bar.GetScrollInfo()))
            bar.SetScrollInfo(info, !bar.isHidden());
    }
}

void CKivCustomScrollBarContainer::Relayout()
{
    CKivScrollTarget* target = Target();
    if (!target)
        return;
    m_bBusy = true;
    const bool vert = target->HasScrollBar(SB_VERT);
    const bool horz = target->HasScrollBar(SB_HORZ);
    const int t = m_nThickness;
    const int w = width() - (vert ? t : 0);
    const int h = height() - (horz ? t : 0);
    // For a container of 200 by 100 with thickness 8 and both bars, the child gets 192 by 92, the
    // vertical bar starts at x 192, the horizontal one at y 92, and an 8 by 8 corner is left. The
    // lower limit of 0 covers a container thinner than a bar.
    m_pChild->setGeometry(0, 0, std::max(w, 0), std::max(h, 0));
    m_vBar.setGeometry(width() - t, 0, t, std::max(h, 0));
    m_hBar.setGeometry(0, height() - t, std::max(w, 0), t);
    m_vBar.setVisible(vert);
    m_hBar.setVisible(horz);
    m_bCorner = vert && horz;
    m_bBusy = false;
    update();
    // Runs after m_bBusy is cleared, else it would return at once. The child's new size may have
    // changed its scroll range or its need for a bar.
    Sync();
}

void CKivCustomScrollBarContainer::resizeEvent(QResizeEvent*)
{
    Relayout();
}

void CKivCustomScrollBarContainer::paintEvent(QPaintEvent*)
{
    if (!m_bCorner)
        return;
    QPainter p(this);
    const int t = m_nThickness;
    p.fillRect(QRect(width() - t, height() - t, t, t), ColorFromColorref(0xE1E1E1));
}

void CKivCustomScrollBarContainer::timerEvent(QTimerEvent* e)
{
    if (const UINT id = m_timers.IdOf(e))
        OnMessage(WM_TIMER, id, 0);
}

// Sync runs before the child has handled the event, so its scroll state may still be the old one;
// a later paint or timer tick picks up the rest. The event is passed on to the child.
bool CKivCustomScrollBarContainer::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_pChild && (e->type() == QEvent::Resize || e->type() == QEvent::Paint ||
                                e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show))
        Sync();
    return QWidget::eventFilter(watched, e);
}
