// The software update progress dialog over its state, driven by keys, clicks
// and the worker's messages, with scripted message boxes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QTimer>
#include "ControlsTestSupport.h"
#include "KivTestEnv.h"
#include "controls/KivLayeredWindow.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLog.h"
#include "publish/KivSoftwareUpdateDialog.h"
#include "publish/KivSoftwareUpdateProgressBar.h"

namespace {

// Checks the progress state on its own and then the modal dialog that draws it and reacts to it.
// The worker's side is played by calling the state's setters, the user's side by keys and clicks
// at fixed points. RunPosted handles the messages that are waiting, so it has to come between an
// action and the check of its effect. Before completion each way out asks first and a Yes sets
// m_cancelled; after completion the same ways end the dialog with IDOK. The worker's WM_CLOSE with
// 1 bypasses the question in both the open and the not yet opened dialog.
TEST(SoftwareUpdateProgress, FillFollowsThePercent)
{
    CKivSoftwareUpdateProgressBar state;
    // The full bar is 320 wide and widths are cut to whole numbers, so 99.9 % (319.68) gives 319.
    // Above zero the least width is 10, which 3.2 % (10.24) just reaches by itself. Values outside
    // 0 to 100 are stored as 100, and that includes -1.
    const struct {
        double percent;
        double stored;
        int width;
    } cases[] = {{0, 0, 0}, {0.5, 0.5, 10}, {3, 3, 10}, {3.2, 3.2, 10}, {50, 50, 160}, {99.9, 99.9, 319},
                 {100, 100, 320}, {101, 100, 320}, {-1, 100, 320}};
    for (const auto& c : cases) {
        state.SetProgress(c.percent);
        EXPECT_EQ(state.m_progress, c.stored) << c.percent;
        EXPECT_EQ(state.GetFilledRect(), (RECT{40, 197, 40 + c.width, 206})) << c.percent;
    }
    // 500 of 1000 bytes is 50 %, and half of 320 is 160.
    state.m_totalBytes = 1000;
    state.m_currentBytes = 500;
    state.SetDownloadProgress();
    EXPECT_EQ(state.m_progress, 50.0);
    EXPECT_EQ(state.GetFilledRect().Width(), 160);
    // 99.9 % is cut to 99 here, while SetProgress above keeps its fraction.
    state.m_currentBytes = 999; // whole percents only
    state.SetDownloadProgress();
    EXPECT_EQ(state.m_progress, 99.0);

    // Both texts and the completed mark are set first so that Reset has something to clear.
    state.SetStatusText("s");
    state.SetDetailText("d");
    state.SetCompleted();
    EXPECT_EQ(state.m_progress, 100.0);
    EXPECT_EQ(state.m_completed, 1);
    state.Reset();
    EXPECT_EQ(state.GetStatusText(), "");
    EXPECT_EQ(state.GetDetailText(), "");
    EXPECT_EQ(state.m_completed, 0);
    EXPECT_EQ(state.GetFilledRect().Width(), 0);
}

class SoftwareUpdateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        KivLog::ResetPath();
        // Stands in for the user: each question is noted and answered with m_answer, which a test
        // may change while the dialog is open.
        CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
            m_asked.push_back(box.m_strMessage);
            return m_answer;
        });
    }
    // Removes the hook, which holds a pointer to this fixture.
    void TearDown() override { CKivMessageBox::SetTestHook({}); }

    QByteArray Log() const
    {
        QFile file(GetDocumentsTempFolder() + "/Brenwick.log");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // m_install refers to m_app and m_dialog to m_state, so these members must keep their order.
    CKivAppState m_app;
    CKivAppStateInstall m_install{m_app};
    CKivSoftwareUpdateProgressBar m_state;
    CKivSoftwareUpdateDialog m_dialog{m_state, nullptr};
    std::vector<QString> m_asked;
    int m_answer = IDCANCEL; // No
};

