/*
 * Keeps a horizontal row of time blocks in step with a key map, a colour pool and a scroll
 * position, and reports changes to the schedule window by message. A block's place on screen comes
 * from DisplayOrder, not from its key, so a changed time moves a block only when ArrangeBlocks
 * runs. Scrolling moves the child windows, not the row: m_nScrollOffset and m_nViewRight change by
 * the same amount and ShiftChildren moves the children the opposite way. Duplicate holds the UI
 * thread in a modal spinner while a worker hands the copying back to that thread. Create has to
 * come before painting, since it makes the painter.
 */
#include "KivScheduleContentObjHolder.h"

#include <algorithm>
#include <QPainter>
#include <QTimerEvent>
#include "KivSchedule.h"
#include "KivScheduleContentWndHolder.h"
#include "KivScheduleTemplateWnd.h"
#include "KivSchedulerContentWnd.h"
#include "KivEditTimeControl.h"
#include "core/KivTextUtil.h"
#include "documents/schedule/KivScheduleModel.h"
#include "KivScheduleServices.h"
#include "KivSchedulerContentObject.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "documents/schedule/KivScheduleModel.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivDelay.h"

namespace {

constexpr int kBlockY = 10;
constexpr int kSwapY = 160;
constexpr int kSwapSize = 18;
// A smooth scroll stops once its ticks add up to this many pixels. It may lie below kPitch because
// ticks are capped to land on 316: nine of 33 make 297, still short, and the tenth adds the
// missing 19.
constexpr int kStepEnd = 301;
constexpr int kEndMargin = 10;
constexpr int kDuplicateWaitMs = 500;
constexpr int kCloseWaitMs = 100;

// Position counts places on screen at scroll zero, not keys: position 2 starts at 20 + 316 * 2 =
// 652. A scrolled row has to be shifted afterwards.
RECT BlockRect(int position)
{
    const int x = 20 + CKivScheduleContentObjHolder::kPitch * position;
    return {x, kBlockY, x + CKivSchedulerContentObject::kWidth, kBlockY + CKivSchedulerContentObject::kHeight};
}

} // namespace

CKivScheduleContentObjHolder::CKivScheduleContentObjHolder(CKivScheduleServices& services, bool clock24)
    : m_services(services), m_b24HourClock(clock24), m_spinnerHandle(&m_progress)
{
    setObjectName(QStringLiteral("Schedule Content Obj Holder"));
    // One colour for each block the row may hold. AddContentObject takes from the front without an
    // empty check and relies on this size and on DeleteBlock giving colours back.
    for (int c = 0; c < TimeBlockRules::kMaxBlocks; ++c)
        m_colourPool.push_back(c);
}

CKivScheduleContentObjHolder::~CKivScheduleContentObjHolder()
{
    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // before the members go.
    JoinWorker();
}

void CKivScheduleContentObjHolder::Create(QWidget* pane, UINT id)
{
    // The window comes first because the first block is created inside it and PaneRect looks at
    // its parent.
    KivCreateChild(this, pane, KivClientRect(pane), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, id);
    m_pBackPainter = std::make_unique<CKivWndPainter>(0, 0, 8036, CKivWndPainter::CaptionBar);
    AddContentObject();
    LayoutBlocks(KivClientRect(pane));
}

RECT CKivScheduleContentObjHolder::PaneRect() const
{
    return parentWidget() ? KivClientRect(parentWidget()) : KivClientRect(this);
}

void CKivScheduleContentObjHolder::Notify(UINT msg)
{
    SendMessage(m_services.ScheduleWindow(), msg, 0, 0);
}

