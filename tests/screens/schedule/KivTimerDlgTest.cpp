/*
 * Drives the on/off timer dialog through the schedule window, as a user would, and checks what
 * reaches the window's timer record. Open creates the window for one clock mode, RunDialog presses
 * the timer button and runs a script inside the dialog, and the test then reads m_timerInfo, the
 * icon and the saved flag. Cancel, Close and Esc must leave the record alone, while OK writes it
 * unless the times are equal and the timer is in use. Times are stored as seconds from midnight,
 * so 28800 is 08:00.
 */
#include <gtest/gtest.h>
#include <functional>
#include <QPointer>
#include <QTest>
#include "ControlsTestSupport.h"
#include "KivTestEnv.h"
#include "ScheduleTestSupport.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "platform/KivWindow.h"
#include "screens/schedule/KivTimerDlg.h"

namespace {

using Dlg = CKivTimerDlg;

class KivTimerDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
    }

    // The clock mode is set before the window is made. A second call replaces the window, so a
    // reference from an earlier call must not be used afterwards.
    CKivSchedule& Open(bool twelveHour)
    {
        state.m_b24HourClock = twelveHour ? 0 : 1;
        window = OpenScheduleWindow(frame, state);
        return *window;
    }

    // Presses the On/Off Timer button and runs script in the dialog; a
    // dialog the script leaves open is closed by Esc.
    void RunDialog(const std::function<void(Dlg&)>& script)
    {
        // The script is queued before the click because the click does not return until the dialog
        // closes; the timer fires in the dialog's own event loop. Capturing by reference works for
        // the same reason. A failed ASSERT in here leaves just this lambda, not the test.
        QTimer::singleShot(0, window.get(), [&] {
            QPointer<Dlg> dialog = window->findChild<Dlg*>();
            ASSERT_TRUE(dialog);
            script(*dialog);
            // The script may have closed or destroyed the dialog, and QPointer turns null in the
            // second case. Without the Esc a dialog left open would block the test for good.
            if (dialog && dialog->isVisible())
                QTest::keyClick(dialog.data(), Qt::Key_Escape);
        });
        MouseClick(qobject_cast<QWidget*>(KivFindControl(window.get(), CKivSchedule::IDC_TIMER)), QPoint(20, 20));
    }

    static void Click(Dlg& d, int id)
    {
        MouseClick(qobject_cast<QWidget*>(KivFindControl(&d, id)), QPoint(5, 5));
    }
    // Takes on hour, on minute, off hour and off minute, and needs one text per field. The text is
    // set directly, so no key handling runs and a value out of range stays until the field is
    // corrected.
    static void Type(Dlg& d, const QStringList& texts)
    {
        for (int i = 0; i < Dlg::kFields; ++i)
            d.GetField(i).setText(texts[i]);
    }
    static QStringList Texts(Dlg& d)
    {
        QStringList texts;
        for (int i = 0; i < Dlg::kFields; ++i)
            texts << d.GetField(i).text();
        return texts;
    }
    // Row 0 is AM and row 1 is PM. Usable just with the 12-hour clock, as the 24-hour dialog has
    // no such list.
    static void ChooseList(Dlg& d, bool on, int row) { d.GetAmPm(on)->SetCurSel(row); }

    // The order of the members matters: install and window depend on state and frame, and are
    // destroyed before them.
    CKivAppState state;
    CKivAppStateInstall install{state};
    FakeFrame frame;
    std::unique_ptr<CKivSchedule> window;
    RecordedBoxes boxes;
    QStringList& messages = boxes.messages;
};

