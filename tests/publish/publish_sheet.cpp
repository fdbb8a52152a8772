// Draws the publish step into PNGs to look at: the window on both tabs with
// rows of every status and empty, the add-display dialog, the progress
// dialog in its three forms, the progress of a USB export and the boxes of a
// publish (the question, each failure, the USB results). Writes into the
// folder given as the first argument, else KIV_SHEET_DIR.
#include <QLineEdit>
#include <QTest>
#include "ControlsTestSupport.h"
#include "KivDriveTree.h"
#include "KivSheetApp.h"
#include "KivSheetBox.h"
#include "controls/KivProgressDialog.h"
#include "core/KivLanguage.h"
#include "core/KivMainFrame.h"
#include "publish/KivAgentClient.h"
#include "publish/KivExport.h"
#include "publish/KivProgressBar.h"
#include "publish/KivProgressBarDlg.h"
#include "publish/KivPublishError.h"

namespace {

// Puts the windows and dialogs of the publish step into chosen states without a real publish and
// saves a picture of each. main prepares the language and the fonts, then runs Window, Progress,
// ExportProgress and Boxes in turn. The progress dialogs go through RunWith, whose callback sets
// the state, takes the shot and posts the close. Results of shots and waits are gathered in g_ok,
// which can only go from true to false, so one failure spoils the exit code but the remaining
// pictures are still drawn.
bool g_ok = true;

// Empty bodies for the frame's callbacks: the export window needs a frame to refer to, but nothing
// here may navigate away from it.
struct SheetFrame : CKivMainFrame {
    void GoHome() override {}
    void BackToContentStep() override {}
    void EnableTitleButtons(bool) override {}
    void ShowHelp() override {}
    void OnClose() override {}
};

// Pending events are handled first so that the picture shows the latest state. The shot stands
// left of the &&, so it is taken even when g_ok is already false.
void Shot(QWidget& w, const QDir& out, const QString& name)
{
    QApplication::processEvents();
    g_ok = KivSheetShot(w, out, name + QStringLiteral(".png")) && g_ok;
}

// Takes one export window through its states, each shot building on the one before: empty network
// tab, rows, USB tab without and with drives, then back to the network tab for the add-display
// dialog.
void Window(CKivAppState& state, const QDir& out)
{
    // The frame and the drive tree are declared before the window, so they are destroyed after it.
    SheetFrame frame;
    KivDriveTree drives;
    CKivExport window(nullptr, frame, state);
    // Done before the window is shown, so that displays on the real network of the machine don't
    // turn up in the pictures.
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

    // Paths that don't exist give the USB tab nothing to list.
    window.SetDrives(CKivDrives("/nonexistent", "/nonexistent", "/nonexistent"));
    window.Tabs().ModifyTabSelect(1, 0);
    window.Tabs().SetSelectedIndex(1);
    QApplication::processEvents();
    Shot(window, out, QStringLiteral("usb_empty"));
    // The list is refreshed with the new drives before a row is marked, since SetRowStatus needs
    // row 1 to be there.
    window.SetDrives(drives.Drives());
    window.RefreshUsbList();
    window.SetRowStatus(CKivExport::LIST_USB, 1, CKivExport::StatusFailed);
    Shot(window, out, QStringLiteral("usb_rows"));

    window.Tabs().ModifyTabSelect(0, 1);
    window.Tabs().SetSelectedIndex(0);
    QApplication::processEvents();
    // Sent and not posted, so the command has been handled by the time the dialog is asked for on
    // the next line.
    SendMessage(&window, WM_COMMAND, MAKEWPARAM(CKivExport::IDC_ADD_MANUALLY, 0));
    CKivAddDeviceDlg& dialog = window.AddDeviceDlg();
    // A shot during the fade would catch the dialog half drawn. If the fade isn't over within 2
    // seconds, g_ok goes false and the shot is taken all the same.
    g_ok = QTest::qWaitFor([&dialog] { return !dialog.IsFading(); }, 2000) && g_ok;
    Shot(dialog, out, QStringLiteral("add_empty"));
    const char* parts[] = {"192", "168", "0", "2"};
    for (int i = 0; i < 4; ++i)
        dialog.AddressControl().GetField(i)->setText(parts[i]);
    // Puts the cursor behind the last number typed, in the fourth field, as it would stand after
    // typing by hand.
    dialog.AddressControl().FocusField(3, CKivIPAddressCtrl::AtEnd);
    Shot(dialog, out, QStringLiteral("add_typed"));
    dialog.OnCancel();
}

// Draws the four forms, each with a fresh progress state and dialog so that nothing carries over
// from the form before.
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
        // 50 of 200 bytes puts the current package at a quarter. The fields are filled in before
        // UpdateProgress, which works from them.
        progress.m_packageSize = 200;
        progress.m_bytesSent = 50;
        progress.UpdateProgress();
        // The version check leaves the second and fourth text empty. The other forms fill all
        // four, and the finished one counts 2/2 where the others stand at 0/2.
        progress.SetTexts(form.versionCheck
                              ? CKivProgressBar::Texts{"Checking for updates...", {}, "Device Name: Lobby", {}}
                              : CKivProgressBar::Texts{"Publishing...", "Successfully published.",
                                                       form.finished ? "Total (2/2)" : "Total (0/2)", "Current"});
        CKivProgressBarDlg dialog(progress);
        RunWith(dialog, [&](CKivProgressBarDlg& d) {
            // Finish is called with the dialog already up, because the change to the finished form
            // is what has to be seen; the wait gives it up to 3 seconds.
            if (form.finished) {
                progress.Finish();
                g_ok = QTest::qWaitFor([&d] { return d.IsFinishedShown(); }, 3000) && g_ok;
            }
            QTest::qWait(60);
            Shot(d, out, form.name);
            // Posted, so the close is handled after this callback has returned and the dialog
            // stays valid until then.
            PostMessage(&d, WM_CLOSE, 1);
        });
    }
}