// Nothing is counted until the block's window exists: a full row or a failed Create leaves the
// pool, the map and m_nBlocks as they were. The count then goes up before LayoutBlocks and
// AddSwapButton, which both work from it.
void CKivScheduleContentObjHolder::AddContentObject()
{
    const int n = m_nBlocks;
    if (n >= TimeBlockRules::kMaxBlocks)
        return;
    auto block = std::make_unique<CKivSchedulerContentObject>(n, m_services, m_b24HourClock);
    if (!block->Create(this, BlockRect(n), kFirstKey + n))
        return;
    block->m_nColor = m_colourPool.front();
    m_colourPool.pop_front();
    block->m_pFrameSchedule = std::make_unique<CKivFrameSchedule>();
    m_blocks[kFirstKey + n] = std::move(block);
    m_nBlocks = n + 1;
    LayoutBlocks(PaneRect());
    if (m_nViewRight == 0)
        m_nViewRight = PaneRect().Width();
    AddSwapButton();
}

// The third block brings the first button and each further block one more, so four blocks have two
// and the gap before the newest block has none. Button k stands between display places k and k +
// 1.
void CKivScheduleContentObjHolder::AddSwapButton()
{
    if (m_nBlocks <= 2)
        return;
    const int k = m_nSwapButtons;
    auto button = std::make_unique<CKivSkinButton>();
    const int x = 320 + kPitch * k;
    button->Create(QString(), WS_CHILD | WS_VISIBLE, {x, kSwapY, x + kSwapSize, kSwapY + kSwapSize}, this,
                   kFirstSwapKey + k);
    button->SetNormalSkin(6526, 6526, 6526);
    button->SetOverSkin(6527, 6527, 6527);
    button->SetSelectedSkin(6528, 6528, 6528);
    button->SekBkgrndPainter(m_pBackPainter.get(), {-10, -6, 0, 0}, nullptr, {});
    button->update();
    m_swapButtons[kFirstSwapKey + k] = std::move(button);
    ++m_nSwapButtons;
}

CKivSkinButton* CKivScheduleContentObjHolder::GetSwapButton(int k) const
{
    const auto it = m_swapButtons.find(kFirstSwapKey + k);
    return it == m_swapButtons.end() ? nullptr : it->second.get();
}

// Works out the row's width and which arrows the schedule window shows; the blocks themselves are
// not moved. It reads m_nBlocks, so call it after the count has changed.
void CKivScheduleContentObjHolder::LayoutBlocks(const RECT& pane)
{
    m_rcPane = pane;
    m_nContentWidth = 20 + kPitch * m_nBlocks;
    Notify(m_nViewRight > width() && m_nBlocks > 3 ? WM_KIV_SHOW_LEFT_ARROW : WM_KIV_RESET_SCROLL_ARROWS);
    if (m_nContentWidth <= pane.Width()) {
        Notify(WM_KIV_HIDE_RIGHT_ARROW);
    } else if (m_nViewRight >= m_nContentWidth - kEndMargin) {
        // After a deletion the view can reach past the row's end. In a pane 968 wide, five blocks
        // scrolled to 1590 become four with a width of 1284, and the left timer brings the edge
        // back one pitch to 1274.
        if (m_nViewRight > m_nContentWidth)
            m_timers.SetTimer(TIMER_SCROLL_LEFT, kScrollMs);
        Notify(WM_KIV_HIDE_RIGHT_ARROW);
    } else {
        Notify(WM_KIV_SHOW_RIGHT_ARROW);
    }
    // Three blocks return to the unscrolled state, whatever arrows were chosen above. The children
    // keep their shifted places until ArrangeBlocks runs.
    if (m_nBlocks == 3) {
        setGeometry(pane.ToQRect());
        m_nScrollOffset = 0;
        m_nViewRight = pane.Width();
        Notify(WM_KIV_RESET_SCROLL_ARROWS);
        Notify(WM_KIV_HIDE_RIGHT_ARROW);
    }
}

CKivSchedulerContentObject* CKivScheduleContentObjHolder::GetBlock(int i) const
{
    const auto it = m_blocks.find(kFirstKey + i);
    return it == m_blocks.end() ? nullptr : it->second.get();
}