TEST_F(SoftwareUpdateDialogTest, OpensWithCancelAndARunningTimer)
{
    const int result = RunWith(m_dialog, [this](CKivSoftwareUpdateDialog& d) {
        EXPECT_EQ(d.size(), QSize(420, 277));
        EXPECT_TRUE(d.IsRefreshTimerActive());
        EXPECT_TRUE(d.CancelButton()->GetVisible());
        EXPECT_FALSE(d.OkButton()->GetVisible());
        // The worker's progress reaches 100: the timer stops.
        m_state.SetProgress(100);
        // The setter's effect on the dialog arrives as a posted message, so it must be handled
        // before the timer is looked at.
        RunPosted();
        EXPECT_FALSE(d.IsRefreshTimerActive());
        // The worker's close: it gives IDCANCEL, yet asks nothing and leaves m_cancelled at 0.
        PostMessage(&d, WM_CLOSE, 1);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(m_state.m_cancelled, 0);
}

TEST_F(SoftwareUpdateDialogTest, CancelIsAskedAndOnlyYesCancels)
{
    // Enter stands for Cancel here as long as the update runs, unlike in the publish dialog, where
    // it does nothing.
    enum How { Escape, Enter, CancelButton, CloseMark, WindowClose };
    for (const How how : {Escape, Enter, CancelButton, CloseMark, WindowClose}) {
        SCOPED_TRACE(how);
        m_asked.clear();
        // Also clears the m_cancelled that the round before has set; otherwise the check after No
        // would fail.
        m_state.Reset();
        m_answer = IDCANCEL;
        const auto act = [how](CKivSoftwareUpdateDialog& d) {
            if (how == Escape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else if (how == Enter)
                QTest::keyClick(&d, Qt::Key_Return);
            else if (how == CancelButton)
                MouseClick(&d, QPoint(209, 241));
            else if (how == CloseMark)
                MouseClick(&d, QPoint(394, 19));
            else
                d.close();
            RunPosted();
        };
        const int result = RunWith(m_dialog, [&](CKivSoftwareUpdateDialog& d) {
            act(d);
            EXPECT_TRUE(d.isVisible()); // No keeps it
            EXPECT_EQ(m_state.m_cancelled, 0);
            // The second act runs in the same open dialog, which shows that a No leaves it able to
            // ask again. Hence the two questions expected below.
            m_answer = IDOK;
            act(d);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(m_asked, (std::vector<QString>{"Cancel the software update?", "Cancel the software update?"}));
        EXPECT_EQ(m_state.m_cancelled, 1);
        // The timer must not outlive the dialog's run.
        EXPECT_FALSE(m_dialog.IsRefreshTimerActive());
    }
    EXPECT_TRUE(Log().contains("Software Update Canceled!!"));
}

TEST_F(SoftwareUpdateDialogTest, CompletedDialogEndsWithOkUnasked)
{
    // These three ways lead to a question in a running update. Now there is nothing left to
    // cancel, so they give IDOK without one.
    enum How { Enter, OkButton, WindowClose };
    for (const How how : {Enter, OkButton, WindowClose}) {
        SCOPED_TRACE(how);
        m_state.Reset();
        m_asked.clear();
        const int result = RunWith(m_dialog, [&](CKivSoftwareUpdateDialog& d) {
            m_state.SetCompleted();
            // Lets the dialog swap Cancel for OK before its buttons are checked and clicked.
            RunPosted();
            EXPECT_FALSE(d.CancelButton()->GetVisible());
            EXPECT_TRUE(d.OkButton()->GetVisible());
            if (how == Enter)
                QTest::keyClick(&d, Qt::Key_Return);
            else if (how == OkButton)
                MouseClick(&d, QPoint(209, 241));
            else
                d.close();
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(m_asked.empty());
    }
}

TEST_F(SoftwareUpdateDialogTest, WorkersCloseEndsItUnaskedEvenBeforeItRuns)
{
    // The close carries the value of BeginRun and is handled before DoModal starts. DoModal must
    // then return at once and not open a dialog that nobody would close any more.
    PostMessage(&m_dialog, WM_CLOSE, 1, m_dialog.BeginRun());
    RunPosted();
    EXPECT_EQ(m_dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_asked.empty());
}

TEST_F(SoftwareUpdateDialogTest, DetailTooltipOnlyWhileDownloading)
{
    // Sixty letters make the line too wide for its 330 pixels, so it is drawn shortened with three
    // dots and the tooltip has to give the full text.
    const QString folder = QString("Download to :") + QString(60, 'f') + "/T-KTM1300.1Upgrade.msd";
    m_state.SetDetailText(folder);
    RunWith(m_dialog, [&](CKivSoftwareUpdateDialog& d) {
        const QString drawn = d.DrawnDetailText();
        EXPECT_TRUE(drawn.endsWith("..."));
        EXPECT_LE(QFontMetrics(KivPanelFont()).horizontalAdvance(drawn), 330);
        const auto hoverDetail = [&d] {
            MouseMove(&d, QPoint(100, 170));
            // The tip follows the mouse with a delay, so it is read after a short wait.
            QTest::qWait(120);
        };
        hoverDetail(); // idle: no tip
        EXPECT_EQ(d.DetailTooltip(), "");
        // State 1 is the running download, the one phase in which the tip appears.
        m_state.m_downloadState = 1;
        hoverDetail();
        EXPECT_EQ(d.DetailTooltip(), folder);
        MouseMove(&d, QPoint(100, 60)); // away from the line
        QTest::qWait(120);
        EXPECT_EQ(d.DetailTooltip(), "");
        // The download is over and the transfer runs. The text is still too long, yet hovering
        // gives no tip.
        m_state.m_downloadState = 2;
        m_state.m_transferState = 1;
        hoverDetail();
        EXPECT_EQ(d.DetailTooltip(), "");
        PostMessage(&d, WM_CLOSE, 1);
    });

    // A text that fits is drawn unchanged, without dots.
    m_state.SetDetailText("Send to : Lobby");
    EXPECT_EQ(m_dialog.DrawnDetailText(), "Send to : Lobby");
}

} // namespace
