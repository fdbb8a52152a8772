// Writes PNGs of the schedule step for a person to look at: a new window in
// 24- and 12-hour mode, three daily schedules, five coloured blocks, the
// browser open and the states of a block. The folder is the first argument,
// else KIV_SHEET_DIR.
#include <QTest>
#include "KivSheetApp.h"
#include "schedule/ScheduleTestSupport.h"
#include "screens/schedule/KivEditDuration.h"
#include "screens/schedule/KivTimeCtrl.h"
#include "controls/KivTransArrow.h"

namespace {

// Minutes since midnight, the unit of TimeRange: H(9, 30) is 570, and H(24) is 1440, the end of
// the day.
constexpr int H(int h, int m = 0) { return 60 * h + m; }

// Three rounds, because events handled in one round may post more for the next.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A new schedule window with a frame of its own, so each clock mode starts from an untouched
// state.
struct Window {
    explicit Window(CKivAppState& state) : schedule(nullptr, frame, state)
    {
        schedule.setGeometry(0, 0, 1024, 701);
        schedule.show();
        schedule.SaveScrollArrowState(1);
        Settle();
    }
    // Must stay above schedule: members are built in this order, and the schedule is given a
    // reference to the frame.
    FakeFrame frame;
    CKivSchedule schedule;
};

bool Shot(QWidget& w, const QDir& out, const char* name, int zoom = 1)
{
    Settle();
    return KivSheetShot(w, out, QString::fromLatin1(name), zoom);
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    const QDir& out = app.Out();
    app.LoadLanguage(QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml"));
    CKivAppState& state = app.State();
    bool ok = true;
    {
        Window w(state);
        ok &= Shot(w.schedule, out, "new_24h.png");
        // Each range fills the empty block at the end and makes the row append another, so five
        // ranges leave six blocks, the last one empty. Block 1 is therefore 06:00 to 09:30.
        for (const TimeRange& r : {TimeRange{H(0), H(1)}, TimeRange{H(6), H(9, 30)}, TimeRange{H(10), H(12)},
                                   TimeRange{H(13), H(17, 20)}, TimeRange{H(20), H(24)}})
            GiveRange(w.schedule, r);
        ok &= Shot(w.schedule, out, "five_blocks.png");
        CKivScheduleContentObjHolder* row = w.schedule.CurrentRow();
        ok &= Shot(*row->GetBlock(1), out, "block_timed.png", 2);
        ok &= Shot(*row->GetBlock(row->GetBlockCount() - 1), out, "block_empty.png", 2);
        w.schedule.GetRightArrow()->show();
        row->StartScroll(CKivScheduleContentObjHolder::TIMER_SCROLL_RIGHT);
        // Scrolling runs on a timer, so real time has to pass; Settle alone would not wait for its
        // ticks.
        QTest::qWait(200);
        ok &= Shot(w.schedule, out, "five_blocks_scrolled.png");
        SendMessage(w.schedule.GetExpander(), WM_COMMAND, CKivExpanderWnd::IDC_TOGGLE, 0);
        ok &= Shot(w.schedule, out, "browser_open.png");
        // Closes the browser again so that it does not cover the tabs' shot.
        SendMessage(w.schedule.GetExpander(), WM_KIV_BROWSER_COLLAPSE, 0, 0);
        // The last tab adds a daily schedule, so selecting 1 makes the second and moves the adding
        // tab to 2, which then makes the third.
        SelectTab(w.schedule, 1);
        SelectTab(w.schedule, 2);
        ok &= Shot(w.schedule, out, "three_daily_schedules.png");
    }
    // Set between the two windows, so the next one is built with the 12-hour clock.
    state.m_b24HourClock = 0;
    {
        Window w(state);
        ok &= Shot(w.schedule, out, "new_12h.png");
        // Covers the awkward 12-hour cases: a start just after noon (750) and an end at midnight
        // (1440).
        GiveRange(w.schedule, {H(12, 30), H(15)});
        GiveRange(w.schedule, {H(22), H(24)});
        ok &= Shot(w.schedule, out, "blocks_12h.png");
        ok &= Shot(*w.schedule.CurrentRow()->GetBlock(1), out, "block_12h_end_midnight.png", 2);
    }
    return app.Exit(ok);
}
