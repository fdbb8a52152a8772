/*
 * Tries the helpers that pick a free file name and settle a save path, using real files in a
 * temporary folder. A hook stands in for the user, so the overwrite question gets its answer
 * without a box waiting for a click.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QWidget>
#include <QFile>
#include <QTemporaryDir>
#include "KivTestEnv.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "screens/common/KivSaveHelpers.h"

namespace {

// A failed open ends just this helper, not the calling test. The file is closed on return and
// stays empty.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
}

TEST(KivSaveHelpers, TheProposedNameIsTheFirstFreeOne)
{
    QTemporaryDir dir;
    const QString sch = QStringLiteral(".sch");
    EXPECT_EQ(MakeUniqueFileName(dir.path(), QStringLiteral("Plan"), sch), QStringLiteral("Plan.sch"));
    Touch(dir.filePath(QStringLiteral("Plan.sch")));
    EXPECT_EQ(MakeUniqueFileName(dir.path(), QStringLiteral("Plan"), sch), QStringLiteral("Plan 1.sch"));
    QDir(dir.path()).mkdir(QStringLiteral("Plan 1.sch")); // a folder of that name counts too
    EXPECT_EQ(MakeUniqueFileName(dir.path(), QStringLiteral("Plan"), sch), QStringLiteral("Plan 2.sch"));
    EXPECT_EQ(MakeUniqueFileName(dir.filePath(QStringLiteral("missing")), QStringLiteral("Plan"), sch),
              QStringLiteral("Plan.sch"));
}

TEST(KivSaveHelpers, TheEndingComesBeforeTheOverwriteQuestion)
{
    KivTestEnv::ResetHome();
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("b.sch")));
    QStringList asked;
    // The hook captures this by reference, so assigning it later changes the reply to the next
    // question.
    int answer = IDCANCEL;
    CKivMessageBox::SetTestHook([&](const CKivMessageBox& box) {
        asked << box.m_strMessage;
        return answer;
    });
    const QString sch = QStringLiteral(".sch");
    EXPECT_EQ(ConfirmSavePath(nullptr, dir.filePath(QStringLiteral("a")), sch), dir.filePath(QStringLiteral("a.sch")));
    // The ending is matched without regard to case, so nothing is appended here.
    EXPECT_EQ(ConfirmSavePath(nullptr, dir.filePath(QStringLiteral("X.SCH")), sch), dir.filePath(QStringLiteral("X.SCH")));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(ConfirmSavePath(nullptr, dir.filePath(QStringLiteral("b")), sch), QString()) << "No keeps the file";
    EXPECT_EQ(asked, QStringList{GetLangString(4156)});
    answer = IDOK;
    EXPECT_EQ(ConfirmSavePath(nullptr, dir.filePath(QStringLiteral("b")), sch), dir.filePath(QStringLiteral("b.sch")));
    // The hook refers to locals of this test and has to go before they do.
    CKivMessageBox::SetTestHook({});
}

} // namespace
