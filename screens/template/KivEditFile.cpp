/*
 * Shows one zone element at a time and turns the user's edits into changes of that element.
 * SetElement stores the pointer, sets the type buttons and fills the list panel that fits. After
 * that OnMessage receives the buttons' commands and the list panels' reports; the handlers of the
 * reports cast the element, change it and then notify the parent. The parent answers a type change
 * by calling SetElement with the zone's new element while the button's handler is still running.
 * m_bLoading and m_bEditable keep the loading of an element apart from the clicks of the user.
 */
#include "KivEditFile.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivVideo.h"
#include "guilib/KivLabelPainter.h"
#include "platform/KivWindow.h"

namespace {

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE;
constexpr COLORREF kTextColor = RGB(69, 69, 69);
constexpr COLORREF kDisabledTextColor = RGB(192, 192, 192);
constexpr QPoint kTipOffset(10, 10);
// A type text longer than this gets a tip with the whole text.
constexpr int kTipTextLength = 15;

// The type text of a zone type (0 input source, 1 video, 2 picture).
int TypeTextId(int type)
{
    switch (type) {
    case KIV_ELEMENT_INPUTSOURCE: return 4043;
    case KIV_ELEMENT_VIDEO: return 4148;
    default: return 4147;
    }
}

// Relies on the three types being consecutive, 0 to 2; OnTypeButton loops over the same range.
bool IsZoneFileType(int type) { return type >= KIV_ELEMENT_INPUTSOURCE && type <= KIV_ELEMENT_IMAGE; }

} // namespace

CKivEditFile::CKivEditFile(QWidget* parent)
    : CKivSidePanel(parent),
      m_pLabelPainter(std::make_unique<CKivLabelPainter>(132, QPoint(0, 0), QPoint(7, 0), 100, 20))
{
    setWindowTitle(QStringLiteral("Edit File"));
    KivSetControlId(this, 7003);
    // Qt sends move events without a pressed button only when tracking is on, and m_hover is fed
    // by them.
    setMouseTracking(true);
    m_pLabelPainter->SetTextColor(RGB(68, 80, 88), RGB(172, 168, 153));

    // Made at their place in the canvas's 330-pixel panel, so that they lay out their children at once.
    const RECT listRect = {1, 88, 329, 508};
    m_imagePanel.Create(this, listRect, kChildStyle, ID_IMAGE_PANEL);
    m_videoPanel.Create(this, listRect, kChildStyle, ID_VIDEO_PANEL);
    m_sourcePanel.Create(this, kChildStyle, listRect, ID_SOURCE_PANEL);
    m_imagePanel.m_pOwner = this;
    m_videoPanel.m_pOwner = this;
    m_sourcePanel.SetOwner(this);

    MakeTypeButton(m_imagesButton, 4147, ID_IMAGES);
    MakeTypeButton(m_videosButton, 4148, ID_VIDEOS);
    MakeTypeButton(m_inputSourceButton, 4043, ID_INPUT_SOURCE);
}

// Defined here, where CKivLabelPainter is a complete type, as the unique_ptr's deleter needs; the
// header just declares that class.
CKivEditFile::~CKivEditFile() = default;

void CKivEditFile::MakeTypeButton(CKivSkinButton& button, int textId, int id)
{
    const QString text = GetLangString(textId);
    button.Create(text, kChildStyle, {}, this, static_cast<UINT>(id));
    button.SetBkgrndColor(RGB(240, 240, 240));
    button.SetSkin(336, 337, 7022, 7013, 0);
    button.SetTextColor(RGB(101, 101, 101), RGB(101, 101, 101), kTextColor, RGB(101, 101, 101));
    button.SetBtnFont(&KivApp().m_font12);
    button.SetTextOffset(QPoint(0, 0), CKivSkinButton::Layout6);
    if (text.size() > kTipTextLength)
        button.SetToolTipText(text);
}

