// The schedule window as a schedule program, its weekday lists, the checks
// before the publish step, the reset to a new schedule and the content
// handed over by the template step.
#include <algorithm>
#include <new>
#include "KivSchedule.h"
#include "KivScheduleContentObjHolder.h"
#include "KivScheduleContentWndHolder.h"
#include "KivScheduleTemplateWnd.h"
#include "KivSchedulerContentObject.h"
#include "KivSchedulerContentWnd.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivWindow.h"

namespace {

constexpr int kDays = 7;

// Widens before multiplying, so the product is formed in 64 bits. Block ranges are kept in minutes
// and the program's times in seconds: 480 becomes 28800.
std::int64_t Seconds(int minutes)
{
    return static_cast<std::int64_t>(minutes) * 60;
}

} // namespace

bool FrameScheduleOrderPredicate(const CKivFrameSchedule* a, const CKivFrameSchedule* b)
{
    return a->m_nStartTime < b->m_nStartTime;
}

// Orders the pointers by start time; the frame schedules themselves stay where they are. The sort
// is stable, so blocks with the same start keep the order in which they were added, and since the
// predicate dereferences both sides, the list must hold no null.
void SortFrameSchedules(CKivScheduleProgram& program)
{
    auto& blocks = program.m_screen.m_frame.m_frameSchedules;
    std::stable_sort(blocks.begin(), blocks.end(), FrameScheduleOrderPredicate);
}

// ---------------------------------------------------------------------------
// The program

std::unique_ptr<CKivScheduleProgram> CKivSchedule::MakeProgram()
{
    // Callable from the save worker: the build reads rows, blocks and playlists that belong to the
    // UI thread, so it is run over there. The lambda fills a local by reference and therefore has
    // to be done before this method returns. Null comes back when the program could not be
    // allocated.
    std::unique_ptr<CKivScheduleProgram> program;
    RunOnUiThread([&] { program = BuildProgram(); });
    return program;
}

std::unique_ptr<CKivScheduleProgram> CKivSchedule::BuildProgram()
{
    std::unique_ptr<CKivScheduleProgram> program(new (std::nothrow) CKivScheduleProgram());
    if (!program)
        return nullptr;
    // The program borrows: it points at the window's timer data here, and later at frame schedules
    // and hardware controls held by the blocks and slots. It may be used only as long as those
    // exist.
    program->m_pOnOffTimer = &m_timerInfo;
    program->m_xml.m_bWritePowerSchedules = m_timerInfo.m_bUse;
    // Daily schedules are visited in tab order and blocks in row order. Nothing is sorted by time
    // here; that is left to SortFrameSchedules.
    for (int d = 0; d < m_nDailyCount; ++d) {
        const CKivScheduleContentObjHolder* row = GetRow(d);
        for (int j = 0; row && j < row->GetBlockCount(); ++j)
            if (CKivSchedulerContentObject* block = row->GetBlock(j))
                AddBlockToProgram(*program, d, *block);
    }
    return program;
}

// An input source alone in its playlist is written as a hardware control,
// every other timed or filled block as a frame schedule.
void CKivSchedule::AddBlockToProgram(CKivScheduleProgram& program, int d, CKivSchedulerContentObject& block)
{
    // The weekdays and the playlist flag are written into the block's own frame schedule before
    // the checks below, so they change even when the block is then skipped.
    const QString days = MakeWeekdayString(d);
    CKivFrameSchedule& frameSchedule = *block.m_pFrameSchedule;
    frameSchedule.m_strWeekdays = days;
    frameSchedule.m_bUsePlaylist = 1;
    const CKivScheduleContentWndHolder* playlist = block.GetPlaylist();
    const int slotCount = playlist->GetSlotCount();
    const TimeRange range = block.GetRange();
    // Only a block with neither contents nor a positive length is left out. An empty playlist with
    // a time range still goes into the program, and so does a filled one without a length.
    if (slotCount == 0 && range.Length() <= 0)
        return;
    // With two or more slots first stays null, so an input source that shares its playlist with
    // other contents goes out as part of a frame schedule.
    const CKivSchedulerContentWnd* first = slotCount == 1 ? playlist->GetSlot(0) : nullptr;
    if (first && first->m_pHWControl) {
        CKivHWControl& control = *first->m_pHWControl;
        control.m_nTab = d;
        control.m_nStartTime = Seconds(range.start);
        control.m_nDuration = Seconds(range.end - range.start);
        control.m_strWeekdays = days;
        program.m_hwControls.push_back(&control);
        return;
    }
    // The tab number ties the entry to its daily schedule. A block from 480 to 1320 minutes gets
    // start 28800 and duration 50400 seconds.
    frameSchedule.m_nTab = d;
    frameSchedule.m_nStartTime = Seconds(range.start);
    frameSchedule.m_nDuration = Seconds(range.end - range.start);
    program.m_screen.m_frame.m_frameSchedules.push_back(&frameSchedule);
}

