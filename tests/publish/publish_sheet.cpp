// Draws the publish step into PNGs to look at: the window on both tabs with
// rows of every status and empty, the add-display dialog, and the progress
// dialog in its three forms. Writes into the folder given as the first
// argument, else KIV_SHEET_DIR.
#include <QLineEdit>
#include <QTest>
#include "ControlsTestSupport.h"
#include "KivDriveTree.h"
#include "KivSheetApp.h"
#include "core/KivMainFrame.h"
#include "publish/KivExport.h"
#include "publish/KivProgressBar.h"
#include "publish/KivProgressBarDlg.h"

namespace {

bool g_ok = true;

struct SheetFrame : CKivMainFrame {
    void GoHome() override {}
    void BackToContentStep() override {}
    void EnableTitleButtons(bool) override {}
    void ShowHelp() override {}
    void OnClose() override {}
};

void Shot(QWidget& w, const QDir& out, const QString& name)
{
    QApplication::processEvents();
    g_ok = KivSheetShot(w, out, name + QStringLiteral(".png")) && g_ok;
}

void Window(CKivAppState& state, const QDir& out)
{
    SheetFrame frame;
    KivDriveTree drives;
    CKivExport window(nullptr, frame, state);
    window.JoinWorkers();
    window.Discovery().SetInterfaces({});
    window.resize(1024, 701);
    window.show();
    Shot(window, out, QStringLiteral("network_empty"));
    const char* names[] = {"Lobby", "Front desk", "Hall", "Meeting room 2 with a rather long name here"};
    for (int status = 0; status < 4; ++status)
        window.AddDeviceRow(CKivExport::LIST_DEVICES, names[status], QStringLiteral("10.0.0.%1").arg(status + 1),
                            status);
    window.DeviceGrid().ClickItem(0);
    Shot(window, out, QStringLiteral("network_rows"));

    window.SetDrives(CKivDrives("/nonexistent", "/nonexistent", "/nonexistent"));
    window.Tabs().ModifyTabSelect(1, 0);
    window.Tabs().SetSelectedIndex(1);
    QApplication::processEvents();
    Shot(window, out, QStringLiteral("usb_empty"));
    window.SetDrives(drives.Drives());
    window.RefreshUsbList();
    window.SetRowStatus(CKivExport::LIST_USB, 1, CKivExport::StatusFailed);
    Shot(window, out, QStringLiteral("usb_rows"));

    window.Tabs().ModifyTabSelect(0, 1);
    window.Tabs().SetSelectedIndex(0);
    QApplication::processEvents();
    SendMessage(&window, WM_COMMAND, MAKEWPARAM(CKivExport::IDC_ADD_MANUALLY, 0));
    CKivAddDeviceDlg& dialog = window.AddDeviceDlg();
    g_ok = QTest::qWaitFor([&dialog] { return !dialog.IsFading(); }, 2000) && g_ok;
    Shot(dialog, out, QStringLiteral("add_empty"));
    const char* parts[] = {"192", "168", "0", "2"};
    for (int i = 0; i < 4; ++i)
        dialog.AddressControl().GetField(i)->setText(parts[i]);
    dialog.AddressControl().FocusField(3, CKivIPAddressCtrl::AtEnd);
    Shot(dialog, out, QStringLiteral("add_typed"));
    dialog.OnCancel();
}

void Progress(const QDir& out)
{
    struct Form {
        const char* name;
        int multi;
        bool versionCheck;
        bool finished;
    };
    const Form forms[] = {{"progress_one", 0, false, false},
                          {"progress_two", 1, false, false},
                          {"progress_version_check", 0, true, false},
                          {"progress_finished", 1, false, true}};
    for (const Form& form : forms) {
        CKivProgressBar progress;
        progress.m_multiDevice = form.multi;
        progress.m_versionCheck = form.versionCheck;
        progress.m_deviceCount = form.multi ? 2 : 1;
        progress.m_packageSize = 200;
        progress.m_bytesSent = 50;
        progress.UpdateProgress();
        progress.SetTexts(form.versionCheck
                              ? CKivProgressBar::Texts{"Checking for updates...", {}, "Device Name: Lobby", {}}
                              : CKivProgressBar::Texts{"Publishing...", "Successfully published.", "Total (0/2)",
                                                       "Current"});
        CKivProgressBarDlg dialog(progress);
        RunWith(dialog, [&](CKivProgressBarDlg& d) {
            if (form.finished) {
                progress.Finish();
                g_ok = QTest::qWaitFor([&d] { return d.IsFinishedShown(); }, 3000) && g_ok;
            }
            QTest::qWait(60);
            Shot(d, out, form.name);
            PostMessage(&d, WM_CLOSE, 1);
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    app.LoadLanguage(QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml"));
    CKivAppState& state = app.State();
    CKivFont::GetKivFont(state.m_font11, 11, QStringLiteral("Malgun Gothic"), 400, CKivFont::ClearTypeNaturalQuality);
    CKivFont::GetKivFont(state.m_font14Bold, 14, QStringLiteral("Malgun Gothic"), 700,
                         CKivFont::ClearTypeNaturalQuality);
    Window(state, app.Out());
    Progress(app.Out());
    return app.Exit(g_ok);
}
