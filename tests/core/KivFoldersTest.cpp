/*
 * Checks which folders the path functions return, which they create and when they give an empty
 * path. Each test starts from a reset home folder, and the functions find their base through the
 * environment. Tests that change the environment or the install folder must put it back, as both
 * are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include "KivTestEnv.h"
#include "core/KivFolders.h"
#include "platform/KivShellFolders.h"

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override { KivTestEnv::ResetHome(); }
    void TearDown() override { qputenv("HOME", home.toLocal8Bit()); }
    const QString home = KivTestEnv::Home();
    QString Documents() const { return home + "/Documents/Quorvex Corvanta"; }
};

TEST_F(FoldersTest, TempFolderThatItCreatesIsHidden)
{
    const QString temp = GetDocumentsTempFolder();
    EXPECT_EQ(temp, Documents() + "/Temp");
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_TRUE(KivShellFolders::IsHidden(temp));
}

TEST_F(FoldersTest, ExistingVisibleTempFolderStaysVisible)
{
    // Made beforehand, because only a folder the function creates itself is hidden.
    ASSERT_TRUE(QDir().mkpath(Documents() + "/Temp"));
    EXPECT_EQ(GetDocumentsTempFolder(), Documents() + "/Temp");
    EXPECT_FALSE(KivShellFolders::IsHidden(Documents() + "/Temp"));
}

TEST_F(FoldersTest, ProductFolderIsCreated)
{
    EXPECT_EQ(GetDocumentsProductFolder(), Documents());
    EXPECT_TRUE(QFileInfo(Documents()).isDir());
}

TEST_F(FoldersTest, AppDataFolderDoesNotCreateTheLastLevel)
{
    // Starts with the opposite of the expected result, so the test proves that the function writes
    // the flag.
    bool joined = false;
    const QString contents = GetAppDataFolder("Contents", &joined);
    EXPECT_TRUE(joined);
    EXPECT_EQ(contents, home + "/.local/share/Quorvex/Contents");
    EXPECT_TRUE(QFileInfo(home + "/.local/share/Quorvex").isDir());
    EXPECT_FALSE(QFileInfo::exists(contents));
}

TEST_F(FoldersTest, UnavailableFoldersGiveEmptyPaths)
{
    // No folder can be created under /proc, so even a missing home cannot be made.
    qputenv("HOME", "/proc/kiv-no-such-home");
    qputenv("XDG_DATA_HOME", "/proc/kiv-no-such-home/data");
    bool joined = true;
    EXPECT_TRUE(GetAppDataFolder("Contents", &joined).isEmpty());
    EXPECT_FALSE(joined);
    EXPECT_TRUE(GetDocumentsProductFolder().isEmpty());
    EXPECT_TRUE(GetDocumentsTempFolder().isEmpty());
    // TearDown restores only HOME, so this variable is put back here.
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
}

TEST_F(FoldersTest, FileExistsForFilesAndFolders)
{
    EXPECT_TRUE(FileExists(home));
    EXPECT_FALSE(FileExists(home + "/nothing"));
    EXPECT_FALSE(FileExists(QString()));
}

TEST_F(FoldersTest, TemplatesFolderIsBesideTheProgram)
{
    KivShellFolders::SetInstallFolder("/opt/kiv");
    EXPECT_EQ(GetTemplatesFolder(), "/opt/kiv/Templates");
    // Clears the process-wide setting for later tests.
    KivShellFolders::SetInstallFolder({});
}
