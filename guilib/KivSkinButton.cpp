/*
 * Turns mouse, keyboard and messages into hover, pushed and checked flags, and paints the button
 * from them. A left press starts tracking; a release inside runs Toggle and then Click, so the
 * parent hears of the click after the check has changed. For a paint, ChooseLook reduces the flags
 * to one look, and paintEvent draws background, skin, text, focus rectangle, icon and overlay in
 * that order. Radio buttons stay exclusive by messages: SetCheck posts WM_KIV_RADIO_INFO to the
 * group, and each receiver clears itself in OnMessage.
 */
#include "KivSkinButton.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include "KivAccessible.h"
#include "KivChildWindow.h"
#include "KivFont.h"
#include "KivMemDC.h"
#include "KivSkinPainter.h"
#include "KivWndPainter.h"

namespace {

constexpr COLORREF kNoColour = 0xFFFFFFFF;
constexpr int kDisabledIconOpacity = 100;
constexpr LRESULT kPushedState = 0x4;

// Id 0 gives no painter, so passing 0 to SetIcon or SetOverLayImage removes the earlier picture.
std::unique_ptr<CKivSkinPainter> Part(UINT id)
{
    return id ? std::make_unique<CKivSkinPainter>(id, 1) : nullptr;
}

// The insets are added to all four edges, so growing takes negative left and top values: {10, 10,
// 50, 30} with {-2, -2, 2, 2} becomes {8, 8, 52, 32}.
RECT Grown(const RECT& r, const RECT& insets)
{
    return {r.left + insets.left, r.top + insets.top, r.right + insets.right, r.bottom + insets.bottom};
}

} // namespace