// ---------------------------------------------------------------------------
// Weekdays

QString CKivSchedule::MakeWeekdayString(int d) const
{
    // Tokens are joined in the order of the day index, with a comma only between two of them:
    // flags set for days 0 and 2 give the first and third token with one comma. With no flag set
    // the result is empty.
    QString days;
    const auto& row = m_weekdays[static_cast<std::size_t>(d)];
    for (int k = 0; k < kDays; ++k) {
        if (row[static_cast<std::size_t>(k)] != 1)
            continue;
        if (!days.isEmpty())
            days += QLatin1Char(',');
        days += m_dayTokens[k];
    }
    return days;
}

// Adds days but clears none: a day whose token is absent keeps its flag and its box. The flags are
// kept per daily schedule, while the one row of boxes serves them all.
void CKivSchedule::ApplyWeekdayString(int d, const QString& days)
{
    for (int k = 0; k < kDays; ++k) {
        if (!days.contains(m_dayTokens[k]))
            continue;
        m_weekdays[static_cast<std::size_t>(d)][static_cast<std::size_t>(k)] = 1;
        m_weekdayBoxes[static_cast<std::size_t>(k)].SetCheck(true);
    }
}

// ---------------------------------------------------------------------------
// Checks before the publish step

bool CKivSchedule::HasNoPlayDays(int d) const
{
    const auto& row = m_weekdays[static_cast<std::size_t>(d)];
    return std::find(row.begin(), row.end(), 1) == row.end();
}

bool CKivSchedule::DailyScheduleHasContent(int d) const
{
    // One block with at least one slot is enough. Times alone do not count, and a missing row
    // counts as no content.
    const CKivScheduleContentObjHolder* row = GetRow(d);
    for (int j = 0; row && j < row->GetBlockCount(); ++j)
        if (const CKivSchedulerContentObject* block = row->GetBlock(j); block && block->GetPlaylist()->GetSlotCount())
            return true;
    return false;
}

// Runs the given check on each daily schedule and joins the titles of those for which it returns
// true. An empty string therefore means that no daily schedule is lacking anything.
QString CKivSchedule::ListDailySchedules(bool (CKivSchedule::*lacks)(int) const) const
{
    QStringList names;
    for (int d = 0; d < m_nDailyCount; ++d)
        if ((this->*lacks)(d))
            names << DailyScheduleTitle(d);
    return names.join(QLatin1Char(','));
}

QString CKivSchedule::ListDailySchedulesWithoutDays() const
{
    return ListDailySchedules(&CKivSchedule::HasNoPlayDays);
}

QString CKivSchedule::ListDailySchedulesWithoutContent() const
{
    return ListDailySchedules(&CKivSchedule::HasNoContent);
}

// Returns true when there was something to complain about and the box has been closed by the user,
// false when the list of names is empty and nothing was shown.
bool CKivSchedule::ShowValidationMessage(int textId, const QString& names)
{
    if (names.isEmpty())
        return false;
    CKivMessageBox box(this);
    box.SetMessage(GetLangString(textId) + QStringLiteral("\n\n") + names, QString(), 0);
    box.m_nWidth = 550;
    box.m_nHeight = CKivMessageBox::kTallHeight;
    box.m_bStandardFrame = false;
    box.DoModal();
    return true;
}

