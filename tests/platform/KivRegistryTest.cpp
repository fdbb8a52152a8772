#include <gtest/gtest.h>

#include "KivTestEnv.h"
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
    const QString text = QStringLiteral("C:\\a/b=c;d ü");
    ASSERT_TRUE(KivRegistry::WriteString(KivHive::CurrentUser, key, "LastOpenSchFile", text));
    const auto bytes = KivRegistry::ReadValueBytes(KivHive::CurrentUser, key, "LastOpenSchFile");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), (text.size() + 1) * 2);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes->constData())), text);
}

TEST_F(RegistryTest, HivesAndKeysAreSeparate)
{
    ASSERT_TRUE(KivRegistry::WriteDword(KivHive::ClassesRoot, key, "Locale", 30));
    EXPECT_FALSE(KivRegistry::ReadValueBytes(KivHive::CurrentUser, key, "Locale"));
    EXPECT_FALSE(KivRegistry::ReadValueBytes(KivHive::ClassesRoot, ".lfd\\DefaultIcon", "Locale"));
    ASSERT_TRUE(KivRegistry::WriteString(KivHive::ClassesRoot, ".lfd\\DefaultIcon", QString(), "icon"));
    EXPECT_TRUE(KivRegistry::ReadValueBytes(KivHive::ClassesRoot, ".lfd\\DefaultIcon", QString()));
    EXPECT_TRUE(KivRegistry::DeleteValue(KivHive::ClassesRoot, key, "Locale"));
    EXPECT_FALSE(KivRegistry::ReadValueBytes(KivHive::ClassesRoot, key, "Locale"));
}
