// The publish progress dialog over its state, driven as a user would.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include "ControlsTestSupport.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivLog.h"
#include "publish/KivProgressBar.h"
#include "publish/KivProgressBarDlg.h"
#include "KivTestEnv.h"

namespace {

// Runs the modal progress dialog while the test plays both the worker, which changes
// CKivProgressBar or posts WM_CLOSE with 1, and the user, who clicks and types. RunWith opens the
// dialog, calls the lambda inside its loop and returns the dialog's result. The outcome is then
// read from the shared progress state, above all m_cancelled, which tells a user's cancel from a
// worker's close. Message boxes are answered by a hook that notes the question, and a spy stands
// in for the main window to count the messages it gets.
class ProgressBarDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log path is reset after the home, so that the log is looked up under the fresh home
        // and holds no lines of an earlier test.
        KivTestEnv::ResetHome();
        KivLog::ResetPath();
        state.m_pMainWnd = &mainWnd;
        CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
            questions << box.m_strMessage;
            return answer;
        });
    }
    // The hook captures this, so it must be gone before the fixture is destroyed.
    void TearDown() override { CKivMessageBox::SetTestHook({}); }

    // A log that was not written yet reads as empty.
    QByteArray Log() const
    {
        QFile file(GetDocumentsTempFolder() + QStringLiteral("/Brenwick.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The button is not a widget that can take events itself, so they go to the dialog at the
    // button's centre. The mouse is moved there first, as a real pointer would be.
    static void ClickButton(CKivProgressBarDlg& d, CKivVirtualWindow* button)
    {
        const QPoint centre = button->GetRect().ToQRect().center();
        QTest::mouseMove(&d, centre);
        QTest::mouseClick(&d, Qt::LeftButton, {}, centre);
    }

    SpyOwner mainWnd;
    // The order of these members matters: install refers to state and dialog to progress, so each
    // is built after, and destroyed before, what it refers to.
    CKivAppState state;
    CKivAppStateInstall install{state};
    CKivProgressBar progress;
    CKivProgressBarDlg dialog{progress};
    QStringList questions;
    int answer = IDCANCEL;
};

} // namespace

TEST(ProgressBarFill, WidthOfEachPercentage)
{
    // The full bar is 270 wide and the width is cut to a whole number: 50 % gives 135. Anything
    // above zero shows at least 10, so 0.5 % (1.35) and 3.7 % (9.99) both give 10. Values above
    // 100 are held at 270.
    const std::pair<double, int> cases[] = {{0, 0}, {0.5, 10}, {3.7, 10}, {4, 10}, {50, 135}, {100, 270}, {150, 270}};
    for (const auto& [percent, width] : cases)
        EXPECT_EQ(CKivProgressBar::FillWidth(percent), width) << percent;
    CKivProgressBar bar;
    bar.SetTotalPercent(250);
    EXPECT_EQ(bar.m_totalPercent, 100.0);
    bar.Finish();
    EXPECT_EQ(bar.m_currentPercent, 100.0);
    EXPECT_EQ(bar.m_completed, 1);
}

TEST_F(ProgressBarDlgTest, BarsOfTheTwoDisplayForm)
{
    // 50 of 200 bytes is 25 % of this display, and 67.5 is cut to 67 in the lower bar. Over both
    // displays it is 50 of 400, 12.5 % cut to 12 %, which gives 32.4 and so 32 in the upper bar.
    progress.m_multiDevice = 1;
    progress.m_deviceCount = 2;
    progress.m_packageSize = 200;
    progress.m_bytesSent = 50;
    progress.UpdateProgress();
    RunWith(dialog, [](CKivProgressBarDlg& d) {
        EXPECT_EQ(d.size(), QSize(360, 229));
        EXPECT_EQ(d.GetUpperFill(), (RECT{25, 95, 25 + 32, 104})); // 12 %
        EXPECT_EQ(d.GetLowerFill(), (RECT{25, 134, 25 + 67, 143})); // 25 %
        EXPECT_EQ(d.GetCancelButton()->GetRect(), (RECT{120, 156, 220, 195}));
        EXPECT_FALSE(d.GetOkButton()->GetVisible());
        // With 1 as its parameter WM_CLOSE is the worker's close, which ends the run without
        // counting as a cancel.
        PostMessage(&d, WM_CLOSE, 1);
    });
    // The form for one display is lower: the bar moves up from 95 to 74 and Cancel from 156 to 96.
    progress.m_multiDevice = 0;
    RunWith(dialog, [](CKivProgressBarDlg& d) {
        EXPECT_EQ(d.GetUpperFill().top, 74);
        EXPECT_EQ(d.GetCancelButton()->GetRect().top, 96);
        PostMessage(&d, WM_CLOSE, 1);
    });
}

TEST_F(ProgressBarDlgTest, WorkersCloseLeavesTheFlagAndFinishShowsOk)
{
    // The result is IDCANCEL although nobody cancelled, so a caller has to look at m_cancelled and
    // not at the result.
    EXPECT_EQ(RunWith(dialog, [](CKivProgressBarDlg& d) { PostMessage(&d, WM_CLOSE, 1); }), IDCANCEL);
    EXPECT_EQ(progress.m_cancelled, 0);

    const int result = RunWith(dialog, [this](CKivProgressBarDlg& d) {
        // Finish changes the state alone. The dialog notices it by itself a little later, hence
        // the wait before the buttons are checked.
        progress.Finish();
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.IsFinishedShown(); }, 2000));
        EXPECT_TRUE(d.GetOkButton()->GetVisible());
        EXPECT_FALSE(d.GetCancelButton()->GetVisible());
        ClickButton(d, d.GetOkButton());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(progress.m_cancelled, 0);
}

