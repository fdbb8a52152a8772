/*
 * Lays out, paints and filters input for a line edit whose text sits inside a skinned bar. Layout
 * runs one way: window, bar and font size give m_rcClient, which together with m_rcText becomes
 * the text margins Qt works with. Mouse hits are tested against the same m_rcClient. Caret
 * visibility is kept apart from the keyboard focus, and in commit mode m_bCaretActive decides
 * whether keys are taken at all. A changed m_font reaches the edit only through ApplyFont.
 */
#include "KivEditCtrl.h"

#include <algorithm>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include "controls/KivLayoutLock.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivFont.h"
#include "guilib/KivWndPainter.h"

// For a window of 100 by 30 with a bar of 96 by 30 and text 17 high, dy is 13 / 2 = 6 and dx is 2,
// giving left 13, top 6, right 100, bottom 24. The right edge does not move in.
RECT KivEditClientRect(const RECT& window, const RECT& border, int textHeight)
{
    const int dy = std::max(0, (border.Height() - textHeight) / 2);
    const int dx = (window.Width() - border.Width()) / 2;
    return {window.left + dx + 11, window.top + dy, window.right, window.bottom - dy};
}

CKivEditCtrl::CKivEditCtrl()
{
    // The lambda reads m_bLiveLayout at each call, so a value the owner sets after construction
    // still counts.
    new CKivLayoutLock(this, [this] { return m_bLiveLayout != 0; });
    CKivFont::GetKivFont(m_font, 14, LanguageFileFace(GetLanguageFileName()), 400, CKivFont::AntialiasedQuality);
    setFrame(false);
    setAttribute(Qt::WA_Hover);
    setAcceptDrops(false);
    QPalette palette = this->palette();
    // The base must be transparent, or Qt's own painting would cover the bar that paintEvent draws
    // first.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Active, QPalette::Text, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(160, 160, 160));
    setPalette(palette);
    // textChanged also fires when code sets the text, so the parent gets EN_CHANGE for its own
    // changes too.
    connect(this, &QLineEdit::textChanged, this, [this] { KivSendCommand(this, EN_CHANGE); });
}

CKivEditCtrl::~CKivEditCtrl() = default;

void CKivEditCtrl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    KivCreateChild(this, parent, rect, style, id);
    setAlignment((style & ES_CENTER) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    setReadOnly(style & ES_READONLY);
    // The style can only switch the digit filter on; a flag the owner set before stays without
    // ES_NUMBER.
    if (style & ES_NUMBER)
        m_bNumberOnly = 1;
    CalcClientArea();
}

void CKivEditCtrl::SetReadOnly(bool readOnly)
{
    setReadOnly(readOnly);
    // Keeps the stored window style in step with Qt's flag, leaving the other style bits alone.
    DWORD style = KivWindowStyle(this);
    KivSetWindowStyle(this, readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY));
}

void CKivEditCtrl::InitSkin()
{
    m_pBorderPainter = std::make_unique<CKivWndPainter>(kBarLeft, kBarMiddle, kBarMiddle, CKivWndPainter::CaptionBar);
    ApplyFont();
}

void CKivEditCtrl::ApplyFont()
{
    setFont(m_font);
    CalcClientArea();
    RECT r{0, 0, m_rcClient.Width(), m_rcClient.Height()};
    r.left += 10;
    r.top += 5;
    SetTextRect(r);
}

void CKivEditCtrl::SetTextRect(const RECT& r)
{
    // An all-zero rectangle means "not set": it is stored, and ApplyMargins then falls back to the
    // client area's left edge.
    m_rcText = r;
    if (parentWidget() && !(r == RECT{}))
        ApplyMargins();
}

void CKivEditCtrl::CalcClientArea()
{
    const RECT window = KivClientRect(this);
    // Once the program has started, a control without live layout keeps the rectangle cached by
    // the last full computation, whatever its size or enabled state is now.
    if (KivApp().m_bStarted && !m_bLiveLayout) {
        m_rcClient = m_rcClientCache;
    } else if (!isEnabled()) {
        m_rcClient = window;
    } else {
        const int textHeight = QFontMetrics(m_font).boundingRect(QStringLiteral("Ky")).height();
        m_rcClient = KivEditClientRect(window, m_rcBorder, textHeight);
        m_rcClientCache = m_rcClient;
    }
    ApplyMargins();
}

void CKivEditCtrl::ApplyMargins()
{
    // The composed picture shows the client area's x 4 at the window's x 7,
    // so the text starts 3 pixels right of the formatting rectangle's left
    // edge; it stays centred between the client area's top and bottom.
    const int left = m_rcText == RECT{} ? m_rcClient.left : m_rcText.left + 3;
    // Margins are distances inward from each edge, so right and bottom are subtracted from the
    // widget's size. With the text rectangle of ApplyFont the left margin is 10 + 3 = 13. Negative
    // results become 0.
    setTextMargins(std::max(0, left), m_rcClient.top, std::max(0, width() - m_rcClient.right),
                   std::max(0, height() - m_rcClient.bottom));
    update();
}

