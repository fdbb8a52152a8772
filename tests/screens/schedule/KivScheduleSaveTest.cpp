/*
 * Saves schedules to real files and reads them back, and checks the questions asked before a
 * schedule is overwritten or discarded. Commands are sent to the window, while a hooked file
 * dialog and recorded message boxes answer in place of a user. The outcome is read from the file,
 * from m_strFilePath and from m_bSaved, which have to agree after a success, a failure or a
 * cancel. Two tests make the round trip: one reads the file into a separate program, the other
 * opens it in the window and compares a text description taken before and after.
 */
#include <gtest/gtest.h>
#include <tuple>
#include <QDir>
#include <QFile>
#include "ControlsTestSupport.h"
#include "KivTestClips.h"
#include "MediaBrowserTestSupport.h"
#include "ScheduleTestSupport.h"
#include "controls/KivComboBox.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivResources.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/schedule/KivEditDuration.h"
#include "screens/schedule/KivScheduleContentWndHolder.h"
#include "screens/schedule/KivScheduleTemplateWnd.h"
#include "screens/schedule/KivSchedulerContentWnd.h"

namespace {

// Minutes since midnight, so H(18, 30) is 1110. The program and the file hold seconds instead.
constexpr int H(int h, int m = 0) { return 60 * h + m; }

class KivScheduleSaveTest : public MediaFolderTest {
protected:
    void SetUp() override
    {
        MediaFolderTest::SetUp();
        // A failed assertion in SetUp keeps the test body from running, so no test goes on without
        // its templates. TearDown still runs and copes with a window that was never made.
        ASSERT_EQ(store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)),
                                      LoadKivResource(FindKivResource(QStringLiteral("XML"), 1512))),
                  S_OK);
        window = OpenScheduleWindow(frame, state);
        // This is just the path. A test that puts a file there before the first save creates the
        // folder itself.
        folder = GetDocumentsProductFolder() + QStringLiteral("/User_Schedules");
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it has to go before the fixture does.
        KivSetFileDialogHook({});
        window.reset();
    }
    void Command(int id)
    {
        SendMessage(window.get(), WM_COMMAND, static_cast<WPARAM>(id), 0);
        RunPosted();
    }
    // Save As answers with name in the schedules folder; dialogs counts its runs.
    void ChooseInDialog(const QString& name)
    {
        // An empty name makes the dialog return no file, which is how a cancel looks. The request
        // is kept in seen, so a test can check what was proposed even when nothing was chosen.
        KivSetFileDialogHook([this, name](const KivFileDialogRequest& r) {
            seen = r;
            ++dialogs;
            return name.isEmpty() ? QStringList() : QStringList{folder + QLatin1Char('/') + name};
        });
    }
    CKivSchedulerContentObject& Block(int j) { return *window->CurrentRow()->GetBlock(j); }
    void AddFile(int j, const QString& path, int kind)
    {
        CKivScheduleTemplateObject carrier(path, kind);
        ASSERT_EQ(SendMessage(Block(j).GetPlaylist(), WM_KIV_ADD_CONTENT, KivHandle(&carrier), 0), 0) << qPrintable(path);
        RunPosted();
    }
    // An input source needs no path or kind, so the carrier is made empty. The assertion stops the
    // helper if the playlist refuses it.
    void AddInputSource(int j)
    {
        CKivScheduleTemplateObject source;
        ASSERT_EQ(SendMessage(Block(j).GetPlaylist(), WM_KIV_ADD_INPUT_SOURCE, KivHandle(&source), 0), 0);
        RunPosted();
    }
    void AddDailySchedule()
    {
        const int d = window->GetDailyCount();
        window->GetTabs().SetSelectedIndex(d);
        SendMessage(window.get(), WM_KIV_TAB_SELCHANGE, d, 0);
        RunPosted();
    }
    QString File(const QString& name) const { return folder + QLatin1Char('/') + name; }
    // Leaves an empty file, cutting an existing one to nothing. A size above 0 later proves that a
    // schedule was really written over it.
    static void Touch(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }

    FakeFrame frame;
    std::unique_ptr<CKivSchedule> window;
    RecordedBoxes boxes;
    QString folder;
    KivFileDialogRequest seen;
    int dialogs = 0;
};