CKivSkinButton& CKivEditFile::TypeButton(int type)
{
    switch (type) {
    case KIV_ELEMENT_INPUTSOURCE: return m_inputSourceButton;
    case KIV_ELEMENT_VIDEO: return m_videosButton;
    default: return m_imagesButton;
    }
}

void CKivEditFile::resizeEvent(QResizeEvent* event)
{
    CKivSidePanel::resizeEvent(event);
    // Three buttons of 106 pixels side by side start at x 7, 113 and 219 and end at 325. Their
    // bottom, 50 + 38 = 88, is where the list panel begins.
    m_imagesButton.setGeometry(7, 50, 106, 38);
    m_videosButton.setGeometry(113, 50, 106, 38);
    m_inputSourceButton.setGeometry(219, 50, 106, 38);
    // At a width of 330 this gives the constructor's listRect again: x from 1 to 329, y from 88 to
    // 508.
    for (QWidget* panel : {static_cast<QWidget*>(&m_imagePanel), static_cast<QWidget*>(&m_videoPanel),
                           static_cast<QWidget*>(&m_sourcePanel)})
        panel->setGeometry(1, 88, width() - 2, 420);
    update();
}

void CKivEditFile::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    PaintFace(dc);
    m_pLabelPainter->SetTextColor(kTextColor, RGB(172, 168, 153));
    m_pLabelPainter->SetLabelFont(&KivApp().m_font20Bold);
    m_pLabelPainter->DrawTextW(&dc, GetLangString(4041), m_rcTitle.left, m_rcTitle.top, m_rcTitle.right,
                               m_rcTitle.bottom, false, false, 0);
}

// SetElement fills just the list panel of the zone's own type, so the canvas calls this first when
// it shows another zone; otherwise the other two would keep old entries.
void CKivEditFile::ResetPanels()
{
    m_videoPanel.Clear();
    m_imagePanel.Clear();
    m_sourcePanel.Reset();
}

// ---- The zone and its type ----

void CKivEditFile::EnableTypeButton(CKivSkinButton& button, bool enable)
{
    button.setEnabled(enable);
    button.SetTextColor(kTextColor, kTextColor, kTextColor, kDisabledTextColor);
}

// Decides which types the zone may change to; pictures stay possible. A picture zone can become a
// video if the page is landscape and m_bVideoAllowed is set, and an input source if it is 16:9 as
// well. So a 4:3 picture zone with the flag set gets videos but no input source on a landscape
// page, and neither on a portrait one.
void CKivEditFile::EnableTypeButtons(const CKivElement& element)
{
    const bool landscape = !m_bPortrait;
    const bool active = element.m_bVideoAllowed != 0;
    const bool wide = element.Is16x9() != 0;
    bool videos = true;
    bool inputSource = true;
    switch (element.GetType()) {
    case KIV_ELEMENT_IMAGE:
        videos = active && landscape;
        inputSource = active && landscape && wide;
        break;
    // A video zone keeps its own button enabled whatever its flag says. An input-source zone takes
    // the default branch and keeps all three.
    case KIV_ELEMENT_VIDEO:
        inputSource = wide && landscape;
        break;
    default:
        break;
    }
    EnableTypeButton(m_imagesButton, true);
    EnableTypeButton(m_videosButton, videos);
    EnableTypeButton(m_inputSourceButton, inputSource);
}

void CKivEditFile::SetElement(CKivElement* element, bool portrait)
{
    if (!element)
        return;
    m_strChosenType.clear();
    // Both flags serve the loading. m_bEditable lets OnTypeButton past its guard even when the
    // last element was locked, and m_bLoading stops it from asking the canvas for a type change.
    m_bLoading = true;
    m_bEditable = true;
    m_pElement = element;
    m_bPortrait = portrait;
    const int type = element->GetType();
    // An element of another type is stored, but buttons and list panels stay as they were.
    if (IsZoneFileType(type)) {
        EnableTypeButtons(*element);
        OnTypeButton(type);
        if (auto* image = dynamic_cast<CKivImage*>(element))
            m_imagePanel.LoadFromElement(image);
        else if (auto* video = dynamic_cast<CKivVideo*>(element))
            m_videoPanel.LoadFromElement(video);
        else if (auto* source = dynamic_cast<CKivInSrc*>(element))
            m_sourcePanel.LoadFromElement(source);
    }
    m_bLoading = false;
    m_bEditable = element->m_bIsMutable != 0;
}

