/*
 * Lets the user pick one input from a set of radio buttons chosen by the Location setting.
 * BuildList turns the offered ids into names, CreateButtons makes one button per name, and a click
 * is mapped from button id to index to name and back to a source id. m_nSourceId holds the choice
 * and is set before the owner is notified, because the posted message carries no value. m_nCount
 * bounds every walk over the used entries, so the names and buttons must be rebuilt together.
 */
#include "KivStackWndSource.h"

#include <algorithm>
#include <QPainter>
#include "controls/KivInputSource.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "documents/content/KivElement.h"
#include "guilib/KivCheckBox.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivLabelPainter.h"

namespace {

constexpr COLORREF kBackground = RGB(240, 240, 240);

// The inputs offered at a Location, in button order.
std::vector<int> OfferedSources(int location)
{
    // TV leads every list, which is why button 0 can stand for TV elsewhere. The longest list has
    // nine entries, exactly kMaxButtons; a longer one would overrun the arrays.
    switch (location) {
    case 0:
        return {KIV_SOURCE_TV, 7, 11, 17, 2};
    case 1:
        return {KIV_SOURCE_TV, 7, 11, 2, 3};
    default:
        return {KIV_SOURCE_TV, 11, 3, 4, 1, 7, 17, 2, 14};
    }
}

} // namespace

CKivStackWndSource::CKivStackWndSource() = default;
CKivStackWndSource::~CKivStackWndSource() = default;

void CKivStackWndSource::Create(QWidget* parent, DWORD style, const RECT& rect, UINT id)
{
    KivCreateChild(this, parent, rect, style, id);
    // The names and the count must exist before CreateButtons reads them.
    BuildList();
    m_pLabel = std::make_unique<CKivLabelPainter>(132, QPoint(0, 0), QPoint(7, 0), 100, 20);
    CreateButtons();
    m_nSourceId = KIV_SOURCE_TV;
    resizeEvent(nullptr);
}

void CKivStackWndSource::BuildList()
{
    const std::vector<int> offered = OfferedSources(KivApp().m_nLocation);
    m_nCount = static_cast<int>(offered.size());
    // The lookup result is dereferenced, so each offered id must be one that KivFindInputSource
    // knows.
    for (int i = 0; i < m_nCount; ++i)
        m_strNames[i] = KivInputSourceName(*KivFindInputSource(offered[i]));
}

void CKivStackWndSource::CreateButtons()
{
    for (int i = 0; i < m_nCount; ++i) {
        auto* button = new CKivCheckBox;
        // The id encodes the index, and OnSourceButton subtracts the same base to get it back.
        button->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, {}, this, kFirstButtonId + i);
        button->SetCheckboxProperties(194, 193, m_strNames[i], 28, 11, 38);
        button->SetRadioBtn(false);
        button->SetBkgrndColor(kBackground);
        button->SetFont(&KivApp().m_font12);
        m_buttons[i] = button;
    }
    m_buttons[0]->SetRadioBtn(true);
    m_buttons[0]->SetCheck(true);
}

void CKivStackWndSource::RebuildButtons()
{
    // All nine entries are visited, not just m_nCount, and before BuildList changes the count;
    // deleting an unused null entry does nothing.
    for (CKivCheckBox*& button : m_buttons) {
        delete button;
        button = nullptr;
    }
    BuildList();
    CreateButtons();
    // The new buttons need positions at once, as no resize follows. The widths are those
    // resizeEvent gives a panel 328 wide: half is 164, and the first column gets 20 more.
    for (int i = 0; i < m_nCount; ++i) {
        if (i < 5)
            m_buttons[i]->setGeometry(0, 40 * i, 184, 38);
        else
            m_buttons[i]->setGeometry(164, 40 * (i - 5), 164, 38);
    }
}

void CKivStackWndSource::resizeEvent(QResizeEvent*)
{
    const int half = width() / 2;
    for (int i = 0; i < m_nCount; ++i) {
        // Five buttons fill the first column and the rest go to the second: at a width of 328,
        // button 6 lands at x 164, y 50.
        if (i < 5)
            m_buttons[i]->setGeometry(0, 40 * i, half + 20, 38);
        else
            m_buttons[i]->setGeometry(half, 10 + 40 * (i - 5), half, 38);
    }
    update();
}

