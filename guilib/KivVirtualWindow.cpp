/*
 * Draws and tracks buttons that are only rectangles inside an owner widget. A CKivVirtualWindow
 * keeps state bits beside a separate checked value; ChooseLook turns the bits into a skin, an icon
 * frame and a text colour, and Draw paints them. VWAgentEx owns the buttons and feeds them the
 * owner's mouse events: a move sets the hover bit, a press remembers the button, and a release
 * over it settles the check value and posts the command. State changes ask the owner to repaint.
 * Tooltips live in a separate list that holds copies of the rectangles, so code that moves a
 * button must refresh its copy.
 */
#include "KivVirtualWindow.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include "KivFont.h"
#include "KivSkinImage.h"
#include "KivSkinPainter.h"
#include "KivWndPainter.h"
#include "platform/KivMessageTarget.h"

namespace {

// Replaces both the normal and the hover text colour while StateDisabled is set.
constexpr COLORREF kDisabledText = RGB(200, 200, 200);
constexpr int kTextAlpha = 254;
// A point off every button: where the pointer is once it has left the owner.
const QPoint kOffEveryButton(-0x8000, -0x8000);

QSize ImageSize(CKivSkinImage& image)
{
    return QSize(image.GetWidth(), image.GetHeight());
}

// Loads the image just to measure it; the image is gone on return. An empty name gives an invalid
// size, which SizeFromNormal treats like a missing image.
QSize ImageSize(const QString& file)
{
    if (file.isEmpty())
        return QSize();
    CKivSkinImage image(file);
    return ImageSize(image);
}

QSize ImageSize(UINT id)
{
    CKivSkinImage image;
    if (id)
        image.LoadResImage(id);
    return ImageSize(image);
}

// A skin with no left or right part. Null for an empty name, which makes Draw skip the skin for
// that state.
std::unique_ptr<CKivWndPainter> MiddleOnly(const QString& file)
{
    if (file.isEmpty())
        return nullptr;
    return std::make_unique<CKivWndPainter>(QString(), QString(), file, CKivWndPainter::StatusBar);
}

std::unique_ptr<CKivWndPainter> MiddleOnly(UINT id)
{
    return id ? std::make_unique<CKivWndPainter>(0, 0, id, CKivWndPainter::StatusBar) : nullptr;
}

} // namespace

// The common end of the constructor chain. It leaves both rectangles, the group and the checked
// value alone; each public constructor then reaches SetRect, so the saved and current rectangles
// start out equal.
CKivVirtualWindow::CKivVirtualWindow(QWidget* owner, int cmdId, int type, int state, const QString& toolTip)
    : m_pOwner(owner), m_nCmdId(cmdId), m_nType(type), m_nState(state), m_strToolTip(toolTip)
{
}

// Passes on a rectangle of zero width. If the normal image can't be measured, that width stays and
// PtInButton matches no point.
CKivVirtualWindow::CKivVirtualWindow(QWidget* owner, const QString& normal, const QString& hover,
                                     const QString& pressed, int x, int y, int height, int cmdId, int type,
                                     int state, const QString& toolTip)
    : CKivVirtualWindow(owner, normal, hover, pressed, RECT{x, y, x, y + height}, cmdId, type, state, toolTip)
{
}

CKivVirtualWindow::CKivVirtualWindow(QWidget* owner, const QString& normal, const QString& hover,
                                     const QString& pressed, int x, int y, int height, int cmdId, int type,
                                     int state, int group, const QString& toolTip)
    : CKivVirtualWindow(owner, normal, hover, pressed, x, y, height, cmdId, type, state, toolTip)
{
    // Runs after the delegated constructor, because TakeGroup reads the m_nState set there.
    TakeGroup(group);
}

CKivVirtualWindow::CKivVirtualWindow(QWidget* owner, const QString& normal, const QString& hover,
                                     const QString& pressed, const RECT& rect, int cmdId, int type, int state,
                                     const QString& toolTip)
    : CKivVirtualWindow(owner, cmdId, type, state, toolTip)
{
    SetSkinsFromFiles(normal, hover, pressed);
    SizeFromNormal(ImageSize(normal), rect);
}

CKivVirtualWindow::CKivVirtualWindow(QWidget* owner, const QString& normal, const QString& hover,
                                     const QString& pressed, const RECT& rect, int cmdId, int type, int state,
                                     int group, const QString& toolTip)
    : CKivVirtualWindow(owner, normal, hover, pressed, rect, cmdId, type, state, toolTip)
{
    TakeGroup(group);
}