void CKivEditFile::ShowListPanel(int type)
{
    m_imagePanel.setVisible(type == KIV_ELEMENT_IMAGE);
    m_videoPanel.setVisible(type == KIV_ELEMENT_VIDEO);
    m_sourcePanel.setVisible(type == KIV_ELEMENT_INPUTSOURCE);
}

// Runs for a click and also from SetElement. Outside loading it goes on to OnTypeChosen, whose
// message can lead back into SetElement before it returns, so that call has to stay the last step.
void CKivEditFile::OnTypeButton(int type)
{
    if (!m_bEditable)
        return;
    m_strChosenType = GetLangString(TypeTextId(type));
    ShowListPanel(type);
    for (int other = KIV_ELEMENT_INPUTSOURCE; other <= KIV_ELEMENT_IMAGE; ++other) {
        CKivSkinButton& button = TypeButton(other);
        button.KeepPressed(other == type);
        if (other != type)
            button.InvalidateParent();
    }
    if (!m_bLoading)
        OnTypeChosen();
}

// Turns the chosen text back into a type. It compares with GetLangString, where OnTypeButton got
// m_strChosenType from; without a match the type stays the element's own and nothing is sent.
void CKivEditFile::OnTypeChosen()
{
    if (!m_pElement)
        return;
    int type = m_pElement->GetType();
    if (m_strChosenType == GetLangString(4043))
        type = KIV_ELEMENT_INPUTSOURCE;
    else if (m_strChosenType == GetLangString(4147))
        type = KIV_ELEMENT_IMAGE;
    else if (m_strChosenType == GetLangString(4148))
        type = KIV_ELEMENT_VIDEO;
    // The canvas gets the address of a local variable, so it must read it before SendMessage
    // returns. A click on the button of the present type sends nothing.
    if (type != m_pElement->GetType())
        SendMessage(parentWidget(), WM_KIV_ZONE_TYPE_CHANGED, reinterpret_cast<WPARAM>(&type), 0);
}

// ---- Reports of the list panels ----

void CKivEditFile::NotifyContentChanged(WPARAM index, LPARAM showOnly)
{
    // With showOnly 1 the canvas shows item index and does not count it as a change. With 0, an
    // index of 1 means that the picture needs no reloading.
    SendMessage(parentWidget(), WM_KIV_ZONE_CONTENT_CHANGED, index, showOnly);
}

void CKivEditFile::OnImageListChanged(WPARAM wParam, LPARAM lParam)
{
    auto* image = dynamic_cast<CKivImage*>(m_pElement);
    if (!image)
        return;
    // A wParam of 1 reports the transition time, which belongs to no slot; the canvas hears of it
    // if SaveTransitionSeconds returns true.
    if (wParam == 1) {
        if (m_imagePanel.SaveTransitionSeconds(image))
            NotifyContentChanged(1, 0);
        return;
    }
    const int slot = static_cast<int>(lParam);
    m_imagePanel.SaveToElement(slot, image);
    NotifyContentChanged(0, 0);
    // Comes after the notice, because the canvas reloads the zone's picture from the element in
    // between.
    m_imagePanel.ReadBackCropRects(image, slot);
}

template <class Zone, class Change>
void CKivEditFile::ChangeZone(Change change)
{
    // A null element or one of another class fails the cast; then change does not run and no
    // message goes out.
    if (auto* zone = dynamic_cast<Zone*>(m_pElement)) {
        change(*zone);
        NotifyContentChanged(0, 0);
    }
}

void CKivEditFile::OnImageSwapped(int a, int b)
{
    ChangeZone<CKivImage>([&](CKivImage& zone) { zone.SwapItems(a, b); });
}

