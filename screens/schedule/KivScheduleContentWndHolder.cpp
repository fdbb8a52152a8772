/*
 * Manages the vertical list of slots inside one time block and keeps it in step with the block's
 * playlist. Slots sit under consecutive keys from kFirstSlotKey, and slot order is meant to match
 * playlist order, so adding, deleting and swapping change both. A slot owns its content while the
 * playlist holds bare pointers to it. Requests arrive through OnMessage; an add first asks the
 * schedule window for room, then creates the slot, and FinishAdd lays out the list and commits the
 * durations. Positions are kept unscrolled and ScrollY is subtracted on placing and painting.
 */
#include "KivScheduleContentWndHolder.h"

#include <algorithm>
#include <QFileInfo>
#include <QPainter>
#include <QWheelEvent>
#include "KivDragContentWnd.h"
#include "KivEditDuration.h"
#include "KivEditTimeControl.h"
#include "KivScheduleContentObjHolder.h"
#include "KivScheduleServices.h"
#include "KivScheduleTemplateWnd.h"
#include "KivSchedulerContentObject.h"
#include "KivSchedulerContentWnd.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "documents/schedule/KivScheduleModel.h"
#include "documents/xml/KivPlayerTypeCheck.h"
#include "guilib/KivChildWindow.h"
#include "controls/KivComboBox.h"
#include "guilib/KivSkinButton.h"

namespace {

constexpr QColor kBackground(252, 252, 252);
constexpr QColor kSeparator(234, 226, 219);
constexpr int kTop = 13;

int SlotTop(int i)
{
    return kTop + CKivScheduleContentWndHolder::kSlotPitch * i;
}

} // namespace

CKivScheduleContentWndHolder::CKivScheduleContentWndHolder(CKivSchedulerContentObject* block)
    : CKivWindowScrollTarget(this), m_pBlock(block)
{
    m_scrollHelper.AttachWnd(this);
    m_scrollHelper.SetDisplaySize(kWidth, kMinHeight);
    CreateAreas();
}

CKivScheduleContentWndHolder::~CKivScheduleContentWndHolder()
{
    m_scrollHelper.DetachWnd();
    // The block's model may be gone already: only the slots go.
    for (auto& [key, slot] : m_slots)
        delete slot;
}

void CKivScheduleContentWndHolder::CreateAreas()
{
    // The table holds the addresses of the three owning members, so one loop can create, name and
    // connect the areas.
    const struct {
        std::unique_ptr<CKivDragContentWnd>* area;
        int kind;
        UINT id;
        const char* name;
    } areas[] = {{&m_pAddArea, CKivDragContentWnd::AddArea, IDC_ADD_AREA, "Drag Content Wnd"},
                 {&m_pContentArea, CKivDragContentWnd::ContentArea, IDC_CONTENT_AREA, "Drag Content Wnd Content"},
                 {&m_pInputArea, CKivDragContentWnd::InputSourceArea, IDC_INPUT_AREA, "Drag Content Wnd Input Src"}};
    for (const auto& a : areas) {
        *a.area = std::make_unique<CKivDragContentWnd>(a.kind);
        (*a.area)->setObjectName(QString::fromLatin1(a.name));
        (*a.area)->Create(this, a.id);
        (*a.area)->m_pOwner = this;
    }
    m_pAddArea->setToolTip(GetLangString(4132));
    m_pInputArea->setToolTip(GetLangString(4133));
    // Placed at creation, not on a first resize: a panel made in a hidden window
    // is first resized only when shown, after a content may have placed and
    // shown the add area.
    m_pAddArea->setGeometry(10, 13, 259, 70);
    m_pContentArea->setGeometry(10, 13, 259, 70);
    // The add area and the content area share one rectangle, so just one of them may be visible.
    // An empty list starts with the content and input areas, as ShowAreas(false, true) would leave
    // it.
    m_pAddArea->hide();
    m_pInputArea->setGeometry(10, 111, 259, 70);
}

CKivSchedulerContentWnd* CKivScheduleContentWndHolder::GetSlot(int index) const
{
    const auto found = m_slots.find(kFirstSlotKey + index);
    return found == m_slots.end() ? nullptr : found->second;
}

CKivSkinButton* CKivScheduleContentWndHolder::GetSwapButton(int index) const
{
    const auto found = m_swapButtons.find(IDC_FIRST_SWAP + index);
    return found == m_swapButtons.end() ? nullptr : found->second;
}

