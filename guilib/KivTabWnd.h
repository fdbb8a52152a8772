#pragma once
// A horizontal strip of equal-width skinned tabs. Text mode shows every
// title; image mode (the six-id constructor) gives the selected tab a delete
// button, makes the last tab an add tab with an image and covers the strip
// with an overlay. The strip posts the owner's selection message (new index,
// previous index) and WM_KIV_TAB_DELETE (0, 0) to its notify window.
// UI thread only.
#include <memory>
#include <vector>
#include <QBasicTimer>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include "guilib/KivGuiExport.h"
#include "guilib/KivSkinImage.h"
#include "platform/KivMessageTarget.h"

class CKivSkinButton;
class CKivSkinPainter;
class CKivWndPainter;

class KIVGUI_EXPORT CKivTabWnd : public QWidget, public CKivMessageTarget {
    Q_OBJECT
public:
    // The control id of every delete button.
    static constexpr UINT kDeleteButtonId = 8020;

    CKivTabWnd();
    CKivTabWnd(UINT delNormal, UINT delSelected, UINT delOver, UINT addImage, UINT secondImage, UINT overlay);
    ~CKivTabWnd() override;

    void Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    // Origin and width of the tabs, the gap between them, and the left,
    // right and middle PNG ids of the normal, hover and selected skins.
    void InitTabControl(QPoint origin, int tabWidth, int gap, UINT normalLeft, UINT normalRight, UINT normalMiddle,
                        UINT hoverLeft, UINT hoverRight, UINT hoverMiddle, UINT selectedLeft, UINT selectedRight,
                        UINT selectedMiddle);
    // Appends a tab and sizes the window to end at it.
    void AddTabElement(const QString& title);
    // Removes the last tab whatever the index; with no tab left the window is 0 x 0.
    void DelTabElement(int index);
    void ModifyTabElement(const QString& title, int index);
    // Only stores the index: no repaint, no message.
    void SetSelectedIndex(int index) { m_nSelected = index; }
    int GetSelectedIndex() const { return m_nSelected; }
    int GetHoverIndex() const { return m_nHover; }
    // Repaints both tabs and posts the selection message; the selected index stays.
    void ModifyTabSelect(int newIndex, int oldIndex);
    void ModifyTabSelectRect(int newIndex, int oldIndex) { ModifyTabSelect(newIndex, oldIndex); }
    void SetNotifyHandle(QObject* window, UINT message);
    void SetTextColor(COLORREF normal, COLORREF hover, COLORREF selected);
    void SetBkgrndColor(COLORREF colour) { m_backgroundColor = colour; }
    // Laid across the parent's whole width in place of the fill; stays the caller's.
    void SetBkgrndColor(CKivWndPainter* painter) { m_pBackground = painter; }
    // A line along the bottom pixel row; 0xFFFFFFFF for none.
    void SetEdgeColor(COLORREF colour) { m_edgeColor = colour; }
    void SetTabFont(const QFont* font);
    void DisableTab(const std::vector<int>& tabs) { m_disabledTabs = tabs; }
    bool IsDisabledTab(int index) const;
    // A tooltip after 50 ms of hover: addTabText over the last tab, the title
    // over a tab whose title is wider than 136 pixels.
    void EnabletoolTip(const QString& addTabText);

    int GetTabCount() const { return m_nCount; }
    // The title of tab index; empty for no such tab.
    QString GetTabTitle(int index) const;
    bool GetTabRect(int index, RECT& rect) const;
    RECT GetLastTabRect() const;
    void Redraw(QPainter* dc);
    void RedrawElement(QPainter* dc, int index);
    // Whether a tab's delete button shows: only on the selected tab, not on
    // tab 0 of two tabs, not on the last tab unless there are seven.
    static bool DeleteButtonShown(int index, int selected, int count);
    // The tooltip text for a pointer at pt; empty for none.
    QString ToolTipAt(QPoint pt) const;
    void OnBtnClickedDelete();

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void ButtonOverCheck(QPoint pt);
    void ButtonDownCheck(QPoint pt);
    void OnMouseHover(QPoint pt);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void Init();
    int TabAt(QPoint pt) const;
    void RepaintTab(int index);
    void PostSelection(int newIndex, int oldIndex);
    void ShowDeleteButtons();
    void FitWindow();
    RECT TitleBox(int index) const;
    int TitleWidth(const QString& title) const;
    void HideToolTip();

    std::vector<RECT> m_tabRects;
    std::vector<QString> m_tabTitles;
    std::unique_ptr<CKivWndPainter> m_pNormal;
    std::unique_ptr<CKivWndPainter> m_pHover;
    std::unique_ptr<CKivWndPainter> m_pSelected;
    std::unique_ptr<CKivSkinPainter> m_pAddImage;
    std::unique_ptr<CKivSkinPainter> m_pSecondImage;
    CKivWndPainter* m_pBackground = nullptr;
    QPoint m_origin;
    int m_nHover = -1;
    int m_nSelected = -1;
    int m_nCount = 0;
    int m_nTabWidth = 0;
    QPointer<QObject> m_pNotify;
    UINT m_nNotifyMessage = 0;
    COLORREF m_normalTextColor = 0;
    COLORREF m_hoverTextColor = 0;
    COLORREF m_selectedTextColor = 0;
    COLORREF m_backgroundColor;
    COLORREF m_edgeColor = 0xFFFFFFFF;
    QFont m_font;
    int m_nGap = 0;
    std::vector<int> m_disabledTabs;
    std::vector<std::unique_ptr<CKivSkinButton>> m_deleteButtons;
    UINT m_deleteSkins[3] = {0, 0, 0};
    bool m_bImageMode = false;
    QString m_strAddTabTip;
    bool m_bToolTip = false;
    QPoint m_hoverPoint;
    QBasicTimer m_hoverTimer;
    CKivSkinImage m_overlay;
};
