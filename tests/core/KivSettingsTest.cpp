/*
 * Checks reading and writing of settings, and the registration of the .lfd icon. Values are stored
 * as bytes per hive, and strings as UTF-16 with a closing zero, so the size limits count that zero
 * too. A failed read returns false and leaves the caller's variable alone, which lets callers set
 * a default first.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include "KivTestEnv.h"
#include "core/KivSettings.h"
#include "platform/KivRegistry.h"

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { KivTestEnv::ResetHome(); }
};

TEST_F(SettingsTest, MissingDwordLeavesTheCallersValue)
{
    // An arbitrary value that no read would produce here, so any write to it would be noticed.
    DWORD value = 77;
    EXPECT_FALSE(ReadRegistryDword("Location", &value));
    EXPECT_EQ(value, 77u);
    EXPECT_FALSE(ReadClassesRootDword("Locale", &value));
    EXPECT_EQ(value, 77u);
}

TEST_F(SettingsTest, DwordRoundTripPerHive)
{
    ASSERT_TRUE(WriteRegistryDword("Tutorial", 1));
    DWORD value = 0;
    EXPECT_TRUE(ReadRegistryDword("Tutorial", &value));
    EXPECT_EQ(value, 1u);
    // The same name in the other hive stays missing, so the two do not share values.
    EXPECT_FALSE(ReadClassesRootDword("Tutorial", &value));
}

TEST_F(SettingsTest, DwordReadTakesAtMostFourBytes)
{
    // A one-character string is 4 bytes with its zero: it fits a DWORD.
    ASSERT_TRUE(WriteSettingString("Location", "A"));
    DWORD value = 0xFFFFFFFF;
    EXPECT_TRUE(ReadRegistryDword("Location", &value));
    // "A" is stored as 41 00 00 00, which read as a little-endian number is 0x41. "AB" takes 6
    // bytes and is refused.
    EXPECT_EQ(value, 0x41u);
    ASSERT_TRUE(WriteSettingString("Location", "AB"));
    EXPECT_FALSE(ReadRegistryDword("Location", &value));
}

TEST_F(SettingsTest, StringLengthLimit)
{
    struct Case {
        int length;
        bool fits;
    };
    // The limit is 520 characters with the closing zero, so 519 is the longest text that can be
    // read. Writing longer ones still succeeds; only the read fails.
    for (const Case c : {Case{0, true}, Case{519, true}, Case{520, false}, Case{600, false}}) {
        const QString stored(c.length, QLatin1Char('x'));
        ASSERT_TRUE(WriteSettingString("LastOpenSchFile", stored));
        QString text = QStringLiteral("caller");
        EXPECT_EQ(ReadSettingString("LastOpenSchFile", text), c.fits) << c.length;
        EXPECT_EQ(text, c.fits ? stored : QStringLiteral("caller")) << c.length;
    }
}

TEST_F(SettingsTest, EmptyStringIsStoredAsTwoBytes)
{
    ASSERT_TRUE(WriteSettingString("LastOpenSchFile", QString()));
    const auto bytes = KivRegistry::ReadValueBytes(KivHive::CurrentUser, kSettingsKey, "LastOpenSchFile");
    ASSERT_TRUE(bytes);
    // The two bytes are the closing zero alone, so an empty text differs from a missing value and
    // reads successfully.
    EXPECT_EQ(bytes->size(), 2);
    QString text = "caller";
    EXPECT_TRUE(ReadSettingString("LastOpenSchFile", text));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(SettingsTest, MissingStringFails)
{
    QString text;
    EXPECT_FALSE(ReadSettingString("LastOpenAddImage", text));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(SettingsTest, LfdIconIsRegisteredForTheDesktop)
{
    const QString icon = KivTestEnv::Home() + "/lfd_pc.ico";
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(icon, "ICO"));
    RegisterLfdFileIcon(icon);

    const auto bytes = KivRegistry::ReadValueBytes(KivHive::ClassesRoot, ".lfd\\DefaultIcon", QString());
    ASSERT_TRUE(bytes);
    // fromUtf16 gets no length and reads up to the zero, so the stored path must include one.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes->constData())), icon);
    const QString data = KivTestEnv::Home() + "/.local/share";
    EXPECT_TRUE(QFile::exists(data + "/mime/packages/kiv-lfd.xml"));
    EXPECT_TRUE(QFile::exists(data + "/icons/hicolor/48x48/mimetypes/application-x-kiv-lfd.png"));
}

TEST_F(SettingsTest, LfdIconThatCannotBeReadIsSilent)
{
    RegisterLfdFileIcon(KivTestEnv::Home() + "/missing.ico");
    // The registry value is written even though the icon file is missing.
    EXPECT_TRUE(KivRegistry::ReadValueBytes(KivHive::ClassesRoot, ".lfd\\DefaultIcon", QString()));
}
