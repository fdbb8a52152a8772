/*
 * Checks how a requested face and size turn into a font under different languages. The language
 * comes from the Locale setting or, without one, from Qt's default locale, so the fixture controls
 * both. The tests then follow the rule from CKivFont into the label painter and on to the font
 * that Qt really picks.
 */
#include <gtest/gtest.h>

#include <optional>
#include <QFontInfo>
#include <QLocale>
#include "KivTestEnv.h"
#include "guilib/KivFont.h"
#include "guilib/KivLabelPainter.h"
#include "platform/KivRegistry.h"

namespace {

// Sets or removes the Locale setting for one test.
class FontRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        // A fixed default language keeps the results independent of the machine; tests that need
        // another one set it themselves.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // The default locale is shared by the whole process, so it is put back along with the
        // setting for the tests that follow.
        SetLocale(std::nullopt);
        QLocale::setDefault(QLocale::system());
    }
    static void SetLocale(std::optional<DWORD> locale)
    {
        // A failed ASSERT here leaves only SetLocale, not the test that called it. An empty
        // optional deletes the value, which differs from writing 0.
        if (locale)
            ASSERT_TRUE(KivRegistry::WriteDword(KivHive::ClassesRoot, kSettingsKey, "Locale", *locale));
        else
            KivRegistry::DeleteValue(KivHive::ClassesRoot, kSettingsKey, "Locale");
    }
};

} // namespace

TEST_F(FontRule, ThaiEnlargesOnlyTwelvePixelRequests)
{
    struct Case {
        std::optional<DWORD> locale;
        int size;
        bool noThai;
        int expected;
    };
    // 0x1001E holds 0x1E = 30 in its low 16 bits, so it counts as language 30 and 12 becomes 14.
    const Case cases[] = {
        {30, 12, false, 14},
        {30, 12, true, 12},
        {30, 13, false, 13},
        {30, 11, false, 11},
        {0x1001E, 12, false, 14}, // only the low 16 bits count
        {34, 12, false, 12},
        {std::nullopt, 12, false, 12}, // the user's language (English) decides
    };
    for (const Case& c : cases) {
        SetLocale(c.locale);
        QFont font;
        CKivFont::GetKivFont(font, c.size, "Tahoma", 700, CKivFont::ClearTypeQuality, c.noThai);
        // A missing Locale is printed as 0 in the failure text.
        EXPECT_EQ(font.pixelSize(), c.expected) << c.locale.value_or(0) << " " << c.size;
        EXPECT_EQ(font.family(), "Tahoma");
        EXPECT_EQ(font.weight(), QFont::Bold);
    }
}

TEST_F(FontRule, UserLanguageDecidesWithoutLocale)
{
    SetLocale(std::nullopt);
    QLocale::setDefault(QLocale(QLocale::Thai, QLocale::Thailand));
    QFont font;
    CKivFont::GetKivFont(font, 12, "Malgun Gothic", 400, CKivFont::AntialiasedQuality);
    EXPECT_EQ(font.pixelSize(), 14);
    SetLocale(7); // a Locale value wins over the user's language
    CKivFont::GetKivFont(font, 12, "Malgun Gothic", 400, CKivFont::AntialiasedQuality);
    EXPECT_EQ(font.pixelSize(), 12);
}

// Language 30 is the row where the two faces differ: labels keep Malgun Gothic while the language
// face is Tahoma.
TEST_F(FontRule, FacesByLanguage)
{
    struct Case {
        int language;
        const char* label;
        const char* language_face;
    };
    const Case cases[] = {
        {30, "Malgun Gothic", "Tahoma"},
        {34, "Arial", "Arial"},
        {63, "Arial", "Arial"},
        {18, "Malgun Gothic", "Malgun Gothic"},
        {9, "Malgun Gothic", "Malgun Gothic"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CKivFont::LabelFace(c.language), c.label) << c.language;
        EXPECT_EQ(CKivFont::LanguageFace(c.language), c.language_face) << c.language;
    }
}

TEST_F(FontRule, LabelPainterFontsFollowTheLocale)
{
    struct Case {
        DWORD locale;
        const char* face;
        int size;
    };
    const Case cases[] = {{30, "Malgun Gothic", 14}, {34, "Arial", 12}, {63, "Arial", 12}, {9, "Malgun Gothic", 12}};
    for (const Case& c : cases) {
        SetLocale(c.locale);
        // The painter is built after the setting is written, so the test says nothing about
        // painters that already exist.
        CKivLabelPainter label(0u, QPoint(), QPoint(), 10, 10);
        EXPECT_EQ(label.GetNormalFont().family(), c.face) << c.locale;
        EXPECT_EQ(label.GetNormalFont().pixelSize(), c.size) << c.locale;
        EXPECT_EQ(label.GetNormalFont().weight(), QFont::Normal);
        EXPECT_EQ(label.GetBoldFont().pixelSize(), c.size) << c.locale;
        EXPECT_EQ(label.GetBoldFont().weight(), QFont::Bold);
    }
    // The loop left Locale at 9, where the size is 12, so the 20 below can only come from the
    // custom font.
    CKivLabelPainter label(0u, QPoint(), QPoint(), 10, 10);
    QFont custom("Arial");
    custom.setPixelSize(20);
    label.SetLabelFont(&custom);
    // A null font leaves the custom one in place, and the bold font keeps following its size.
    label.SetLabelFont(nullptr);
    EXPECT_EQ(label.GetNormalFont().pixelSize(), 20);
    EXPECT_EQ(label.GetBoldFont().pixelSize(), 20);
    EXPECT_EQ(label.GetBoldFont().weight(), QFont::Bold);
}

TEST_F(FontRule, RequestedFacesMapToInstalledFamilies)
{
    struct Case {
        const char* face;
        const char* installed;
    };
    const Case cases[] = {
        {"Malgun Gothic", "NanumGothic"},
        {"Gulim", "NanumGothic"},
        {"Tahoma", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
    };
    for (const Case& c : cases) {
        QFont font;
        CKivFont::GetKivFont(font, 12, c.face, 400, CKivFont::AntialiasedQuality);
        // family() would only repeat the requested name; QFontInfo reports the font that was
        // matched, so this check needs both installed families.
        EXPECT_EQ(QFontInfo(font).family(), c.installed) << c.face;
    }
    QFont longName;
    CKivFont::GetKivFont(longName, 12, QString(40, 'x'), 400, CKivFont::DefaultQuality);
    // A Windows face name has room for 32 characters with its terminator, so 40 are cut to 31.
    EXPECT_EQ(longName.family().size(), 31);
}
