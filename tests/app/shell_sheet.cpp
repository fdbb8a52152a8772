// Writes PNGs of the program's shell for a person to look at: the home
// screen in English, in Kazakh and with the notice bubble, the title band
// over each step window, and each message box type. The folder is the first
// argument, else KIV_SHEET_DIR.
#include <QFile>
#include <QTemporaryDir>
#include "KivSheetApp.h"
#include "KivSheetBox.h"
#include "app/KivMainWnd.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "platform/KivRegistry.h"
#include "platform/KivShellFolders.h"

namespace {

// Set once by main before the first picture; the drawing functions below all write here.
QDir g_out;

// A language file with a few texts of that language.
void WriteLanguageFile(const QString& folder, const QString& name, const QList<QPair<int, QString>>& texts)
{
    QFile file(QDir(folder).filePath(name));
    file.open(QIODevice::WriteOnly);
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language>\n";
    // Each pair becomes one element, so id 4009 gives <ID_4009>text</ID_4009>. The text goes in
    // unescaped and must hold no XML markup characters.
    for (const auto& [id, text] : texts)
        xml += QStringLiteral("  <ID_%1>%2</ID_%1>\n").arg(id).arg(text).toUtf8();
    file.write(xml + "</Language>\n");
}

// Each pass builds its own state, scanner and frame, so the window is created with that pass's
// language already loaded. English has to come first, because the Locale value written for the
// second pass is not taken back.
void HomeScreens()
{
    for (const char* name : {"english", "kazakh"}) {
        const bool kazakh = QByteArray(name) == "kazakh";
        if (kazakh)
            KivRegistry::WriteDword(KivHive::ClassesRoot, QStringLiteral("Software\\Corvanta"), QStringLiteral("Locale"), 63);
        // The frame is built from the state and the scanner, so it is declared last and destroyed
        // first.
        CKivAppState state;
        CKivAppStateInstall installState(state);
        state.m_pLanguage->m_strFileName = GetLanguageFileName();
        state.m_pLanguage->Load();
        CKivTemplateThumbScanner scanner(state);
        CKivMainWnd frame(state, scanner);
        frame.show();
        KivSheetShot(frame, g_out, QStringLiteral("home_%1.png").arg(name));
        // The step bands and the notice are drawn in English only; the Kazakh pass adds just its
        // home screen.
        if (!kazakh) {
            frame.OnCreateContent();
            KivSheetShot(frame, g_out, QStringLiteral("band_template.png"));
            frame.OnScheduleContent();
            KivSheetShot(frame, g_out, QStringLiteral("band_schedule.png"));
            // The schedule step's Next leads to the publish step.
            state.m_pScheduleWnd->hide();
            // The two windows are swapped directly, so the picture does not depend on what
            // pressing Next would do.
            state.m_pExportWnd->show();
            KivSheetShot(frame, g_out, QStringLiteral("band_export.png"));
            frame.GoHome();
            // Handing the message straight to the frame brings up the notice without a tutorial
            // having to run and close.
            frame.OnMessage(WM_KIV_TUTORIAL_CLOSED, 0, 0);
            KivSheetShot(frame, g_out, QStringLiteral("home_notice.png"));
        }
    }
}

// The result is dropped: a picture that cannot be written shows up only as a printed line, and the
// program carries on with the next one.
void SaveBox(CKivMessageBox& box, const QString& name)
{
    KivSheetBoxShot(box, g_out, name);
}

void MessageBoxes()
{
    // Never shown itself; it gives the boxes a parent of a known size.
    QWidget parent;
    parent.resize(1024, 738);
    // A new box for each type keeps settings from carrying over, and the number goes into the
    // name, so type 9804 is saved as box_type9804.png.
    for (int type : {0, 1, 3, 4, 9804, 9805, 9806}) {
        CKivMessageBox box(&parent);
        box.SetMessage(GetLangString(4225), QString(), type);
        SaveBox(box, QStringLiteral("box_type%1.png").arg(type));
    }
    CKivMessageBox tall(&parent);
    tall.m_bStandardFrame = false;
    tall.m_nHeight = CKivMessageBox::kTallHeight;
    tall.m_nWidth = 550;
    tall.SetMessage(QStringLiteral("A message in the tall frame, long enough to wrap onto a second line of the box."),
                    QString(), 0);
    SaveBox(tall, QStringLiteral("box_tall.png"));
    CKivMessageBox lines(&parent);
    lines.m_bStandardFrame = false;
    lines.m_nHeight = CKivMessageBox::kTallHeight;
    lines.m_bThreeLines = true;
    // Passed by address, so it is a named local that outlives the modal run in SaveBox.
    const QString line2 = QStringLiteral("Second line");
    // Only two texts are given although the box is set to three lines; the last pointer is null.
    lines.SetMessage(QStringLiteral("First line"), QString(), 9805, &line2, nullptr);
    SaveBox(lines, QStringLiteral("box_three_lines.png"));
}

} // namespace

int main(int argc, char** argv)
{
    // Removed with all its contents when main returns. The variables below point the settings and
    // data folders into it, and are set before the application is made so that nothing of the
    // user's own is read or changed.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kivsheet-XXXXXX"));
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    KivSheetOffscreen();
    QApplication app(argc, argv);
    g_out.setPath(KivSheetFolder(argc, argv, KIV_SHEET_DIR));

    const QString install = home.path() + QStringLiteral("/install");
    QDir().mkpath(install);
    // The English texts are the real file, while the Kazakh file written next holds just six.
    QFile::copy(QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml"), install + QStringLiteral("/Language_English.xml"));
    WriteLanguageFile(install, QStringLiteral("Language_Kazakhs.xml"),
                      {{4002, QStringLiteral("Мазмұн студиясы")},
                       {4004, QStringLiteral("Үлгіні таңдау")},
                       {4030, QStringLiteral("Үлгіні баптау")},
                       {4009, QStringLiteral("Мазмұн жасау")},
                       {4110, QStringLiteral("Мазмұнды жоспарлау")},
                       {4200, QStringLiteral("Жариялау")}});
    // Has to precede the first Load, since both language files are in this folder.
    KivShellFolders::SetInstallFolder(install);
    {
        // The boxes take their text from GetLangString, so a language is loaded first. The block
        // ends this state's installation before HomeScreens installs its own.
        CKivAppState state;
        CKivAppStateInstall installState(state);
        state.m_pLanguage->m_strFileName = GetLanguageFileName();
        state.m_pLanguage->Load();
        MessageBoxes();
    }
    HomeScreens();
    return 0;
}