CKivVirtualWindow::CKivVirtualWindow(QWidget* owner, UINT normal, UINT hover, UINT pressed, int x, int y,
                                     int height, int cmdId, int type, int state, const QString& toolTip)
    : CKivVirtualWindow(owner, normal, hover, pressed, RECT{x, y, x, y + height}, cmdId, type, state, toolTip)
{
}

CKivVirtualWindow::CKivVirtualWindow(QWidget* owner, UINT normal, UINT hover, UINT pressed, int x, int y,
                                     int height, int cmdId, int type, int state, int group, const QString& toolTip)
    : CKivVirtualWindow(owner, normal, hover, pressed, x, y, height, cmdId, type, state, toolTip)
{
    TakeGroup(group);
}

CKivVirtualWindow::CKivVirtualWindow(QWidget* owner, UINT normal, UINT hover, UINT pressed, const RECT& rect,
                                     int cmdId, int type, int state, const QString& toolTip)
    : CKivVirtualWindow(owner, cmdId, type, state, toolTip)
{
    SetSkinsFromIds(normal, hover, pressed);
    SizeFromNormal(ImageSize(normal), rect);
}

CKivVirtualWindow::CKivVirtualWindow(QWidget* owner, UINT normal, UINT hover, UINT pressed, const RECT& rect,
                                     int cmdId, int type, int state, int group, const QString& toolTip)
    : CKivVirtualWindow(owner, normal, hover, pressed, rect, cmdId, type, state, toolTip)
{
    TakeGroup(group);
}

// Index i picks the state and 3 * i its first part, so parts[3], parts[4] and parts[5] are the
// left, right and middle of the hover skin. The rectangle is never resized to an image, and the
// checked value starts at 0 even when state holds StatePressed.
CKivVirtualWindow::CKivVirtualWindow(QWidget* owner, const QString (&parts)[9], const RECT& rect, int cmdId,
                                     int type, int state, int /*group*/, const QString& toolTip)
    : CKivVirtualWindow(owner, cmdId, type, state, toolTip)
{
    for (int i = 0; i < 3; ++i) {
        m_skins[i] = std::make_unique<CKivWndPainter>(parts[3 * i], parts[3 * i + 1], parts[3 * i + 2],
                                                      CKivWndPainter::StatusBar);
    }
    SetRect(rect);
}

CKivVirtualWindow::CKivVirtualWindow(QWidget* owner, const UINT (&parts)[9], const RECT& rect, int cmdId, int type,
                                     int state, int /*group*/, const QString& toolTip)
    : CKivVirtualWindow(owner, cmdId, type, state, toolTip)
{
    for (int i = 0; i < 3; ++i) {
        m_skins[i] = std::make_unique<CKivWndPainter>(parts[3 * i], parts[3 * i + 1], parts[3 * i + 2],
                                                      CKivWndPainter::StatusBar);
    }
    SetRect(rect);
}

CKivVirtualWindow::~CKivVirtualWindow() = default;

void CKivVirtualWindow::SetSkinsFromFiles(const QString& normal, const QString& hover, const QString& pressed)
{
    m_skins[0] = MiddleOnly(normal);
    m_skins[1] = MiddleOnly(hover);
    m_skins[2] = MiddleOnly(pressed);
}

void CKivVirtualWindow::SetSkinsFromIds(UINT normal, UINT hover, UINT pressed)
{
    m_skins[0] = MiddleOnly(normal);
    m_skins[1] = MiddleOnly(hover);
    m_skins[2] = MiddleOnly(pressed);
}

// Aligns the checked value with the initial look: a radio button created with state 2 counts as
// checked, so pressing it again changes nothing and posts nothing.
void CKivVirtualWindow::TakeGroup(int group)
{
    m_nGroup = group;
    m_nChecked = (m_nState & StatePressed) != 0;
}

// The image wins over the rectangle's right and bottom. With a 24 x 20 image, a rectangle at (10,
// 5) becomes 10, 5, 34, 25 whatever extent was passed. A zero or negative width or height keeps
// the rectangle as given.
void CKivVirtualWindow::SizeFromNormal(QSize normal, const RECT& rect)
{
    if (normal.isEmpty())
        SetRect(rect);
    else
        SetRect(RECT{rect.left, rect.top, rect.left + normal.width(), rect.top + normal.height()});
}

