#pragma once
// An owner-drawn report list with a check column: 50-pixel rows that carry
// a check state drawn as a picture in column 0, under its own 52-pixel
// header (CCustomGridHeader). Multi-check mode checks any rows (shift-click
// a range, the select-all box all of them); radio mode keeps exactly one
// checked. The check column stays pinned at the left edge when the list
// scrolls sideways; an empty list shows a two-line text. Every change of a
// row's check or selection reaches the parent as WM_NOTIFY LVN_ITEMCHANGED;
// clicks also send WM_KIV_GRID_CHECK_CHANGED to the notify owner. Keys move
// nothing. UI thread only.
#include <utility>
#include <vector>
#include <QAbstractScrollArea>
#include <QByteArray>
#include <QFont>
#include "controls/KivCustomGridHeader.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivNotify.h"

// The empty-list text in two lines: up to and including its first ".", and
// the rest (all of it on the second line when it has no ".").
std::pair<QString, QString> KivSplitEmptyText(const QString& text);

class CCustomGridControl : public QAbstractScrollArea, public CKivMessageTarget {
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kBandHeight = 51;
    static constexpr int kLineStep = 150;
    static constexpr int kWheelRows = 3;
    static constexpr COLORREF kHighlight = 0xF8E1A6;
    static constexpr COLORREF kLineColor = 0xC3C3C3;
    static constexpr COLORREF kEmptyLine = 0xCAC4BE;
    // The empty text's two lines, in the list's client coordinates (header included).
    static constexpr int kEmptyTextWidth = 446;
    static constexpr int kEmptyFirstTop = 157, kEmptyFirstHeight = 15;
    static constexpr int kEmptySecondTop = 172, kEmptySecondHeight = 30;

    CCustomGridControl(bool bMultiCheck, bool bRadio);
    ~CCustomGridControl() override;

    void Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    bool InitGrid();
    // A centred column at the end; returns the column count.
    int AddColumn(const QString& caption, int width);
    // Fonts by language and the header's select-all box off.
    void PrepareHeader();
    int InsertColumn(int column, const QString& caption, int width);
    bool DeleteColumn(int column);
    bool SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;

    // Rows. A new row starts unchecked, with no data.
    int InsertItem(int row, const QString& text);
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // Removes the row with its data; false for no such row.
    bool DeleteItem(int row);
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    // The row's data, owned by the grid until FreeItemData; null when none.
    void SetItemData(int row, QByteArray data);
    const QByteArray* GetItemData(int row) const;
    // Check state: the state image, 1 unchecked, 2 checked.
    bool SetCheck(int row, bool checked);
    bool GetCheck(int row) const;
    // Row states under mask (LVIS_ values and the state image); at most one
    // row is selected and one focused.
    bool SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;

    // What a click on the row does (item must be a row).
    void ClickItem(int item);
    int GetCheckedCount() const;
    bool AreAllChecked() const;
    // Frees every row's data and deletes the rows.
    void FreeItemData();
    void UpdateHeaderTooltips();

    // The row at a point of the viewport, -1 when none.
    int HitTestRow(QPoint viewportPoint) const;
    // Where a column's left edge is drawn in the viewport (column 0 pinned at 0).
    int GetDrawnColumnLeft(int column) const;
    int GetTopRow() const;
    int GetHoverRow() const { return m_nHoverRow; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    int GetAnchorRow() const { return m_nAnchorRow; }
    int GetKeptCheckedCount() const { return m_nCheckedCount; }
    bool IsTracking() const { return m_bTracking; }
    bool IsMultiCheck() const { return m_bMultiCheck; }
    bool IsRadio() const { return m_bRadio; }

    // Divider drags and column clicks from the header; x in list coordinates.
    bool OnBeginTrack(int divider, QPoint listPoint);
    void OnEndTrack();
    void OnColumnClick(int column, int listX);

    // WM_HSCROLL and WM_VSCROLL (code in the low word, position in the high word).
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CCustomGridHeader m_header;
    QObject* m_pNotifyOwner = nullptr;
    bool m_bLockColumns = false;
    QString m_strEmptyText;
    COLORREF m_crText = 0;
    QFont m_fontNormal, m_fontBold;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Row {
        QStringList texts;
        UINT state = INDEXTOSTATEIMAGEMASK(1);
        QByteArray data;
        bool hasData = false;
    };
    enum class Look { Normal, Current, Hover };

    int RowClick(int item, Qt::KeyboardModifiers modifiers);
    void DoubleClick(int item);
    void SetRange(bool check, int item, Qt::KeyboardModifiers modifiers);
    void SelectAllSteps();
    void SetCurrentRow(int row);
    void SetHoverRow(int row);
    void NotifyCheck(WPARAM wParam, LPARAM lParam);
    void NotifyItemChanged(int row, UINT oldState, UINT newState);
    void ChangeState(int row, UINT state, UINT mask);
    void UpdateScrollBars();
    void LayoutHeader();
    int TotalWidth() const;
    // A column's left edge unscrolled, and as scrolled.
    int ColumnStart(int column) const;
    int ColumnLeft(int column) const;
    void HScrollCode(int code, int pos);
    void VScrollCode(int code, int pos);
    void DrawRow(QPainter& p, int row, int x0, int y) const;
    void DrawRowBackground(QPainter& p, Look look, int x0, int y, int width) const;
    void DrawColumnLines(QPainter& p, int x0, int y, int height) const;
    void DrawEmpty(QPainter& p) const;

    std::vector<Row> m_rows;
    bool m_bInitialised = false;
    bool m_bCheckColumn = true;
    bool m_bMultiCheck, m_bRadio;
    int m_nColumns = 0;
    int m_nHoverRow = -1;
    int m_nCurrentRow = -1;
    int m_nAnchorRow = -1;
    int m_nCheckedCount = 0;
    int m_nCheckColumnWidth = 0;
    bool m_bTracking = false;
    bool m_bSkipRelease = false;
};