CKivDragContentWnd* CKivScheduleContentWndHolder::GetArea(int id) const
{
    switch (id) {
    case IDC_ADD_AREA: return m_pAddArea.get();
    case IDC_INPUT_AREA: return m_pInputArea.get();
    case IDC_CONTENT_AREA: return m_pContentArea.get();
    default: return nullptr;
    }
}

// True for an empty list as well.
bool CKivScheduleContentWndHolder::HasOnlyBrowserItems() const
{
    for (const auto& [key, slot] : m_slots)
        if (slot && slot->Kind() != CKivSchedulerContentWnd::FromList)
            return false;
    return true;
}

// Takes the last key anew on each pass, because DestroySlot erases the entry and an iterator to it
// would no longer be valid. The schedule window is not told and the content height stays; that is
// left to the caller.
void CKivScheduleContentWndHolder::RemoveAllSlots()
{
    while (!m_slots.empty())
        DestroySlot(m_slots.rbegin()->first);
    for (auto& [key, button] : m_swapButtons)
        delete button;
    m_swapButtons.clear();
    m_separators.clear();
    ShowAreas(false, true);
}

void CKivScheduleContentWndHolder::RedrawAll()
{
    update();
    for (const auto& [key, slot] : m_slots) {
        slot->update();
        slot->InvalidateControls();
        if (slot->GetInputCombo())
            slot->GetInputCombo()->update();
    }
    for (const auto& [key, button] : m_swapButtons)
        button->update();
    for (CKivDragContentWnd* area : {m_pAddArea.get(), m_pContentArea.get(), m_pInputArea.get()})
        area->update();
}

// The list does not own what it points to. An entry has to be removed before its slot is deleted,
// as DestroySlot does. The block needs its m_pFrameSchedule before this is called.
std::vector<CKivScheduleContent*>& CKivScheduleContentWndHolder::Playlist() const
{
    return m_pBlock->m_pFrameSchedule->m_playlist.m_contents;
}

QObject* CKivScheduleContentWndHolder::Schedule() const
{
    return m_pBlock->Services().ScheduleWindow();
}

int CKivScheduleContentWndHolder::ShowMessage(int textId, int type)
{
    CKivMessageBox box(this);
    box.SetMessage(GetLangString(textId), QString(), type);
    return box.DoModal();
}

// ---------------------------------------------------------------------------
// Layout

void CKivScheduleContentWndHolder::showEvent(QShowEvent* e)
{
    // Contents added while the panel was hidden have no swap buttons yet, since OnAddContent makes
    // them just for a visible panel.
    MakeSwapButtons();
    QWidget::showEvent(e);
}

void CKivScheduleContentWndHolder::resizeEvent(QResizeEvent*)
{
    m_scrollHelper.OnSize();
    m_scrollHelper.UpdateScrollInfo();
}

void CKivScheduleContentWndHolder::SetContentHeight(int height)
{
    m_nContentHeight = height;
    m_scrollHelper.SetDisplaySize(kWidth, height);
    m_scrollHelper.UpdateScrollInfo();
}

// Places the slots in key order, with a separator and a swap button above each slot but the first.
// The add area follows the last slot, or sits at 28 in an empty list. Each call marks the schedule
// as changed.
void CKivScheduleContentWndHolder::LayoutSlots(bool noScroll)
{
    const int s = ScrollY();
    m_separators.clear();
    m_pBlock->Services().MarkChanged();
    int i = 0;
    for (const auto& [key, slot] : m_slots) {
        if (i >= 1) {
            PlaceSwapButton(i);
            // Stored without the scroll position, which paintEvent subtracts, so scrolling needs a
            // repaint and no new list.
            m_separators.push_back(kSlotPitch * i - 2);
        }
        slot->setGeometry(0, SlotTop(i) - s, kWidth, CKivSchedulerContentWnd::kHeight);
        ++i;
    }
    m_pAddArea->setGeometry(10, (i >= 1 ? SlotTop(i) : 28) - s, 259, 70);
    // Posted, so the jump to the bottom happens after the slots and the add area have their
    // places.
    if (i >= 2 && !noScroll)
        PostMessage(this, WM_VSCROLL, SB_BOTTOM, 0);
}

void CKivScheduleContentWndHolder::ShowAreas(bool add, bool empty)
{
    m_pAddArea->setVisible(add);
    m_pContentArea->setVisible(empty);
    m_pInputArea->setVisible(empty);
}

