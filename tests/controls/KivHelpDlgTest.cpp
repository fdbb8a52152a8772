/*
 * Checks where the help dialog looks for its pages and what it shows when one is absent. The path
 * functions are tried alone from tables, then dialogs run against a temporary program folder where
 * sub03.html is the one page present, so both a real page and the notice can be reached. The
 * fixture's state is handed to each dialog: its language file supplies the title text, and its
 * pending flag decides whether closing reports to the spy window.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include "ControlsTestSupport.h"
#include "controls/KivHelpDlg.h"
#include "core/KivAppState.h"

TEST(HelpPaths, BrowserVersionLanguageAndPage)
{
    // Major versions 0, 7 and 8 lead to the ie8 branch, 9 to 11 do not. A missing version is
    // treated like a newer browser, while an empty string parses to 0 and lands in ie8, so nullopt
    // and QString() must stay distinct. A language file without a known folder, such as Klingon,
    // falls back to eng.
    struct Case {
        std::optional<QString> version;
        const char* file;
        const char* want;
    };
    const Case cases[] = {
        {QStringLiteral("8.0000"), "Language_English.xml", "/p/Corvenda CC_Tutorial/ie8/eng"},
        {QStringLiteral("7.0000"), "Language_German.xml", "/p/Corvenda CC_Tutorial/ie8/deu"},
        {QStringLiteral("9.0000"), "Language_English.xml", "/p/Corvenda CC_Tutorial/eng"},
        {QStringLiteral("10.0000"), "Language_Kazakhs.xml", "/p/Corvenda CC_Tutorial/kaz"},
        {QStringLiteral("11.0000"), "Language_Thai.xml", "/p/Corvenda CC_Tutorial/tha"},
        {QStringLiteral("10"), "Language_Portugese.xml", "/p/Corvenda CC_Tutorial/por"},
        {std::nullopt, "Language_Korean.xml", "/p/Corvenda CC_Tutorial/kor"},
        {std::nullopt, "Language_Klingon.xml", "/p/Corvenda CC_Tutorial/eng"},
        {QString(), "Language_English.xml", "/p/Corvenda CC_Tutorial/ie8/eng"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KivTutorialFolder(QStringLiteral("/p"), c.version, c.file), c.want) << c.want;
    EXPECT_EQ(KivBrowserMajorVersion(QStringLiteral("10")), 10);
    EXPECT_EQ(KivBrowserMajorVersion(QString()), 0);
    // The page number is the index plus one, so 2 gives sub03.html. An index outside the pages,
    // negative or 5 and up, falls back to the first page.
    for (const auto& [index, page] : {std::pair{0, "sub01.html"}, {2, "sub03.html"}, {4, "sub05.html"},
                                      {5, "sub01.html"}, {7, "sub01.html"}, {-1, "sub01.html"}})
        EXPECT_EQ(KivTutorialPage(index), page) << index;
}

class HelpDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.m_pMainWnd = &mainWnd;
        QDir(program.path()).mkpath(QStringLiteral("Corvenda CC_Tutorial/eng"));
        QFile page(QDir(program.path()).filePath(QStringLiteral("Corvenda CC_Tutorial/eng/sub03.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>Canvas</h1></body></html>");
        const QString language = QDir(program.path()).filePath(QStringLiteral("Language_Test.xml"));
        QFile texts(language);
        ASSERT_TRUE(texts.open(QIODevice::WriteOnly));
        texts.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language><ID_4372>Tips</ID_4372></Language>\n");
        // Closing flushes the buffered text to disk; Load() opens the file by name and could
        // otherwise read it empty.
        texts.close();
        state.m_pLanguage->m_strFileName = language;
        state.m_pLanguage->Load();
    }

    QTemporaryDir program;
    SpyOwner mainWnd;
    CKivAppState state;
    // Declared after state, so it is built from a live object and is destroyed before it.
    CKivAppStateInstall install{state};
};

TEST_F(HelpDlgTest, ShowsTheScreensPageOrANotice)
{
    CKivHelpDlg dialog(nullptr, QStringLiteral("Language_English.xml"), state, program.path());
    EXPECT_EQ(dialog.size(), QSize(1024, 707));
    EXPECT_EQ(dialog.GetPageFolder(), program.path() + "/Corvenda CC_Tutorial/eng");
    EXPECT_EQ(dialog.windowTitle(), "Corvanta Tips");
    EXPECT_TRUE(dialog.GetShownPage().isEmpty()); // sub01 is missing
    EXPECT_TRUE(dialog.GetBrowser()->toPlainText().contains("not installed"));

    // Index 2 maps to the one page written by SetUp; index 3 then has to clear the shown page
    // again and name the absent file in the notice.
    dialog.ShowPage(2);
    EXPECT_EQ(dialog.GetShownPage(), dialog.GetPageFolder() + "/sub03.html");
    EXPECT_TRUE(dialog.GetBrowser()->toPlainText().contains("Canvas"));
    dialog.ShowPage(3);
    EXPECT_TRUE(dialog.GetShownPage().isEmpty());
    EXPECT_TRUE(dialog.GetBrowser()->toPlainText().contains("sub04.html"));
}

TEST_F(HelpDlgTest, ALanguageWithoutItsPagesShowsTheEnglishOnes)
{
    const QString tutorial = program.path() + "/Corvenda CC_Tutorial/";
    CKivHelpDlg german(nullptr, QStringLiteral("Language_German.xml"), state, program.path());
    EXPECT_EQ(german.GetPageFolder(), tutorial + "eng");
    german.ShowPage(2);
    EXPECT_TRUE(german.GetBrowser()->toPlainText().contains("Canvas"));

    // An empty folder is enough for the language to count as installed: no page is written into
    // deu, yet the next dialog picks it over eng.
    QDir(program.path()).mkpath(QStringLiteral("Corvenda CC_Tutorial/deu"));
    CKivHelpDlg installed(nullptr, QStringLiteral("Language_German.xml"), state, program.path());
    EXPECT_EQ(installed.GetPageFolder(), tutorial + "deu");
}

TEST_F(HelpDlgTest, ClosingAfterTheTutorialTellsTheMainWindowOnce)
{
    QWidget focus;
    focus.show();
    CKivHelpDlg dialog(nullptr, QStringLiteral("Language_English.xml"), state, program.path());
    dialog.SetFocusWindow(&focus);
    state.m_bTutorialPending = true;
    // The first close posts the message and clears the pending flag, so the second round finds
    // nothing to report and the count stays at 1.
    for (int i = 0; i < 2; ++i) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_F1); // does nothing here
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(mainWnd.Count(WM_KIV_TUTORIAL_CLOSED), 1);
    EXPECT_EQ(mainWnd.Count(WM_HELP), 0);
    EXPECT_FALSE(state.m_bTutorialPending);
}
