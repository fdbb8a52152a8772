// The whole program from the home screen to a software update of a test
// display on 127.0.0.2: a template put into a schedule, the publish step,
// the display found through the device list, and Software Update checking
// the local HTTPS update service named in Config_lms.dat (its certificate
// trusted by the LmsCaFile setting), downloading and sending the package.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include "ControlsTestSupport.h"
#include "KivTestDisplay.h"
#include "KivTestEnv.h"
#include "app/KivMainWnd.h"
#include "app/KivStudioApp.h"
#include "controls/KivMessageBox.h"
#include "core/KivFolders.h"
#include "core/KivSettings.h"
#include "platform/KivShellFolders.h"
#include "platform/KivWindow.h"
#include "publish/KivExport.h"
#include "screens/schedule/KivSchedule.h"
#include "screens/template/KivSelectTemplate.h"
#include "screens/template/KivTemplate.h"
#include "tests/peers/updateservice/KivTestCertificate.h"
#include "tests/peers/updateservice/KivTestUpdateService.h"

namespace {

// The display's address appears twice in the test: it is bound here and named again in the device
// list, and the grid row must carry the same text.
constexpr char kDisplayIp[] = "127.0.0.2";
constexpr char kPackagePath[] = "/packages/Upgrade_TEST.msd";

// A file that cannot be opened gives a marker text instead of nothing, so a missing package shows
// as a difference and cannot pass for an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// True only if all bytes were accepted. The file is closed when the function returns, so the
// program can read it right afterwards.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Runs the whole program against a local update service and one test display. SetUp prepares the
// folder, the service and the display before the program starts; the test then opens a template,
// points the publish step at the display and runs the update.
class SoftwareUpdateFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come first, since the install folder, the certificate and the settings below are
        // all written after it and would be lost with a later reset.
        KivTestEnv::ResetHome();
        // The program's folder: the built templates, and the service address beside them.
        const QString install = KivTestEnv::Home() + QStringLiteral("/install");
        ASSERT_TRUE(QDir().mkpath(install));
        // The templates are linked and not copied, so the address file can lie beside them without
        // anything being written into the build's own folder.
        ASSERT_TRUE(QFile::link(QStringLiteral(KIV_INSTALL_DIR "/Templates"), install + QStringLiteral("/Templates")));
        KivShellFolders::SetInstallFolder(install);

        const KivTestCertificate certificate = KivTestCertificate::Generate(KivTestEnv::Home().toStdString());
        ASSERT_TRUE(service.StartTls(certificate.certificatePath, certificate.keyPath));
        const QByteArray address = QByteArray::fromStdString(service.Url());
        ASSERT_TRUE(WriteFile(install + QStringLiteral("/Config_lms.dat"), address + "\n"));
        // The certificate the service presents is the same file the program is told to trust; with
        // any other the HTTPS connection would not be accepted.
        const QString trusted = QString::fromStdString(certificate.certificatePath);
        ASSERT_TRUE(WriteSettingString(QStringLiteral("LmsCaFile"), trusted));
        // Makes 3145735 bytes, the same in each run. The product wraps as an unsigned number, so
        // byte 0 is 0 and byte 1 is 187. The odd 7 at the end keeps the size off a round block
        // boundary, so the last piece sent is a short one.
        for (int i = 0; i < 3 * 1024 * 1024 + 7; ++i)
            package += static_cast<char>((i * 2654435761u) >> 13);
        service.AddPackage(kPackagePath, {package});
        // The announced size is taken from the package itself, so the reply and the download
        // cannot disagree. The version is higher than the 1200.5 the display reports, which makes
        // the update an offer.
        service.SetReply(200, KivTestUpdateService::EncodeReply({{"STS", "S"},
                                                                 {"VERSION", "1300.1"},
                                                                 {"URL", service.AddressOf(kPackagePath)},
                                                                 {"FSIZE", std::to_string(package.size())}}));