void CKivScheduleContentWndHolder::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), kBackground);
    const int s = ScrollY();
    for (const int y : m_separators) {
        // The line is broken between 131 and 155 to leave room for the swap button, 20 wide at x =
        // 131. The end is to - 1 because drawLine includes its end point.
        for (const auto& [from, to] : {std::pair{0, 131}, std::pair{155, 287}}) {
            dc.setPen(kSeparator);
            dc.drawLine(from, y - s, to - 1, y - s);
            dc.setPen(Qt::white);
            dc.drawLine(from, y - s + 1, to - 1, y - s + 1);
        }
    }
}

void CKivScheduleContentWndHolder::OnScroll(int bar, int code, int pos)
{
    if (bar != SB_VERT)
        return;
    m_scrollHelper.OnVScroll(code, pos);
    update();
}

void CKivScheduleContentWndHolder::wheelEvent(QWheelEvent* e)
{
    m_scrollHelper.OnMouseWheel(e->angleDelta().y());
    update();
    // Accepting the event keeps the wheel from also reaching the parent widget.
    e->accept();
}

void CKivScheduleContentWndHolder::mousePressEvent(QMouseEvent*)
{
    setFocus();
}

// ---------------------------------------------------------------------------
// Messages

LRESULT CKivScheduleContentWndHolder::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_KIV_ADD_CONTENT:
        // Without a carrier the message means something else: lParam is then an existing slot to
        // set back to its default duration.
        if (!wParam)
            return OnResetSlot(reinterpret_cast<CKivSchedulerContentWnd*>(lParam));
        return OnAddContent(reinterpret_cast<CKivScheduleTemplateObject*>(wParam), lParam);
    case WM_KIV_ADD_INPUT_SOURCE: return OnAddInputSource(reinterpret_cast<CKivScheduleTemplateObject*>(wParam), lParam);
    // An lParam of 0 asks the user first; other values delete without a question.
    case WM_KIV_DELETE_CONTENT: return OnDeleteContent(reinterpret_cast<CKivSchedulerContentWnd*>(wParam), lParam == 0);
    case WM_KIV_TIME_CHANGED: OnCommitDurations(); return 0;
    case WM_VSCROLL: OnScroll(SB_VERT, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id >= IDC_FIRST_SWAP && id <= IDC_FIRST_SWAP + 1000)
            OnSwap(id - IDC_FIRST_SWAP);
        return 0;
    }
    default: return 0;
    }
}

bool CKivScheduleContentWndHolder::IsDayFull()
{
    return SendMessage(Schedule(), WM_KIV_DAY_FULL_QUERY, 0, 0) != 0;
}

// Returns 0 when there is room. -2 means the user has already seen text 4268, and OnAddContent
// answers 0 for it; a refusal by the schedule window is passed on unchanged, and 1 means the day
// is full. The day matters just for a block without a time, because a block that has one can take
// more slots. Batch adds get no message box here.
LRESULT CKivScheduleContentWndHolder::CheckRoomForAdd()
{
    CKivScheduleServices& services = m_pBlock->Services();
    const auto* row = dynamic_cast<const CKivScheduleContentObjHolder*>(m_pBlock->parent());
    if (row && row->GetTotalDuration() >= TimeBlockRules::kDayEnd && !services.IsBatchAdd()
        && m_pBlock->GetDuration() == 0 && !m_pBlock->m_pEndHours->isEnabled() && !services.IsLoading()) {
        ShowMessage(4268, 0);
        return -2;
    }
    if (const LRESULT refused = SendMessage(Schedule(), WM_KIV_ADD_CONTENTS_QUERY, 1, 0))
        return refused;
    if (!services.IsLoading() && m_nSlotCount == 0 && m_pBlock->GetDuration() == 0 && IsDayFull()) {
        if (!services.IsBatchAdd())
            ShowMessage(4223, 0);
        return 1;
    }
    return 0;
}

// A list index of 0 or more decides before the kind does. Null means that the player type check
// refused the content, which OnAddContent reports as -1.
CKivSchedulerContentWnd* CKivScheduleContentWndHolder::MakeSlot(const CKivScheduleTemplateObject& carrier)
{
    CKivAppState& state = m_pBlock->Services().AppState();
    if (carrier.ListIndex() >= 0)
        return new CKivSchedulerContentWnd(state, this, carrier.ListIndex());
    if (carrier.Kind() == CKivSchedulerContentWnd::Content && !CheckPlayerType(carrier.GetPath()))
        return nullptr;
    return new CKivSchedulerContentWnd(state, this, carrier.GetPath(), carrier.Kind(), carrier.ListIndex());
}

