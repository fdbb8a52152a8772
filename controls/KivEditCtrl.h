#pragma once
// The program's skinned single-line edit box for short numbers: the text on
// a horizontal skin bar (159 left cap, 161 middle and right cap) over
// 0xEEEBE8, centred in the bar by its client area, optionally digits only.
// It tells its parent to re-validate the typed value with WM_KIV_EDIT_COMMIT
// (sent): on Enter, on a click in commit mode and whenever the mouse leaves
// it. Text changes reach the parent as WM_COMMAND (id, EN_CHANGE). UI thread only.
#include <memory>
#include <QLineEdit>
#include "platform/KivTypes.h"

class CKivWndPainter;

constexpr int EN_CHANGE = 0x0300;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_NUMBER = 0x2000;

// The client area of an edit box window whose bar lies at border, for a
// text of that height: dy = (bar height - text height) / 2, at least 0;
// dx = (window width - bar width) / 2; top and bottom move in by dy, left by dx + 11.
RECT KivEditClientRect(const RECT& window, const RECT& border, int textHeight);

class CKivEditCtrl : public QLineEdit {
public:
    static constexpr UINT kBarLeft = 159;
    static constexpr UINT kBarMiddle = 161;
    static constexpr COLORREF kBackColor = 0xEEEBE8;

    CKivEditCtrl();
    ~CKivEditCtrl() override;

    // style: ES_CENTER centres the text, ES_READONLY makes it read-only,
    // ES_NUMBER limits typing to digits, WS_VISIBLE and WS_DISABLED as usual.
    void Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    void SetLimitText(int characters) { setMaxLength(characters); }
    void SetReadOnly(bool readOnly);
    // Makes the bar painter and applies the font.
    void InitSkin();
    // The font, then the text rectangle: the client rectangle (client
    // coordinates) with its left edge 10 and its top 5 pixels in.
    void ApplyFont();
    void SetTextRect(const RECT& r);

    // The client area in window coordinates, as last computed.
    RECT GetClientRect() const { return m_rcClient; }
    bool IsCaretShown() const { return m_bCaretShown; }

    // Settings the owner sets before Create (border and flags) or right after it (caret flags).
    std::unique_ptr<CKivWndPainter> m_pBorderPainter;
    QFont m_font;
    RECT m_rcText;
    int m_bNumberOnly = 0;
    int m_bHideTextWhenDisabled = 0;
    int m_bAcceptFocus = 1;
    int m_bCaretInReadOnly = 0;
    int m_bCommitMode = 0;
    int m_bCaretActive = 0;
    RECT m_rcBorder;
    int m_bLiveLayout = 0;
    RECT m_rcClientCache;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void CalcClientArea();
    void ApplyMargins();
    void Commit();
    void ShowCaret();
    void HideCaret();
    void ReadOnlyStep();
    bool InClient(QPoint p) const;
    bool IsNumberKey(const QKeyEvent* e) const;

    RECT m_rcClient;
    bool m_bCaretShown = true;
};
