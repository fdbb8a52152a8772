#pragma once
// The program's help: a modeless window that shows the tutorial page of a
// screen, from the pages installed beside the program in the user's
// language. Closing it hides it; after the first-run tutorial the main
// window is told once. UI thread only.
#include <optional>
#include <QDialog>
#include <QPointer>
#include <QString>

class QTextBrowser;
class CKivAppState;

// The three-letter code of a language file's page folder ("eng" for any
// file not listed).
QString KivTutorialCode(const QString& languageFile);
// The page of a screen index: "sub01.html" to "sub05.html", "sub01.html" for any other.
QString KivTutorialPage(int index);
// The whole number before the first "." of a browser version text; 0 when empty.
int KivBrowserMajorVersion(const QString& version);
// <program folder>/Corvenda CC_Tutorial/[ie8/]<code>: the "ie8/" pages for a
// browser version below 9.
QString KivTutorialFolder(const QString& programFolder, const std::optional<QString>& browserVersion,
                          const QString& languageFile);

class CKivHelpDlg : public QDialog {
public:
    enum { IDC_BROWSER = 1004 };
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 707;

    // The pages are looked for beside the program unless another folder is given.
    CKivHelpDlg(QWidget* parent, const QString& languageFile, CKivAppState& state,
                const QString& programFolder = QString());
    ~CKivHelpDlg() override;

    void ShowPage(int index);
    void SetFocusWindow(QWidget* window) { m_pFocusWnd = window; }
    const QString& GetPageFolder() const { return m_strPageFolder; }
    // The page shown last (a local file), empty when it was missing.
    const QString& GetShownPage() const { return m_strShownPage; }
    QTextBrowser* GetBrowser() const { return m_pBrowser; }

    void reject() override { OnCancel(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnCancel();
    // The version of the browser whose older pages live under "ie8/"; there
    // is none here, so the current pages are always taken.
    static std::optional<QString> GetIEVersion();

    QTextBrowser* m_pBrowser; // child
    QString m_strLanguageFile;
    QString m_strPageFolder;
    QString m_strShownPage;
    std::optional<QString> m_strBrowserVersion;
    QPointer<QWidget> m_pFocusWnd;
    CKivAppState& m_state;
};
