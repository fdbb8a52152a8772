#pragma once
// The program's skinned drop-down list box. It paints its face itself (a
// skin bar, an arrow with three looks, the selected row's text) and keeps
// its rows in a CKivListBox pop-up that it opens under itself. A choice
// posts WM_COMMAND (id, CBN_SELCHANGE) with the combo box as lParam to the
// parent, also when the chosen row was already selected; so does every
// wheel step. The input-source chooser rebuilds its rows from the display
// location each time a click opens it. UI thread only.
#include <memory>
#include <QFont>
#include <QWidget>
#include "controls/KivListBox.h"
#include "guilib/KivSkinImage.h"
#include "platform/KivMessageTarget.h"

class CKivWndPainter;

constexpr int CBN_SELCHANGE = 1;

class CKivComboBox : public QWidget, public CKivMessageTarget {
public:
    static constexpr int kListId = 173;
    static constexpr int kHeight = 30;
    // Arrow looks.
    enum { ArrowNormal = 0, ArrowHover = 1, ArrowOpen = 2 };

    // smallSkin: the 23-pixel skins of the time blocks.
    explicit CKivComboBox(bool smallSkin = false);
    ~CKivComboBox() override;

    void Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    // Makes the pop-up list (as wide as the combo box, listHeight + 1 high),
    // makes the combo box 30 pixels high and keeps the flags. The second
    // argument is not used.
    void InitDropList(int listHeight, bool unused, bool fontList, bool smallSkin, bool inputSource);

    void AddString(const QString& text);
    // The inputs of the user's location, in order.
    void FillInputSources();
    void ResetContent();
    // Selects the row in the list; an enabled combo box also remembers it.
    int SetCurSel(int row);
    // The list's selected row, -1 when none.
    int GetCurSel() const;
    QString GetText(int row) const;
    int GetCount() const;
    // The row the combo box restores when its list closes without a choice.
    int GetRememberedRow() const { return m_nCurSel; }
    int GetArrowState() const { return m_nArrowState; }
    CKivListBox& GetDropList() { return m_dropList; }
    // Opens the list under the combo box, or closes it when it is open.
    void ShowDropList(bool show);
    // A painter drawn under the face, over the client rectangle grown by inset; not owned.
    void SetBackPainter(CKivWndPainter* painter, const RECT& inset);
    // The face into another painter (without the back painter, normal text offsets).
    void Print(QPainter* dc);

    // The combo box whose list is open, or null.
    static CKivComboBox* GetOpenCombo();

    // The list's outcomes.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void OnChosen();
    void OnClosed();
    void HideList();
    void SetArrowState(int state);
    int ArrowWidth() const { return m_imgArrow.GetWidth(); }
    void DrawFace(QPainter* dc, bool withBack, bool smallOffsets);
    void DrawText(QPainter* dc, bool smallOffsets);

    int m_nCurSel = -1;
    CKivListBox m_dropList;
    int m_nArrowState = ArrowNormal;
    CKivSkinImage m_imgArrow;
    CKivSkinImage m_imgArrowOpen;
    CKivSkinImage m_imgArrowHover;
    QFont m_font;
    std::unique_ptr<CKivWndPainter> m_pFramePainter;
    CKivWndPainter* m_pBackPainter = nullptr;
    RECT m_rcBackInset;
    bool m_bFontList = false;
    bool m_bSmallSkin;
    bool m_bInputSource = false;
};