CKivSkinButton::CKivSkinButton(QWidget* parent)
    : QWidget(parent), m_disabledTextColor(RGB(172, 168, 153))
{
    KivInstallAccessibility();
    CKivFont::GetKivFont(m_font, 12, QStringLiteral("Malgun Gothic"), 400, CKivFont::AntialiasedQuality);
    // Without tracking, Qt sends moves only while a mouse button is down, and mouseMoveEvent could
    // not start the hover look.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

CKivSkinButton::~CKivSkinButton() = default;

void CKivSkinButton::Create(const QString& text, DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    // The button type is a number and not a set of flags, so it is masked out and compared whole.
    // Types other than the two automatic ones, BS_CHECKBOX and BS_RADIOBUTTON among them, make a
    // push button.
    const DWORD type = style & BS_TYPEMASK;
    m_nKind = type == BS_AUTOCHECKBOX ? KindCheck : type == BS_AUTORADIOBUTTON ? KindRadio : KindPush;
    m_strText = text;
    m_bPartialUpdate = true;
    // The type bits give way to BS_OWNERDRAW here, so from now on only m_nKind tells what kind of
    // button this is.
    KivCreateChild(this, parent, rect, (style & ~(WS_TABSTOP | BS_TYPEMASK)) | BS_OWNERDRAW, id);
}

void CKivSkinButton::SetWindowText(const QString& text)
{
    m_strText = text;
    update();
}

std::unique_ptr<CKivWndPainter> CKivSkinButton::ThreePart(UINT left, UINT right, UINT middle)
{
    return std::make_unique<CKivWndPainter>(left, right, middle, CKivWndPainter::CaptionBar);
}

void CKivSkinButton::SetSkin(UINT normal, UINT selected, UINT over, UINT disabled, UINT focus)
{
    const UINT ids[] = {normal, selected, over, disabled, focus};
    for (int i = 0; i < 5; ++i) {
        if (ids[i])
            m_skins[i] = ThreePart(0, 0, ids[i]);
    }
}

void CKivSkinButton::SetNormalSkin(UINT left, UINT right, UINT middle)
{
    // Unlike SetSkin, this and the other three-part setters replace the skin even when the ids are
    // 0, and ChooseLook then counts the state as having a skin.
    m_skins[SkinNormal] = ThreePart(left, right, middle);
}

void CKivSkinButton::SetSelectedSkin(UINT left, UINT right, UINT middle)
{
    m_skins[SkinSelected] = ThreePart(left, right, middle);
}

void CKivSkinButton::SetOverSkin(UINT left, UINT right, UINT middle)
{
    m_skins[SkinOver] = ThreePart(left, right, middle);
}

void CKivSkinButton::SetDisabledSkin(UINT left, UINT right, UINT middle)
{
    m_skins[SkinDisabled] = ThreePart(left, right, middle);
}

void CKivSkinButton::SetFocusSkin(UINT left, UINT right, UINT middle)
{
    m_skins[SkinFocus] = ThreePart(left, right, middle);
}

void CKivSkinButton::SetTextColor(COLORREF normal, COLORREF over, COLORREF selected, COLORREF disabled)
{
    m_normalTextColor = normal;
    m_hoverTextColor = over;
    m_selectedTextColor = selected;
    m_disabledTextColor = disabled;
}

void CKivSkinButton::SetIcon(UINT icon, UINT altIcon, QPoint offset, eTextLayout layout)
{
    m_pIcon = Part(icon);
    m_pAltIcon = Part(altIcon);
    m_iconOffset = offset;
    m_eTextLayout = layout;
}

void CKivSkinButton::SetIconState(int state)
{
    m_nIconState = state;
}

void CKivSkinButton::SetOverLayImage(UINT normal, UINT over, UINT selected)
{
    m_pNormalOverlay = Part(normal);
    m_pOverOverlay = Part(over);
    m_pSelectedOverlay = Part(selected);
}

void CKivSkinButton::SekBkgrndPainter(CKivWndPainter* p1, const RECT& insets1, CKivWndPainter* p2,
                                      const RECT& insets2)
{
    // These pointers are used at each paint, so the painters must live until the button is gone or
    // has been given others.
    m_pBackground1 = p1;
    m_backgroundInsets1 = insets1;
    m_pBackground2 = p2;
    m_backgroundInsets2 = insets2;
}

void CKivSkinButton::SetBkgrndColor(COLORREF colour)
{
    m_backgroundColor = colour;
    update();
}

void CKivSkinButton::SetBtnFont(const QFont* font)
{
    if (font)
        m_font = *font;
}

void CKivSkinButton::SetBtnOverFont(const QFont* font)
{
    if (font)
        m_pHoverFont = std::make_unique<QFont>(*font);
}

void CKivSkinButton::SetTextOffset(QPoint offset, eTextLayout layout)
{
    m_textOffset = offset;
    // SetIcon writes the same layout field, so the later of the two calls decides where the text
    // goes.
    m_eTextLayout = layout;
}

void CKivSkinButton::SetToolTipText(const QString& text)
{
    setToolTip(text);
}

void CKivSkinButton::KeepPressed(bool keep)
{
    m_bKeepPressed = keep;
    update();
}

void CKivSkinButton::InvalidateParent()
{
    // geometry() is in the parent's coordinates, as the parent's update() needs. The parent
    // repaints what lies under the button.
    if (parentWidget())
        parentWidget()->update(geometry());
    update();
}

void CKivSkinButton::SetCheck(int check)
{
    // Any non-zero value checks a check or radio button, while a push button stays unchecked
    // whatever is passed.
    m_bChecked = check != 0 && m_nKind != KindPush;
    if (m_bChecked && m_nKind == KindRadio)
        UncheckGroup();
    update();
}

void CKivSkinButton::UncheckGroup()
{
    // The walk starts after this button and stops when it comes round to it again, or when there
    // is no next item. The messages are posted, so the other buttons clear themselves once they
    // handle them, not before SetCheck returns.
    for (QObject* item = KivNextDlgGroupItem(this); item && item != this; item = KivNextDlgGroupItem(item))
        PostMessage(item, WM_KIV_RADIO_INFO, 0, 0);
}

void CKivSkinButton::SetState(bool pushed)
{
    // mouseMoveEvent calls this for each move of a drag, and the early return spares a repaint
    // when nothing has changed.
    if (m_bPushed == pushed)
        return;
    m_bPushed = pushed;
    update();
}

bool CKivSkinButton::OnClicked()
{
    m_bPressTracking = false;
    SetState(false);
    return false;
}

LRESULT CKivSkinButton::OnMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/)
{
    switch (msg) {
    case BM_SETCHECK:
        SetCheck(static_cast<int>(wParam));
        return 0;
    case BM_GETCHECK:
        return m_bChecked;
    case BM_SETSTATE:
        SetState(wParam != 0);
        return 0;
    case BM_GETSTATE:
        // The check is bit 0 and the pushed state bit 2, so a checked button that is held down
        // gives 5.
        return (m_bPushed ? kPushedState : 0) | m_bChecked;
    case WM_KIV_RADIO_INFO:
        if (m_bChecked) {
            m_bChecked = false;
            update();
        }
        return 0;
    default:
        return 0;
    }
}

CKivWndPainter* CKivSkinButton::Skin(eSkin skin) const
{
    return skin == SkinNone ? nullptr : m_skins[skin].get();
}