        display.Change([](CKivTestDisplay::Behaviour& b) { b.name = "Lobby"; });
        // Port 0 lets the system choose free ports. They are known only after the start, which is
        // why the publish step is given them later.
        ASSERT_TRUE(display.Start(0, 0, kDisplayIp));

        // Installed before InitInstance so that boxes shown during the start are recorded too.
        // Each entry is the box type followed by its three lines of text, and the answer is OK for
        // all of them.
        CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
            boxes << QString::number(box.m_nType) + ' ' + box.m_strMessage + box.m_strLine2 + box.m_strLine3;
            return IDOK; // Download Now
        });
        ASSERT_TRUE(app.InitInstance());
    }
    void TearDown() override
    {
        // The program ends first, while the hook, the display and the service are still there for
        // whatever it does on its way out. The hook refers to this fixture and must not outlive
        // it.
        app.ExitInstance();
        CKivMessageBox::SetTestHook({});
        KivShellFolders::SetInstallFolder(QString());
        display.Stop();
        service.Stop();
    }

    CKivMainWnd& Frame() { return *app.GetMainWnd(); }
    CKivTemplate& Template() { return *static_cast<CKivTemplate*>(app.m_state.m_pTemplateWnd); }
    CKivExport& Export() { return *static_cast<CKivExport*>(app.m_state.m_pExportWnd); }
    // The lookup returns a plain object; anything that is not a widget, or was not found, becomes
    // null and is caught by the assertion in Click.
    static QWidget* Control(QWidget* parent, int id) { return qobject_cast<QWidget*>(KivFindControl(parent, id)); }
    static void Click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << KivControlId(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        RunPosted();
    }

    // The publish step's client talks to the test display's ports; nothing is discovered.
    void PointThePublishStepAtTheDisplay()
    {
        // Workers are joined before the client's ports change beneath them. With an empty
        // interface list the row in the grid can come only from the device list file.
        Export().JoinWorkers();
        Export().Discovery().SetInterfaces({});
        Export().AgentClient().SetPorts(display.DataPort(), display.ControlPort());
        Export().AgentClient().SetReceiveTimeout(5000);
    }

    // Create Content, the Common category, a double click on the first template.
    void OpenATemplate()
    {
        Click(Control(&Frame(), CKivMainWnd::IDC_CREATE_CONTENT));
        CKivSelectTemplate& gallery = *Template().GetGalleryPane();
        MousePress(&gallery, {100, 95 + 41});
        // The list fills some time after the category is chosen, so the test waits for a first
        // entry before asking for its rectangle.
        ASSERT_TRUE(QTest::qWaitFor([&] { return gallery.GetList().GetItemCount() > 0; }, 30000));
        QRect item;
        ASSERT_TRUE(gallery.GetList().GetItemRect(0, item));
        MouseDoubleClick(&gallery.GetList(), item.center());
        RunPosted();
        ASSERT_FALSE(Template().IsGalleryMode());
    }

    // Software Update with OK clicked on the completed update dialog; a
    // dialog still open after a minute is closed so that the test ends.
    void RunSoftwareUpdate()
    {
        CKivSoftwareUpdateDialog& dialog = Export().UpdateDialog();
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer poll;
        // The click on Software Update returns only when the update is over, so the OK press has
        // to come from a timer that the dialog's own event loop keeps serving.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (dialog.isVisible() && dialog.OkButton() && dialog.OkButton()->GetVisible())
                MouseClick(&dialog, dialog.OkButton()->GetRect().ToQRect().center());
            else if (elapsed.elapsed() > 60000)
                for (QObject* open : std::initializer_list<QObject*>{&dialog, &Export().PublishProgressDialog()})
                    PostMessage(open, WM_CLOSE, 1);
        });
        poll.start(20);
        Click(Control(&Export(), CKivExport::IDC_SOFTWARE_UPDATE));
        poll.stop();
        EXPECT_LT(elapsed.elapsed(), 60000);
        Export().JoinWorkers();
        RunPosted();
    }

    CKivStudioApp app;
    KivTestUpdateService service;
    CKivTestDisplay display{KivTestEnv::Home() + QStringLiteral("/display")};
    std::string package;
    QStringList boxes;
};

} // namespace