// Goes through the answers in turn on one window: Cancel, Yes with a cancelled Save As, then No.
// The count in frame.homes tells whether the window let go, and it rises for the untouched window
// and for No.
TEST_F(KivScheduleSaveTest, HomeAsksOnlyWhenTheScheduleHoldsUnsavedWork)
{
    Command(CKivSchedule::IDC_HOME);
    EXPECT_TRUE(boxes.messages.isEmpty()) << "an untouched window asks nothing";
    EXPECT_EQ(frame.homes, 1);

    // 600 and 660 minutes are 10:00 and 11:00. One timed block without content already counts as
    // work to lose.
    ASSERT_TRUE(GiveRange(*window, {600, 660}));
    boxes.answer = IDCANCEL;
    Command(CKivSchedule::IDC_HOME);
    EXPECT_EQ(boxes.messages, QStringList{GetLangString(4120)});
    EXPECT_EQ(frame.homes, 1) << "Cancel keeps the window";

    // Yes on a never-saved schedule opens Save As; cancelling it keeps the window.
    boxes.answer = IDOK;
    ChooseInDialog(QString());
    Command(CKivSchedule::IDC_HOME);
    // The dialog did run, so the Yes was acted on; without a chosen file there is nothing saved,
    // and going home would lose the block.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(frame.homes, 1);

    boxes.answer = IDNO;
    Command(CKivSchedule::IDC_HOME);
    EXPECT_EQ(frame.homes, 2) << "No discards and goes home";
    EXPECT_EQ(window->CurrentRow()->GetBlock(0)->GetDuration(), 0) << "and resets the window";
}

TEST_F(KivScheduleSaveTest, SaveAsProposesAFreeNameInTheSchedulesFolder)
{
    const QString base = GetLangString(4239);
    ChooseInDialog(QString());
    // A name counts as taken once its file exists. The empty file made at the end of one turn
    // therefore pushes the next proposal on: the plain name, then the name with 1, then with 2.
    for (const QString& next : {base, base + QStringLiteral(" 1"), base + QStringLiteral(" 2")}) {
        Command(CKivSchedule::IDC_SAVE);
        EXPECT_EQ(seen.initialName, next + QStringLiteral(".sch"));
        Touch(File(next + QStringLiteral(".sch")));
    }
    EXPECT_EQ(seen.initialFolder, folder);
    EXPECT_EQ(seen.defaultSuffix, QStringLiteral("sch"));
    EXPECT_TRUE(window->m_strFilePath.isEmpty()) << "a cancelled Save As keeps no path";

    // The name is typed without an extension and does not exist yet, so the file becomes Week.sch
    // and no overwrite question appears.
    ChooseInDialog(QStringLiteral("Week"));
    Command(CKivSchedule::IDC_SAVE);
    EXPECT_EQ(window->m_strFilePath, File(QStringLiteral("Week.sch")));
    EXPECT_TRUE(QFileInfo(File(QStringLiteral("Week.sch"))).size() > 0);
    EXPECT_EQ(window->m_bSaved, 1);
    QString setting;
    ReadSettingString(QStringLiteral("LastOpenSchFile"), setting);
    // The setting remembers the folder of the saved file, not the file itself.
    EXPECT_EQ(setting, folder);
    EXPECT_TRUE(boxes.messages.isEmpty());
}

