/*
 * Checks what happens between launching the program and its first use. Small tables cover the
 * values worked out from the system's time format and DPI; the other tests run either the app
 * object in this process or the built program as separate processes. They set a starting state in
 * the registry, the log or the socket folder, start, and read the results back from the app state,
 * the log and the registry. Home and log path are reset before each fixture test, so that no run
 * sees the traces of the one before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <link.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include "KivTestEnv.h"
#include "app/KivMainWnd.h"
#include "app/KivStartup.h"
#include "app/KivStudioApp.h"
#include "core/KivFolders.h"
#include "core/KivLog.h"
#include "core/KivSettings.h"
#include "publish/KivUpdateServiceLibrary.h"
#include "platform/KivMediaModule.h"
#include "platform/KivRegistry.h"
#include "platform/KivResources.h"
namespace {
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        KivLog::ResetPath();
    }
};

// A log that does not exist reads as empty text, so a check that something is not in the log also
// passes when nothing was logged.
QString LogText()
{
    QFile log(GetDocumentsTempFolder() + QStringLiteral("/Brenwick.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

TEST(StartupTables, ClockFromTimeFormat)
{
    // An AM/PM mark gives 0 wherever it stands, but not inside quotes: "H.mm 'am'" is a 24-hour
    // format and gives 1. An empty format also counts as 24-hour.
    const std::vector<std::pair<QString, int>> cases = {
        {"h:mm AP", 0}, {"hh:mm:ss ap", 0}, {"a h:mm", 0}, {"HH:mm:ss", 1},
        {"HH:mm 'Uhr'", 1}, {"H.mm 'am'", 1}, {"h:mm:ss A t", 0}, {"", 1},
    };
    for (const auto& [format, want] : cases)
        EXPECT_EQ(ClockFlagFromTimeFormat(format), want) << format.toStdString();
}

TEST(StartupTables, DpiScale)
{
    EXPECT_FLOAT_EQ(DpiScaleFor(96), 1.0f);
    // The scale is 96 divided by the DPI, so 120 gives 0.8. Zero and negative values fall back to
    // 1 and never reach the division.
    EXPECT_FLOAT_EQ(DpiScaleFor(120), 0.8f);
    EXPECT_FLOAT_EQ(DpiScaleFor(0), 1.0f);
    EXPECT_FLOAT_EQ(DpiScaleFor(-1), 1.0f);
}

TEST_F(StartupTest, LocationSetting)
{
    struct Case {
        bool present;
        DWORD value;
        int want;
    };
    // A missing value gives 2, the stored values 0 and 1 are taken as they are, and 5, being out
    // of range, gives 2 again.
    for (const Case& c : {Case{false, 0, 2}, Case{true, 0, 0}, Case{true, 1, 1}, Case{true, 5, 2}}) {
        // The cases share one registry, so the value left by the previous case is removed first;
        // otherwise the missing case would depend on the order.
        KivRegistry::DeleteValue(KivHive::CurrentUser, kSettingsKey, "Location");
        if (c.present)
            WriteRegistryDword("Location", c.value);
        CKivStudioApp app;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.m_state.m_nLocation, c.want) << "present " << c.present << " value " << c.value;
        app.ExitInstance();
    }
}

TEST_F(StartupTest, TemplateTextsAreTheResourceBytes)
{
    CKivStudioApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.m_state.m_strContentTemplateXml, LoadKivResource(FindKivResource("XML", 1511)));
    EXPECT_EQ(app.m_state.m_strScheduleTemplateXml, LoadKivResource(FindKivResource("XML", 1512)));
    EXPECT_FALSE(app.m_state.m_strContentTemplateXml.isEmpty());
    EXPECT_FALSE(app.m_state.m_strScheduleTemplateXml.isEmpty());
    EXPECT_GE(app.m_xmlStore.m_nContentTemplateDoc, 0);
    EXPECT_GE(app.m_xmlStore.m_nScheduleTemplateDoc, 0);
    // Both templates live in one store, so equal ids would mean that one had taken the place of
    // the other.
    EXPECT_NE(app.m_xmlStore.m_nContentTemplateDoc, app.m_xmlStore.m_nScheduleTemplateDoc);
    EXPECT_FALSE(LogText().contains("does not parse")) << LogText().toStdString();
    EXPECT_TRUE(app.m_state.m_bStarted);
    EXPECT_GT(app.m_state.m_fDpiScale, 0.0f);
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(StartupTest, TemplateThatDoesNotParseIsLoggedAndKeepsNoId)
{
    CKivAppState state;
    // The inner tag is never closed, so this text cannot parse. The schedule template stays intact
    // to show that the failure of one does not stop the other.
    state.m_strContentTemplateXml = "<content><unclosed></content>";
    state.m_strScheduleTemplateXml = LoadKivResource(FindKivResource("XML", 1512));
    CKivXmlStore store;
    CKivXmlTemplatesInstall install(store.m_templates);
    ParseTemplates(state, store);
    EXPECT_EQ(store.m_nContentTemplateDoc, -1);
    EXPECT_GE(store.m_nScheduleTemplateDoc, 0);
    EXPECT_TRUE(LogText().contains("XML 1511")) << LogText().toStdString();
    EXPECT_FALSE(LogText().contains("XML 1512"));
    // Freeing must bring the count to zero even after a failed parse, so nodes made before the
    // error may not be left behind.
    store.FreeTemplates();
    EXPECT_EQ(store.m_templates.NodeCount(), 0u);
}

TEST_F(StartupTest, FirstRunOpensTheTutorialOnce)
{
    WriteRegistryDword("Tutorial", 1);
    {
        CKivStudioApp app;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(app.m_state.m_bTutorialPending);
        // The help page is opened from the event loop after the start, so the events have to run
        // before it can be seen.
        QCoreApplication::processEvents();
        EXPECT_EQ(app.GetMainWnd()->ShownHelpPage(), CKivMainWnd::PageHome);
        app.ExitInstance();
    }
    // Starts at 1 so that a read which leaves the variable untouched cannot pass for the expected
    // 0.
    DWORD tutorial = 1;
    EXPECT_TRUE(ReadRegistryDword("Tutorial", &tutorial));
    EXPECT_EQ(tutorial, 0u);
    const auto icon = KivRegistry::ReadValueBytes(KivHive::ClassesRoot, ".lfd\\DefaultIcon", QString());
    ASSERT_TRUE(icon.has_value());
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(icon->constData())).endsWith("/Temp/lfd_pc.ico"));

    CKivStudioApp later;
    ASSERT_TRUE(later.InitInstance());
    QCoreApplication::processEvents();
    EXPECT_FALSE(later.m_state.m_bTutorialPending);
    EXPECT_EQ(later.GetMainWnd()->ShownHelpPage(), -1);
    later.ExitInstance();
}

TEST_F(StartupTest, SecondProgramRaisesTheFirstAndEnds)
{
    QProcess first;
    first.start(QStringLiteral(KIV_PROGRAM_PATH), {});
    ASSERT_TRUE(first.waitForStarted());
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kivstudio-%1.socket").arg(getuid());
    // The socket shows that the first program is ready to be found. Starting the second one
    // earlier could let both believe they are first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 60000));

    QProcess second;
    second.start(QStringLiteral(KIV_PROGRAM_PATH), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The second program ends normally with code 0, so that alone would not prove it met the
    // first; the log line does.
    EXPECT_TRUE(QTest::qWaitFor([] { return LogText().contains("second start"); }, 10000)) << LogText().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}
TEST_F(StartupTest, StaleSocketIsReplaced)
{
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kivtest-stale.socket");
    // A plain file stands in for the socket a crashed program leaves behind: the path is taken,
    // but nobody answers on it.
    QFile stale(socket);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    bool raised = false;
    CKivSingleInstance first(QStringLiteral("kivtest-stale"));
    ASSERT_TRUE(first.Acquire([&raised] { raised = true; }));
    CKivSingleInstance second(QStringLiteral("kivtest-stale"));
    EXPECT_FALSE(second.Acquire({}));
    // The raise request arrives through the event loop of the first instance, so it is waited for
    // and not checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&raised] { return raised; }, 5000));
}

namespace {

bool LibraryLoaded(const char* name)
{
    std::pair<const char*, bool> wanted{name, false};
    // Walks the objects loaded into this process and looks for the name as part of their path, so
    // "libcurl" matches "/usr/lib/libcurl.so.4". Returning 0 keeps the walk going.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* wanted = static_cast<std::pair<const char*, bool>*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, wanted->first))
                wanted->second = true;
            return 0;
        },
        &wanted);
    return wanted.second;
}

} // namespace

// libcurl, libcrypto, FFmpeg and the sound output wait for their first use.
TEST_F(StartupTest, StartLoadsNeitherTheNetworkNorTheMediaLibraries)
{
    CKivStudioApp app;
    ASSERT_TRUE(app.InitInstance());
    // The step windows are created after the start returns. Waiting for the publish window
    // includes their creation in the check, as they are the ones likely to pull in the network
    // code.
    ASSERT_TRUE(QTest::qWaitFor([&app] { return app.m_state.m_pExportWnd != nullptr; }));
    for (const char* name : {"libcurl", "libcrypto", "libpravik", "libkivnet", "libkivmedia", "libavcodec"})
        EXPECT_FALSE(LibraryLoaded(name)) << name;
    // First uses bring them.
    KivUpdateService service = KivUpdateServiceLibrary();
    // The text returned by the library is released with the library's own function, which takes
    // file and line as OpenSSL's does.
    service.free(service.errorStackDump(), __FILE__, __LINE__);
    EXPECT_TRUE(LibraryLoaded("libpravik"));
    EXPECT_TRUE(LibraryLoaded("libcurl"));
    EXPECT_NE(KivNewMediaFile(), nullptr);
    EXPECT_TRUE(LibraryLoaded("libavcodec"));
    app.ExitInstance();
}