// The key comes from the current count, so callers raise m_nSlotCount after this call and not
// before. With two slots the new one gets kFirstSlotKey + 2, and the keys stay without gaps.
void CKivScheduleContentWndHolder::CreateSlotWindow(CKivSchedulerContentWnd* slot)
{
    const int key = kFirstSlotKey + m_nSlotCount;
    slot->Create(this, {0, 0, kWidth, CKivSchedulerContentWnd::kHeight}, static_cast<UINT>(key));
    m_slots[key] = slot;
}

// Does nothing while the button does not exist yet, as in a panel that has not been shown.
void CKivScheduleContentWndHolder::PlaceSwapButton(int i)
{
    if (CKivSkinButton* button = GetSwapButton(i - 1))
        button->setGeometry(131, kSlotPitch * i - 11 - ScrollY(), 20, 20);
}

// The swap buttons between the slots that have none; a panel not shown
// makes them when it is.
void CKivScheduleContentWndHolder::MakeSwapButtons()
{
    for (int i = 1; i < m_nSlotCount; ++i)
        if (!GetSwapButton(i - 1)) {
            AddSwapButton(i);
            PlaceSwapButton(i);
        }
}

// The swap button above slot i.
void CKivScheduleContentWndHolder::AddSwapButton(int i)
{
    // Slot 1 gets IDC_FIRST_SWAP, so the offset of the id that arrives in WM_COMMAND is the index
    // of the upper of the two slots to swap.
    const int id = IDC_FIRST_SWAP - 1 + i;
    auto* button = new CKivSkinButton();
    button->Create(QString(), WS_CHILD | WS_VISIBLE, {}, this, static_cast<UINT>(id));
    button->SetNormalSkin(6521, 6521, 6521);
    button->SetOverSkin(6522, 6522, 6522);
    button->SetSelectedSkin(6523, 6523, 6523);
    button->SetBkgrndColor(RGB(252, 252, 252));
    m_swapButtons[id] = button;
}

// lParam chooses the source of the content. 0 makes a new one, -1 does the same and deletes the
// carrier at the end, and any other value is a CKivScheduleContent that the slot takes over. A
// content taken over is not added to the playlist here.
LRESULT CKivScheduleContentWndHolder::OnAddContent(CKivScheduleTemplateObject* carrier, LPARAM lParam)
{
    if (!m_pBlock)
        return 1;
    if (const LRESULT refused = CheckRoomForAdd())
        return refused == -2 ? 0 : refused;
    CKivSchedulerContentWnd* slot = MakeSlot(*carrier);
    if (!slot)
        return -1;
    // Painting is off until the slot is complete. A return placed between here and the matching
    // call would leave the panel frozen.
    setUpdatesEnabled(false);
    // The count does not include the new slot yet, so the first slot gives 193 and leaves the
    // height alone. OnDeleteContent, where the count is already lowered, subtracts one to follow
    // the same formula.
    const int height = kSlotPitch * m_nSlotCount + 193;
    if (height > 221)
        SetContentHeight(height);
    CreateSlotWindow(slot);
    const bool loaded = lParam != 0 && lParam != -1;
    if (loaded) {
        slot->m_pContent.reset(reinterpret_cast<CKivScheduleContent*>(lParam));
    } else {
        slot->m_pContent = std::make_unique<CKivScheduleContent>();
        slot->m_pContent->m_nDuration = KivDefaultDuration(slot->Kind(), slot->VideoLength());
        slot->m_pContent->m_file.SetFilePath(slot->GetPath());
        slot->m_pContent->m_file.SetFileName(QFileInfo(slot->GetPath()).fileName());
        Playlist().push_back(slot->m_pContent.get());
        m_pBlock->m_pFrameSchedule->m_bUsePlaylist = 1;
    }
    slot->PlaceDurationFields();
    slot->SetDuration(slot->m_pContent->m_nDuration);
    ++m_nSlotCount;
    if (isVisible())
        MakeSwapButtons();
    setUpdatesEnabled(true);
    // The first content of a block without a time makes the schedule window find one. The spinners
    // are stored before the message because its handler receives this panel and runs before
    // SendMessage returns. If it refuses, the one slot is removed again and 3 is returned.
    if (m_nSlotCount == 1 && m_pBlock->GetDuration() == 0) {
        m_pSpinner1 = carrier->m_pSpinner1;
        m_pSpinner2 = carrier->m_pSpinner2;
        if (SendMessage(Schedule(), WM_KIV_BLOCK_CONTENT_ADDED, reinterpret_cast<WPARAM>(m_pBlock),
                        reinterpret_cast<LPARAM>(this))
            != 0) {
            DestroySlot(kFirstSlotKey);
            return 3;
        }
    }
    // Just -1 hands over the carrier, so it has to come from new, and it is deleted after its last
    // use.
    if (lParam == -1)
        delete carrier;
    FinishAdd(loaded);
    return 0;
}