TEST_F(KivScheduleSaveTest, TheExtensionIsAddedBeforeTheOverwriteQuestion)
{
    ASSERT_TRUE(GiveRange(*window, {H(9), H(10)}));
    ASSERT_TRUE(QDir().mkpath(folder));
    Touch(File(QStringLiteral("b.sch")));
    // The first two rows show that a missing extension is added and that an existing one is
    // recognised in capitals. The last two type b while b.sch exists, so the question has to be
    // about the completed name. Their order matters: No must find the file still empty, and Yes
    // then fills it.
    const struct {
        const char* typed;
        int answer;
        const char* written; // empty: nothing written
        bool asked;
    } cases[] = {{"a", IDOK, "a.sch", false},
                 {"X.SCH", IDOK, "X.SCH", false},
                 {"b", IDNO, "", true},
                 {"b", IDOK, "b.sch", true}};
    for (const auto& c : cases) {
        window->m_bSaved = 0;
        // An earlier path is set so that a refused save can be seen to leave it alone, and not to
        // clear it or to take the new name.
        window->m_strFilePath = QStringLiteral("/before.sch");
        boxes.messages.clear();
        boxes.answer = c.answer;
        ChooseInDialog(QString::fromLatin1(c.typed));
        Command(CKivSchedule::IDC_SAVE_AS);
        EXPECT_EQ(boxes.messages, c.asked ? QStringList{GetLangString(4156)} : QStringList()) << c.typed;
        const QString written = QString::fromLatin1(c.written);
        if (written.isEmpty()) {
            EXPECT_EQ(window->m_strFilePath, QStringLiteral("/before.sch")) << c.typed;
            // Still 0 bytes, so the file was neither written nor opened for writing before the
            // question was answered.
            EXPECT_EQ(QFileInfo(File(QStringLiteral("b.sch"))).size(), 0) << c.typed;
            EXPECT_EQ(window->m_bSaved, 0) << c.typed;
        } else {
            EXPECT_EQ(window->m_strFilePath, File(written)) << c.typed;
            EXPECT_GT(QFileInfo(File(written)).size(), 0) << c.typed;
            EXPECT_EQ(window->m_bSaved, 1) << c.typed;
        }
    }
    // The capital extension was kept as typed, with no second one behind it.
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("X.SCH.sch"))));
}

TEST_F(KivScheduleSaveTest, SaveWritesTheCurrentFileAndAFollowingHomeAsksNothing)
{
    ASSERT_TRUE(GiveRange(*window, {H(9), H(10)}));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The path lacks its extension on purpose, to show that Save completes it too and stores the
    // completed path in the window.
    window->m_strFilePath = File(QStringLiteral("Mine"));
    // The hook is there to be counted, not to be used: a window that has a path saves without a
    // dialog.
    ChooseInDialog(QStringLiteral("never.sch"));
    Command(CKivSchedule::IDC_SAVE);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(window->m_strFilePath, File(QStringLiteral("Mine.sch"))) << "the worker adds the extension";
    EXPECT_TRUE(QFile::exists(File(QStringLiteral("Mine.sch"))));
    EXPECT_EQ(window->m_bSaved, 1);
    ASSERT_TRUE(window->m_pProgram) << "the saved program stays in the window";
    // The block is still in the window, but m_bSaved is 1 after the save, so Home has nothing to
    // ask.
    Command(CKivSchedule::IDC_HOME);
    EXPECT_TRUE(boxes.messages.isEmpty());
    EXPECT_EQ(frame.homes, 1);
}