QFont CKivVirtualWindow::TextFont(int languageId)
{
    QFont font;
    const int size = languageId == CKivFont::LangThai ? 14 : 12;
    CKivFont::GetKivFont(font, size, CKivFont::LanguageFace(languageId), 400, CKivFont::ClearTypeQuality, true);
    return font;
}

// Null both for the -1 of ChooseLook and for a state that was given no image.
CKivWndPainter* CKivVirtualWindow::Skin(int skin) const
{
    return skin < 0 ? nullptr : m_skins[skin].get();
}

// With the hover look on, the bits are tested in the order disabled, pressed, hover, so state 3
// (hover and pressed) gives skin 2 and icon frame 2. The text colour is settled separately below,
// and there the hover colour needs StatePressed to be clear: state 3 keeps m_textColor.
CKivVirtualWindow::Look CKivVirtualWindow::ChooseLook() const
{
    Look look{-1, 0, m_textColor};
    if (m_bHoverLook) {
        if (m_nState & StateDisabled)
            look = {0, 3, m_textColor};
        else if (m_nState & StatePressed)
            look = {2, 2, m_textColor};
        else if (m_nState & StateHover)
            look = {1, 1, m_textColor};
        else if (m_nState == 0)
            look = {0, 0, m_textColor};
    } else if (m_nState & StatePressed) {
        // Without the hover look, the second skin and icon frame stand for pressed, and state 1
        // looks the same as state 0.
        look = {1, 1, m_textColor};
    } else if (m_nState == 0 || m_nState == StateHover) {
        look = {0, 0, m_textColor};
    }
    if (m_nState & StateDisabled)
        look.textColor = kDisabledText;
    else if ((m_nState & StateHover) && !(m_nState & StatePressed))
        look.textColor = m_hoverTextColor;
    return look;
}

// Paints skin, icon and text in that order, so the text ends up on top. A hidden button or a
// separator paints nothing at all.
void CKivVirtualWindow::Draw(QPainter* dc)
{
    if (!dc || (m_nState & StateHidden) || IsSeparator())
        return;
    const Look look = ChooseLook();
    if (CKivWndPainter* skin = Skin(look.skin))
        skin->Draw(dc, m_rect, 0);
    if (m_pIcon) {
        // An offset of -1 centres on that axis alone: a 16 pixel wide icon in a 40 pixel wide
        // button starts 12 pixels from the left. Other offsets count from the top left corner of
        // the button.
        const int x = m_iconOffset.x() == -1 ? m_rect.left + (m_rect.Width() - m_pIcon->GetWidth()) / 2
                                             : m_rect.left + m_iconOffset.x();
        const int y = m_iconOffset.y() == -1 ? m_rect.top + (m_rect.Height() - m_pIcon->GetHeight()) / 2
                                             : m_rect.top + m_iconOffset.y();
        // A single-frame icon has just frame 0, so the frame chosen for the state counts only for
        // a strip.
        m_pIcon->Draw(dc, x, y, m_nIconFrames > 1 ? look.iconFrame : 0);
    }
    if (!m_strText.isEmpty())
        DrawText(dc, look.textColor);
}

void CKivVirtualWindow::DrawText(QPainter* dc, COLORREF colour) const
{
    // SetText packs the indent into the top byte. The mask after the shift is needed because an
    // indent of 128 or more makes the int negative: 200 would come back as -56 without it.
    const int indent = (m_nAlign >> 24) & 0xFF;
    RECT box = m_rect;
    int horizontal = Qt::AlignLeft;
    // AlignRight wins if both alignment bits are set, and its indent comes off the right edge. For
    // centred text the indent moves only the left edge, so an indent of 10 shifts the centre by 5
    // pixels.
    if (m_nAlign & AlignRight) {
        box.right -= indent;
        horizontal = Qt::AlignRight;
    } else {
        box.left += indent;
        if (m_nAlign & AlignCentre)
            horizontal = Qt::AlignHCenter;
    }
    QColor pen = ColorFromColorref(colour);
    pen.setAlpha(kTextAlpha);
    // The painter is shared with the other buttons, so font, pen and clip must be put back before
    // the next one draws.
    dc->save();
    dc->setRenderHint(QPainter::TextAntialiasing);
    // Replaces whatever font the painter carries, including one set by DrawButtons. The language
    // is read at each paint, so a change shows at the next repaint.
    dc->setFont(TextFont(CKivFont::LanguageId()));
    dc->setPen(pen);
    // Intersecting keeps the clip the owner's paint already set.
    dc->setClipRect(box.ToQRect(), Qt::IntersectClip);
    dc->drawText(box.ToQRect(), horizontal | Qt::AlignVCenter | Qt::TextWordWrap, m_strText);
    dc->restore();
}

