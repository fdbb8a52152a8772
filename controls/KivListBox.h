#pragma once
// The pop-up list that opens under a combo box or a split button: a
// frameless pop-up window with a skinned frame around a CKivDropDownListBox
// with the skinned scroll bar. It tells its owner WM_KIV_LIST_ITEM_CHOSEN
// when the selected row is chosen and WM_KIV_LIST_CLOSE when it closes
// without a choice (a click outside or on the frame, a right click, Esc,
// Alt, a Windows key, the list losing the focus); both are posted. The owner
// shows and hides the window. UI thread only.
#include <memory>
#include <QWidget>
#include "platform/KivMessageTarget.h"

class CKivCustomScrollBarContainer;
class CKivDropDownListBox;
class CKivWndPainter;

class CKivListBox : public QWidget, public CKivMessageTarget {
public:
    static constexpr int kListId = 2456;

    CKivListBox();
    ~CKivListBox() override;

    // Makes the hidden pop-up at rect (screen coordinates), one pixel taller,
    // owned by parent, with the list and its scroll bar inside.
    void Create(const QRect& rect, QWidget* parent);
    // The window that gets the outcomes; not owned.
    void SetOwner(QObject* owner) { m_pOwner = owner; }
    QObject* GetOwner() const { return m_pOwner; }
    CKivDropDownListBox* GetList() const { return m_pList; }
    CKivCustomScrollBarContainer* GetScrollContainer() const { return m_pScrollContainer; }
    int GetBaseWidth() const { return m_nBaseWidth; }

    // Widens the window for a row text (never below its first width); an
    // empty text sets that width back. The row itself is not added.
    void AddStringFitWidth(const QString& text);

    // The list's outcomes, passed on to the owner.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    // Tells the owner at once that the list closes and gives the focus to focus.
    void CloseTo(QWidget* focus);

    int m_nTopHeight;
    int m_nBottomHeight;
    int m_nBaseWidth = 10;
    std::unique_ptr<CKivWndPainter> m_pTopPainter;
    std::unique_ptr<CKivWndPainter> m_pBottomPainter;
    std::unique_ptr<CKivWndPainter> m_pEdgePainter;
    // Owned by the window through the container, which owns the list.
    CKivCustomScrollBarContainer* m_pScrollContainer = nullptr;
    CKivDropDownListBox* m_pList = nullptr;
    QObject* m_pOwner = nullptr;
};