TEST_F(SoftwareUpdateFlowTest, CheckDownloadAndSendLeaveThePackageOnTheDisplay)
{
    // An assertion inside a helper only leaves that helper. The wrapper ends the test as well, so
    // the following steps do not run without an open template.
    ASSERT_NO_FATAL_FAILURE(OpenATemplate());
    PointThePublishStepAtTheDisplay();
    QWidget* toSchedule = Control(&Template(), CKivTemplate::IDC_SCHEDULE);
    // The schedule button may become usable only some time after the template opens, and Click
    // would refuse a disabled one.
    ASSERT_TRUE(QTest::qWaitFor([toSchedule] { return toSchedule->isEnabled(); }, 10000));
    Click(toSchedule);
    QWidget* schedule = app.m_state.m_pScheduleWnd;
    ASSERT_TRUE(schedule->isVisible());
    Click(Control(schedule, CKivSchedule::IDC_NEXT));
    ASSERT_TRUE(Export().isVisible());

    // The display named in the device list, found by Refresh.
    ASSERT_TRUE(WriteFile(GetDocumentsTempFolder() + QStringLiteral("/DeviceList.txt"), "Lobby,127.0.0.2\n"));
    Click(Control(&Export(), CKivExport::IDC_REFRESH));
    CCustomGridControl& grid = Export().DeviceGrid();
    // The boxes seen so far are printed on failure, as they may tell why the display was not
    // listed.
    ASSERT_EQ(grid.GetItemCount(), 1) << boxes.join(" | ").toStdString();
    EXPECT_EQ(grid.GetItemText(0, 1), "Lobby");
    EXPECT_EQ(*grid.GetItemData(0), kDisplayIp);
    grid.ClickItem(0);

    RunSoftwareUpdate();
    // One string with no separator proves that a single box was shown: type 9806, then both
    // versions and the name of the display.
    EXPECT_EQ(boxes.join(" | ").toStdString(),
              "9806 Current Version: 1200.5\nNew Version: 1300.1\n\nDevice Name: Lobby");

    // One check and one download over HTTPS, the package sent whole without "_TEST".
    std::vector<std::string> asked;
    for (const KivTestServiceRequest& request : service.Requests())
        asked.push_back(request.method + ' ' + request.path);
    // Method, path and order are compared together, so a repeated check or a second download would
    // also fail here.
    EXPECT_EQ(asked, (std::vector<std::string>{"POST /lms/ag/SVCGW", std::string("GET ") + kPackagePath}));
    const std::vector<CKivTestDisplay::FileRecord> files = display.Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].firmware && files[0].complete);
    // The display gets the file without the "_TEST" part, while the local copy in the temp folder
    // keeps it. Both must hold the package byte for byte.
    EXPECT_EQ(files[0].name, "T-TEST1300.1Upgrade.msd");
    EXPECT_TRUE(ReadAll(display.Root() + QStringLiteral("/Firmware/T-TEST1300.1Upgrade.msd")) ==
                QByteArray::fromStdString(package));
    EXPECT_TRUE(ReadAll(GetDocumentsTempFolder() + QStringLiteral("/T-TEST1300.1Upgrade_TEST.msd")) ==
                QByteArray::fromStdString(package));

    // The dialog ended complete; the page and its buttons are back.
    const CKivSoftwareUpdateProgressBar& progress = Export().AgentClient().m_updateProgress;
    EXPECT_EQ(progress.m_completed, 1);
    EXPECT_EQ(progress.m_progress, 100.0);
    EXPECT_EQ(progress.GetStatusText(), "The software sent successfully.");
    EXPECT_FALSE(Export().UpdateDialog().isVisible());
    EXPECT_TRUE(Export().isEnabled());
    EXPECT_TRUE(Control(&Export(), CKivExport::IDC_PUBLISH)->isEnabled());
    EXPECT_TRUE(Control(&Export(), CKivExport::IDC_SOFTWARE_UPDATE)->isEnabled());
}
