/*
 * Checks the main frame: when it creates the step windows, how it switches between home and the
 * steps, which help page belongs to a screen, and when closing asks first. The fixture builds the
 * frame on its own CKivAppState and thumbnail scanner, reads the step windows back from that state
 * and sends commands straight into OnMessage. Message boxes are answered by a test hook, which has
 * to be set before the action that opens one. Fonts, home positions and frame placement are tested
 * as plain functions without a window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include "KivTestEnv.h"
#include "app/KivHomeLayout.h"
#include "app/KivMainWnd.h"
#include "controls/KivHelpDlg.h"
#include "controls/KivLocationDlg.h"
#include "controls/KivMessageBox.h"
#include "controls/KivProgressDialog.h"
#include "core/KivAppState.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "platform/KivWindow.h"
#include "publish/KivExport.h"
#include "screens/schedule/KivSchedule.h"
#include "screens/template/KivEditTemplate.h"
#include "screens/template/KivSelectTemplate.h"
#include "screens/template/KivTemplate.h"

namespace {

class MainWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the frame is built, so that the frame starts from a clean home folder.
        KivTestEnv::ResetHome();
        frame = std::make_unique<CKivMainWnd>(state, scanner);
        frame->show();
        // The step windows come once the home screen has painted.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Template() != nullptr; }));
    }
    // The hook is static and some tests capture locals by reference in it. Clearing it here also
    // covers a test that an ASSERT has ended early.
    void TearDown() override { CKivMessageBox::SetTestHook({}); }

    // Sends what a button would send, but directly, so the command has been handled when this
    // returns unless it opens a modal dialog.
    void Command(int id) { frame->OnMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    QWidget* Control(int id) const { return qobject_cast<QWidget*>(KivFindControl(frame.get(), id)); }
    // The visibility and place of the title and home buttons.
    void ExpectButtons(bool home) const
    {
        // These three belong to the home screen and must go when a step opens. Help, minimise and
        // close stay visible or in place on both.
        EXPECT_EQ(Control(CKivMainWnd::IDC_LOCATION)->isVisible(), home);
        EXPECT_EQ(Control(CKivMainWnd::IDC_CREATE_CONTENT)->isVisible(), home);
        EXPECT_EQ(Control(CKivMainWnd::IDC_SCHEDULE_CONTENT)->isVisible(), home);
        EXPECT_EQ(Control(CKivMainWnd::IDC_HELP)->geometry(), QRect(932, 5, 28, 27));
        EXPECT_TRUE(Control(CKivMainWnd::IDC_MINIMISE)->isVisible());
        EXPECT_TRUE(Control(CKivMainWnd::IDC_CLOSE)->isVisible());
        EXPECT_EQ(frame->IsHome(), home);
    }
    // These pointers are null until the frame has created its step windows, which the fixture
    // waits for.
    QWidget* Template() const { return state.m_pTemplateWnd; }
    QWidget* Schedule() const { return state.m_pScheduleWnd; }
    QWidget* Export() const { return state.m_pExportWnd; }

    // The order matters: the scanner refers to state and the frame to both. Members are destroyed
    // in reverse, so the frame goes first and state last.
    CKivAppState state;
    CKivTemplateThumbScanner scanner{state};
    std::unique_ptr<CKivMainWnd> frame;
};

} // namespace

TEST(SharedFonts, FaceAndSizeByLanguageFile)
{
    struct Case {
        const char* file;
        const char* face;
        int size12;
    };
    // Only the 12 pixel fonts depend on the language: Thai gets them at 14, the others at 12. The
    // 14, 48 and Gulim fonts keep their sizes for each file.
    for (const Case& c : {Case{"Language_English.xml", "Malgun Gothic", 12}, Case{"Language_Thai.xml", "Tahoma", 14},
                          Case{"Language_Kazakhs.xml", "Arial", 12}, Case{"Language_Ukrainian.xml", "Arial", 12}}) {
        // A new state for each language, so fonts left from the previous one cannot pass for a
        // result.
        CKivAppState state;
        CKivMainWnd::CreateSharedFonts(state, QFont(), c.file);
        EXPECT_EQ(state.m_font12.family(), c.face) << c.file;
        EXPECT_EQ(state.m_font12.pixelSize(), c.size12) << c.file;
        EXPECT_EQ(state.m_font12Bold.pixelSize(), c.size12) << c.file;
        EXPECT_EQ(state.m_font12Bold.weight(), QFont::Bold) << c.file;
        EXPECT_EQ(state.m_font14.pixelSize(), 14) << c.file;
        EXPECT_EQ(state.m_font48Bold.pixelSize(), 48) << c.file;
        EXPECT_EQ(state.m_font11Gulim.family(), "Gulim") << c.file;
        EXPECT_EQ(state.m_font11Gulim.pixelSize(), 11) << c.file;
    }
}

TEST(HomeLayout, PositionsByLanguage)
{
    // The same caption id can have a different place for each language: 4110 is at 574 for Kazakh
    // and 554 for Ukrainian, and 4200 moves from 840 to 808 for Russian.
    EXPECT_EQ(HomeCaptionX(4110, "Language_Kazakhs.xml", 90), 574);
    EXPECT_EQ(HomeCaptionX(4004, "Language_Kazakhs.xml", 90), 106);
    EXPECT_EQ(HomeCaptionX(4030, "Language_Kazakhs.xml", 90), 324);
    EXPECT_EQ(HomeCaptionX(4200, "Language_Kazakhs.xml", 50), 840);
    EXPECT_EQ(HomeCaptionX(4200, "Language_English.xml", 50), 840);
    EXPECT_EQ(HomeCaptionX(4200, "Language_Russian.xml", 50), 808);
    EXPECT_EQ(HomeCaptionX(4110, "Language_Ukrainian.xml", 90), 554);
    EXPECT_EQ(HomeCaptionX(4004, "Language_English.xml", 101), 104);
    EXPECT_EQ(HomeHeadlineY("Language_Turkish.xml"), 57);
    EXPECT_EQ(HomeHeadlineY("Language_Thai.xml"), 60);
    EXPECT_EQ(HomeHeadlineY("Language_English.xml"), 52);
    EXPECT_EQ(HomeSubHeadlineX("Language_Portugese.xml"), 510);
    EXPECT_EQ(HomeSubHeadlineX("Language_Kazakhs.xml"), 440);

    // The bubble keeps its right edge at 957 and grows to the left. It is 957 - 831 = 126 wide for
    // 80 and still for 92, but 957 - 795 = 162 for 100, so the change lies above 92.
    const HomeNoticeBubble narrow = HomeNoticeBubbleFor(80);
    EXPECT_EQ(narrow.bubble, (RECT{831, 32, 957, 95}));
    EXPECT_EQ(narrow.textX, 846);
    const HomeNoticeBubble wide = HomeNoticeBubbleFor(100);
    EXPECT_EQ(wide.bubble, (RECT{795, 32, 957, 95}));
    EXPECT_EQ(wide.textX, 818);
    EXPECT_EQ(HomeNoticeBubbleFor(92).bubble.left, 831);
}

TEST(MainWndStart, StepWindowsComeAfterTheHomeScreenOrOnFirstUse)
{
    KivTestEnv::ResetHome();
    CKivAppState state;
    CKivTemplateThumbScanner scanner{state};
    // The frames share one state, one after the other, so each round also tests what the previous
    // frame left behind.
    for (const int id : {CKivMainWnd::IDC_CREATE_CONTENT, CKivMainWnd::IDC_SCHEDULE_CONTENT}) {
        CKivMainWnd frame(state, scanner);
        // Nothing may wait between here and the click. Letting events run would create the step
        // windows and leave creation on first use untested.
        frame.show();
        // Holds in the second round too, so a destroyed frame must have cleared its pointer from
        // state.
        EXPECT_EQ(state.m_pTemplateWnd, nullptr);
        EXPECT_EQ(frame.GetHelpDlg(), nullptr);
        // A click that comes before them still leads to its step.
        QTest::mouseClick(qobject_cast<QWidget*>(KivFindControl(&frame, id)), Qt::LeftButton);
        QWidget* step = id == CKivMainWnd::IDC_CREATE_CONTENT ? state.m_pTemplateWnd : state.m_pScheduleWnd;
        ASSERT_NE(step, nullptr);
        EXPECT_TRUE(step->isVisible());
        EXPECT_NE(frame.GetHelpDlg(), nullptr);
    }
    // The other way: without a click the windows come by themselves once events run, and the home
    // screen stays in front.
    CKivMainWnd frame(state, scanner);
    frame.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.m_pTemplateWnd != nullptr; }));
    EXPECT_TRUE(frame.IsHome());
}

TEST_F(MainWndTest, HomeAndStepsWithHelpPages)
{
    EXPECT_EQ(frame->size(), QSize(1024, 738));
    ExpectButtons(true);
    EXPECT_EQ(Control(CKivMainWnd::IDC_LOCATION)->geometry(), QRect(902, 5, 28, 27));
    EXPECT_EQ(Control(CKivMainWnd::IDC_CREATE_CONTENT)->geometry(), QRect(48, 588, 440, 70));
    EXPECT_EQ(Control(CKivMainWnd::IDC_SCHEDULE_CONTENT)->geometry(), QRect(536, 588, 440, 70));
    EXPECT_EQ(frame->HelpPage(), CKivMainWnd::PageHome);
    // The steps are hidden children that fill the frame below its title band: 37 + 701 = 738, the
    // frame height.
    for (QWidget* step : {Template(), Schedule(), Export()}) {
        EXPECT_FALSE(step->isVisible());
        EXPECT_EQ(step->geometry(), QRect(0, 37, 1024, 701));
        EXPECT_EQ(step->parentWidget(), frame.get());
    }

    QTest::mouseClick(Control(CKivMainWnd::IDC_CREATE_CONTENT), Qt::LeftButton);
    ExpectButtons(false);
    EXPECT_TRUE(Template()->isVisible());
    EXPECT_EQ(frame->HelpPage(), CKivMainWnd::PageGallery);
    frame->OnMessage(WM_HELP, 0, 0);
    EXPECT_EQ(frame->ShownHelpPage(), CKivMainWnd::PageGallery);

    auto* templateWnd = static_cast<CKivTemplate*>(Template());
    // The panes are switched by hand, which shows that the help page follows from the pane that is
    // visible and not from a stored mode.
    templateWnd->GetGalleryPane()->hide();
    templateWnd->GetCanvasPane()->show();
    EXPECT_EQ(frame->HelpPage(), CKivMainWnd::PageCanvas);

    // The step's Home button leads back.
    QTest::mouseClick(qobject_cast<QWidget*>(KivFindControl(Template(), CKivTemplate::IDC_HOME)), Qt::LeftButton);
    ExpectButtons(true);
    EXPECT_FALSE(Template()->isVisible());

    auto* schedule = static_cast<CKivSchedule*>(Schedule());
    // Puts the schedule in the state it has after content creation, so that the command below has
    // something to reset. Coming from home it must have no Back button.
    schedule->m_nEntryMode = CKivSchedule::FromContentCreation;
    schedule->SetBackVisible(true);
    Command(CKivMainWnd::IDC_SCHEDULE_CONTENT);
    ExpectButtons(false);
    EXPECT_TRUE(schedule->isVisible());
    EXPECT_FALSE(Template()->isVisible());
    EXPECT_EQ(schedule->m_nEntryMode, CKivSchedule::FromHome);
    EXPECT_FALSE(schedule->IsBackVisible());
    EXPECT_EQ(frame->HelpPage(), CKivMainWnd::PageSchedule);

    // Swapped without the frame's help, as the help page is meant to follow whichever step is
    // visible.
    Schedule()->hide();
    Export()->show();
    EXPECT_EQ(frame->HelpPage(), CKivMainWnd::PagePublish);
    // Nothing was published: Home asks first.
    CKivMessageBox::SetTestHook([](const CKivMessageBox&) { return IDOK; });
    // The question is opened and answered inside this call, so the hook can be taken away right
    // after it.
    SendMessage(Export(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_HOME, 0));
    CKivMessageBox::SetTestHook({});
    ExpectButtons(true);
    EXPECT_FALSE(Export()->isVisible());
}

TEST_F(MainWndTest, CloseAsksOnlyFromAStep)
{
    std::vector<QString> asked;
    // Captured by reference, so the test changes the reply later without setting a new hook.
    int answer = IDCANCEL;
    CKivMessageBox::SetTestHook([&](const CKivMessageBox& box) {
        EXPECT_EQ(box.m_nType, 4);
        asked.push_back(box.m_strMessage);
        return answer;
    });
    Command(CKivMainWnd::IDC_CREATE_CONTENT);
    // Cancel must leave both the frame and the open step as they were.
    Command(CKivMainWnd::IDC_CLOSE);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Do you want to exit the program?");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(Template()->isVisible());

    answer = IDOK;
    // The help is opened so that the test can see it close along with the frame. This time the
    // close comes through QWidget::close, which has to ask the same question as the button.
    frame->ShowHelp();
    frame->close();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(frame->GetHelpDlg()->isVisible());

    frame->show();
    // From the home screen closing needs no answer, so the count stays at 2.
    frame->GoHome();
    Command(CKivMainWnd::IDC_CLOSE);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(MainWndTest, CloseDuringAModalDialogWaitsForItsEnd)
{
    {
        QDialog dialog(frame.get());
        // A timer of 0 fires once exec below runs its event loop, so both close requests arrive
        // while the dialog is open.
        QTimer::singleShot(0, [&] {
            frame->OnClose();
            frame->OnClose();
            EXPECT_TRUE(frame->isVisible());
            dialog.accept();
        });
        dialog.exec();
        // The close is still pending when exec returns. It is carried out by the event loop that
        // qWaitFor runs below, and as the frame is at home no question holds it up.
        EXPECT_TRUE(frame->isVisible());
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return !frame->isVisible(); }, 2000));
}

TEST(FramePlace, CentredOrTitleBandOnTheScreen)
{
    const QSize frame(CKivMainWnd::kWidth, CKivMainWnd::kHeight);
    // Where the frame fits it is centred: (1920 - 1024) / 2 = 448 and (1080 - 738) / 2 = 171.
    // Where it does not, its right edge meets that of the screen, 960 - 1024 = -64, and its top
    // meets the screen's top. On the second screen that is 1920 + 960 - 1024 = 1856 and 40.
    struct Case {
        QRect screen;
        QPoint want;
    } cases[] = {
        {{0, 0, 1920, 1080}, {448, 171}},
        {{0, 0, 960, 540}, {-64, 0}},      // 1920 x 1080 at a scale of 2
        {{1920, 40, 960, 500}, {1856, 40}}, // a second screen below a panel
        {{0, 0, 1024, 738}, {0, 0}},
    };
    for (const Case& c : cases) {
        const QPoint place = KivFramePlace(frame, c.screen);
        EXPECT_EQ(place, c.want) << c.screen.width();
        // Tests the top right pixel of the frame, where closing must remain possible. For the 960
        // wide screen that is -64 + 1023 = 959, its last column.
        EXPECT_TRUE(c.screen.contains(place + QPoint(CKivMainWnd::kWidth - 1, 0))) << "close button";
    }
}

TEST_F(MainWndTest, AFrameForcedLargerKeepsItsLayout)
{
    Command(CKivMainWnd::IDC_CREATE_CONTENT);
    // Qt clamps resize to the maximum size, so the limit is raised first to let the larger size
    // through.
    frame->setMaximumSize(2000, 2000);
    frame->resize(1400, 900);
    // The steps keep their fixed size and do not stretch with the frame.
    EXPECT_EQ(Template()->geometry(), QRect(0, 37, 1024, 701));
    EXPECT_EQ(Schedule()->geometry(), QRect(0, 37, 1024, 701));
}

TEST_F(MainWndTest, DragFollowsThePointerUnlessHeld)
{
    const QPoint start = frame->pos();
    // The points are relative to the frame. A move from (500, 250) to (520, 270) must shift the
    // window by the same 20 pixels each way.
    QTest::mousePress(frame.get(), Qt::LeftButton, {}, QPoint(500, 250));
    QTest::mouseMove(frame.get(), QPoint(520, 270));
    QTest::mouseRelease(frame.get(), Qt::LeftButton, {}, QPoint(520, 270));
    EXPECT_EQ(frame->pos(), start + QPoint(20, 20));

    frame->m_bMovable = false;
    // Read again, because the first drag has already moved the frame.
    const QPoint held = frame->pos();
    QTest::mousePress(frame.get(), Qt::LeftButton, {}, QPoint(500, 250));
    QTest::mouseMove(frame.get(), QPoint(540, 290));
    QTest::mouseRelease(frame.get(), Qt::LeftButton, {}, QPoint(540, 290));
    EXPECT_EQ(frame->pos(), held);
}

TEST_F(MainWndTest, SecondNoticeRestartsTheTimer)
{
    frame->OnMessage(WM_KIV_TUTORIAL_CLOSED, 0, 0);
    EXPECT_TRUE(frame->IsNoticeShown());
    QTest::qWait(2000);
    frame->OnMessage(WM_KIV_TUTORIAL_CLOSED, 0, 0);
    QTest::qWait(1500);
    // By now 3500 ms have passed since the first notice but 1500 since the second, so a visible
    // notice means that the time counts from the second. This tells the two apart only while a
    // notice lasts between 2 and 3.5 seconds.
    EXPECT_TRUE(frame->IsNoticeShown());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !frame->IsNoticeShown(); }, 3000));
}

TEST_F(MainWndTest, ThumbnailNoticesOfAnEarlierScanOrPastTheListAreIgnored)
{
    {
        // The block gives the lock back before the frame gets its messages.
        std::lock_guard lock(state.m_galleryLock);
        state.m_galleryItems.push_back(std::make_unique<CKivGalleryItem>());
    }
    // The message carries the entry's index and the scan's generation. The first notice has an old
    // generation and the third points past the single entry, so only the second may add an item.
    EXPECT_EQ(frame->OnMessage(WM_KIV_THUMBNAIL_READY, 0, scanner.Generation() - 1), 0);
    frame->OnMessage(WM_KIV_THUMBNAIL_READY, 0, scanner.Generation());
    frame->OnMessage(WM_KIV_THUMBNAIL_READY, 1, scanner.Generation());
    const auto* gallery = static_cast<CKivTemplate*>(Template())->GetGalleryPane();
    EXPECT_EQ(gallery->GetList().GetItemCount(), 1);
    frame->ClearGalleryItems();
    EXPECT_TRUE(state.m_galleryItems.empty());
}

TEST_F(MainWndTest, FrameScansTheTemplatesFolderIntoTheGallery)
{
    // The fixture's frame was built without this templates folder, so it is replaced by one that
    // finds the folder already set.
    frame.reset();
    const QString folder = KivTestEnv::Home() + "/Templates";
    // One template lies in a subfolder and one at the top, so a count of 2 proves that the scan
    // goes into subfolders.
    ASSERT_TRUE(QDir().mkpath(folder + "/Lobby"));
    for (const char* name : {"/Lobby/a.lfd", "/b.lfd"})
        ASSERT_TRUE(QFile::copy(KivTestEnv::DataPath("content/golden.lfd"), folder + name));
    state.m_strTemplateFolder = folder;
    frame = std::make_unique<CKivMainWnd>(state, scanner);
    frame->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Template() != nullptr; }));
    const auto* gallery = static_cast<CKivTemplate*>(Template())->GetGalleryPane();
    // The scan works in the background, hence the long limit; the wait ends as soon as both items
    // are in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gallery->GetList().GetItemCount() == 2; }, 20000));
    {
        std::lock_guard lock(state.m_galleryLock);
        ASSERT_EQ(state.m_galleryItems.size(), 2u);
        EXPECT_EQ(state.m_galleryItems[0]->m_thumbnail.size(), QSize(322, 181));
    }
    // Closing stops the scan before the entries go.
    frame.reset();
    // The scanner outlives the frame, so it can be asked here whether destroying the frame really
    // stopped it.
    EXPECT_FALSE(scanner.IsRunning());
    EXPECT_TRUE(state.m_galleryItems.empty());
}

TEST_F(MainWndTest, LocationCommandOpensTheLocationDialog)
{
    bool opened = false;
    // Command does not return while the dialog is open, so the check and the Esc are queued first
    // and run inside the dialog's loop. The flag opened fails the test if they never found it.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CKivLocationDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        opened = true;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Command(CKivMainWnd::IDC_LOCATION);
    EXPECT_TRUE(opened);
}

TEST_F(MainWndTest, HelpButtonAndF1ShowTheHelpOfTheScreen)
{
    CKivHelpDlg* help = frame->GetHelpDlg();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isVisible());
    Command(CKivMainWnd::IDC_HELP);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(frame->ShownHelpPage(), CKivMainWnd::PageHome);
    // The same dialog serves each screen. Hidden here, it has to be shown again by F1 for the
    // check below to mean anything.
    help->hide();

    Command(CKivMainWnd::IDC_SCHEDULE_CONTENT);
    QTest::keyClick(frame.get(), Qt::Key_F1);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(frame->ShownHelpPage(), CKivMainWnd::PageSchedule);
}

TEST_F(MainWndTest, ClosingTheFirstRunTutorialShowsTheNotice)
{
    CKivAppStateInstall install(state);
    state.m_pMainWnd = frame.get();
    // Set by hand to stand for a first run. Closing the help must clear it and bring up the
    // notice, which an ordinary help page would not need to do.
    state.m_bTutorialPending = true;
    frame->OnMessage(WM_KIV_SHOW_TUTORIAL, 0, 0);
    ASSERT_TRUE(frame->GetHelpDlg()->isVisible());
    QTest::keyClick(frame->GetHelpDlg(), Qt::Key_Escape);
    EXPECT_FALSE(frame->GetHelpDlg()->isVisible());
    EXPECT_TRUE(frame->IsNoticeShown());
    EXPECT_FALSE(state.m_bTutorialPending);
}

TEST_F(MainWndTest, ProgressSystemCloseAsksOnceTheDialogHasEnded)
{
    CKivAppStateInstall install(state);
    state.m_pMainWnd = frame.get();
    int asked = 0;
    CKivMessageBox::SetTestHook([&](const CKivMessageBox&) {
        ++asked;
        // Asked while the progress dialog was still modal, the question would find an active modal
        // widget here.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return IDCANCEL;
    });
    // A step has to be open, because closing from home asks nothing and asked would stay 0.
    Command(CKivMainWnd::IDC_CREATE_CONTENT);
    CKivProgressDialog progress;
    progress.SetCentreOn(frame.get());
    QTimer::singleShot(0, &progress, [&] {
        // Closing only marks the progress as cancelled. The dialog stays up until the work reports
        // its end.
        progress.close();
        // Gives a question that comes too early time to appear, so that the zero below has
        // meaning.
        QTest::qWait(20);
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(progress.isVisible());
        EXPECT_TRUE(progress.IsCancelled());
        // Stands for the end of the work: this message with 1, unlike the plain close above, lets
        // DoModal return.
        PostMessage(&progress, WM_CLOSE, 1);
    });
    progress.DoModal();
    // The question comes from the event loop after DoModal has returned, so the test has to wait
    // for it. The reply is Cancel, so the frame stays open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 2000));
    EXPECT_TRUE(frame->isVisible());
}