// The question before the schedule is discarded, with real writes.
TEST_F(KivScheduleSaveTest, TheSaveQuestionSavesDiscardsOrStays)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder in this path does not exist, so the file cannot be created and the write fails.
    const QString unwritable = File(QStringLiteral("missing/folder/x.sch"));
    const struct {
        const char* name;
        int answer;
        QString path; // empty: Save As, cancelled
        // The results follow the button numbers: 1 is IDOK, 2 is IDCANCEL and 7 is IDNO. A save
        // that fails or is cancelled also gives 2, which tells the caller to stay.
        int result;
        bool reset;
        QStringList messages;
    } cases[] = {
        {"written", IDOK, File(QStringLiteral("ok.sch")), 1, true, {GetLangString(4120)}},
        {"write fails", IDOK, unwritable, 2, false, {GetLangString(4120), GetLangString(4157)}},
        {"Save As cancelled", IDOK, QString(), 2, false, {GetLangString(4120)}},
        {"No", IDNO, File(QStringLiteral("no.sch")), 7, true, {GetLangString(4120)}},
        {"Cancel", IDCANCEL, File(QStringLiteral("cancel.sch")), 2, false, {GetLangString(4120)}},
    };
    // Just the case with an empty path gets as far as Save As, where this answer cancels it.
    ChooseInDialog(QString());
    for (const auto& c : cases) {
        // A case that stays leaves its block behind, so the next one starts from a reset window.
        // The path and the flag are set after the reset, because the reset clears the path.
        window->ResetAll();
        ASSERT_TRUE(GiveRange(*window, {H(9), H(10)}));
        window->m_strFilePath = c.path;
        window->m_bSaved = 0;
        boxes.messages.clear();
        boxes.answer = c.answer;
        EXPECT_EQ(window->PromptSaveChanges(1), c.result) << c.name;
        RunPosted();
        EXPECT_EQ(boxes.messages, c.messages) << c.name;
        // A first block without a length means the window was reset; otherwise it still has its 60
        // minutes.
        EXPECT_EQ(window->CurrentRow()->GetBlock(0)->GetDuration() == 0, c.reset) << c.name;
        // Just the result 1 leaves a file. An empty path names no file, so the cancelled Save As
        // fits the same check.
        EXPECT_EQ(QFile::exists(c.path), c.result == 1) << c.name;
    }
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(KivScheduleSaveTest, AWrittenScheduleReadsBackTheSame)
{
    const QString clip = Path("clip.mp4");
    ASSERT_TRUE(KivTestClips::MakeRedGreenBlue(clip));
    window->m_weekdays[0] = {0, 1, 1, 1, 1, 1, 0};
    ASSERT_TRUE(GiveRange(*window, {H(8), H(12)}));
    AddFile(0, Content("a.lfd", true), CKivSchedulerContentWnd::Content);
    AddFile(0, Picture("p.png"), CKivSchedulerContentWnd::Picture);
    ASSERT_TRUE(GiveRange(*window, {H(13), H(18, 30)}));
    AddFile(1, clip, CKivSchedulerContentWnd::Video);
    AddDailySchedule();
    window->m_weekdays[1] = {1, 0, 0, 0, 0, 0, 1};
    // The second daily schedule ends at midnight and holds a lone input source, so the file has to
    // carry both the end of the day and a hardware control.
    ASSERT_TRUE(GiveRange(*window, {H(22, 30), H(24)}));
    AddInputSource(0);
    window->m_timerInfo.m_bUse = 1;
    // 7:00 is 25200 seconds and 23:30 is 84600.
    window->m_timerInfo.m_nOnTime = 25200;
    window->m_timerInfo.m_nOffTime = 84600;
    ASSERT_TRUE(QDir().mkpath(folder));
    window->m_strFilePath = File(QStringLiteral("round.sch"));
    Command(CKivSchedule::IDC_SAVE);
    ASSERT_TRUE(boxes.messages.isEmpty()) << qPrintable(boxes.messages.join(QLatin1Char('|')));

    // The program reads the timer through a pointer, so the test supplies a record for it,
    // declared first so that it lives longer.
    OnOffTimerInfo timer;
    CKivScheduleProgram read;
    read.m_pOnOffTimer = &timer;
    int code = -1;
    // Load runs the file check and reports through code, which starts at -1 so that an untouched
    // value is noticed. LoadFile and ExchangeData then bring the values into the program.
    ASSERT_EQ(read.m_xml.Load(&code, window->m_strFilePath, false, true), S_OK);
    EXPECT_EQ(code, 0) << "the file passes the file check";
    ASSERT_EQ(read.m_xml.LoadFile(window->m_strFilePath), S_OK);
    read.m_xml.ExchangeData(&read, CKivScheduleXml::ModeRead);

    const auto& blocks = read.m_screen.m_frame.m_frameSchedules;
    const struct {
        int tab;
        std::int64_t start, duration;
        const char* days;
        QStringList files;
    } expected[] = {{0, 28800, 14400, "mon,tue,wed,thu,fri", {Path("a.lfd"), Path("p.png")}},
                    {0, 46800, 19800, "mon,tue,wed,thu,fri", {clip}}};
    // Three blocks were saved, but the one with the lone input source comes back as a hardware
    // control and is missing here. The second block starts at 13:00, 46800 seconds, and lasts five
    // and a half hours, 19800.
    ASSERT_EQ(blocks.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CKivFrameSchedule& b = *blocks[i];
        EXPECT_EQ(b.m_nTab, expected[i].tab) << i;
        EXPECT_EQ(b.m_nStartTime, expected[i].start) << i;
        EXPECT_EQ(b.m_nDuration, expected[i].duration) << i;
        EXPECT_EQ(b.m_strWeekdays, QString::fromLatin1(expected[i].days)) << i;
        QStringList files;
        for (const CKivScheduleContent* entry : b.m_playlist.m_contents)
            files << entry->m_file.GetFilePath();
        EXPECT_EQ(files, expected[i].files) << i;
        // The play times are compared with those in the window, not with fixed numbers. Both
        // blocks belong to the first daily schedule, which is row 0 and not the current row.
        const auto& made = window->GetRow(0)->GetBlock(static_cast<int>(i))->m_pFrameSchedule->m_playlist.m_contents;
        // Bounded by both lists, so that a missing entry, already reported by the comparison of
        // the files, does not lead to a read past the end.
        for (std::size_t k = 0; k < made.size() && k < b.m_playlist.m_contents.size(); ++k)
            EXPECT_EQ(b.m_playlist.m_contents[k]->m_nDuration, made[k]->m_nDuration) << i << "/" << k;
    }
    ASSERT_EQ(read.m_hwControls.size(), 1u);
    const CKivHWControl& source = *read.m_hwControls[0];
    using Source = std::tuple<int, std::int64_t, std::int64_t, QString>;
    // 22:30 is 81000 seconds and the 90 minutes to midnight are 5400. Comparing tuples checks the
    // four values in one go.
    EXPECT_EQ(Source(source.m_nTab, source.m_nStartTime, source.m_nDuration, source.m_strWeekdays),
              Source(1, 81000, 5400, QStringLiteral("sun,sat")));
    using Timer = std::tuple<int, std::int64_t, std::int64_t>;
    EXPECT_EQ(Timer(timer.m_bUse, timer.m_nOnTime, timer.m_nOffTime), Timer(1, 25200, 84600));
}

