#pragma once
// The owner-drawn button of the program, drawn from skins: one three-part
// skin per state (normal, hover, selected, disabled, focus), icons, overlays,
// background painters and a text placed by a layout. It is a push, check or
// radio button by the button type of its style, keeps its dialog group's
// radio buttons exclusive, and tells its parent WM_COMMAND (id, BN_CLICKED)
// on a click and WM_COMMAND (id, 0) on Enter. UI thread only.
#include <memory>
#include <QFont>
#include <QPoint>
#include <QWidget>
#include "guilib/KivGuiExport.h"
#include "platform/KivMessageTarget.h"

class CKivSkinPainter;
class CKivWndPainter;

class KIVGUI_EXPORT CKivSkinButton : public QWidget, public CKivMessageTarget {
    Q_OBJECT
public:
    // 0, 2, 3 centred; 1 left; 4 under the icon, wrapping; 5 right of the
    // icon; 6 centred with an ellipsis; above 6 no text.
    enum eTextLayout { Layout0, Layout1, Layout2, Layout3, Layout4, Layout5, Layout6, NoText };
    enum eKind { KindPush = 0, KindCheck = 2, KindRadio = 4 };
    // The skins of the states, in the order of SetSkin.
    enum eSkin { SkinNone = -1, SkinNormal, SkinSelected, SkinOver, SkinDisabled, SkinFocus };

    // What one paint draws, first match of the look order.
    struct Look {
        eSkin skin;        // SkinNone: no skin (a button-face fill when faceFill)
        bool faceFill;
        COLORREF textColor;
        eSkin overlay;     // SkinNormal, SkinOver, SkinSelected or SkinNone
        bool hoverFont;
        bool focusRect;
    };
    // Where the text goes: the box and Qt alignment and wrap flags.
    struct TextPlacement {
        bool draw;
        RECT box;
        int flags;
        bool ellipsis;
    };

    explicit CKivSkinButton(QWidget* parent = nullptr);
    ~CKivSkinButton() override;

    // Creates the button as a child; the kind comes from style & BS_TYPEMASK
    // (BS_AUTOCHECKBOX a check button, BS_AUTORADIOBUTTON a radio button).
    // WS_TABSTOP is removed, as the button takes the focus only when clicked.
    void Create(const QString& text, DWORD style, const RECT& rect, QWidget* parent, UINT id);
    int GetKind() const { return m_nKind; }
    void SetWindowText(const QString& text);
    const QString& GetWindowText() const { return m_strText; }

    // Single-image skins (0 keeps the old one): the image repeats across the width.
    void SetSkin(UINT normal, UINT selected, UINT over, UINT disabled, UINT focus);
    void SetNormalSkin(UINT left, UINT right, UINT middle);
    void SetSelectedSkin(UINT left, UINT right, UINT middle);
    void SetOverSkin(UINT left, UINT right, UINT middle);
    void SetDisabledSkin(UINT left, UINT right, UINT middle);
    void SetFocusSkin(UINT left, UINT right, UINT middle);
    void SetTextColor(COLORREF normal, COLORREF over, COLORREF selected, COLORREF disabled);
    void SetIcon(UINT icon, UINT altIcon, QPoint offset, eTextLayout layout);
    // 0 shows the alternative icon when there is one.
    void SetIconState(int state);
    void DrawIconLeftToText(bool left) { m_bIconLeftToText = left; }
    void SetOverLayImage(UINT normal, UINT over, UINT selected);
    // Painters drawn first into the client rectangle grown by the insets;
    // they stay the caller's.
    void SekBkgrndPainter(CKivWndPainter* p1, const RECT& insets1, CKivWndPainter* p2, const RECT& insets2);
    // The fill without a background painter; 0xFFFFFFFF for none.
    void SetBkgrndColor(COLORREF colour);
    void SetBtnFont(const QFont* font);
    void SetBtnOverFont(const QFont* font);
    void SetTextOffset(QPoint offset, eTextLayout layout);
    void SetFocusRectOffset(const RECT& offsets) { m_focusRectOffsets = offsets; }
    void SetToolTipText(const QString& text);
    // While set, the button shows the selected look.
    void KeepPressed(bool keep);
    bool IsKeepPressed() const { return m_bKeepPressed; }
    // The button is always drawn over what its parent painted under it; the
    // flag is kept for callers.
    void EnablePartialUpdate(bool enable) { m_bPartialUpdate = enable; }
    void InvalidateParent();
    void SetCxtMenuID(UINT) {}

    // BM_SETCHECK and BM_GETCHECK.
    void SetCheck(int check);
    int GetCheck() const { return m_bChecked; }
    // The pushed state (BM_SETSTATE, BM_GETSTATE).
    void SetState(bool pushed);
    bool GetState() const { return m_bPushed; }
    // Releases the grab and ends press tracking; returns false.
    bool OnClicked();

    Look ChooseLook() const;
    // The text box for the font the text is drawn in.
    TextPlacement PlaceText(const RECT& r, eTextLayout layout, const QFont& font) const;
    const QFont& GetBtnFont() const { return m_font; }
    void DrawIcon(QPainter* dc, const RECT& r);
    void DrawTextWithLayout(QPainter* dc, const RECT& r, COLORREF colour, eTextLayout layout);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Press();
    void Click();
    void Toggle();
    void UncheckGroup();
    void DrawBackground(QPainter* dc, const RECT& r);
    CKivWndPainter* Skin(eSkin skin) const;
    CKivSkinPainter* Overlay(eSkin skin) const;
    static std::unique_ptr<CKivWndPainter> ThreePart(UINT left, UINT right, UINT middle);

    QString m_strText;
    bool m_bChecked = false;
    int m_nKind = KindPush;
    bool m_bHover = false;
    bool m_bPressTracking = false;
    bool m_bPushed = false;
    QPoint m_iconOffset{-1, -1};
    COLORREF m_disabledTextColor;
    COLORREF m_normalTextColor = 0;
    COLORREF m_hoverTextColor = 0;
    COLORREF m_selectedTextColor = 0;
    COLORREF m_backgroundColor = 0xFFFFFFFF;
    int m_nIconState = 1;
    std::unique_ptr<CKivWndPainter> m_skins[5];
    std::unique_ptr<CKivSkinPainter> m_pIcon;
    std::unique_ptr<CKivSkinPainter> m_pAltIcon;
    std::unique_ptr<CKivSkinPainter> m_pNormalOverlay;
    std::unique_ptr<CKivSkinPainter> m_pOverOverlay;
    std::unique_ptr<CKivSkinPainter> m_pSelectedOverlay;
    CKivWndPainter* m_pBackground1 = nullptr;
    CKivWndPainter* m_pBackground2 = nullptr;
    RECT m_backgroundInsets1;
    RECT m_backgroundInsets2;
    eTextLayout m_eTextLayout = Layout0;
    bool m_bPartialUpdate = true;
    QFont m_font;
    QPoint m_textOffset;
    std::unique_ptr<QFont> m_pHoverFont;
    bool m_bKeepPressed = false;
    RECT m_focusRectOffsets;
    bool m_bIconLeftToText = false;
};