// The layout follows the message to the schedule window, and the durations are committed through
// WM_KIV_TIME_CHANGED to this panel. The add area is reset before it is shown in place of the two
// areas of an empty list.
void CKivScheduleContentWndHolder::FinishAdd(bool noScroll)
{
    SendMessage(Schedule(), WM_KIV_BLOCKS_CHANGED, 0, 0);
    LayoutSlots(noScroll);
    LockSingleSlot();
    SendMessage(this, WM_KIV_TIME_CHANGED, 0, 0);
    update();
    SendMessage(m_pAddArea.get(), WM_KIV_RESET_ADD_AREA, 0, 0);
    ShowAreas(true, false);
}

// A single slot that is neither a video nor an input source has its duration fields disabled.
// m_bSingleSlot remembers this, so a second slot frees just the fields locked here. After a
// deletion down to one slot, the remaining one is locked again.
void CKivScheduleContentWndHolder::LockSingleSlot()
{
    if (m_nSlotCount == 1) {
        CKivSchedulerContentWnd* slot = GetSlot(0);
        if (slot && !slot->IsVideo() && slot->Kind() != CKivSchedulerContentWnd::InputSource) {
            slot->EnableDurationFields(false);
            slot->m_bSingleSlot = true;
        }
        return;
    }
    for (const auto& [key, slot] : m_slots)
        if (slot->m_bSingleSlot && !slot->IsVideo()) {
            slot->EnableDurationFields(true);
            slot->m_bSingleSlot = false;
        }
}

// Uses the same default as a new content, and 0 for a slot without one. The list is not scrolled,
// as no slot was added.
LRESULT CKivScheduleContentWndHolder::OnResetSlot(CKivSchedulerContentWnd* slot)
{
    if (!slot)
        return 0;
    if (slot->m_pContent)
        slot->m_pContent->m_nDuration = KivDefaultDuration(slot->Kind(), slot->VideoLength());
    slot->PlaceDurationFields();
    slot->SetDuration(slot->m_pContent ? slot->m_pContent->m_nDuration : 0);
    FinishAdd(true);
    return 0;
}

// Unlike a content, an input source is announced to the schedule window even if the block has a
// time, and it does not enter the playlist. Any refusal of the contents query becomes -1, which
// CopyPlaylist shows as text 4144. Afterwards all three areas are hidden.
LRESULT CKivScheduleContentWndHolder::OnAddInputSource(CKivScheduleTemplateObject* carrier, LPARAM lParam)
{
    if (!carrier || !m_pBlock)
        return 1;
    if (SendMessage(Schedule(), WM_KIV_ADD_CONTENTS_QUERY, 1, 0) != 0)
        return -1;
    if (!m_pBlock->Services().IsLoading() && m_nSlotCount == 0 && m_pBlock->GetDuration() == 0 && IsDayFull()) {
        if (!m_pBlock->Services().IsBatchAdd())
            ShowMessage(4223, 0);
        return 1;
    }
    auto* slot = new CKivSchedulerContentWnd(m_pBlock->Services().AppState(), this, QString(),
                                             CKivSchedulerContentWnd::InputSource);
    CreateSlotWindow(slot);
    if (lParam != 0 && lParam != -1) {
        slot->m_pHWControl.reset(reinterpret_cast<CKivHWControl*>(lParam));
        slot->SelectInputSource(slot->m_pHWControl->m_controlItem.GetInputSource());
    } else {
        slot->m_pHWControl = std::make_unique<CKivHWControl>();
    }
    ++m_nSlotCount;
    if (SendMessage(Schedule(), WM_KIV_BLOCK_CONTENT_ADDED, reinterpret_cast<WPARAM>(m_pBlock),
                    reinterpret_cast<LPARAM>(this))
        != 0) {
        DestroySlot(kFirstSlotKey);
        return 1;
    }
    SendMessage(Schedule(), WM_KIV_BLOCKS_CHANGED, 0, 0);
    LayoutSlots(false);
    slot->update();
    ShowAreas(false, false);
    SendMessage(Schedule(), WM_KIV_REFRESH_BROWSER, 0, 0);
    update();
    m_pBlock->update();
    return 0;
}

