#pragma once
// Buttons without a window of their own: a rectangle in an owner window,
// drawn by the owner's paint, and the collection that tracks hover, presses,
// check and radio behaviour for the owner and posts WM_COMMAND (command id, 0)
// to it on a click. UI thread only.
#include <memory>
#include <vector>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>
#include "guilib/KivGuiExport.h"
#include "platform/KivTypes.h"

class QEvent;
class QPainter;
class CKivSkinPainter;
class CKivWndPainter;

class KIVGUI_EXPORT CKivVirtualWindow {
public:
    // State bits.
    enum { StateHover = 1, StatePressed = 2, StateDisabled = 4, StateHidden = 8 };
    // Types.
    enum { TypePush = 0, TypeCheck = 1, TypeRadio = 2, TypeSeparator = 3 };
    // Text alignment (low bits; the top byte is the indent).
    enum { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };

    // What Draw shows for the current state.
    struct Look {
        int skin;       // 0 normal, 1 hover, 2 pressed, -1 none
        int iconFrame;
        COLORREF textColor;
    };

    // Three images (normal, hover, pressed; an empty name or id 0 gives that
    // state no skin). With a position the size comes from the normal image
    // (the given height only when it is missing); with a rectangle it also
    // does when the normal image loads. The forms with a group also take
    // checked from state bit 2.
    CKivVirtualWindow(QWidget* owner, const QString& normal, const QString& hover, const QString& pressed, int x,
                      int y, int height, int cmdId, int type, int state, const QString& toolTip = QString());
    CKivVirtualWindow(QWidget* owner, const QString& normal, const QString& hover, const QString& pressed, int x,
                      int y, int height, int cmdId, int type, int state, int group, const QString& toolTip);
    CKivVirtualWindow(QWidget* owner, const QString& normal, const QString& hover, const QString& pressed,
                      const RECT& rect, int cmdId, int type, int state, const QString& toolTip = QString());
    CKivVirtualWindow(QWidget* owner, const QString& normal, const QString& hover, const QString& pressed,
                      const RECT& rect, int cmdId, int type, int state, int group, const QString& toolTip);
    CKivVirtualWindow(QWidget* owner, UINT normal, UINT hover, UINT pressed, int x, int y, int height, int cmdId,
                      int type, int state, const QString& toolTip = QString());
    CKivVirtualWindow(QWidget* owner, UINT normal, UINT hover, UINT pressed, int x, int y, int height, int cmdId,
                      int type, int state, int group, const QString& toolTip);
    CKivVirtualWindow(QWidget* owner, UINT normal, UINT hover, UINT pressed, const RECT& rect, int cmdId, int type,
                      int state, const QString& toolTip = QString());
    CKivVirtualWindow(QWidget* owner, UINT normal, UINT hover, UINT pressed, const RECT& rect, int cmdId, int type,
                      int state, int group, const QString& toolTip);
    // Three-part skins (left, right, middle of normal, hover and pressed) in
    // the rectangle as given; the group is not stored.
    CKivVirtualWindow(QWidget* owner, const QString (&parts)[9], const RECT& rect, int cmdId, int type, int state,
                      int group, const QString& toolTip = QString());
    CKivVirtualWindow(QWidget* owner, const UINT (&parts)[9], const RECT& rect, int cmdId, int type, int state,
                      int group, const QString& toolTip = QString());
    virtual ~CKivVirtualWindow();
    CKivVirtualWindow(const CKivVirtualWindow&) = delete;
    CKivVirtualWindow& operator=(const CKivVirtualWindow&) = delete;

    virtual void Draw(QPainter* dc);
    virtual bool PtInButton(QPoint pt) const;
    Look ChooseLook() const;

    // mode -1: the state becomes bits; other non-zero: the bits are set; 0: cleared.
    void SetState(int mode, int bits);
    int GetState() const { return m_nState; }
    // -1 sets the state to exactly "pressed".
    void SetCheck(int check);
    bool GetCheck() const { return m_nChecked != 0; }
    void SetVisible(bool visible);
    bool GetVisible() const { return !(m_nState & StateHidden); }
    void SetEnable(bool enable);
    bool GetEnable() const { return !(m_nState & StateDisabled); }
    // false: the hover skin is the pressed look and hovering shows nothing.
    void SetHover(bool hoverLook) { m_bHoverLook = hoverLook; }
    void SetText(const QString& text, int align, int indent);
    const QString& GetText() const { return m_strText; }
    int GetAlign() const { return m_nAlign; }
    void SetTextColor(COLORREF colour) { m_textColor = colour; }
    void SetHoverTextColor(COLORREF colour) { m_hoverTextColor = colour; }
    void SetToolTipText(const QString& text) { m_strToolTip = text; }
    const QString& GetToolTipText() const { return m_strToolTip; }
    // Also becomes the tooltip text.
    void SetIdentificationData(const QString& data);
    const QString& GetIdentificationData() const { return m_strIdentification; }
    // An icon strip of that many frames at offset (x, y); -1 centres on that axis.
    void SetButtonIcon(const QString& file, int x, int y, int frames);
    // Middle-only skins of these PNG ids.
    void ChangeImages(UINT normal, UINT hover, UINT pressed);
    // Also the saved rectangle.
    void SetRect(const RECT& rect);
    const RECT& GetRect() const { return m_rect; }
    void MoveButton(int x, int y);
    void MoveButton(int x, int y, int w, int h);
    // (-1, -1) saves the rectangle; any other offset moves the saved one by it.
    void MoveOffset(QSize offset);