void CKivEditCtrl::paintEvent(QPaintEvent* e)
{
    const QRect border = m_rcBorder.ToQRect();
    {
        // This painter must end with the block, because QLineEdit::paintEvent opens its own on the
        // same widget.
        QPainter dc(this);
        dc.fillRect(border, ColorFromColorref(kBackColor));
        if (m_pBorderPainter)
            m_pBorderPainter->Draw(&dc, m_rcBorder, 0);
        dc.fillRect(QRect(border.left() + 7, border.top() + 4, border.width() - 8, border.height() - 9), Qt::white);
    }
    if (!(m_bHideTextWhenDisabled && !isEnabled()))
        QLineEdit::paintEvent(e);
}

void CKivEditCtrl::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    CalcClientArea();
}

bool CKivEditCtrl::IsNumberKey(const QKeyEvent* e) const
{
    const QString text = e->text();
    // Backspace and Esc carry a control character as text, so the empty-text test alone would not
    // let them through.
    if (text.isEmpty() || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Escape)
        return true; // no character: moves, deletes, Esc for the dialog and the like
    return text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
}

void CKivEditCtrl::keyPressEvent(QKeyEvent* e)
{
    // Without an active caret, commit mode swallows every key, Enter and Esc included; accepting
    // the event keeps it from the parent. A click makes the caret active again.
    if (m_bCommitMode && !m_bCaretActive) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Commit();
        if (m_bCommitMode) {
            HideCaret();
            m_bCaretActive = 0;
        }
    } else if (m_bNumberOnly && !IsNumberKey(e)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
    update();
}

void CKivEditCtrl::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
    update();
}

void CKivEditCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    // Accepting without calling the base class suppresses Qt's standard edit menu.
    e->accept();
}

bool CKivEditCtrl::InClient(QPoint p) const
{
    return m_rcClient.ToQRect().contains(p);
}

void CKivEditCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const bool inside = InClient(e->position().toPoint());
        if (inside) {
            ShowCaret();
            m_bCaretActive = 1;
        }
        ReadOnlyStep();
        if (m_bCommitMode) {
            Commit();
            ShowCaret();
            m_bCaretActive = 1;
        }
        // Must follow the commit-mode step, whose ShowCaret would otherwise bring the caret back
        // after a click beside the client area.
        if (!inside) {
            deselect();
            HideCaret();
        }
    }
    QLineEdit::mousePressEvent(e);
}

void CKivEditCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && InClient(e->position().toPoint())) {
        ShowCaret();
        m_bCaretActive = 1;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void CKivEditCtrl::mouseMoveEvent(QMouseEvent* e)
{
    QLineEdit::mouseMoveEvent(e);
    // Runs after the base class has extended the selection, so dragging over read-only text leaves
    // nothing selected.
    ReadOnlyStep();
    update();
}

void CKivEditCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    ReadOnlyStep();
    if (m_bCommitMode) {
        ShowCaret();
        m_bCaretActive = 1;
    }
}

void CKivEditCtrl::wheelEvent(QWheelEvent* e)
{
    QLineEdit::wheelEvent(e);
    ReadOnlyStep();
}

void CKivEditCtrl::leaveEvent(QEvent* e)
{
    QLineEdit::leaveEvent(e);
    // Sent whether or not commit mode is on or the text changed.
    Commit();
    update();
}

void CKivEditCtrl::focusInEvent(QFocusEvent* e)
{
    ReadOnlyStep();
    // With m_bAcceptFocus at 0 the base class never hears of the focus, so no caret starts to
    // blink.
    if (m_bAcceptFocus) {
        QLineEdit::focusInEvent(e);
        m_bCaretShown = true;
    }
    update();
}

void CKivEditCtrl::Commit()
{
    SendMessage(parentWidget(), WM_KIV_EDIT_COMMIT);
}

void CKivEditCtrl::ReadOnlyStep()
{
    if (isReadOnly() && !m_bCaretInReadOnly) {
        deselect();
        HideCaret();
    }
}

// The edit's caret blinks only while it believes it has the focus; the
// caret is hidden and shown by telling it so, without moving the focus.
void CKivEditCtrl::ShowCaret()
{
    m_bCaretShown = true;
    if (hasFocus() && m_bAcceptFocus) {
        // OtherFocusReason matters: a Tab reason would make QLineEdit select the whole text.
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&in);
    }
}

void CKivEditCtrl::HideCaret()
{
    m_bCaretShown = false;
    if (hasFocus()) {
        // With PopupFocusReason QLineEdit keeps its selection; most other reasons would clear it.
        QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
        QLineEdit::focusOutEvent(&out);
    }
}
