#pragma once
// The list inside the drop-down list window: rows 28 pixels high painted by
// the list itself, the row under the mouse selected. A click or Enter
// (on release) chooses the selected row; Esc, a right click and the loss of
// the focus close without a choice. Both outcomes go to the list window
// (WM_KIV_LIST_ITEM_CHOSEN posted, WM_KIV_LIST_CLOSE sent). Rows of a
// font-name list can each show in their own face. UI thread only.
#include <memory>
#include <vector>
#include <QFont>
#include <QListWidget>
#include "platform/KivTypes.h"

class CKivWndPainter;

class CKivDropDownListBox : public QListWidget {
public:
    static constexpr int kRowHeight = 28;

    explicit CKivDropDownListBox(QWidget* parent = nullptr);
    ~CKivDropDownListBox() override;

    // Where the outcomes go; not owned.
    void SetListWnd(QObject* listWnd) { m_pListWnd = listWnd; }

    // The list-box operations. SetCurSel returns the row, or -1 when it is
    // not a row (the selection is then cleared).
    int AddString(const QString& text);
    void ResetContent();
    int SetCurSel(int row);
    int GetCurSel() const;
    int GetCount() const { return count(); }
    QString GetText(int row) const;
    int GetTopIndex() const;
    RECT GetItemRect(int row) const;
    // The row under a point of the list (six pixels behind the row borders,
    // so the top six pixels of an unscrolled list are no row: -1).
    int HoverRow(QPoint p) const;

    // A 16-pixel font of this face for the next row of a font-name list.
    void AddItemFont(const QString& face);
    const QFont& GetListFont() const { return m_font; }
    const QFont& RowFont(int row) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Close();

    std::unique_ptr<CKivWndPainter> m_pSelPainter;
    QObject* m_pListWnd = nullptr;
    QFont m_font;
    std::vector<QFont> m_itemFonts;
};