TEST_F(ProgressBarDlgTest, EnterDoesNothingEscCancelsUnloggedCancelLogs)
{
    int result = RunWith(dialog, [](CKivProgressBarDlg& d) {
        QTest::keyClick(&d, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(progress.m_cancelled, 1);
    // Read before the second run, because the Cancel button writes this very line.
    EXPECT_FALSE(Log().contains("Publish Canceled!!"));

    result = RunWith(dialog, [](CKivProgressBarDlg& d) { ClickButton(d, d.GetCancelButton()); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(progress.m_cancelled, 1);
    EXPECT_TRUE(Log().contains("Publish Canceled!!"));
    EXPECT_TRUE(questions.isEmpty()); // a publish does not ask
}

TEST_F(ProgressBarDlgTest, VersionCheckAsksBeforeCancelling)
{
    progress.m_versionCheck = true;
    RunWith(dialog, [this](CKivProgressBarDlg& d) {
        EXPECT_EQ(d.GetCancelButton()->GetRect(), (RECT{120, 105, 220, 144}));
        answer = IDCANCEL; // No
        ClickButton(d, d.GetCancelButton());
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(progress.m_cancelled, 0);
        // The mark for an open question must be taken back after a No, when the dialog stays.
        EXPECT_EQ(progress.m_confirmOpen, 0);
        answer = IDOK; // Yes
        ClickButton(d, d.GetCancelButton());
    });
    // One question for each of the two clicks.
    EXPECT_EQ(questions, (QStringList{GetLangString(4303), GetLangString(4303)}));
    EXPECT_EQ(progress.m_cancelled, 1);
}

TEST_F(ProgressBarDlgTest, SystemCloseCancelsAndAsksTheMainWindowToClose)
{
    // Unlike the worker's posted close this is a close from the window system, and the main window
    // is told to close as well.
    RunWith(dialog, [](CKivProgressBarDlg& d) { d.close(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(progress.m_cancelled, 1);
    EXPECT_EQ(mainWnd.Count(WM_CLOSE), 1);
}

// The title buttons off disable the publish window; the dialog, not its
// child, still takes the user's input.
TEST_F(ProgressBarDlgTest, TakesInputWhileThePublishWindowIsDisabled)
{
    QWidget publishWindow;
    publishWindow.resize(1024, 701);
    publishWindow.show();
    // Qt disables the children of a disabled widget along with it, so a dialog made a child of
    // this window could not be cancelled.
    publishWindow.setEnabled(false);
    dialog.SetCentreOn(&publishWindow);
    RunWith(dialog, [](CKivProgressBarDlg& d) {
        EXPECT_TRUE(d.isEnabled());
        EXPECT_TRUE(d.GetCancelButton()->GetEnable());
        ClickButton(d, d.GetCancelButton());
    });
    EXPECT_EQ(progress.m_cancelled, 1);
}
