#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include "platform/KivMarkerFile.h"

TEST(MarkerFileTest, MadeNewEmptyAndReadOnlyNeverOverAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("schsanity.inf");
    ASSERT_TRUE(KivCreateMarkerFile(path));
    const QFileInfo info(path);
    EXPECT_EQ(info.size(), 0);
    EXPECT_FALSE(info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    EXPECT_FALSE(KivCreateMarkerFile(path)); // an earlier marker stays as it is
    EXPECT_FALSE(KivCreateMarkerFile(dir.filePath("missing/schsanity.inf")));
}