TEST_F(KivTimerDlgTest, FreshScheduleOpensUnusedWithItsDefaultTimes)
{
    for (const bool twelve : {true, false}) {
        CKivSchedule& s = Open(twelve);
        EXPECT_EQ(s.GetTimerIcon(), 1658u);
        RunDialog([&](Dlg& d) {
            EXPECT_EQ(d.size(), QSize(360, 289));
            EXPECT_EQ(d.IsInUse(), 0);
            EXPECT_TRUE(qobject_cast<CKivCheckBox*>(KivFindControl(&d, Dlg::IDC_DONT_USE))->GetCheck());
            EXPECT_FALSE(qobject_cast<CKivCheckBox*>(KivFindControl(&d, Dlg::IDC_USE))->GetCheck());
            for (int i = 0; i < Dlg::kFields; ++i) {
                EXPECT_FALSE(d.GetField(i).isEnabled()) << i;
                EXPECT_FALSE(d.GetSpin(i).isEnabled()) << i;
            }
            if (twelve) {
                EXPECT_EQ(Texts(d), (QStringList{"08", "00", "10", "00"}));
                EXPECT_EQ(d.GetAmPm(true)->GetCurSel(), 0);
                // The default off time is 22:00, shown as 10 with row 1.
                EXPECT_EQ(d.GetAmPm(false)->GetCurSel(), 1);
                EXPECT_FALSE(d.GetAmPm(true)->isEnabled());
                EXPECT_EQ(d.GetField(0).geometry(), QRect(101, 139, 33, 28));
                EXPECT_EQ(d.GetSpin(0).GetLower(), 1);
                EXPECT_EQ(d.GetSpin(0).GetUpper(), 12);
            } else {
                EXPECT_EQ(Texts(d), (QStringList{"08", "00", "22", "00"}));
                EXPECT_EQ(d.GetAmPm(true), nullptr);
                EXPECT_EQ(d.GetField(0).geometry(), QRect(130, 139, 33, 28));
                EXPECT_EQ(d.GetSpin(0).GetUpper(), 23);
            }
            Click(d, Dlg::IDC_USE);
            EXPECT_EQ(d.IsInUse(), 1);
            EXPECT_TRUE(d.GetField(3).isEnabled());
            EXPECT_TRUE(d.GetSpin(3).isEnabled());
            EXPECT_FALSE(qobject_cast<CKivCheckBox*>(KivFindControl(&d, Dlg::IDC_DONT_USE))->GetCheck());
            Click(d, Dlg::IDC_CANCEL);
        });
        // Use then Cancel: nothing changes.
        EXPECT_EQ(s.m_timerInfo.m_bUse, 0);
        EXPECT_EQ(s.m_timerInfo.m_nOnTime, 28800);
        EXPECT_EQ(s.GetTimerIcon(), 1658u);
    }
}

// The dialog is made after start-up: its fields still lay their text out
// inside the bar and follow the layout.
TEST_F(KivTimerDlgTest, FieldsMadeAfterStartUpShowTheirText)
{
    Open(false);
    // Set after the window is open, so that just the dialog is created in the started state.
    state.m_bStarted = true;
    RunDialog([&](Dlg& d) {
        Click(d, Dlg::IDC_USE);
        for (int i = 0; i < Dlg::kFields; ++i) {
            CKivEditCtrl& field = d.GetField(i);
            const QMargins margins = field.textMargins();
            EXPECT_GE(field.width() - margins.left() - margins.right(), field.fontMetrics().horizontalAdvance("00"))
                << i;
            EXPECT_EQ(field.size(), QSize(33, 28)) << i;
            EXPECT_EQ(d.GetSpin(i).size(), QSize(23, 28)) << i;
        }
    });
    state.m_bStarted = false;
}

