/*
 * Checks how a language file is chosen and how its texts are looked up. The choice goes from the
 * Locale setting, or else the user's locale, to an id and then to a file name. Load reads that
 * file from the install folder, and GetLangString falls back to the built-in English table for
 * texts the file does not give. The fixture points the install folder at the test home, so the
 * tests can write their own files.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>
#include <QFile>
#include <QLocale>
#include "KivTestEnv.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "platform/KivRegistry.h"
#include "platform/KivShellFolders.h"

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        KivShellFolders::SetInstallFolder(KivTestEnv::Home());
        // Fixes the locale, so the results do not depend on the machine that runs the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        KivShellFolders::SetInstallFolder({});
        QLocale::setDefault(QLocale::system());
    }
    // A failed ASSERT here leaves only this helper, and the calling test goes on. The file is
    // flushed and closed when the function returns, so it can be loaded straight after.
    static void WriteFile(const QString& name, const QByteArray& body)
    {
        QFile file(KivTestEnv::Home() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    }
    static CKivLanguage Loaded(const QString& name)
    {
        CKivLanguage language;
        language.m_strFileName = name;
        language.Load();
        return language;
    }
};

// Ids without a file of their own give English. The last case is Korean with its region bits,
// 0x0412: its low ten bits are 0x12, but the function does not mask them, so it finds no match.
TEST_F(LanguageTest, FileChoiceByLanguageId)
{
    struct Case {
        int id;
        const char* file;
    };
    const Case cases[] = {{1, "Language_Arabic.xml"},     {7, "Language_German.xml"},
                          {22, "Language_Portugese.xml"}, {30, "Language_Thai.xml"},
                          {63, "Language_Kazakhs.xml"},   {34, "Language_Ukrainian.xml"},
                          {9, "Language_English.xml"},    {14, "Language_English.xml"},
                          {0x0412, "Language_English.xml"}};
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFileNameForId(c.id), c.file) << c.id;
}

TEST_F(LanguageTest, LocaleSettingWinsAndIsUsedUnmasked)
{
    EXPECT_EQ(GetLanguageFileName(), "Language_English.xml");
    // Thai is written while the locale is still English, so the result shows that the setting
    // comes first.
    ASSERT_TRUE(KivRegistry::WriteDword(KivHive::ClassesRoot, kSettingsKey, "Locale", 30));
    EXPECT_EQ(KivLanguageId(), 30);
    EXPECT_EQ(GetLanguageFileName(), "Language_Thai.xml");
    ASSERT_TRUE(KivRegistry::WriteDword(KivHive::ClassesRoot, kSettingsKey, "Locale", 0x0412));
    EXPECT_EQ(GetLanguageFileName(), "Language_English.xml");
    // 0x10007 needs more than 16 bits; cutting it to the low 16 leaves 7.
    ASSERT_TRUE(KivRegistry::WriteDword(KivHive::ClassesRoot, kSettingsKey, "Locale", 0x10007));
    EXPECT_EQ(KivLanguageId(), 7); // low 16 bits
}

TEST_F(LanguageTest, UserLocaleSelectsTheFile)
{
    // Here the region does not get in the way: Korean as the user's locale finds its file, unlike
    // 0x0412 as a setting.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    EXPECT_EQ(GetLanguageFileName(), "Language_Korean.xml");
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    EXPECT_EQ(GetLanguageFileName(), "Language_English.xml");
}

TEST_F(LanguageTest, FileTextsWithFallbackToEnglish)
{
    // Each element stands for one case: a plain text, an empty one, an id given twice at different
    // depths, an id missing from the English table, and a number with a leading zero that must not
    // count as 4014.
    WriteFile("Language_German.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings>\n"
              "  <ID_4110>Zeitplaninhalt</ID_4110>\n"
              "  <ID_4011></ID_4011>\n"
              "  <ID_4004>Vorlage</ID_4004>\n"
              "  <group><ID_4004>Vorlage 2</ID_4004></group>\n"
              "  <ID_4399>Nur hier</ID_4399>\n"
              "  <ID_04014>not an id</ID_04014>\n"
              "</Strings>\n");
    const CKivLanguage german = Loaded("Language_German.xml");
    EXPECT_EQ(GetLangString(&german, 4110), "Zeitplaninhalt");
    EXPECT_EQ(GetLangString(&german, 4004), "Select Template"); // present twice
    EXPECT_EQ(GetLangString(&german, 4011), GetLangString(nullptr, 4011)); // empty element
    EXPECT_EQ(GetLangString(&german, 4399), "Nur hier");
    // Lookup reads only the file's own texts, so an unknown id gives an empty string here instead
    // of the English text.
    EXPECT_EQ(german.Lookup(4014), QString());
}

TEST_F(LanguageTest, EnglishTableHoldsTheBuiltInTexts)
{
    EXPECT_EQ(GetLangString(nullptr, 4110), "Schedule Content");
    EXPECT_EQ(GetLangString(nullptr, 4238), "VESTRAN");
    EXPECT_EQ(GetLangString(nullptr, 4203), "Total (<<A>>/<<B>>)");
    EXPECT_TRUE(GetLangString(nullptr, 4399).isEmpty()); // only in language files
    EXPECT_TRUE(GetLangString(nullptr, 99999).isEmpty());
}

TEST_F(LanguageTest, MissingOrBrokenFileGivesEnglish)
{
    // The ID element is never closed, so the file is not well-formed, and even the text before the
    // error must not be used. The Italian file is never written and covers the missing case.
    WriteFile("Language_French.xml", "<Strings><ID_4110>Contenu</Strings>");
    for (const char* name : {"Language_French.xml", "Language_Italian.xml"}) {
        const CKivLanguage language = Loaded(name);
        EXPECT_EQ(GetLangString(&language, 4110), "Schedule Content") << name;
    }
}

TEST_F(LanguageTest, ExternalEntitiesAreNotExpanded)
{
    // The file really exists, so an expanded entity would have a text to show.
    WriteFile("secret.txt", "SECRET");
    WriteFile("Language_Polish.xml",
              "<?xml version=\"1.0\"?>\n<!DOCTYPE Strings [<!ENTITY x SYSTEM \"secret.txt\">]>\n"
              "<Strings><ID_4110>&x;</ID_4110></Strings>");
    const CKivLanguage polish = Loaded("Language_Polish.xml");
    EXPECT_FALSE(GetLangString(&polish, 4110).contains("SECRET"));
}

TEST_F(LanguageTest, LookupsFromSeveralThreadsAgree)
{
    WriteFile("Language_Swedish.xml", "<S><ID_4110>Schemainnehåll</ID_4110></S>");
    const CKivLanguage swedish = Loaded("Language_Swedish.xml");
    // All threads read one const object. They only count mismatches in an atomic, and the check
    // follows after the joins, once all 2000 lookups are done.
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                if (GetLangString(&swedish, 4110) != QString::fromUtf8("Schemainnehåll"))
                    ++mismatches;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(mismatches, 0);
}