std::vector<TimeRange> CKivScheduleContentObjHolder::GetBlockTimes() const
{
    std::vector<TimeRange> times;
    for (const auto& [key, block] : m_blocks)
        times.push_back(block->GetRange());
    return times;
}

std::vector<int> CKivScheduleContentObjHolder::GetBlockColours() const
{
    std::vector<int> colours;
    for (const auto& [key, block] : m_blocks)
        colours.push_back(block->m_nColor);
    return colours;
}

int CKivScheduleContentObjHolder::GetTotalDuration() const
{
    int total = 0;
    for (const auto& [key, block] : m_blocks)
        total += block->GetDuration();
    return total;
}

// Ranges 50-60, 0-0 and 10-20 under keys 7501, 7502 and 7503 give the order 7503, 7501, 7502. Two
// empty blocks compare as equal, so the stable sort leaves them in key order.
std::vector<int> CKivScheduleContentObjHolder::DisplayOrder() const
{
    std::vector<std::pair<int, TimeRange>> keyed;
    for (const auto& [key, block] : m_blocks)
        keyed.emplace_back(key, block->GetRange());
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const bool aTimed = a.second.Length() > 0;
        const bool bTimed = b.second.Length() > 0;
        if (aTimed != bTimed)
            return aTimed;
        return aTimed && a.second.start < b.second.start;
    });
    std::vector<int> order;
    for (const auto& [key, range] : keyed)
        order.push_back(key);
    return order;
}

void CKivScheduleContentObjHolder::ShiftChildren(int dx)
{
    if (dx == 0)
        return;
    for (const auto& [key, block] : m_blocks)
        block->move(block->pos() + QPoint(dx, 0));
    for (const auto& [key, button] : m_swapButtons)
        button->move(button->pos() + QPoint(dx, 0));
}

// Places everything as if unscrolled, then shifts it by the scroll distance. The view edge is the
// pane width plus the offset, so a pane of 968 with the edge at 1274 gives a shift of -306.
void CKivScheduleContentObjHolder::ArrangeBlocks()
{
    const std::vector<int> order = DisplayOrder();
    for (std::size_t p = 0; p < order.size(); ++p) {
        CKivSchedulerContentObject* block = m_blocks[order[p]].get();
        block->setGeometry(BlockRect(static_cast<int>(p)).ToQRect());
        block->RefreshControls();
    }
    for (const auto& [key, button] : m_swapButtons) {
        button->setGeometry(316 + kPitch * (key - kFirstSwapKey), kSwapY, kSwapSize, kSwapSize);
        button->update();
    }
    ShiftChildren(PaneRect().Width() - m_nViewRight);
    // Posted, so the schedule window handles it after this layout is complete.
    PostMessage(m_services.ScheduleWindow(), WM_KIV_BLOCKS_CHANGED, 0, 0);
}

void CKivScheduleContentObjHolder::RefreshBlocks()
{
    for (const auto& [key, block] : m_blocks)
        block->RefreshControls();
}

// Meant for a row holding just its first block: colours of further blocks are not looked at, and
// the new pool would hand them out a second time.
void CKivScheduleContentObjHolder::ResetColours()
{
    m_colourPool.clear();
    if (CKivSchedulerContentObject* first = GetBlock(0))
        first->m_nColor = 0;
    for (int c = 1; c < TimeBlockRules::kMaxBlocks; ++c)
        m_colourPool.push_back(c);
}

