/*
 * Finds the tutorial folder for a language and shows its pages in a text browser that fills the
 * dialog. The constructor settles the folder once, so a later language change needs a new dialog;
 * ShowPage then only adds the page name. Every close through reject() ends in OnCancel, which
 * reports a pending tutorial and hands the focus back. The dialog keeps a reference to the
 * application state, which must outlive it.
 */
#include "KivHelpDlg.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivWindow.h"

namespace {

struct LanguageCode {
    const char* file;
    const char* code;
};

// File names are compared exactly, case included, so each spelling here must match the language
// file's name.
const LanguageCode kCodes[] = {
    {"Language_Chinese.xml", "chi"},   {"Language_English.xml", "eng"}, {"Language_German.xml", "deu"},
    {"Language_Spanish.xml", "spa"},   {"Language_French.xml", "fra"},  {"Language_Italian.xml", "ita"},
    {"Language_Japanese.xml", "jpn"},  {"Language_Korean.xml", "kor"},  {"Language_Portugese.xml", "por"},
    {"Language_Russian.xml", "rus"},   {"Language_Swedish.xml", "swe"}, {"Language_Turkish.xml", "tur"},
    {"Language_Polish.xml", "pol"},    {"Language_Kazakhs.xml", "kaz"}, {"Language_Ukrainian.xml", "ukr"},
    {"Language_Thai.xml", "tha"},
};

constexpr int kPages = 5;

} // namespace

QString KivTutorialCode(const QString& languageFile)
{
    for (const LanguageCode& entry : kCodes) {
        if (languageFile == QLatin1String(entry.file))
            return QLatin1String(entry.code);
    }
    return QStringLiteral("eng");
}

QString KivTutorialPage(int index)
{
    // Screen indexes count from 0 and pages from 1: index 2 gives "sub03.html", while -1 and 5
    // both give "sub01.html".
    const int page = index >= 0 && index < kPages ? index + 1 : 1;
    return QStringLiteral("sub%1.html").arg(page, 2, 10, QLatin1Char('0'));
}

int KivBrowserMajorVersion(const QString& version)
{
    // "11.0.2" gives 11; text that does not start with a whole number gives 0, as toInt does on
    // failure.
    return version.section(QLatin1Char('.'), 0, 0).toInt();
}

QString KivTutorialFolder(const QString& programFolder, const std::optional<QString>& browserVersion,
                          const QString& languageFile)
{
    QString folder = programFolder + QStringLiteral("/Corvenda CC_Tutorial/");
    // No version at all selects the current pages, but a version text that cannot be read counts
    // as 0 and selects "ie8/".
    if (browserVersion && KivBrowserMajorVersion(*browserVersion) < 9)
        folder += QStringLiteral("ie8/");
    return folder + KivTutorialCode(languageFile);
}

CKivHelpDlg::CKivHelpDlg(QWidget* parent, const QString& languageFile, CKivAppState& state,
                         const QString& programFolder)
    : QDialog(parent), m_pBrowser(new QTextBrowser(this)), m_strLanguageFile(languageFile), m_state(state)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    KivSetControlId(m_pBrowser, IDC_BROWSER);
    m_pBrowser->setGeometry(rect());
    m_pBrowser->setOpenLinks(true);
    m_strBrowserVersion = GetIEVersion();
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    m_strPageFolder = KivTutorialFolder(folder, m_strBrowserVersion, languageFile);
    // Languages whose pages are not installed show the English ones.
    if (!QFileInfo(m_strPageFolder).isDir())
        m_strPageFolder = KivTutorialFolder(folder, m_strBrowserVersion, QStringLiteral("Language_English.xml"));
    setWindowTitle(GetLangString(4001) + QLatin1Char(' ') + GetLangString(4372));
    ShowPage(0);
}

CKivHelpDlg::~CKivHelpDlg() = default;

std::optional<QString> CKivHelpDlg::GetIEVersion()
{
    return std::nullopt;
}

void CKivHelpDlg::ShowPage(int index)
{
    const QString path = m_strPageFolder + QLatin1Char('/') + KivTutorialPage(index);
    if (QFileInfo(path).isFile()) {
        m_strShownPage = path;
        m_pBrowser->setSource(QUrl::fromLocalFile(path));
        return;
    }
    // Cleared so that GetShownPage does not go on naming the previous page. Links followed inside
    // the browser do not update it either.
    m_strShownPage.clear();
    m_pBrowser->setHtml(QStringLiteral("<p style=\"margin:24px\">This help page is not installed:<br>%1</p>")
                            .arg(path.toHtmlEscaped()));
}

void CKivHelpDlg::OnCancel()
{
    if (m_state.m_bTutorialPending) {
        // Cleared before the message is sent, so a close triggered by the main window's handler
        // cannot report the tutorial a second time.
        m_state.m_bTutorialPending = false;
        SendMessage(m_state.m_pMainWnd, WM_KIV_TUTORIAL_CLOSED);
    }
    // The base version is named because this class's reject() calls OnCancel and would recurse.
    QDialog::reject();
    // The QPointer turns null when the window is destroyed, so a window that has gone is skipped.
    if (m_pFocusWnd) {
        m_pFocusWnd->activateWindow();
        m_pFocusWnd->setFocus();
    }
}

void CKivHelpDlg::keyPressEvent(QKeyEvent* event)
{
    // F1 here does not open the help again.
    if (event->key() == Qt::Key_F1)
        return;
    // Esc reaches QDialog here, which calls reject() and so OnCancel.
    QDialog::keyPressEvent(event);
}