// The right and bottom edges are outside: a button from 10 to 30 takes x = 29 but not 30, so two
// buttons that share an edge never both match.
bool CKivVirtualWindow::PtInButton(QPoint pt) const
{
    return pt.x() >= m_rect.left && pt.x() < m_rect.right && pt.y() >= m_rect.top && pt.y() < m_rect.bottom;
}

// The owner is held by a QPointer, which turns null when the widget is destroyed, so a button may
// outlive its owner.
void CKivVirtualWindow::Invalidate() const
{
    if (m_pOwner)
        m_pOwner->update(m_rect.ToQRect());
}

void CKivVirtualWindow::SetState(int mode, int bits)
{
    if (mode == -1) {
        // Only this mode skips the repaint when nothing changes. Setting or clearing bits always
        // repaints, which is why OnMouseMove tests the hover bit first.
        if (m_nState == bits)
            return;
        m_nState = bits;
    } else if (mode) {
        m_nState |= bits;
    } else {
        m_nState &= ~bits;
    }
    Invalidate();
}

// Changes the checked value and the pressed bit together, so the button looks the way GetCheck
// answers. A value of -1 also counts as checked, and by replacing the whole state it drops the
// hover, disabled and hidden bits.
void CKivVirtualWindow::SetCheck(int check)
{
    m_nChecked = check;
    if (check == -1)
        m_nState = StatePressed;
    else if (check)
        m_nState |= StatePressed;
    else
        m_nState &= ~StatePressed;
    Invalidate();
}

void CKivVirtualWindow::SetVisible(bool visible)
{
    // Goes through mode -1, so showing a button that is already visible costs no repaint.
    const int state = visible ? m_nState & ~StateHidden : m_nState | StateHidden;
    SetState(-1, state);
}

void CKivVirtualWindow::SetEnable(bool enable)
{
    SetState(enable ? 0 : 1, StateDisabled);
}

void CKivVirtualWindow::SetText(const QString& text, int align, int indent)
{
    m_strText = text;
    // Alignment 1 with indent 5 is stored as 0x05000001. Just the low 8 bits of the indent
    // survive: 300 becomes 44.
    m_nAlign = (align & 0xFFFFFF) | ((indent & 0xFF) << 24);
}

void CKivVirtualWindow::SetIdentificationData(const QString& data)
{
    m_strIdentification = data;
    m_strToolTip = data;
}

void CKivVirtualWindow::SetButtonIcon(const QString& file, int x, int y, int frames)
{
    m_nIconFrames = frames;
    m_pIcon = std::make_unique<CKivSkinPainter>(file, frames);
    m_iconOffset = QPoint(x, y);
}

// Swaps the skins only. The rectangle keeps its size even if the new images differ, and no repaint
// is requested.
void CKivVirtualWindow::ChangeImages(UINT normal, UINT hover, UINT pressed)
{
    SetSkinsFromIds(normal, hover, pressed);
}

void CKivVirtualWindow::SetRect(const RECT& rect)
{
    m_rect = rect;
    m_savedRect = rect;
}

void CKivVirtualWindow::MoveButton(int x, int y)
{
    MoveButton(x, y, m_rect.Width(), m_rect.Height());
}

// Leaves m_savedRect alone, so a later MoveOffset starts from the saved position and not from this
// one. SetRect updates both.
void CKivVirtualWindow::MoveButton(int x, int y, int w, int h)
{
    m_rect = RECT{x, y, x + w, y + h};
}

// Offsets don't add up, because each one is applied to the saved rectangle: (5, 0) twice leaves
// the button 5 pixels to the right, not 10. The pair (-1, -1) is taken by the save request and
// can't serve as a movement.
void CKivVirtualWindow::MoveOffset(QSize offset)
{
    if (offset == QSize(-1, -1)) {
        m_savedRect = m_rect;
        return;
    }
    m_rect = RECT{m_savedRect.left + offset.width(), m_savedRect.top + offset.height(),
                  m_savedRect.right + offset.width(), m_savedRect.bottom + offset.height()};
}

// --- VWAgentEx --------------------------------------------------------------