void CKivScheduleContentObjHolder::OnScrollTimer(UINT timer)
{
    bool stepEnded = false;
    if (timer == TIMER_SCROLL_RIGHT) {
        const int remaining = m_nContentWidth - m_nViewRight;
        // Far from the end a tick is capped so that the ticks sum to one pitch; within 33 pixels
        // it goes straight to the end margin. With a width of 1284 and the edge at 968, nine ticks
        // reach 1265 and the tenth, with 19 remaining, moves 9 to 1274.
        const int step = remaining > kStep ? std::min(kStep, kPitch - m_nStepDone) : remaining - kEndMargin;
        m_nScrollOffset += step;
        m_nViewRight += step;
        ShiftChildren(-step);
        if (m_nViewRight >= m_nContentWidth - kEndMargin) {
            m_timers.KillTimer(timer);
            m_nStepDone = 0;
            Notify(WM_KIV_SHOW_LEFT_ARROW);
            Notify(WM_KIV_HIDE_RIGHT_ARROW);
            stepEnded = true;
        } else if ((m_nStepDone += step) >= kStepEnd) {
            m_timers.KillTimer(timer);
            m_nStepDone = 0;
            Notify(WM_KIV_SHOW_LEFT_ARROW);
            Notify(WM_KIV_SHOW_RIGHT_ARROW);
            stepEnded = true;
        }
    } else {
        // Going left there is no margin: the last tick takes all that remains. From an offset of
        // 306, nine ticks leave 9 and the tenth ends on 0.
        const int step = m_nScrollOffset > kStep ? std::min(kStep, kPitch - m_nStepDone) : m_nScrollOffset;
        m_nViewRight -= step;
        m_nScrollOffset -= step;
        ShiftChildren(step);
        if (m_nScrollOffset < 1) {
            m_nScrollOffset = 0;
            m_nStepDone = 0;
            m_timers.KillTimer(timer);
            Notify(WM_KIV_SHOW_RIGHT_ARROW);
            Notify(WM_KIV_RESET_SCROLL_ARROWS);
            stepEnded = true;
        } else if ((m_nStepDone += step) >= kStepEnd) {
            m_nStepDone = 0;
            m_timers.KillTimer(timer);
            if (m_nScrollOffset > 0)
                Notify(WM_KIV_SHOW_LEFT_ARROW);
            if (m_nViewRight < m_nContentWidth - kEndMargin)
                Notify(WM_KIV_SHOW_RIGHT_ARROW);
            stepEnded = true;
        }
    }
    // The blocks' controls are refreshed once the movement stops, not on each tick.
    if (stepEnded)
        RefreshBlocks();
    update();
}

// Makes in one jump the move the right timer makes in ticks: a width of 1284 with the edge at 968
// gives a delta of 306.
void CKivScheduleContentObjHolder::ScrollToEnd()
{
    // A row narrower than its pane is not scrolled back past its start.
    const int delta = std::max(0, m_nContentWidth - m_nViewRight - kEndMargin);
    m_nScrollOffset += delta;
    m_nViewRight += delta;
    ShiftChildren(-delta);
    if (m_nViewRight >= m_nContentWidth - kEndMargin) {
        if (m_nBlocks > 3)
            Notify(WM_KIV_SHOW_LEFT_ARROW);
        Notify(WM_KIV_HIDE_RIGHT_ARROW);
        RefreshBlocks();
        update();
    }
}

// With four blocks and key 7502, 7503 becomes 7502, 7504 becomes 7503 and the taken block gets
// 7504. Going upwards keeps k - 1 free, without which insert would refuse the node and the block
// would be lost. Map key, m_nIndex and control id have to change together.
void CKivScheduleContentObjHolder::CloseGap(int key)
{
    auto moved = std::move(m_blocks[key]);
    m_blocks.erase(key);
    const int last = kFirstKey + m_nBlocks - 1;
    for (int k = key + 1; k <= last; ++k) {
        auto node = m_blocks.extract(k);
        node.key() = k - 1;
        node.mapped()->m_nIndex = k - 1 - kFirstKey;
        KivSetControlId(node.mapped().get(), k - 1);
        m_blocks.insert(std::move(node));
    }
    moved->m_nIndex = last - kFirstKey;
    KivSetControlId(moved.get(), last);
    m_blocks[last] = std::move(moved);
}

