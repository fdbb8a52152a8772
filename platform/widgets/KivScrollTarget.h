#pragma once
// A window whose content scrolls, seen per axis (SB_HORZ, SB_VERT): whether
// it has a bar, the bar's scroll state, and moving what is painted. Skinned
// bars and the scroll helper work on this instead of the window's native
// bars. UI thread only.
#include <QPointer>
#include <QSize>
#include "platform/KivScroll.h"

class QAbstractScrollArea;
class QScrollBar;
class QWidget;

class CKivScrollTarget {
public:
    virtual ~CKivScrollTarget() = default;

    virtual QWidget* Window() const = 0;
    virtual bool HasScrollBar(int bar) const = 0;
    virtual ScrollInfo GetScrollInfo(int bar) const = 0;
    // Sets the fields that info.fMask names.
    virtual void SetScrollInfo(int bar, const ScrollInfo& info) = 0;
    // The area the content shows in.
    virtual QSize ViewSize() const = 0;
    // Moves the painted content by (dx, dy) pixels.
    virtual void ScrollContent(int dx, int dy) = 0;
    // The window's own handling of a scroll code (its WM_HSCROLL and WM_VSCROLL).
    virtual void OnScroll(int bar, int code, int pos) = 0;

    int GetScrollPos(int bar) const { return GetScrollInfo(bar).nPos; }
    void SetScrollPos(int bar, int pos);
};

// For windows that paint their content themselves: the scroll state is kept
// here, a bar shows while the page does not cover the range, and the content
// moves with QWidget::scroll. The window derives from this as well as from
// QWidget and implements OnScroll.
class CKivWindowScrollTarget : public CKivScrollTarget {
public:
    explicit CKivWindowScrollTarget(QWidget* window) : m_pWindow(window) {}

    QWidget* Window() const override { return m_pWindow; }
    bool HasScrollBar(int bar) const override;
    ScrollInfo GetScrollInfo(int bar) const override;
    void SetScrollInfo(int bar, const ScrollInfo& info) override;
    QSize ViewSize() const override;
    void ScrollContent(int dx, int dy) override;

private:
    QWidget* m_pWindow;
    ScrollInfo m_info[2];
};

// A Qt scroll area (list and item views, QScrollArea). Its own bars are
// turned off for as long as the adapter lives; their ranges stay, so the
// area keeps scrolling itself as its bars move.
class CKivScrollAreaTarget : public CKivScrollTarget {
public:
    explicit CKivScrollAreaTarget(QAbstractScrollArea* area);
    ~CKivScrollAreaTarget() override;
    CKivScrollAreaTarget(const CKivScrollAreaTarget&) = delete;
    CKivScrollAreaTarget& operator=(const CKivScrollAreaTarget&) = delete;

    QWidget* Window() const override;
    bool HasScrollBar(int bar) const override;
    ScrollInfo GetScrollInfo(int bar) const override;
    void SetScrollInfo(int bar, const ScrollInfo& info) override;
    QSize ViewSize() const override;
    // The area moves its content itself when its bar moves: nothing to do.
    void ScrollContent(int, int) override {}
    void OnScroll(int bar, int code, int pos) override;

private:
    QScrollBar* Bar(int bar) const;

    QPointer<QAbstractScrollArea> m_pArea;
    // The area's own policies: a bar it never shows is never present.
    int m_policy[2];
};