VWAgentEx::VWAgentEx() = default;

VWAgentEx::~VWAgentEx()
{
    RemoveAll(true);
}

void VWAgentEx::Add(CKivVirtualWindow* button)
{
    m_buttons.emplace_back(button);
    AddTool(button);
}

// Builds each button with the group form of the constructor, so a record whose state has
// StatePressed starts out checked. Returns 1 whatever the count.
int VWAgentEx::Add(QWidget* owner, const _virtual_button_info* table, int count)
{
    for (int i = 0; i < count; ++i) {
        const _virtual_button_info& info = table[i];
        auto* button = new CKivVirtualWindow(owner, info.normal, info.hover, info.pressed, info.rect, info.cmdId,
                                             info.type, info.state, info.group, info.toolTip);
        if (!info.text.isEmpty())
            button->SetText(info.text, CKivVirtualWindow::AlignCentre, 0);
        Add(button);
    }
    return 1;
}

// Copies the id, rectangle and text as they are now. A button without tooltip text gets no entry,
// and text set on the button later doesn't reach the list. Entries are matched to buttons by
// command id, so buttons with tooltips need distinct ids.
void VWAgentEx::AddTool(CKivVirtualWindow* button)
{
    if (!button->GetToolTipText().isEmpty())
        m_tools.push_back({button->GetCmdID(), button->GetRect(), button->GetToolTipText()});
}

void VWAgentEx::RemoveAll(bool deleteButtons)
{
    if (!deleteButtons) {
        // Releasing first keeps clear() from deleting the buttons; the caller then has to delete
        // them.
        for (auto& button : m_buttons)
            button.release();
    }
    m_buttons.clear();
    m_tools.clear();
    // These point into the buttons just dropped and must not survive them.
    m_pPressed = nullptr;
    m_pHover = nullptr;
    m_bCapture = false;
}

void VWAgentEx::Remove(int index, bool deleteButton)
{
    if (index < 0 || index >= GetButtonCount())
        return;
    const auto at = m_buttons.begin() + index;
    // Must come before the button is released or erased, since it reads the command id to find the
    // tooltip entries.
    DropFromTracking(at->get());
    if (!deleteButton)
        at->release();
    m_buttons.erase(at);
}

void VWAgentEx::DropFromTracking(const CKivVirtualWindow* button)
{
    if (m_pPressed == button || m_pHover == button) {
        m_pPressed = m_pPressed == button ? nullptr : m_pPressed;
        m_pHover = m_pHover == button ? nullptr : m_pHover;
        // The capture flag stays only if another button is still hovered or pressed.
        m_bCapture = m_pPressed || m_pHover;
    }
    std::erase_if(m_tools, [button](const Tool& tool) { return tool.id == button->GetCmdID(); });
}

void VWAgentEx::DrawButtons(QPainter* dc)
{
    if (!dc)
        return;
    dc->save();
    if (m_pFont)
        dc->setFont(*m_pFont);
    for (auto& button : m_buttons)
        button->Draw(dc);
    dc->restore();
}

// The first button in the collection's order that holds the point takes the hover, so order
// decides between overlapping buttons. While a button is pressed, hover tracking stands still
// until the release.
void VWAgentEx::OnMouseMove(UINT /*flags*/, QPoint pt)
{
    if (m_pPressed)
        return;
    using V = CKivVirtualWindow;
    for (auto& owned : m_buttons) {
        V* button = owned.get();
        if (!button->OwnerExists() || (button->GetState() & (V::StateDisabled | V::StateHidden)))
            continue;
        if (button->PtInButton(pt)) {
            if (!(button->GetState() & V::StateHover))
                button->SetState(1, V::StateHover);
            // The loop stops at the hit and may not have reached the previously hovered button, so
            // its bit is cleared here through m_pHover.
            if (m_pHover && m_pHover != button)
                m_pHover->SetState(0, V::StateHover);
            m_bCapture = true;
            m_pHover = button;
            return;
        }
        if (button->GetState() & V::StateHover)
            button->SetState(0, V::StateHover);
    }
    // The pointer is over no usable button. This also clears the hover bit of a button that was
    // disabled or hidden while hovered, which the loop skips.
    if (m_pHover) {
        m_bCapture = false;
        m_pHover->SetState(0, V::StateHover);
        m_pHover = nullptr;
    }
}