// If some block, this one included, is already empty, the block is destroyed; otherwise it is
// emptied and stays as the row's last block. CloseGap runs first in both cases, so removing or
// emptying the last key leaves no gap.
void CKivScheduleContentObjHolder::DeleteBlock(CKivSchedulerContentObject* block)
{
    const auto it = std::find_if(m_blocks.begin(), m_blocks.end(),
                                 [block](const auto& entry) { return entry.second.get() == block; });
    if (it == m_blocks.end())
        return;
    const bool hasEmpty = std::any_of(m_blocks.begin(), m_blocks.end(),
                                      [](const auto& entry) { return entry.second->GetDuration() == 0; });
    CloseGap(it->first);
    const int last = kFirstKey + m_nBlocks - 1;
    if (hasEmpty) {
        // The colour is read before the erase, which destroys the block.
        m_colourPool.push_back(block->m_nColor);
        m_blocks.erase(last);
        --m_nBlocks;
    } else {
        block->MakeEmpty();
    }
    if (m_nSwapButtons > 0) {
        m_swapButtons.erase(kFirstSwapKey + m_nSwapButtons - 1);
        --m_nSwapButtons;
    }
    LayoutBlocks(PaneRect());
    Notify(WM_KIV_TIMEBAR_CLEAR_SELECTION);
    m_services.RedrawTimeBar();
}

// k is a place in the display order, not a key. The ranges change hands while keys, colours and
// playlists stay with their blocks. Both ranges are set before the first message goes out, so the
// schedule window does not see the same range twice.
void CKivScheduleContentObjHolder::Swap(int k)
{
    const std::vector<int> order = DisplayOrder();
    if (k + 1 >= static_cast<int>(order.size()))
        return;
    CKivSchedulerContentObject* a = m_blocks[order[static_cast<std::size_t>(k)]].get();
    CKivSchedulerContentObject* b = m_blocks[order[static_cast<std::size_t>(k) + 1]].get();
    const TimeRange ra = a->GetRange();
    a->SetRange(b->GetRange());
    b->SetRange(ra);
    SendMessage(m_services.ScheduleWindow(), WM_KIV_TIME_CHANGED, KivHandle(a), 0);
    SendMessage(m_services.ScheduleWindow(), WM_KIV_TIME_CHANGED, KivHandle(b), 0);
    Notify(WM_KIV_TIMEBAR_CLEAR_SELECTION);
    for (CKivSchedulerContentObject* block : {a, b}) {
        block->GetPlaylist()->RedrawAll();
        block->update();
    }
}

// Returns 3 when the block limit is reached and 1 when there is no source or the schedule window
// refuses the new time. Other outcomes give 0, including those that show a text, so 0 alone does
// not prove that a copy was made.
LRESULT CKivScheduleContentObjHolder::Duplicate(CKivSchedulerContentObject* source)
{
    m_nDuplicateResult = 1;
    m_progress.SetMessage(GetLangString(4279), 0, 0);
    m_progress.SetCentreOn(this);
    // Assigning to a std::thread that is still joinable would end the program.
    JoinWorker();
    m_worker = std::thread(&CKivScheduleContentObjHolder::DuplicateThread, this, DuplicateParam{this, source});
    m_progress.DoModal();
    JoinWorker();
    return m_nDuplicateResult;
}

void CKivScheduleContentObjHolder::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

// Duplicate thread: every look at the row and every change of it runs on
// the UI thread, which waits in the spinner meanwhile.
void CKivScheduleContentObjHolder::DuplicateThread(DuplicateParam param)
{
    // Duplicate starts this thread before it opens the spinner, so the wait gives the spinner time
    // to appear before the row changes and WM_CLOSE is posted. The second wait lets it close
    // before a message comes up.
    KivDelay::Sleep(kDuplicateWaitMs);
    int message = 0;
    RunOnUiThread([&] { message = param.row->DuplicateOnUi(param.source); });
    m_spinnerHandle.Post(WM_CLOSE, 1, 0);
    KivDelay::Sleep(kCloseWaitMs);
    // Zero means nothing to show, a negative value the time block limit notice, and a positive
    // value a text id; 4144 also has a count to fill in.
    if (message == 0)
        return;
    if (message < 0) {
        m_services.ShowTimeBlockLimit();
        return;
    }
    const QString text = message == 4144 ? ReplaceCountPlaceholder(GetLangString(4144), CKivSchedule::kMaxContents)
                                         : GetLangString(message);
    CKivMessageBox box(this);
    box.SetMessage(text, QString(), 0);
    box.DoModal();
}