// The USB export's copy under way.
void ExportProgress(const QDir& out)
{
    CKivProgressDialog dialog;
    dialog.SetMessage(GetLangString(4202));
    RunWith(dialog, [&](CKivProgressDialog& d) {
        QTest::qWait(30);
        // The wait before lets the dialog come up, the one after lets it paint the new value.
        d.SetProgress(37);
        QTest::qWait(30);
        Shot(d, out, QStringLiteral("export_progress"));
        PostMessage(&d, WM_CLOSE, 1);
    });
}

void Box(const QDir& out, const QString& name, const QString& text, int type, bool tall = false)
{
    QWidget parent;
    parent.resize(1024, 738);
    CKivMessageBox box(&parent);
    box.SetMessage(text, QString(), type);
    // The tall form needs both settings: the greater height and the standard frame switched off.
    if (tall) {
        box.m_nHeight = CKivMessageBox::kTallHeight;
        box.m_bStandardFrame = false;
    }
    g_ok = KivSheetBoxShot(box, out, name + QStringLiteral(".png")) && g_ok;
}

void Boxes(const QDir& out)
{
    Box(out, QStringLiteral("box_publish_question"), GetLangString(4381), 4, true);
    struct Failure {
        const char* name;
        int code;
        bool remain;
    };
    // Codes that appear twice differ only in the last value, which tells PublishErrorBox whether
    // displays remain to be published to.
    const Failure failures[] = {{"box_unreachable_go_on", AGENT_ERR_CONNECT, true},
                                {"box_unreachable_last", AGENT_ERR_CONNECT, false},
                                {"box_file_missing", AGENT_ERR_FILE, false},
                                {"box_full_go_on", AGENT_ERR_NO_SPACE, true},
                                {"box_full_last", AGENT_ERR_NO_SPACE, false},
                                {"box_socket", AGENT_ERR_SOCKET, false},
                                {"box_agent_code", 0x6003, false},
                                {"box_no_usb", AGENT_ERR_NO_USB, false}};
    for (const Failure& f : failures) {
        // Text, type and height are taken from PublishErrorBox and not repeated here, so the
        // pictures follow a change made there.
        const KivPublishErrorBox form = PublishErrorBox(f.code, QStringLiteral("Lobby"), f.remain, 104);
        Box(out, QString::fromLatin1(f.name), form.text, form.type, form.tall);
    }
    Box(out, QStringLiteral("box_usb_done"), GetLangString(4207), 0);
    Box(out, QStringLiteral("box_usb_folder"), GetLangString(4224), 0);
    Box(out, QStringLiteral("box_usb_copy"),
        GetLangString(4213) + QStringLiteral("/media/stick/Contents/3f2a9c1e-7b4d-4e8a-9f10-2c6d5e8b7a41/clip.mp4"), 0);
    Box(out, QStringLiteral("box_nothing_to_publish"), GetLangString(4235), 0);
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    app.LoadLanguage(QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml"));
    CKivAppState& state = app.State();
    // Both fonts are put into the state before Window runs, since the export window is built on
    // that state.
    CKivFont::GetKivFont(state.m_font11, 11, QStringLiteral("Malgun Gothic"), 400, CKivFont::ClearTypeNaturalQuality);
    CKivFont::GetKivFont(state.m_font14Bold, 14, QStringLiteral("Malgun Gothic"), 700,
                         CKivFont::ClearTypeNaturalQuality);
    Window(state, app.Out());
    Progress(app.Out());
    ExportProgress(app.Out());
    Boxes(app.Out());
    return app.Exit(g_ok);
}
