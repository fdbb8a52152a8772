#pragma once
// The skinned up-down button beside a number box: two arrow halves (206 up,
// 205 down), lighter ones under the mouse (248, 247), a washed-out look while
// disabled. It keeps a position in its range (UDM_SETRANGE order: upper,
// lower), steps by 1, wraps at both ends with UDS_WRAP, writes the position
// into its buddy's text with UDS_SETBUDDYINT and reads the buddy's number
// before each step, takes Up and Down in the buddy with UDS_ARROWKEYS and
// repeats while a half is held. Each change reaches the parent as
// WM_VSCROLL (SB_THUMBPOSITION, position in the high word; lParam the spin),
// and SB_ENDSCROLL when the button is released. UI thread only.
#include <QPointer>
#include <QWidget>
#include "guilib/KivSkinImage.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivWindowTimers.h"

class QLineEdit;

constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ARROWKEYS = 0x0020;

class CKivSpinCtrl : public QWidget, public CKivMessageTarget {
public:
    static constexpr COLORREF kBackColor = 0xEEEBE8;
    static constexpr COLORREF kDisabledColor = 0xFBEEDE;
    static constexpr int kDisabledAlpha = 100;
    // Holding a half steps once at once, again after kFirstRepeatMs, then every kRepeatMs.
    static constexpr UINT kRepeatTimer = 1;
    static constexpr int kFirstRepeatMs = 400;
    static constexpr int kRepeatMs = 80;

    explicit CKivSpinCtrl(bool liveLayout);

    void Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    // Loads 206, 248, 205 and 247.
    void LoadSkinImages();
    void SetRange(int lower, int upper);
    int GetLower() const { return m_nLower; }
    int GetUpper() const { return m_nUpper; }
    void SetBuddy(QLineEdit* buddy);
    QLineEdit* GetBuddy() const { return m_pBuddy; }
    // Clamped into the range; written into the buddy with UDS_SETBUDDYINT.
    void SetPos(int pos);
    // The buddy's number when it has one in the range, else the kept position.
    int GetPos() const;
    // One step up (+1) or down (-1), wrapping with UDS_WRAP; notifies the parent.
    void Step(int delta);

    bool IsHoverUp() const { return m_bHoverUp; }
    bool IsHoverDown() const { return m_bHoverDown; }
    const CKivWindowTimers& Timers() const { return m_timers; }

    // WM_TIMER with the timer id in wParam.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CKivSkinImage m_imgUp, m_imgUpHover, m_imgDown, m_imgDownHover;
    bool m_bHoverUp = false;
    bool m_bHoverDown = false;
    bool m_bLiveLayout;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HoverAt(QPoint p);
    void ClearHover();
    void Notify(int code, int pos);

    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nHeldDelta = 0;
    QPointer<QLineEdit> m_pBuddy;
    CKivWindowTimers m_timers{this};
};