// Esc typed in a field closes the dialog as Cancel does.
TEST_F(KivTimerDlgTest, EscInAFieldClosesWithoutChange)
{
    CKivSchedule& s = Open(false);
    bool closed = false;
    RunDialog([&](Dlg& d) {
        Click(d, Dlg::IDC_USE);
        Type(d, {"07", "30", "21", "00"});
        d.GetField(1).setFocus();
        QTest::keyClick(&d.GetField(1), Qt::Key_Escape);
        // Read inside the script, because RunDialog would close a dialog left open and so hide a
        // failure.
        closed = !d.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(s.m_timerInfo.m_bUse, 0);
    EXPECT_EQ(s.m_timerInfo.m_nOnTime, 28800);
}

TEST_F(KivTimerDlgTest, OkHandsTheTimesToTheWindow)
{
    CKivSchedule& s = Open(true);
    // Marked as saved first, so that the reset by OK can be seen.
    s.m_bSaved = 1;
    s.m_timerInfo.m_strDays = QStringLiteral("Mon");
    s.m_timerInfo.m_nNodeId = 17;
    RunDialog([&](Dlg& d) {
        Click(d, Dlg::IDC_USE);
        Type(d, {"12", "00", "12", "30"});
        ChooseList(d, true, 0);
        ChooseList(d, false, 1);
        Click(d, Dlg::IDC_OK);
    });
    EXPECT_EQ(s.m_timerInfo.m_bUse, 1);
    EXPECT_EQ(s.m_timerInfo.m_nOnTime, 0) << "12:00 AM";
    // 12 PM stays hour 12: 12 * 3600 + 30 * 60 = 45000. At 12 AM the hour counts as 0.
    EXPECT_EQ(s.m_timerInfo.m_nOffTime, 45000) << "12:30 PM";
    EXPECT_EQ(s.m_timerInfo.m_strDays, QStringLiteral("Mon")) << "the dialog does not edit the days";
    EXPECT_EQ(s.m_timerInfo.m_nNodeId, 17);
    EXPECT_EQ(s.GetTimerIcon(), 1657u);
    EXPECT_EQ(s.m_bSaved, 0) << "a changed timer is a change to save";

    // Opened in use, the fields show the record and are enabled.
    RunDialog([&](Dlg& d) {
        EXPECT_TRUE(d.OpenedInUse());
        EXPECT_EQ(Texts(d), (QStringList{"12", "00", "12", "30"}));
        EXPECT_EQ(d.GetAmPm(true)->GetCurSel(), 0);
        EXPECT_EQ(d.GetAmPm(false)->GetCurSel(), 1);
        EXPECT_TRUE(d.GetField(0).isEnabled());
        Click(d, Dlg::IDC_DONT_USE);
        Click(d, Dlg::IDC_OK);
    });
    EXPECT_EQ(s.m_timerInfo.m_bUse, 0);
    EXPECT_EQ(s.GetTimerIcon(), 1658u);
}

TEST_F(KivTimerDlgTest, EqualTimesAreRefusedOnlyInUse)
{
    CKivSchedule& s = Open(false);
    RunDialog([&](Dlg& d) {
        Click(d, Dlg::IDC_USE);
        Type(d, {"09", "15", "09", "15"});
        Click(d, Dlg::IDC_OK);
        EXPECT_EQ(messages, QStringList{GetLangString(4286)});
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open with the input";
        EXPECT_EQ(Texts(d), (QStringList{"09", "15", "09", "15"}));
        Click(d, Dlg::IDC_CLOSE);
    });
    EXPECT_EQ(s.m_timerInfo.m_bUse, 0);
    EXPECT_EQ(s.m_timerInfo.m_nOnTime, 28800);

    RunDialog([&](Dlg& d) {
        // The timer is not in use here, so the fields are disabled, yet setText still fills them.
        // OK then stores equal times: 9 * 3600 + 15 * 60 = 33300.
        Type(d, {"09", "15", "09", "15"});
        Click(d, Dlg::IDC_OK);
    });
    EXPECT_EQ(s.m_timerInfo.m_bUse, 0);
    EXPECT_EQ(s.m_timerInfo.m_nOnTime, 33300);
    EXPECT_EQ(s.m_timerInfo.m_nOffTime, 33300);
}

TEST_F(KivTimerDlgTest, FieldsAreCorrectedWhenLeftOrCommitted)
{
    CKivSchedule& s = Open(true);
    RunDialog([&](Dlg& d) {
        Click(d, Dlg::IDC_USE);
        Type(d, {"0", "75", "15", "7"});
        // The commit message corrects the four fields at once: 0 becomes 12 AM, 75 is cut to 59,
        // 15 becomes 03 PM and 7 gets its leading zero.
        SendMessage(&d, WM_KIV_EDIT_COMMIT, 0, 0);
        EXPECT_EQ(Texts(d), (QStringList{"12", "59", "03", "07"}));
        EXPECT_EQ(d.GetAmPm(true)->GetCurSel(), 0);
        EXPECT_EQ(d.GetAmPm(false)->GetCurSel(), 1);

        // Leaving a field corrects it.
        d.GetField(2).setFocus();
        d.GetField(2).setText(QStringLiteral("30"));
        // The field needs the focus before it can lose it, hence the earlier setFocus. 30 less 12
        // is 18, still above 12, so the hour becomes 12 and the list moves to AM.
        d.GetField(3).setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(d.GetField(2).text(), QStringLiteral("12"));
        EXPECT_EQ(d.GetAmPm(false)->GetCurSel(), 0);
        Click(d, Dlg::IDC_OK);
    });
    EXPECT_EQ(s.m_timerInfo.m_nOnTime, 59 * 60) << "12:59 AM";
    EXPECT_EQ(s.m_timerInfo.m_nOffTime, 7 * 60) << "12:07 AM";
}

TEST_F(KivTimerDlgTest, ALoadedRecordDropsItsSeconds)
{
    for (const bool twelve : {false, true}) {
        CKivSchedule& s = Open(twelve);
        // One second before 01:00, so the fields show 59 minutes. The script leaves the dialog
        // open and RunDialog ends it with Esc, which keeps the odd second in the record.
        s.m_timerInfo.m_nOnTime = 3599;
        RunDialog([&](Dlg& d) {
            EXPECT_EQ(d.GetField(0).text(), twelve ? QStringLiteral("12") : QStringLiteral("00"));
            EXPECT_EQ(d.GetField(1).text(), QStringLiteral("59"));
            if (twelve) {
                EXPECT_EQ(d.GetAmPm(true)->GetCurSel(), 0);
            }
        });
        EXPECT_EQ(s.m_timerInfo.m_nOnTime, 3599) << "closing unasked changes nothing";
    }
}

TEST_F(KivTimerDlgTest, ARecordNotTakenOverIsFreedByTheDialog)
{
    CKivSchedule& s = Open(false);
    // The result goes to this owner and not to the window, whose record therefore keeps its off
    // time of 79200, or 22:00.
    SpyOwner other;
    CKivTimerDlg dialog(&s.m_timerInfo, &other, state);
    RunWith(dialog, [](Dlg& d) { Click(d, Dlg::IDC_OK); });
    ASSERT_EQ(other.Count(WM_KIV_TIMER_RESULT), 1);
    EXPECT_EQ(s.m_timerInfo.m_nOffTime, 79200);
}

} // namespace