// Reuses the move path with a point outside the buttons, so a leave during a press changes nothing
// and the release still finds m_pPressed.
void VWAgentEx::OnMouseLeave()
{
    OnMouseMove(0, kOffEveryButton);
}

bool VWAgentEx::Accepts(const CKivVirtualWindow* button, QPoint pt) const
{
    using V = CKivVirtualWindow;
    return button->OwnerExists() && !(button->GetState() & (V::StateDisabled | V::StateHidden)) &&
           button->PtInButton(pt);
}

// Previews the result of the click without touching the checked value, which OnLButtonUp changes
// only if the pointer is still over the button. True means a button took the press.
bool VWAgentEx::OnLButtonDown(UINT /*flags*/, QPoint pt)
{
    using V = CKivVirtualWindow;
    for (auto& owned : m_buttons) {
        V* button = owned.get();
        if (!Accepts(button, pt))
            continue;
        m_pPressed = button;
        // Leaves m_pHover and m_pPressed never both set.
        if (m_pHover) {
            m_pHover->SetState(0, V::StateHover);
            m_pHover = nullptr;
        }
        m_bCapture = true;
        switch (button->GetType()) {
        case V::TypePush:
            button->SetState(1, V::StatePressed);
            break;
        case V::TypeCheck:
            // Shows the look the button will have after the click: a checked one (state 2) goes to
            // 0 while held.
            button->SetState(button->GetCheck() ? 0 : 1, V::StatePressed);
            break;
        case V::TypeRadio:
            if (!button->GetCheck())
                button->SetState(1, V::StatePressed);
            break;
        default:
            break;
        }
        return true;
    }
    return false;
}

// Ends the press begun by OnLButtonDown. Returns true when the release is inside the pressed
// button, even if that is an already checked radio button, which posts no command.
bool VWAgentEx::OnLButtonUp(UINT /*flags*/, QPoint pt)
{
    using V = CKivVirtualWindow;
    V* button = m_pPressed;
    if (!button)
        return false;
    m_bCapture = false;
    const int type = button->GetType();
    bool result = false;
    if (!button->PtInButton(pt)) {
        // Released outside: the pressed bit is set back from the checked value, undoing the
        // preview. A checked check button that went from 2 to 0 on the press returns to 2.
        if (type != V::TypeSeparator)
            button->SetState(type != V::TypePush && button->GetCheck() ? 1 : 0, V::StatePressed);
    } else {
        result = true;
        bool clicked = false;
        if (type == V::TypePush) {
            button->SetState(0, V::StatePressed);
            clicked = true;
        } else if (type == V::TypeCheck) {
            // SetCheck also sets the pressed bit to match, so the preview becomes the lasting
            // look.
            button->SetCheck(!button->GetCheck());
            clicked = true;
        } else if (type == V::TypeRadio && !button->GetCheck()) {
            button->SetCheck(1);
            clicked = true;
        }
        if (clicked)
            PostMessage(button->GetParent(), WM_COMMAND, static_cast<WPARAM>(button->GetCmdID()), 0);
    }
    // Unchecks the other radio buttons of the same group. Those built without a group argument all
    // have group 0 and so exclude one another.
    if (result && type == V::TypeRadio) {
        for (auto& other : m_buttons) {
            if (other.get() != button && other->GetType() == V::TypeRadio && other->GetGroupID() == button->GetGroupID())
                other->SetCheck(0);
        }
    }
    // Check buttons are left out because clearing the pressed bit here would undo the look
    // restored above.
    if (!result && type != V::TypeCheck) {
        // A checked radio button keeps its checked look.
        const bool keepsCheck = type == V::TypeRadio && button->GetCheck();
        button->SetState(0, keepsCheck ? V::StateHover : V::StateHover | V::StatePressed);
    }
    // No button is hovered at this point, since the press cleared m_pHover; the next move sets it
    // again.
    m_pPressed = nullptr;
    return result;
}

bool VWAgentEx::PtInButtons(QPoint pt) const
{
    return ButtonUnderPt(pt) != nullptr;
}

// Unlike Accepts, this skips only hidden buttons, so a disabled one is still returned.
CKivVirtualWindow* VWAgentEx::ButtonUnderPt(QPoint pt) const
{
    for (const auto& button : m_buttons) {
        if (button->GetVisible() && button->PtInButton(pt))
            return button.get();
    }
    return nullptr;
}

