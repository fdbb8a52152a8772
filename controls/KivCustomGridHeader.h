#pragma once
// The 52-pixel skinned header of the check-list grid: one item per column,
// the select-all box over the check column in multi-check mode, item 0
// pinned at x 0 while the list scrolls sideways, the cursor over the
// dividers, divider drags and column clicks handed to the grid, a tooltip
// per item. It holds the check pictures the grid's rows use. UI thread only.
#include <vector>
#include <QFont>
#include <QImage>
#include <QWidget>
#include "platform/KivTypes.h"

class CCustomGridControl;

class CCustomGridHeader : public QWidget {
public:
    // Pictures: multi-check off and on, radio off and on, background pieces.
    static constexpr int kMultiOff = 7004, kMultiOn = 7005, kRadioOff = 194, kRadioOn = 193;
    static constexpr int kBackLeft = 1554, kBackMiddle = 1553, kBackRight = 1555;
    // How far from a divider the pointer can grab it.
    static constexpr int kDividerGrip = 4;

    CCustomGridHeader(bool bMultiCheck, bool bRadio);

    struct Item {
        QString text;
        int width = 0;
        int image = 0; // item 0: the select-all state, 1 on, 0 off
    };
    void AttachGrid(CCustomGridControl* grid);
    int InsertItem(int index, const QString& text, int width);
    void DeleteItem(int index);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const Item& GetItem(int index) const { return m_items[index]; }
    void SetItemWidth(int index, int width);
    void SetItemImage(int index, int image);
    // The item's rectangle as the list lays it out, scrolled by the list's offset.
    QRect GetItemRect(int index) const;
    // Where the item is painted: item 0 always at x 0.
    QRect GetDrawnItemRect(int index) const;
    void SetScrollOffset(int offset);
    int GetScrollOffset() const { return m_nOffset; }
    // The tooltip rectangles, one per item (tool id = index + 1).
    void SetToolRects(std::vector<QRect> rects) { m_toolRects = std::move(rects); }
    const std::vector<QRect>& GetToolRects() const { return m_toolRects; }

    // Sets every row of the grid checked and selected when not all are
    // checked, else unchecked and unselected; item 0's image follows.
    void ToggleCheckAll();

    int m_nCheckColumnWidth = 0;
    bool m_bTracking = false;
    QFont m_font;
    QImage m_pMultiOff, m_pMultiOn, m_pMultiOnCurrent, m_pMultiOffCurrent;
    QImage m_pRadioOff, m_pRadioOn, m_pRadioOnCurrent, m_pRadioOffCurrent;
    QImage m_pBackLeft, m_pBackMiddle, m_pBackRight;
    int m_nHeight = 0;
    bool m_bOverCheckColumn = false;
    bool m_bArrowCursorOnly = false;
    bool m_bMultiCheck, m_bRadio;
    QRect m_rcSelectAll;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // The divider (its item's index) within reach of x, else -1.
    int DividerAt(int x) const;
    int ItemAt(QPoint p) const;
    void UpdateCursor(QPoint p);
    void PaintBackground(QPainter& p, const QRect& r, bool first) const;
    void PaintText(QPainter& p, int index, const QRect& r) const;
    const QImage& OffPicture() const { return m_bRadio && !m_bMultiCheck ? m_pRadioOff : m_pMultiOff; }

    CCustomGridControl* m_pGrid = nullptr;
    std::vector<Item> m_items;
    std::vector<QRect> m_toolRects;
    int m_nOffset = 0;
    int m_nTrackItem = -1;
    int m_nTrackStartX = 0;
    int m_nTrackStartWidth = 0;
    int m_nPressedItem = -1;
};