// What a user sees of the window: per daily schedule its days, its blocks'
// inputs (12-hour texts and lists) and slots, and the timer.
QStringList DescribeWindow(const CKivSchedule& window)
{
    QStringList lines;
    for (int d = 0; d < window.GetDailyCount(); ++d) {
        QString days;
        for (int k = 0; k < 7; ++k)
            days += QString::number(window.m_weekdays[d][k]);
        lines << QStringLiteral("daily schedule %1: %2").arg(d).arg(days);
        const CKivScheduleContentObjHolder* row = window.GetRow(d);
        for (int i = 0; i < row->GetBlockCount(); ++i) {
            const CKivSchedulerContentObject* b = row->GetBlock(i);
            // The call with two texts fills the two lowest markers left, so hours and minutes go
            // in together. -1 stands for a block without AM and PM lists, as the 24-hour clock has
            // none.
            lines << QStringLiteral(" block %1 %2:%3 %4 - %5:%6 %7")
                         .arg(i)
                         .arg(b->m_pStartHours->GetHours(), b->m_pStartMinutes->GetMinutes())
                         .arg(b->m_pStartAmPm ? b->m_pStartAmPm->GetCurSel() : -1)
                         .arg(b->m_pEndHours->GetHours(), b->m_pEndMinutes->GetMinutes())
                         .arg(b->m_pEndAmPm ? b->m_pEndAmPm->GetCurSel() : -1);
            const CKivScheduleContentWndHolder* playlist = b->GetPlaylist();
            for (int k = 0; k < playlist->GetSlotCount(); ++k) {
                const CKivSchedulerContentWnd* slot = playlist->GetSlot(k);
                // An input source is named by its source and a file by its path. A slot without
                // content shows -1 as its play time, so a kind of slot that changes on loading is
                // noticed.
                lines << QStringLiteral("  slot %1 kind %2 %3 %4")
                             .arg(k)
                             .arg(slot->Kind())
                             .arg(slot->m_pHWControl ? slot->m_pHWControl->m_controlItem.GetInputSource() : slot->GetPath())
                             .arg(slot->m_pContent ? slot->m_pContent->m_nDuration : -1);
            }
        }
    }
    const OnOffTimerInfo& timer = window.m_timerInfo;
    lines << QStringLiteral("timer %1 %2 %3").arg(timer.m_bUse).arg(timer.m_nOnTime).arg(timer.m_nOffTime);
    return lines;
}