    int GetCmdID() const { return m_nCmdId; }
    int GetType() const { return m_nType; }
    int GetGroupID() const { return m_nGroup; }
    bool IsSeparator() const { return m_nType == TypeSeparator; }
    QWidget* GetParent() const { return m_pOwner; }
    bool OwnerExists() const { return !m_pOwner.isNull(); }
    // Repaints the rectangle when the owner exists.
    void Invalidate() const;

    // The font of the text for a language id: Thai "Tahoma" 14 pixels,
    // Ukrainian and Kazakh "Arial" 12, others "Malgun Gothic" 12.
    static QFont TextFont(int languageId);

private:
    CKivVirtualWindow(QWidget* owner, int cmdId, int type, int state, const QString& toolTip);
    void SetSkinsFromFiles(const QString& normal, const QString& hover, const QString& pressed);
    void SetSkinsFromIds(UINT normal, UINT hover, UINT pressed);
    void TakeGroup(int group);
    void SizeFromNormal(QSize normal, const RECT& rect);
    void DrawText(QPainter* dc, COLORREF colour) const;
    CKivWndPainter* Skin(int skin) const;

    QPointer<QWidget> m_pOwner;
    std::unique_ptr<CKivWndPainter> m_skins[3];
    std::unique_ptr<CKivSkinPainter> m_pIcon;
    bool m_bHoverLook = true;
    QString m_strText;
    int m_nAlign = AlignLeft;
    COLORREF m_textColor = RGB(255, 255, 255);
    COLORREF m_hoverTextColor = 0;
    int m_nCmdId;
    int m_nType;
    int m_nState;
    int m_nChecked = 0;
    int m_nGroup = 0;
    RECT m_savedRect;
    RECT m_rect;
    QString m_strToolTip;
    QPoint m_iconOffset;
    int m_nIconFrames = 1;
    QString m_strIdentification;
};

// A record of the table form of VWAgentEx::Add.
struct _virtual_button_info {
    QString normal;
    QString hover;
    QString pressed;
    int cmdId;
    RECT rect;
    int type;
    int state;
    int group;
    QString toolTip;
    QString text;
};

// The windowless buttons of one owner. The owner forwards its mouse events,
// its leave event (a move off every button) and its tooltip events, and calls
// DrawButtons from its paint. Index arguments out of range do nothing.
class KIVGUI_EXPORT VWAgentEx {
public:
    VWAgentEx();
    ~VWAgentEx();
    VWAgentEx(const VWAgentEx&) = delete;
    VWAgentEx& operator=(const VWAgentEx&) = delete;

    // The collection owns the button from now on.
    void Add(CKivVirtualWindow* button);
    int Add(QWidget* owner, const _virtual_button_info* table, int count);
    void RemoveAll(bool deleteButtons = true);
    void Remove(int index, bool deleteButton = true);

    void DrawButtons(QPainter* dc);
    void OnMouseMove(UINT flags, QPoint pt);
    bool OnLButtonDown(UINT flags, QPoint pt);
    bool OnLButtonUp(UINT flags, QPoint pt);
    void OnMouseLeave();
    // Shows or hides the tooltip for a tooltip event of the owner; true when handled.
    bool PreTranslateMessage(QEvent* event);

    bool PtInButtons(QPoint pt) const;
    CKivVirtualWindow* ButtonUnderPt(QPoint pt) const;
    // cmdId -1: the button at index; otherwise the first with that command id.
    CKivVirtualWindow* GetButton(int index, int cmdId = -1) const;
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    RECT GetButtonRect(int index) const;
    bool IsCheck(int index) const;
    bool IsVisible(int index) const;
    void SetCheck(int index, int check);
    void SetVisible(int index, bool visible);
    void EnableButton(int index, bool enable);
    void SetVisible(bool visible);
    void ResetStatus();
    void SetOffset(QSize offset);
    void MoveButton(int index, int x, int y);
    void MoveButton(int index, int x, int y, int w, int h);
    void SetGridLayout(const RECT& area, int rows, int cols);
    void SetFont(const QFont* font) { m_pFont = font; }
    void SetToolTipRect(CKivVirtualWindow* button);
    bool IsClicked() const { return m_pPressed != nullptr; }
    // The mouse is held for the owner (a button is hovered or pressed).
    bool HasCapture() const { return m_bCapture; }

private:
    struct Tool {
        int id;
        RECT rect;
        QString text;
    };
    bool Accepts(const CKivVirtualWindow* button, QPoint pt) const;
    void AddTool(CKivVirtualWindow* button);
    void DropFromTracking(const CKivVirtualWindow* button);

    std::vector<std::unique_ptr<CKivVirtualWindow>> m_buttons;
    CKivVirtualWindow* m_pPressed = nullptr;
    CKivVirtualWindow* m_pHover = nullptr;
    const QFont* m_pFont = nullptr;
    std::vector<Tool> m_tools;
    bool m_bCapture = false;
};
