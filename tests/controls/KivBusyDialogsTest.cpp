/*
 * Runs the spinner and the progress dialog modally and checks what ends them, what they pass to
 * the main window and how they take updates from worker threads. RunWith opens a dialog and hands
 * it to a body that acts on it while it is modal, and the body finishes with the WM_CLOSE that
 * lets the run return. BeginRun gives a run number that goes along as the close's lParam, so a
 * close can arrive before DoModal yet count for the right run. Two table tests cover the plain
 * layout and percentage functions without opening a window.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include "ControlsTestSupport.h"
#include "controls/KivCircularProgress.h"
#include "controls/KivProgressDialog.h"
#include "core/KivAppState.h"

namespace {

// The main window that F1 and the progress dialog's close requests reach.
class BusyDialogsTest : public ::testing::Test {
protected:
    // The dialogs find the main window through the installed state, so the spy has to be in place
    // before one opens.
    void SetUp() override { state.m_pMainWnd = &mainWnd; }

    // Members are destroyed in reverse order, so the install goes before the state it refers to,
    // and the state before the spy it points at.
    SpyOwner mainWnd;
    CKivAppState state;
    CKivAppStateInstall install{state};
};

// Counts the wheel's timer ticks and checks the picture before each.
class TickCounter : public QObject {
public:
    // The filter keeps a reference to the spinner, so the spinner has to outlive the counter; the
    // test declares it first.
    explicit TickCounter(CKivCircularProgress& spinner) : m_spinner(spinner) { spinner.installEventFilter(this); }
    int ticks = 0;
    bool inStep = true;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            // The filter runs before the spinner handles the tick, so the frame should equal the
            // ticks counted so far: frame 0 at the first tick, and frame 0 again once kFrames
            // ticks are counted.
            inStep = inStep && m_spinner.GetFrameIndex() == ticks % CKivCircularProgress::kFrames;
            // One tick beyond a full turn is needed to see the wrap to frame 0. The close is
            // posted, so this last tick is still handled first.
            if (++ticks == CKivCircularProgress::kFrames + 1)
                PostMessage(&m_spinner, WM_CLOSE, 1);
        }
        // Returning true would swallow the tick, and the frame would not advance.
        return false;
    }

private:
    CKivCircularProgress& m_spinner;
};

} // namespace

TEST(Spinner, TextBoxByFlags)
{
    struct Case {
        bool noWheel, wide;
        RECT want;
    };
    // Without the wheel the narrow box keeps its 255 by 18 size and moves 30 to the right, from 60
    // to 90. The wide box is 370 by 36 in both cases.
    for (const Case& c : {Case{false, false, {60, 34, 315, 52}}, Case{true, false, {90, 34, 345, 52}},
                          Case{false, true, {10, 25, 380, 61}}, Case{true, true, {10, 25, 380, 61}}})
        EXPECT_EQ(KivSpinnerTextBox(c.noWheel, c.wide), c.want) << c.noWheel << c.wide;
}

TEST_F(BusyDialogsTest, SpinnerEndsOnlyByWmClose)
{
    // Both values give IDOK here, whereas the progress dialog treats 0 and 1 differently.
    for (const WPARAM wParam : {WPARAM(0), WPARAM(1)}) {
        CKivCircularProgress spinner;
        spinner.SetMessage(QStringLiteral("Loading..."), 0, 0);
        const int result = RunWith(spinner, [wParam](CKivCircularProgress& s) {
            EXPECT_EQ(s.size(), QSize(400, 91));
            EXPECT_TRUE(s.IsWheelTurning());
            QTest::keyClick(&s, Qt::Key_Return);
            QTest::keyClick(&s, Qt::Key_Escape);
            QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(200, 45));
            s.close();
            // Runs whatever the keys, the click and close() may have posted, so a delayed close
            // would show up in the next check.
            QCoreApplication::processEvents();
            EXPECT_TRUE(s.isVisible());
            SendMessage(&s, WM_CLOSE, wParam);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_FALSE(spinner.IsWheelTurning());
    }
}

TEST_F(BusyDialogsTest, WheelComesBackAfterEighteenTicks)
{
    CKivCircularProgress spinner;
    spinner.SetMessage(QStringLiteral("Saving..."), 0, 0);
    // Installed before DoModal so that it sees the first tick; its posted close is what makes
    // DoModal return.
    TickCounter counter(spinner);
    EXPECT_EQ(spinner.DoModal(), IDOK);
    EXPECT_EQ(counter.ticks, CKivCircularProgress::kFrames + 1);
    EXPECT_TRUE(counter.inStep);
}

TEST_F(BusyDialogsTest, MessageAndFlagsWhileRunningAndBeforeOpening)
{
    CKivCircularProgress spinner;
    spinner.SetMessage(QStringLiteral("Searching..."), 0, 0);
    RunWith(spinner, [](CKivCircularProgress& s) {
        // Changes text and flags from another thread while the dialog runs. The join makes the
        // update complete before the checks read it.
        std::thread worker([&s] { s.SetMessage(QStringLiteral("Done"), 1, 1); });
        worker.join();
        EXPECT_EQ(s.GetMessage(), "Done");
        EXPECT_TRUE(s.IsNoWheel());
        EXPECT_TRUE(s.IsWideText());
        EXPECT_TRUE(s.IsWheelTurning()); // the timer keeps running
        // Paints at once, so the new text and flags are drawn while the dialog is still open.
        s.repaint();
        SendMessage(&s, WM_CLOSE, 1);
    });
    // Opened without the wheel: no timer at all.
    spinner.SetMessage(QStringLiteral("Notice"), 1, 0);
    // The no-wheel flag matters at opening: set beforehand it keeps the timer from starting, but
    // set during a run, as above, it does not stop it.
    RunWith(spinner, [](CKivCircularProgress& s) {
        EXPECT_FALSE(s.IsWheelTurning());
        EXPECT_EQ(s.GetFrameIndex(), 0);
        SendMessage(&s, WM_CLOSE, 0);
    });
}

TEST_F(BusyDialogsTest, WorkerDoneBeforeTheSpinnerOpensStillClosesIt)
{
    CKivCircularProgress spinner;
    for (int i = 0; i < 20; ++i) {
        // The number is taken before the worker starts, so the close names the run that DoModal is
        // about to open.
        const LPARAM run = spinner.BeginRun();
        std::thread worker([&spinner, run] { PostMessage(&spinner, WM_CLOSE, 1, run); });
        // Joining here puts the post before DoModal in each round. A lost close would leave
        // DoModal waiting.
        worker.join();
        // Half the time the close is handled before DoModal runs.
        if (i % 2)
            QCoreApplication::processEvents();
        EXPECT_EQ(spinner.DoModal(), IDOK) << i;
    }
}

TEST_F(BusyDialogsTest, ALateCloseEndsNoLaterRun)
{
    CKivCircularProgress spinner;
    const LPARAM first = spinner.BeginRun();
    PostMessage(&spinner, WM_CLOSE, 1, first);
    EXPECT_EQ(spinner.DoModal(), IDOK);
    // Duplicates of the first run's close, and a close while nothing runs.
    PostMessage(&spinner, WM_CLOSE, 1, first);
    PostMessage(&spinner, WM_CLOSE, 1, 0);
    // Delivers both closes while no run is open; neither may be kept for the run that begins next.
    QCoreApplication::processEvents();
    const LPARAM second = spinner.BeginRun();
    // This stale close is waiting in the queue when the second run opens, so it is handled inside
    // that run and has to be ignored.
    PostMessage(&spinner, WM_CLOSE, 1, first);
    bool stayedOpen = false;
    // Fires inside the modal loop. Had the stale close ended the run, DoModal would have returned
    // first and stayedOpen would still be false.
    QTimer::singleShot(300, &spinner, [&] {
        stayedOpen = spinner.isVisible();
        PostMessage(&spinner, WM_CLOSE, 1, second);
    });
    EXPECT_EQ(spinner.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
}

TEST_F(BusyDialogsTest, OutOfSightKeepsTheSpinnerRunning)
{
    CKivCircularProgress spinner;
    RunWith(spinner, [](CKivCircularProgress& s) {
        const QPoint shown = s.pos();
        s.SetOutOfSight(true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(s.windowOpacity(), 0.0);
        // The union of the screens' rectangles, so that the check also holds with several
        // monitors.
        QRect desktop;
        for (const QScreen* screen : QGuiApplication::screens())
            desktop |= screen->geometry();
        EXPECT_FALSE(desktop.intersects(s.frameGeometry()));
        s.SetOutOfSight(false);
        EXPECT_EQ(s.pos(), shown);
        EXPECT_EQ(s.windowOpacity(), 1.0);
        SendMessage(&s, WM_CLOSE, 1);
    });
}

TEST_F(BusyDialogsTest, F1AsksTheMainWindowForHelp)
{
    CKivCircularProgress spinner;
    RunWith(spinner, [](CKivCircularProgress& s) {
        QTest::keyClick(&s, Qt::Key_F1);
        SendMessage(&s, WM_CLOSE, 1);
    });
    // The spy is reached through state.m_pMainWnd, and one key press may give just one request.
    EXPECT_EQ(mainWnd.Count(WM_HELP), 1);
}

TEST(Progress, ValueFillAndText)
{
    struct Case {
        double percent;
        bool keep;
        double stored;
        int fill;
        const char* text;
    };
    // The fill is percent * 217 / 100 cut to a whole number, so 99.9 gives 216.78 and then 216.
    // Small values above 0 are raised to 10, since 1% alone would give 2. With keep, 150 stays
    // stored and shown while the fill stops at 217; negative values become 0 either way. The text
    // is cut as well: 4.7 reads "4%".
    const Case cases[] = {
        {1, false, 1, 10, "1%"},          {5, false, 5, 10, "5%"},       {100, false, 100, 217, "100%"},
        {150, false, 100, 217, "100%"},   {150, true, 150, 217, "150%"}, {99.9, false, 99.9, 216, "99%"},
        {0, false, 0, 0, "0%"},           {-5, false, 0, 0, "0%"},       {-5, true, 0, 0, "0%"},
        {4.7, false, 4.7, 10, "4%"},      {50, false, 50, 108, "50%"},
    };
    for (const Case& c : cases) {
        const KivProgressValue value = KivProgressFor(c.percent, c.keep);
        EXPECT_DOUBLE_EQ(value.percent, c.stored) << c.percent;
        EXPECT_EQ(value.fill, c.fill) << c.percent;
        EXPECT_EQ(KivProgressText(value.percent), c.text) << c.percent;
    }
}

TEST_F(BusyDialogsTest, ProgressCloseByOwnerVersusOtherCloses)
{
    CKivProgressDialog dialog;
    dialog.SetMessage(QStringLiteral("Publishing..."));
    int result = RunWith(dialog, [](CKivProgressDialog& d) {
        EXPECT_EQ(d.size(), QSize(360, 164));
        d.SetProgress(40);
        // 40% of 217 is 86.8, cut to 86, so the fill runs from 48 to 134.
        EXPECT_EQ(d.GetBarFill(), (RECT{48, 73, 134, 82}));
        SendMessage(&d, WM_CLOSE, 1);
    });
    // IDCANCEL comes back from the owner's close too, so IsCancelled is what tells a cancelled run
    // from a finished one.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(dialog.IsCancelled());
    EXPECT_EQ(mainWnd.Count(WM_CLOSE), 0);

    result = RunWith(dialog, [](CKivProgressDialog& d) {
        EXPECT_EQ(d.GetBarFill(), (RECT{48, 73, 48, 82})); // each run starts at 0
        // wParam 0 is a request: it marks the run cancelled, disables Cancel and leaves the dialog
        // open until the close with wParam 1.
        SendMessage(&d, WM_CLOSE, 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.IsCancelled());
        EXPECT_FALSE(d.IsCancelEnabled());
        SendMessage(&d, WM_CLOSE, 1);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(dialog.IsCancelled());
    // Empties the queue before counting, so a WM_CLOSE posted to the main window is included.
    QCoreApplication::processEvents();
    EXPECT_EQ(mainWnd.Count(WM_CLOSE), 1);
}

TEST_F(BusyDialogsTest, CancelEscAndSystemCloseAskTheOperationToStop)
{
    enum How { CancelButton, Escape, SystemClose };
    for (const How how : {CancelButton, Escape, SystemClose}) {
        CKivProgressDialog dialog;
        RunWith(dialog, [how](CKivProgressDialog& d) {
            EXPECT_TRUE(d.IsCancelEnabled());
            if (how == CancelButton) {
                QTest::mouseMove(&d, QPoint(177, 114));
                QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(177, 114));
            } else if (how == Escape) {
                QTest::keyClick(&d, Qt::Key_Escape);
            } else {
                d.close();
            }
            QCoreApplication::processEvents();
            EXPECT_TRUE(d.IsCancelled()) << how;
            EXPECT_TRUE(d.isVisible()) << how;
            EXPECT_FALSE(d.IsCancelEnabled()) << how;
            QTest::keyClick(&d, Qt::Key_Return); // Enter never ends it
            EXPECT_TRUE(d.isVisible()) << how;
            PostMessage(&d, WM_CLOSE, 1);
        });
        QCoreApplication::processEvents();
        // Of the three ways, just the system close is passed on to the main window; Cancel and Esc
        // stop the operation alone.
        EXPECT_EQ(mainWnd.Count(WM_CLOSE), how == SystemClose ? 1 : 0) << how;
        // The spy is shared by the three rounds, so its record is emptied to keep the count per
        // round.
        mainWnd.messages.clear();
    }
}

TEST_F(BusyDialogsTest, ProgressFromAWorkerDuringPaints)
{
    CKivProgressDialog dialog;
    RunWith(dialog, [](CKivProgressDialog& d) {
        std::atomic<bool> done{false};
        // Steps from 0 to 100 in thirtieths of a percent while the GUI thread keeps painting, so
        // reads and writes of the value overlap.
        std::thread worker([&] {
            for (int i = 0; i <= 3000; ++i)
                d.SetProgress(i / 30.0);
            done = true;
        });
        while (!done) {
            d.repaint();
            // Even a read in the middle of the updates must give a fill within the bar's 217.
            EXPECT_LE(d.GetBarFill().Width(), 217);
        }
        worker.join();
        EXPECT_DOUBLE_EQ(d.GetPercent(), 100);
        EXPECT_EQ(d.GetBarFill().Width(), 217);
        PostMessage(&d, WM_CLOSE, 1);
    });
}

TEST_F(BusyDialogsTest, ProgressCloseBeforeOpeningIsKept)
{
    CKivProgressDialog dialog;
    // Handled by processEvents before the dialog is open, this close must still end the run it
    // names. Its wParam is 1, so the run does not count as cancelled.
    PostMessage(&dialog, WM_CLOSE, 1, dialog.BeginRun());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.IsCancelled());
}
