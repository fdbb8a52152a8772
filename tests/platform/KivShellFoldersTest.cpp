/*
 * Checks that the user folders are created under the test home, that hiding a folder writes its
 * name to the .hidden file of its parent, and that the install folder can be overridden. The
 * override is process-wide, so its test ends by taking it back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include "KivTestEnv.h"
#include "platform/KivShellFolders.h"

TEST(ShellFolders, UserFoldersLieUnderHomeAndAreCreated)
{
    KivTestEnv::ResetHome();
    const QString documents = KivShellFolders::DocumentsFolder();
    const QString appData = KivShellFolders::AppDataFolder();
    EXPECT_TRUE(documents.startsWith(KivTestEnv::Home()));
    EXPECT_TRUE(appData.startsWith(KivTestEnv::Home()));
    EXPECT_TRUE(QFileInfo(documents).isDir());
    EXPECT_TRUE(QFileInfo(appData).isDir());
}

TEST(ShellFolders, HiddenMarkIsKeptInTheParentList)
{
    KivTestEnv::ResetHome();
    const QString folder = KivTestEnv::Home() + "/Temp";
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(KivShellFolders::IsHidden(folder));
    EXPECT_TRUE(KivShellFolders::SetHidden(folder));
    // The second call succeeds without adding a line; the comparison of the whole list below would
    // show a duplicate.
    EXPECT_TRUE(KivShellFolders::SetHidden(folder)); // once is enough
    EXPECT_TRUE(KivShellFolders::IsHidden(folder));
    QFile list(KivTestEnv::Home() + "/.hidden");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("Temp\n"));
    EXPECT_FALSE(KivShellFolders::SetHidden(KivTestEnv::Home() + "/missing"));
}

TEST(ShellFolders, InstallFolderCanBeSet)
{
    KivShellFolders::SetInstallFolder("/opt/kiv");
    EXPECT_EQ(KivShellFolders::InstallFolder(), "/opt/kiv");
    // An empty path drops the override, and the getter falls back to a folder of its own that is
    // not empty.
    KivShellFolders::SetInstallFolder({});
    EXPECT_FALSE(KivShellFolders::InstallFolder().isEmpty());
}