void CKivStackWndSource::Reset()
{
    RebuildButtons();
    CheckOnly(0);
}

// An index of -1 matches no button and so unchecks them all, which LoadFromElement uses for an
// input without a button.
void CKivStackWndSource::CheckOnly(int index)
{
    for (int i = 0; i < m_nCount; ++i)
        m_buttons[i]->SetCheck(i == index);
}

int CKivStackWndSource::SourceIdFromName(const QString& text)
{
    return KivInputSourceIdFromName(text);
}

int CKivStackWndSource::FindButtonIndex(const QString& text) const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (m_strNames[i] == text)
            return i;
    }
    return -1;
}

// Goes through the name, because the buttons keep their texts and not their source ids. An unknown
// id gives -1.
int CKivStackWndSource::ButtonIndexForSource(int sourceId) const
{
    const KivInputSource* source = KivFindInputSource(sourceId);
    return source ? FindButtonIndex(KivInputSourceName(*source)) : -1;
}

// Locations 0 and 1 are strict: source 17 at Location 1 is not offered and is replaced by TV.
// Elsewhere an input without a button keeps its id and leaves all buttons unchecked. The element
// is const here, so the owner has to carry a replacement over after the message from ResetToTv.
void CKivStackWndSource::LoadFromElement(const CKivInSrc* element)
{
    if (!element)
        return;
    m_nSourceId = element->m_nSourceType;
    const int location = KivApp().m_nLocation;
    if (location == 0 || location == 1) {
        const std::vector<int> offered = OfferedSources(location);
        if (std::find(offered.begin(), offered.end(), m_nSourceId) == offered.end())
            ResetToTv();
    }
    const int index = ButtonIndexForSource(m_nSourceId);
    CheckOnly(index);
    if (index >= 0)
        m_buttons[index]->update();
}

void CKivStackWndSource::ResetToTv()
{
    // Set before the modal box opens, so code that runs while it is open already sees TV.
    m_nSourceId = KIV_SOURCE_TV;
    CKivMessageBox box(this);
    box.SetMessage(GetLangString(4326), QString(), 0);
    box.DoModal();
    if (m_nCount > 0)
        m_buttons[0]->update();
    NotifyOwner();
}

void CKivStackWndSource::OnSourceButton(int id)
{
    const int index = id - kFirstButtonId;
    if (index < 0 || index >= m_nCount)
        return;
    CheckOnly(index);
    m_nSourceId = SourceIdFromName(m_strNames[index]);
    m_buttons[index]->update();
    NotifyOwner();
}

// The message is posted, so the owner reads m_nSourceId later and sees the latest choice. m_pOwner
// is a QPointer and turns null when the owner is destroyed.
void CKivStackWndSource::NotifyOwner()
{
    if (m_pOwner)
        PostMessage(m_pOwner, WM_KIV_SOURCE_CHANGED);
}

LRESULT CKivStackWndSource::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    // The accepted range is wider than the set of buttons; OnSourceButton rejects ids at or beyond
    // m_nCount.
    if (msg == WM_COMMAND && LOWORD(wParam) >= kFirstButtonId && LOWORD(wParam) <= kFirstButtonId + 10)
        OnSourceButton(LOWORD(wParam));
    return 0;
}

void CKivStackWndSource::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), ColorFromColorref(kBackground));
    // The lines fall at y 39, 79 and so on to 199, in the gap below each button, which is 38 high
    // in a 40-pixel row.
    for (int y = 40; y <= 200; y += 40)
        dc.fillRect(0, y - 1, width(), 1, ColorFromColorref(RGB(219, 213, 207)));
    m_pLabel->SetTextColor(RGB(69, 69, 69), RGB(172, 168, 153));
    m_pLabel->SetLabelFont(&KivApp().m_font12);
    const QString text = GetLangString(4257) + GetLangString(4375);
    dc.setFont(m_pLabel->GetNormalFont());
    const int textHeight = dc.fontMetrics().height();
    m_pLabel->DrawMultiline(&dc, text, {15, 330, 295, 330 + 6 * textHeight}, false, false, false, 0);
}