// The target is the first empty block in key order, and sum covers the blocks before it. A source
// with slots is copied slot by slot and the target gets its time while they are added; a source
// without slots passes on just a time range.
int CKivScheduleContentObjHolder::DuplicateOnUi(CKivSchedulerContentObject* source)
{
    if (m_services.CountTimeBlocks(true) >= TimeBlockRules::kMaxBlocks) {
        m_nDuplicateResult = 3;
        return -1;
    }
    CKivSchedulerContentObject* target = nullptr;
    int sum = 0;
    for (const auto& [key, block] : m_blocks) {
        if (block->GetDuration() == 0) {
            target = block.get();
            break;
        }
        sum += block->GetDuration();
    }
    m_nDuplicateResult = 0;
    if (sum == TimeBlockRules::kDayEnd || !target)
        return 4268;
    if (!source) {
        m_nDuplicateResult = 1;
        return 0;
    }
    const int c = source->GetPlaylist()->GetSlotCount();
    if (c > 0) {
        // Checked for the whole playlist before the first slot is copied; reaching kMaxContents
        // exactly is still allowed.
        if (m_services.CountContents(1) + c > CKivSchedule::kMaxContents)
            return 4144;
        return CopyPlaylist(*source, *target);
    }
    if (source->GetDuration() <= 0)
        return 0;
    const TimeRange copy = TimeBlockRules::DuplicateRange(GetBlockTimes());
    target->SetRange(copy);
    // A reply other than 0 refuses the range, so the target is made empty again before the row is
    // laid out anew.
    if (SendMessage(m_services.ScheduleWindow(), WM_KIV_TIME_CHANGED, KivHandle(target), 0) != 0) {
        target->m_nLength = -1;
        target->SetRange({0, 0});
        PostMessage(m_services.ScheduleWindow(), WM_KIV_BLOCKS_CHANGED, 0, 0);
        m_nDuplicateResult = 1;
        return 0;
    }
    m_services.SetTimeBarSelection(copy.start, copy.end);
    target->ShowButtons(true);
    PostMessage(m_services.ScheduleWindow(), WM_KIV_BLOCKS_CHANGED, 0, 0);
    // Sent, not posted, so a block added in reply already counts in m_nContentWidth when
    // ScrollToEnd measures the row.
    Notify(WM_KIV_APPEND_TIME_BLOCK);
    m_services.RedrawTimeBar();
    ScrollToEnd();
    return 0;
}

namespace {

// The kind a copied file is added as: by its extension, a picture unless it is a content or a video.
int CopiedKind(const QString& path)
{
    const int kind = KivSlotKindOf(path);
    return kind == 0 ? CKivSchedulerContentWnd::Picture : kind;
}

} // namespace