CKivSkinPainter* CKivSkinButton::Overlay(eSkin skin) const
{
    switch (skin) {
    case SkinNormal:
        return m_pNormalOverlay.get();
    case SkinOver:
        return m_pOverOverlay.get();
    case SkinSelected:
        return m_pSelectedOverlay.get();
    default:
        return nullptr;
    }
}

CKivSkinButton::Look CKivSkinButton::ChooseLook() const
{
    // Disabled comes before all else, so a checked but disabled button does not look selected.
    // Without a disabled skin the normal one is used, with the disabled text colour.
    if (!isEnabled())
        return {m_skins[SkinDisabled] ? SkinDisabled : SkinNormal, false, m_disabledTextColor, SkinNone, false, false};
    // Create takes WS_TABSTOP out of the style it passes on, so focus alone does not bring up the
    // rectangle.
    const bool focusRect = hasFocus() && (KivWindowStyle(this) & WS_TABSTOP);
    // Tested before hover: a checked button under the mouse keeps the selected look. With no
    // selected skin, the face fill takes its place.
    if (m_bPushed || m_bChecked || m_bKeepPressed) {
        const bool skin = m_skins[SkinSelected] != nullptr;
        return {skin ? SkinSelected : SkinNone, !skin, m_selectedTextColor, SkinSelected, false, focusRect};
    }
    // Hover counts only when there is an over skin; without one, the hover colour and hover font
    // are not used either.
    if (m_bHover && m_skins[SkinOver])
        return {SkinOver, false, m_hoverTextColor, SkinOver, m_pHoverFont != nullptr, focusRect};
    if (hasFocus() && m_skins[SkinFocus])
        return {SkinFocus, false, m_selectedTextColor, SkinSelected, false, focusRect};
    return {SkinNormal, false, m_normalTextColor, SkinNormal, false, focusRect};
}

CKivSkinButton::TextPlacement CKivSkinButton::PlaceText(const RECT& r, eTextLayout layout, const QFont& font) const
{
    RECT box{r.left + m_textOffset.x(), r.top + m_textOffset.y(), r.right + m_textOffset.x(),
             r.bottom + m_textOffset.y()};
    const int singleCentred = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    switch (layout) {
    case Layout0:
    case Layout2:
    case Layout3:
        return {true, box, singleCentred, false};
    case Layout1:
        return {true, box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, false};
    // The text starts under the icon: a text offset of 5 and an icon 32 high put the top at 37.
    // Text as wide as the box already wraps, since only a smaller width counts as fitting.
    case Layout4: {
        if (m_pIcon)
            box.top = m_textOffset.y() + m_pIcon->GetHeight();
        const bool fits = QFontMetrics(font).horizontalAdvance(m_strText) < box.Width();
        const int wrap = fits ? Qt::TextSingleLine : Qt::TextWordWrap;
        return {true, box, static_cast<int>(Qt::AlignHCenter | Qt::AlignTop) | wrap, false};
    }
    case Layout5:
        if (m_pIcon) {
            // This repeats the centred x of DrawIcon and adds the icon's width and a gap of 5. In
            // a width of 100 with a 20-wide icon and no offsets, the icon is at 40 and the text
            // starts at 65.
            box.left = r.left + m_textOffset.x() + (r.Width() - m_pIcon->GetWidth()) / 2 + m_iconOffset.x() +
                       m_pIcon->GetWidth() + 5;
        }
        return {true, box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, false};
    case Layout6:
        box.left += 2;
        box.right -= 2;
        return {true, box, singleCentred, true};
    default:
        return {false, box, 0, false};
    }
}

void CKivSkinButton::DrawTextWithLayout(QPainter* dc, const RECT& r, COLORREF colour, eTextLayout layout)
{
    const TextPlacement place = PlaceText(r, layout, dc->font());
    if (!place.draw || m_strText.isEmpty())
        return;
    const QString text =
        place.ellipsis ? dc->fontMetrics().elidedText(m_strText, Qt::ElideRight, place.box.Width()) : m_strText;
    dc->setPen(ColorFromColorref(colour));
    dc->drawText(place.box.ToQRect(), place.flags, text);
}

void CKivSkinButton::DrawIcon(QPainter* dc, const RECT& r)
{
    // The alternative icon is drawn at full strength even on a disabled button; only the main icon
    // is faded.
    const bool alternative = m_nIconState == 0 && m_pAltIcon;
    CKivSkinPainter* icon = alternative ? m_pAltIcon.get() : m_pIcon.get();
    if (!icon)
        return;
    const int x = m_iconOffset.x() + (m_bIconLeftToText ? 0 : (r.Width() - icon->GetWidth()) / 2);
    const int y = m_iconOffset.y();
    if (alternative || isEnabled())
        icon->Draw(dc, x, y, 0);
    else
        icon->DrawWithOpacity(dc, x, y, kDisabledIconOpacity);
}

