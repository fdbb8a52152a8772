/*
 * Exercises a registry that keeps its hives, keys and values in a settings file, whose path
 * KivRegistry::FilePath() gives. The tests write through the typed writers and mostly read the raw
 * bytes back, so they fix the stored layout as well as the value. Each test starts from a reset
 * home, because they share one key and would otherwise see each other's values. The last test goes
 * round the registry calls and edits or removes the file itself, to show that reads follow the
 * disk.
 */
#include <gtest/gtest.h>

#include "KivTestEnv.h"
#include <optional>
#include <QFile>
#include <QSettings>
#include "platform/KivRegistry.h"

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { KivTestEnv::ResetHome(); }
    const QString key = QStringLiteral("Software\\Corvanta");
};

TEST_F(RegistryTest, DwordRoundTripAsFourLittleEndianBytes)
{
    ASSERT_TRUE(KivRegistry::WriteDword(KivHive::CurrentUser, key, "Location", 0x01020304));
    const auto bytes = KivRegistry::ReadValueBytes(KivHive::CurrentUser, key, "Location");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, QByteArray("\x04\x03\x02\x01", 4));
}

TEST_F(RegistryTest, StringKeepsItsTextAndTerminatingZero)
{
    // Holds characters with a meaning in an INI file (backslash, equals sign, semicolon) and a
    // non-ASCII letter, so text stored without escaping would come back changed.
    const QString text = QStringLiteral("C:\\a/b=c;d ü");
    ASSERT_TRUE(KivRegistry::WriteString(KivHive::CurrentUser, key, "LastOpenSchFile", text));
    const auto bytes = KivRegistry::ReadValueBytes(KivHive::CurrentUser, key, "LastOpenSchFile");
    ASSERT_TRUE(bytes);
    // The size is in bytes of UTF-16: 12 characters and the terminating zero make 13 * 2 = 26.
    EXPECT_EQ(bytes->size(), (text.size() + 1) * 2);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes->constData())), text);
}

TEST_F(RegistryTest, HivesAndKeysAreSeparate)
{
    ASSERT_TRUE(KivRegistry::WriteDword(KivHive::ClassesRoot, key, "Locale", 30));
    EXPECT_FALSE(KivRegistry::ReadValueBytes(KivHive::CurrentUser, key, "Locale"));
    EXPECT_FALSE(KivRegistry::ReadValueBytes(KivHive::ClassesRoot, ".lfd\\DefaultIcon", "Locale"));
    // A null name addresses the key's unnamed default value, which has to be found like a named
    // one.
    ASSERT_TRUE(KivRegistry::WriteString(KivHive::ClassesRoot, ".lfd\\DefaultIcon", QString(), "icon"));
    EXPECT_TRUE(KivRegistry::ReadValueBytes(KivHive::ClassesRoot, ".lfd\\DefaultIcon", QString()));
    EXPECT_TRUE(KivRegistry::DeleteValue(KivHive::ClassesRoot, key, "Locale"));
    EXPECT_FALSE(KivRegistry::ReadValueBytes(KivHive::ClassesRoot, key, "Locale"));
}

// Reads are kept between calls: a change of the file by another writer, its
// removal and a write of the same size are all seen at the next read.
TEST_F(RegistryTest, ReadsFollowEveryChangeOfTheFile)
{
    const auto dword = [&] {
        DWORD value = 0;
        return KivRegistry::ReadDword(KivHive::ClassesRoot, key, "Locale", &value) ? std::optional<DWORD>(value)
                                                                                   : std::nullopt;
    };
    ASSERT_TRUE(KivRegistry::WriteDword(KivHive::ClassesRoot, key, "Locale", 30));
    EXPECT_EQ(dword(), 30u);
    ASSERT_TRUE(KivRegistry::WriteDword(KivHive::ClassesRoot, key, "Locale", 31)); // same size, same instant
    EXPECT_EQ(dword(), 31u);
    {
        // The scope matters: QSettings has written its changes at the latest when it is destroyed,
        // so the file is new before the next read.
        QSettings other(KivRegistry::FilePath(), QSettings::IniFormat);
        other.setValue(QStringLiteral("HKEY_CLASSES_ROOT|Software|Corvanta/Locale"), QStringLiteral("dword:00000007"));
        other.setValue(QStringLiteral("HKEY_CLASSES_ROOT|Software|Corvanta/Other"), QStringLiteral("sz:x"));
    }
    EXPECT_EQ(dword(), 7u);
    ASSERT_TRUE(QFile::remove(KivRegistry::FilePath()));
    EXPECT_EQ(dword(), std::nullopt);
}