void CKivEditFile::OnImageRemoved(int slot)
{
    // The slot is reset, not taken out, so the other pictures keep their slot numbers.
    ChangeZone<CKivImage>([&](CKivImage& zone) {
        if (CKivXImage* picture = zone.GetItem(slot))
            picture->Reset();
    });
}

void CKivEditFile::OnVideoListChanged()
{
    ChangeZone<CKivVideo>([&](CKivVideo& zone) { m_videoPanel.SaveToElement(&zone); });
}

void CKivEditFile::OnVideoSwapped(int a, int b)
{
    ChangeZone<CKivVideo>([&](CKivVideo& zone) { zone.SwapClips(a, b); });
}

void CKivEditFile::OnVideoRemoved(int slot)
{
    ChangeZone<CKivVideo>([&](CKivVideo& zone) {
        if (CKivXVideo* clip = zone.GetClip(slot))
            clip->Reset();
    });
}

void CKivEditFile::OnSourceChanged()
{
    ChangeZone<CKivInSrc>([&](CKivInSrc& zone) {
        // Stored before ChangeZone sends its notice, since the canvas picks the icon by
        // m_nSourceType.
        zone.m_nSourceType = m_sourcePanel.m_nSourceId;
        zone.UpdatePreview(true);
    });
}

LRESULT CKivEditFile::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The swap messages carry two slots, the remove messages one in wParam.
    const int a = static_cast<int>(wParam);
    const int b = static_cast<int>(lParam);
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_INPUT_SOURCE: OnTypeButton(KIV_ELEMENT_INPUTSOURCE); return 0;
        case ID_VIDEOS: OnTypeButton(KIV_ELEMENT_VIDEO); return 0;
        case ID_IMAGES: OnTypeButton(KIV_ELEMENT_IMAGE); return 0;
        default: return 0;
        }
    case WM_KIV_IMAGE_LIST_CHANGED: OnImageListChanged(wParam, lParam); return 1;
    case WM_KIV_IMAGE_SWAPPED: OnImageSwapped(a, b); return 1;
    case WM_KIV_IMAGE_REMOVED: OnImageRemoved(a); return 1;
    case WM_KIV_VIDEO_LIST_CHANGED: OnVideoListChanged(); return 1;
    case WM_KIV_VIDEO_SWAPPED: OnVideoSwapped(a, b); return 1;
    case WM_KIV_VIDEO_REMOVED: OnVideoRemoved(a); return 1;
    case WM_KIV_SOURCE_CHANGED: OnSourceChanged(); return 1;
    case WM_KIV_STRIP_SELECT: NotifyContentChanged(wParam, 1); return 1;
    default: return 0;
    }
}

// ---- Pointing ----

void CKivEditFile::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    CKivSidePanel::mousePressEvent(event);
}

void CKivEditFile::mouseMoveEvent(QMouseEvent* event)
{
    m_hover.Moved(event->position().toPoint());
    CKivSidePanel::mouseMoveEvent(event);
}

void CKivEditFile::OnMouseHover()
{
    // Right and bottom edges are left out: m_rcTitle covers x 2 to 329 and y 10 to 29.
    const RECT& r = m_rcTitle;
    const QPoint p = m_hover.Point();
    if (p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom) {
        m_bTipActive = true;
        QToolTip::showText(mapToGlobal(p) + kTipOffset, GetLangString(4041), this);
    } else {
        m_bTipActive = false;
        QToolTip::hideText();
        update(r.ToQRect());
    }
}

void CKivEditFile::leaveEvent(QEvent* event)
{
    // Stopped first, or a pending hover could bring up the tip after the pointer has left.
    m_hover.Stop();
    if (m_bTipActive)
        QToolTip::hideText();
    m_bTipActive = false;
    update();
    CKivSidePanel::leaveEvent(event);
}

QString CKivEditFile::GetActiveTip() const
{
    return m_bTipActive ? GetLangString(4041) : QString();
}