// The playlist entry goes first, because deleting the slot also deletes the content it points to.
// The count drops, but the keys above are not moved: a caller that removes a slot from the middle
// has to close the gap, as OnDeleteContent does.
void CKivScheduleContentWndHolder::DestroySlot(int key)
{
    const auto found = m_slots.find(key);
    if (found == m_slots.end())
        return;
    CKivSchedulerContentWnd* slot = found->second;
    if (slot->m_pContent && m_pBlock->m_pFrameSchedule->m_bUsePlaylist) {
        auto& list = Playlist();
        list.erase(std::remove(list.begin(), list.end(), slot->m_pContent.get()), list.end());
    }
    m_slots.erase(found);
    delete slot;
    --m_nSlotCount;
}

// Returns 0 after a deletion, and 1 if the user declines or the slot is not in this list. The slot
// pointer is no longer valid once DestroySlot has run.
LRESULT CKivScheduleContentWndHolder::OnDeleteContent(CKivSchedulerContentWnd* slot, bool ask)
{
    if (!m_pBlock)
        return 1;
    if (ask && ShowMessage(4136, 4) != IDOK)
        return 1;
    int key = -1;
    for (const auto& [k, s] : m_slots)
        if (s == slot)
            key = k;
    if (key < 0)
        return 1;
    DestroySlot(key);
    // The count is already the new one. Going from three slots to two removes the button with
    // index 1, which stood above the third slot; going from one to none finds no button.
    if (const auto last = m_swapButtons.find(IDC_FIRST_SWAP - 1 + m_nSlotCount); last != m_swapButtons.end()) {
        delete last->second;
        m_swapButtons.erase(last);
    }
    SetContentHeight(std::max(kMinHeight, kSlotPitch * (m_nSlotCount - 1) + 193));
    // Just pointers move down. Deleting the first of three puts the second under the first key and
    // the third under the second, and the leftover last key is erased. If the last slot was
    // deleted, the loop does not run and the erase finds nothing.
    for (int k = key; k < kFirstSlotKey + m_nSlotCount; ++k)
        m_slots[k] = m_slots[k + 1];
    m_slots.erase(kFirstSlotKey + m_nSlotCount);
    SendMessage(Schedule(), WM_KIV_TIMEBAR_CLEAR_SELECTION, 0, 0);
    SendMessage(Schedule(), WM_KIV_BLOCKS_CHANGED, 0, 0);
    LayoutSlots(!ask);
    SendMessage(this, WM_KIV_TIME_CHANGED, 0, 0);
    if (ask)
        SendMessage(m_pAddArea.get(), WM_KIV_RESET_ADD_AREA, 0, 0);
    update();
    if (m_nSlotCount == 0)
        ShowAreas(false, true);
    LockSingleSlot();
    return 0;
}

void CKivScheduleContentWndHolder::OnCommitDurations()
{
    // Input source slots are passed over, as they carry a control instead of a content with a
    // duration.
    for (const auto& [key, slot] : m_slots)
        if (slot->Kind() != CKivSchedulerContentWnd::InputSource)
            slot->CommitDuration();
    m_pBlock->Services().MarkChanged();
}

// The two keys stay and exchange their slots, so the layout alone puts the windows in their new
// places. The playlist entries with the same indices are swapped too, which relies on slot k
// matching entry k; the size check covers a playlist shorter than the slot list.
void CKivScheduleContentWndHolder::OnSwap(int k)
{
    const auto first = m_slots.find(kFirstSlotKey + k);
    const auto second = m_slots.find(kFirstSlotKey + k + 1);
    if (first == m_slots.end() || second == m_slots.end())
        return;
    std::swap(first->second, second->second);
    LayoutSlots(true);
    for (CKivSchedulerContentWnd* slot : {first->second, second->second}) {
        slot->update();
        slot->InvalidateControls();
    }
    auto& list = Playlist();
    if (m_pBlock->m_pFrameSchedule->m_bUsePlaylist && static_cast<std::size_t>(k + 1) < list.size())
        std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(k + 1)]);
}