void CKivSkinButton::DrawBackground(QPainter* dc, const RECT& r)
{
    if (m_pBackground1) {
        m_pBackground1->Draw(dc, Grown(r, m_backgroundInsets1), 0);
        if (m_pBackground2)
            m_pBackground2->Draw(dc, Grown(r, m_backgroundInsets2), 0);
    } else if (m_backgroundColor != kNoColour) {
        dc->fillRect(r.ToQRect(), ColorFromColorref(m_backgroundColor));
    }
}

void CKivSkinButton::paintEvent(QPaintEvent*)
{
    QPainter target(this);
    const RECT r = KivClientRect(this);
    // Declared after target and so destroyed before it: the copy to the widget is made while
    // target is still active.
    CKivMemDC dc(&target, r);
    DrawBackground(&dc, r);
    const Look look = ChooseLook();
    if (CKivWndPainter* skin = Skin(look.skin))
        skin->Draw(&dc, r, 0);
    else if (look.faceFill)
        dc.fillRect(r.ToQRect(), palette().color(QPalette::Button));
    // ChooseLook sets hoverFont only when m_pHoverFont exists, so it can be dereferenced. The font
    // must be set before the text is drawn, because the layout measures with the painter's font.
    dc.setFont(look.hoverFont ? *m_pHoverFont : m_font);
    DrawTextWithLayout(&dc, r, look.textColor, m_eTextLayout);
    if (look.focusRect) {
        // With no offsets, an 80 x 24 button gets {3, 2, 77, 20}. A one-pixel outline covers one
        // pixel more than the size given to drawRect, hence the - 1 below.
        const RECT f{r.left + 3 + m_focusRectOffsets.left, r.top + 2 + m_focusRectOffsets.top,
                     r.right - 3 + m_focusRectOffsets.right, r.bottom - 4 + m_focusRectOffsets.bottom};
        dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(f.left, f.top, f.Width() - 1, f.Height() - 1);
    }
    DrawIcon(&dc, r);
    if (CKivSkinPainter* overlay = Overlay(look.overlay))
        overlay->Draw(&dc, r.left, r.top, 0);
}

void CKivSkinButton::Press()
{
    // Hover is dropped for the length of the press, as tracked moves do not set it. The first move
    // after the release brings it back.
    if (m_bHover) {
        m_bHover = false;
        InvalidateParent();
    }
    SetState(true);
    m_bPressTracking = true;
}

void CKivSkinButton::Click()
{
    KivSendCommand(this, BN_CLICKED);
}

void CKivSkinButton::Toggle()
{
    if (m_nKind == KindCheck)
        SetCheck(!m_bChecked);
    else if (m_nKind == KindRadio)
        SetCheck(1);
}

void CKivSkinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Press();
}

void CKivSkinButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click counts as a second press.
    mousePressEvent(event);
}

void CKivSkinButton::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bPressTracking) {
        // Qt keeps sending moves to the pressed widget when the mouse is outside it. The button
        // pops up when dragged off and goes down again on return.
        SetState(rect().contains(event->position().toPoint()));
    } else if (!m_bHover) {
        m_bHover = true;
        update();
    }
}

void CKivSkinButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bPressTracking)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside)
        Toggle();
    m_bPressTracking = false;
    SetState(false);
    // Click comes last, so the parent finds the new check and a released button, and no member is
    // touched after the command has gone out.
    if (inside)
        Click();
}

void CKivSkinButton::leaveEvent(QEvent*)
{
    m_bHover = false;
    update();
}

void CKivSkinButton::focusOutEvent(QFocusEvent*)
{
    // Losing the focus cancels a press without a click: a later mouse release finds no tracking,
    // and a later Space release finds the button not pushed.
    OnClicked();
    update();
}

void CKivSkinButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter neither toggles nor pushes the button, so a check button keeps its check.
        KivSendCommand(this, 0);
        event->accept();
        return;
    }
    if (event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    // Holding Space repeats the key press, which would flip a check button over and over. Space
    // toggles when it goes down, while the mouse toggles on release; the command waits for the
    // release in both cases.
    if (!event->isAutoRepeat()) {
        Toggle();
        SetState(true);
    }
}

void CKivSkinButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    if (event->isAutoRepeat())
        return;
    update();
    if (m_bPushed) {
        SetState(false);
        Click();
    }
}