// Uses the 12-hour clock and three daily schedules with a start at midnight, an end at midnight
// and a half hour past noon, the times most easily mixed up when texts are set from seconds.
TEST_F(KivScheduleSaveTest, ASavedScheduleOpensAsItWas)
{
    state.m_b24HourClock = 0;
    window = OpenScheduleWindow(frame, state);
    const QString clip = Path("clip.mp4");
    ASSERT_TRUE(KivTestClips::MakeRedGreenBlue(clip));
    window->m_weekdays[0] = {0, 1, 1, 1, 1, 1, 0};
    ASSERT_TRUE(GiveRange(*window, {H(8), H(12, 30)}));
    AddFile(0, Content("a.lfd", true), CKivSchedulerContentWnd::Content);
    AddFile(0, Picture("p.png"), CKivSchedulerContentWnd::Picture);
    ASSERT_TRUE(GiveRange(*window, {H(13), H(18, 30)}));
    AddFile(1, clip, CKivSchedulerContentWnd::Video);
    AddDailySchedule();
    window->m_weekdays[1] = {1, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GiveRange(*window, {H(22, 30), H(24)}));
    AddInputSource(0);
    AddDailySchedule();
    window->m_weekdays[2] = {0, 0, 0, 0, 0, 0, 1};
    ASSERT_TRUE(GiveRange(*window, {H(0), H(1)}));
    AddFile(0, Picture("q.png"), CKivSchedulerContentWnd::Picture);
    window->m_timerInfo.m_bUse = 1;
    window->m_timerInfo.m_nOnTime = 25200;
    window->m_timerInfo.m_nOffTime = 84600;
    const QString path = File(QStringLiteral("round.sch"));
    ASSERT_TRUE(QDir().mkpath(folder));
    window->m_strFilePath = path;
    Command(CKivSchedule::IDC_SAVE);
    ASSERT_TRUE(boxes.messages.isEmpty()) << qPrintable(boxes.messages.join('|'));
    const QStringList saved = DescribeWindow(*window);

    window->ResetAll();
    // Proves that the reset changed the description; otherwise the later comparison would pass
    // even if loading did nothing.
    ASSERT_NE(DescribeWindow(*window), saved);
    window->LoadSchedule(path);
    RunPosted();
    EXPECT_TRUE(boxes.messages.isEmpty()) << qPrintable(boxes.messages.join('|'));
    EXPECT_EQ(DescribeWindow(*window), saved);
    // Opening a file makes it the current one and counts as saved, so a following Save goes to the
    // same path.
    EXPECT_EQ(window->m_strFilePath, path);
    EXPECT_EQ(window->m_bSaved, 1);
}

} // namespace
