#pragma once
// A small window that draws a skinned box, a check mark in it when checked
// and a label to its right. A click or the space bar toggles it (not in radio
// mode, where the owner sets the states) and posts WM_COMMAND (id, 0) to its
// parent. UI thread only.
#include <memory>
#include <QWidget>
#include "guilib/KivGuiExport.h"
#include "guilib/KivSkinImage.h"

class QFont;
class CKivLabelPainter;

class KIVGUI_EXPORT CKivCheckBox : public QWidget {
    Q_OBJECT
public:
    explicit CKivCheckBox(QWidget* parent = nullptr);
    ~CKivCheckBox() override;

    void Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    // The box at (x, y), the label textGap right of the box; called once the window exists.
    void SetCheckboxProperties(int boxPng, int markPng, const QString& text, int x, int y, int textGap);
    // The box drawn while the control is disabled.
    void LoadDisableImage(int png);
    // No notice.
    void SetCheck(bool check);
    void SetSelected(bool check) { SetCheck(check); }
    bool GetCheck() const { return m_bChecked; }
    const QString& GetText() const { return m_strText; }
    bool GetSelected() const { return m_bChecked; }
    void SetRadioBtn(bool radio) { m_bRadio = radio; }
    // 0xFFFFFFFF for no fill.
    void SetBkgrndColor(COLORREF colour);
    void SetFont(const QFont* font);
    void InvalidateParent() { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Clicked();

    std::unique_ptr<CKivLabelPainter> m_pLabel;
    CKivSkinImage m_mark;
    bool m_bChecked = false;
    QString m_strText;
    int m_nTextX = 0;
    QPoint m_markOffset;
    QPoint m_boxPosition;
    COLORREF m_backgroundColor;
    bool m_bRadio = false;
};