// Copies through the same messages that add a slot by hand, so the target's own checks apply. The
// new control is released into lParam and belongs to the slot that OnAddInputSource makes. The
// content carrier lives on the stack and goes with lParam 0, because -1 would have OnAddContent
// delete it.
LRESULT CKivScheduleContentObjHolder::CopySlot(const CKivSchedulerContentWnd& slot, CKivScheduleContentWndHolder& to)
{
    if (slot.m_pHWControl) {
        auto control = std::make_unique<CKivHWControl>();
        control->m_controlItem.SetInputSource(slot.m_pHWControl->m_controlItem.GetInputSource());
        CKivScheduleTemplateObject carrier;
        return SendMessage(&to, WM_KIV_ADD_INPUT_SOURCE, reinterpret_cast<WPARAM>(&carrier),
                           reinterpret_cast<LPARAM>(control.release()));
    }
    const QString path = slot.m_pContent->m_file.GetFilePath();
    CKivScheduleTemplateObject carrier(path, CopiedKind(path));
    const LRESULT result = SendMessage(&to, WM_KIV_ADD_CONTENT, reinterpret_cast<WPARAM>(&carrier), 0);
    if (result != 0)
        return result;
    CKivSchedulerContentWnd* copy = to.GetSlot(to.GetSlotCount() - 1);
    using Field = CKivSchedulerContentWnd::Field;
    copy->SetFieldText(Field::Minutes, slot.FieldText(Field::Minutes));
    copy->SetFieldText(Field::Seconds, slot.FieldText(Field::Seconds));
    if (copy->IsVideo())
        copy->SetFieldText(Field::Hours, slot.FieldText(Field::Hours));
    copy->InvalidateControls();
    // The durations were copied as field text; this message makes the target commit them.
    SendMessage(&to, WM_KIV_TIME_CHANGED, 0, 0);
    return 0;
}

// Stops at the first slot that is refused. A target that already has a time is then deleted, so no
// half copy remains, and it must not be used after that message. Replies -1 and 2 become text
// 4144, 3 stays silent and the rest become 4268.
int CKivScheduleContentObjHolder::CopyPlaylist(const CKivSchedulerContentObject& source,
                                               CKivSchedulerContentObject& target)
{
    const CKivScheduleContentWndHolder& from = *source.GetPlaylist();
    for (int i = 0; i < from.GetSlotCount(); ++i) {
        const CKivSchedulerContentWnd* slot = from.GetSlot(i);
        if (!slot || (!slot->m_pHWControl && !slot->m_pContent))
            continue;
        const LRESULT r = CopySlot(*slot, *target.GetPlaylist());
        if (r != 0) {
            if (target.GetDuration() > 0)
                SendMessage(this, WM_KIV_DELETE_BLOCK, reinterpret_cast<WPARAM>(&target), 0);
            return r == -1 || r == 2 ? 4144 : r == 3 ? 0 : 4268;
        }
        ScrollToEnd();
    }
    return 0;
}

LRESULT CKivScheduleContentObjHolder::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_KIV_DELETE_BLOCK: DeleteBlock(reinterpret_cast<CKivSchedulerContentObject*>(wParam)); return 0;
    case WM_KIV_DUPLICATE_BLOCK: return Duplicate(reinterpret_cast<CKivSchedulerContentObject*>(wParam));
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id >= kFirstSwapKey && id < kFirstSwapKey + m_nSwapButtons)
            Swap(id - kFirstSwapKey);
        return 0;
    }
    default: return 0;
    }
}

void CKivScheduleContentObjHolder::timerEvent(QTimerEvent* e)
{
    const UINT id = m_timers.IdOf(e);
    if (id == TIMER_SCROLL_RIGHT || id == TIMER_SCROLL_LEFT)
        OnScrollTimer(id);
    else
        update();
}

void CKivScheduleContentObjHolder::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), Qt::white);
    m_pBackPainter->Draw(&dc, KivClientRect(this), 0);
}

// The row is both a child window and owned by m_pRow. Members are destroyed before the QWidget
// base, so the row leaves its parent first and is not deleted twice.
CKivContentObjSliderBar::CKivContentObjSliderBar(CKivScheduleServices& services, bool clock24)
    : m_pRow(std::make_unique<CKivScheduleContentObjHolder>(services, clock24))
{
}

CKivContentObjSliderBar::~CKivContentObjSliderBar() = default;

void CKivContentObjSliderBar::Create(const QString& name, const RECT& rect, QWidget* parent, UINT id)
{
    setObjectName(name);
    KivCreateChild(this, parent, rect, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, id);
    m_pRow->Create(this, IDC_ROW);
    m_pRow->show();
}

void CKivContentObjSliderBar::resizeEvent(QResizeEvent*)
{
    m_pRow->resize(size());
}

void CKivContentObjSliderBar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(100, 100, 100));
}
