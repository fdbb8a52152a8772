#pragma once
// Gives a scrolling child window the skinned scroll bars: the container takes
// the child's place and id in its parent, holds the child, shows a bar for
// each axis the child scrolls, forwards the bars' scrolling to the child and
// follows the child's scroll state (at once on the child's resize and paint,
// and every 500 ms). The container owns the child; the child's parent owns
// the container. UI thread only.
#include <array>
#include <memory>
#include <QPointer>
#include <QWidget>
#include "controls/KivCustomScrollBar.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivWindowTimers.h"

class QAbstractScrollArea;
class CKivScrollTarget;

class CKivCustomScrollBarContainer : public QWidget, public CKivMessageTarget {
public:
    static constexpr int kHorzBarId = 100;
    static constexpr int kVertBarId = 101;
    static constexpr UINT kSyncTimer = 100;
    // Skin ids of the bar slots, in CKivCustomScrollBar::SetSkins order.
    static const std::array<UINT, CKivCustomScrollBar::SlotCount> kSkinIds;

    explicit CKivCustomScrollBarContainer(bool wideThumbGrip = false);
    ~CKivCustomScrollBarContainer() override;

    // Wraps child once. A Qt scroll area goes through an adapter the
    // container keeps; a window target is the child window itself.
    void AttachWindow(QAbstractScrollArea* child);
    void AttachWindow(CKivScrollTarget* child);

    QWidget* GetChild() const { return m_pChild; }
    CKivCustomScrollBar& HorzBar() { return m_hBar; }
    CKivCustomScrollBar& VertBar() { return m_vBar; }
    int GetThickness() const { return m_nThickness; }
    bool HasCorner() const { return m_bCorner; }
    // The background of both bars.
    void SetBarColor(COLORREF colour);

    // Scroll messages of the bars, WM_TIMER, WM_KIV_SCROLLBAR_RELAYOUT.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    CKivScrollTarget* Target() const;
    CKivCustomScrollBar& Bar(int axis) { return axis == SB_VERT ? m_vBar : m_hBar; }
    void LoadSkins();
    // Shows the bars the child needs (relayout when that changes) and copies
    // its scroll state into bars not being dragged.
    void Sync();
    void Relayout();
    void Forward(int axis, WPARAM wParam);

    CKivCustomScrollBar m_hBar;
    CKivCustomScrollBar m_vBar;
    int m_nThickness = 4;
    bool m_bCorner = false;
    bool m_bBusy = false;
    bool m_bRelayoutPosted = false;
    std::unique_ptr<CKivScrollTarget> m_pOwnedTarget;
    CKivScrollTarget* m_pTarget = nullptr;
    // Null once the child is gone; the target is then not used.
    QPointer<QWidget> m_pChild;
    CKivWindowTimers m_timers{this};
};
