#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include "ControlsTestSupport.h"
#include "KivTestEnv.h"
#include "ScheduleTestSupport.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"

namespace {

class KivScheduleSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        window = OpenScheduleWindow(frame, state);
    }
    void TearDown() override { KivSetFileDialogHook({}); }
    void Command(int id)
    {
        SendMessage(window.get(), WM_COMMAND, static_cast<WPARAM>(id), 0);
        RunPosted();
    }

    CKivAppState state;
    CKivAppStateInstall install{state};
    FakeFrame frame;
    std::unique_ptr<CKivSchedule> window;
    RecordedBoxes boxes;
};

TEST_F(KivScheduleSaveTest, HomeAsksOnlyWhenTheScheduleHoldsUnsavedWork)
{
    Command(CKivSchedule::IDC_HOME);
    EXPECT_TRUE(boxes.messages.isEmpty()) << "an untouched window asks nothing";
    EXPECT_EQ(frame.homes, 1);

    ASSERT_TRUE(GiveRange(*window, {600, 660}));
    boxes.answer = IDCANCEL;
    Command(CKivSchedule::IDC_HOME);
    EXPECT_EQ(boxes.messages, QStringList{GetLangString(4120)});
    EXPECT_EQ(frame.homes, 1) << "Cancel keeps the window";

    // Yes on a never-saved schedule opens Save As; cancelling it keeps the window.
    boxes.answer = IDOK;
    int dialogs = 0;
    KivSetFileDialogHook([&](const KivFileDialogRequest&) { return ++dialogs, QStringList(); });
    Command(CKivSchedule::IDC_HOME);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(frame.homes, 1);

    boxes.answer = IDNO;
    Command(CKivSchedule::IDC_HOME);
    EXPECT_EQ(frame.homes, 2) << "No discards and goes home";
}

TEST_F(KivScheduleSaveTest, SaveAsProposesAFreeNameInTheSchedulesFolder)
{
    const QString folder = GetDocumentsProductFolder() + QStringLiteral("/User_Schedules");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString base = GetLangString(4239);
    QFile(folder + QLatin1Char('/') + base + QStringLiteral(".sch")).open(QIODevice::WriteOnly);
    QFile(folder + QLatin1Char('/') + base + QStringLiteral(" 1.sch")).open(QIODevice::WriteOnly);
    KivFileDialogRequest seen;
    KivSetFileDialogHook([&](const KivFileDialogRequest& r) {
        seen = r;
        return QStringList{folder + QStringLiteral("/Week")};
    });
    Command(CKivSchedule::IDC_SAVE);
    EXPECT_EQ(seen.initialName, base + QStringLiteral(" 2.sch"));
    EXPECT_EQ(seen.initialFolder, folder);
    EXPECT_EQ(seen.defaultSuffix, QStringLiteral("sch"));
    EXPECT_EQ(window->m_strFilePath, folder + QStringLiteral("/Week.sch"));
    QString setting;
    ReadSettingString(QStringLiteral("LastOpenSchFile"), setting);
    EXPECT_EQ(setting, folder);
    EXPECT_TRUE(boxes.messages.isEmpty());
}

} // namespace