// With a command id the index is ignored and the first match wins. The index form gives null when
// out of range, and the methods that take an index rely on that.
CKivVirtualWindow* VWAgentEx::GetButton(int index, int cmdId) const
{
    if (cmdId == -1)
        return index >= 0 && index < GetButtonCount() ? m_buttons[index].get() : nullptr;
    for (const auto& button : m_buttons) {
        if (button->GetCmdID() == cmdId)
            return button.get();
    }
    return nullptr;
}

RECT VWAgentEx::GetButtonRect(int index) const
{
    const CKivVirtualWindow* button = GetButton(index);
    return button ? button->GetRect() : RECT{};
}

bool VWAgentEx::IsCheck(int index) const
{
    const CKivVirtualWindow* button = GetButton(index);
    return button && button->GetCheck();
}

bool VWAgentEx::IsVisible(int index) const
{
    const CKivVirtualWindow* button = GetButton(index);
    return button && button->GetVisible();
}

// Acts on this button alone: unlike a click, it doesn't uncheck the rest of a radio group and
// posts no command.
void VWAgentEx::SetCheck(int index, int check)
{
    if (CKivVirtualWindow* button = GetButton(index))
        button->SetCheck(check);
}

void VWAgentEx::SetVisible(int index, bool visible)
{
    if (CKivVirtualWindow* button = GetButton(index))
        button->SetVisible(visible);
}

void VWAgentEx::EnableButton(int index, bool enable)
{
    if (CKivVirtualWindow* button = GetButton(index))
        button->SetEnable(enable);
}

void VWAgentEx::SetVisible(bool visible)
{
    for (auto& button : m_buttons)
        button->SetVisible(visible);
}

// State 0 also enables and shows each button. The checked value is kept, so GetCheck may still be
// true on a button that no longer looks pressed.
void VWAgentEx::ResetStatus()
{
    for (auto& button : m_buttons)
        button->SetState(-1, 0);
}

// An offset of (-1, -1) makes each button save its current rectangle instead of moving.
void VWAgentEx::SetOffset(QSize offset)
{
    for (auto& button : m_buttons) {
        button->MoveOffset(offset);
        SetToolTipRect(button.get());
    }
}

void VWAgentEx::MoveButton(int index, int x, int y)
{
    if (CKivVirtualWindow* button = GetButton(index)) {
        button->MoveButton(x, y);
        SetToolTipRect(button);
    }
}

void VWAgentEx::MoveButton(int index, int x, int y, int w, int h)
{
    if (CKivVirtualWindow* button = GetButton(index)) {
        button->MoveButton(x, y, w, h);
        SetToolTipRect(button);
    }
}

// Fills the cells row by row with the visible buttons; hidden ones take no cell. Each button keeps
// its size and sits at the top left of its cell. With 3 columns the button with n = 4 lands in
// column 1 of row 1.
void VWAgentEx::SetGridLayout(const RECT& area, int rows, int cols)
{
    // Guards the divisions below.
    if (rows <= 0 || cols <= 0)
        return;
    // Whole pixels only: a width of 100 in 3 columns gives cells of 33 and leaves 1 pixel unused
    // at the right.
    const int cellHeight = area.Height() / rows;
    const int cellWidth = area.Width() / cols;
    int n = 0;
    for (auto& button : m_buttons) {
        if (!button->GetVisible())
            continue;
        button->MoveButton(area.left + cellWidth * (n % cols), area.top + cellHeight * (n / cols));
        SetToolTipRect(button.get());
        ++n;
    }
}

void VWAgentEx::SetToolTipRect(CKivVirtualWindow* button)
{
    for (Tool& tool : m_tools) {
        if (tool.id == button->GetCmdID())
            tool.rect = button->GetRect();
    }
}

// Takes every tooltip event, even one over no button, so true doesn't mean that a tip was shown.
// Other events, and null, return false.
bool VWAgentEx::PreTranslateMessage(QEvent* event)
{
    if (!event || event->type() != QEvent::ToolTip)
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    for (const Tool& tool : m_tools) {
        // The button is looked up for its visibility and owner; the text and the area come from
        // the stored entry. An id of -1 would select by index -1 and find nothing.
        const CKivVirtualWindow* button = GetButton(-1, tool.id);
        if (button && button->GetVisible() && tool.rect.ToQRect().contains(help->pos())) {
            // Passing the rectangle lets Qt hide the tip once the pointer leaves the button.
            QToolTip::showText(help->globalPos(), tool.text, button->GetParent(), tool.rect.ToQRect());
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}