bool CKivSchedule::ValidateDailySchedules()
{
    // The second check runs only if the first passed, so the user gets one message at a time,
    // missing weekdays before missing content.
    return !ShowValidationMessage(4348, ListDailySchedulesWithoutDays())
           && !ShowValidationMessage(4374, ListDailySchedulesWithoutContent());
}

// ---------------------------------------------------------------------------
// Reset

// The panes go with their rows, blocks and slots; the tab strip drops its
// last tab each time.
void CKivSchedule::RemoveDailySchedules()
{
    // Goes from the last index down so that the remaining indices stay valid, and shortens the
    // pane and arrow lists together with the tabs. The daily count is left as it was; ResetAll
    // sets it right afterwards.
    for (int d = m_nDailyCount - 1; d >= 0; --d) {
        m_tabs.DelTabElement(d);
        m_panes.pop_back();
        m_rightArrowVisible.pop_back();
        m_leftArrowVisible.pop_back();
    }
}

void CKivSchedule::ResetAll()
{
    setUpdatesEnabled(false);
    m_rcTimeSel.fill(RECT{});
    m_bSelectionShown = 0;
    m_nTimeBarDragMode = 0;
    m_strFilePath.clear();
    // Dropped before the panes, because the program holds plain pointers to the frame schedules
    // and controls of their blocks and slots.
    m_pProgram.reset();
    RemoveDailySchedules();
    // Must follow the removal, which still loops over the old count.
    m_nDailyCount = 1;
    m_nCurrentTab = 0;
    // Tab 0 outlives the removal and is given the first daily schedule's title; the tab added next
    // goes behind it.
    m_tabs.ModifyTabElement(DailyScheduleTitle(0), 0);
    m_tabs.AddTabElement(GetLangString(4330));
    m_tabs.SetSelectedIndex(0);
    m_tabs.show();
    AddPane();
    ResetWeekdayChoice();
    Layout();
    update();
    m_timerInfo.m_bUse = 0;
    // In seconds, 8 x 3600 and 22 x 3600: the same 08:00 and 22:00 that AddContentToFirstBlock
    // gives a block.
    m_timerInfo.m_nOnTime = 28800;
    m_timerInfo.m_nOffTime = 79200;
    SetTimerButtonIcon(0);
    m_btnNew.setEnabled(false);
    m_btnNext.setEnabled(false);
    setUpdatesEnabled(true);
    // Comes last, when the count, the current tab and the new pane agree again.
    OnTabSelChange();
}

// ---------------------------------------------------------------------------
// The content handed over by the template step

void CKivSchedule::AddContentToFirstBlock(const QString& path)
{
    // Works on the first block of the selected tab; without a row or a block it does nothing.
    CKivScheduleContentObjHolder* row = GetRow(m_tabs.GetSelectedIndex());
    CKivSchedulerContentObject* block = row ? row->GetBlock(0) : nullptr;
    if (!block)
        return;
    CKivScheduleContentWndHolder* playlist = block->GetPlaylist();
    const int slotCount = playlist->GetSlotCount();
    {
        // The carrier lives on the stack just for this synchronous message, so the playlist must
        // take what it needs before returning and keep no pointer to it.
        CKivScheduleTemplateObject carrier(path, CKivScheduleTemplateObject::Content);
        SendMessage(playlist, WM_KIV_ADD_CONTENT, reinterpret_cast<WPARAM>(&carrier), 0);
    }
    // A refused content has shown its message; the block keeps its times.
    if (playlist->GetSlotCount() == slotCount)
        return;
    // Kept so that the block can go back to its former times if the window turns the new ones
    // down.
    const TimeRange before = block->GetRange();
    block->SetBlockTime(QStringLiteral("22"), QStringLiteral("00"), false, true);
    block->SetBlockTime(QStringLiteral("08"), QStringLiteral("00"), true, true);
    ClearTimeBarSelection();
    // A nonzero answer means the new times were refused. Only the range is restored then; the
    // added content stays in the playlist.
    if (SendMessage(this, WM_KIV_TIME_CHANGED, KivHandle(block), 0) != 0) {
        block->SetRange(before);
        RedrawTimeBar();
    }
}
