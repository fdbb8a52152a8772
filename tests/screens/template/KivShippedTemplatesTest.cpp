/*
 * Checks the template files under KIV_TEMPLATE_DIR as data: how many there are, how they are
 * named, and whether they load with the expected size, zones and pictures. The tests share one
 * sorted list of relative paths, read afresh from the folder, so an added file is checked without
 * being named here, though the expected count must change. The file name decides what is expected:
 * _tv_ and _video_ choose the zones, and _portrait.lfd swaps width and height.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include "documents/content/KivContent.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"

namespace {

const QString kTemplates = QStringLiteral(KIV_TEMPLATE_DIR);

QStringList ShippedFiles()
{
    QStringList files;
    QDirIterator it(kTemplates, {QStringLiteral("*.lfd")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(kTemplates).relativeFilePath(it.next());
    // QDirIterator promises no order, so sorting keeps runs comparable.
    files.sort();
    return files;
}

// Zone kinds of a page in order, one letter each: S source, V video, P picture, T text.
QString ZoneKinds(const CKivPage& page)
{
    std::string kinds;
    // The zone type is the index into the letters, 0 giving S and 3 giving T, so it has to lie in
    // 0 to 3.
    for (std::size_t i = 0; i < page.GetZoneCount(); ++i)
        kinds += "SVPT"[page.GetZone(i)->GetType()];
    // Sorting makes the result independent of zone order: P, T, P, T becomes PPTT.
    std::sort(kinds.begin(), kinds.end());
    return QString::fromStdString(kinds);
}

} // namespace

class KivShippedTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with
        // templates that did not load.
        ASSERT_EQ(m_store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>"), S_OK);
    }

    CKivXmlStore m_store;
    CKivXmlTemplatesInstall m_install{m_store.m_templates};
};

TEST_F(KivShippedTemplatesTest, EveryCategoryShipsLandscapeTvAndPortrait)
{
    const QStringList files = ShippedFiles();
    // Nine categories with three files each, plus general_video_01, make 28.
    EXPECT_EQ(files.size(), 28);
    for (const char* word : {"general", "cosmetic", "grocery", "restaurant", "lobby", "communication", "health",
                                "transport", "banking"}) {
        // The leading slash in the filter ties the word to the start of the file name, so
        // "/lobby_01.lfd" does not match lobby_tv_01.lfd.
        for (const char* suffix : {"_01.lfd", "_tv_01.lfd", "_01_portrait.lfd"})
            EXPECT_EQ(files.filter(QStringLiteral("/%1%2").arg(word, suffix)).size(), 1) << word << suffix;
    }
    EXPECT_TRUE(files.contains(QStringLiteral("E_Common/general_video_01.lfd")));
}

TEST_F(KivShippedTemplatesTest, EachLoadsWithItsZonesAndMedia)
{
    for (const QString& name : ShippedFiles()) {
        SCOPED_TRACE(qPrintable(name));
        const QString path = kTemplates + QLatin1Char('/') + name;
        CKivContent content;
        ASSERT_EQ(content.Load(path, true), S_OK);
        EXPECT_EQ(content.GetPlayerType(), QStringLiteral("VESTRAN"));

        const bool portrait = name.endsWith(QLatin1String("_portrait.lfd"));
        EXPECT_EQ(content.m_nDisplayWidth, portrait ? 1080 : 1920);
        EXPECT_EQ(content.m_nDisplayHeight, portrait ? 1920 : 1080);
        CKivPage& page = content.GetLocalPage();
        // The letters are in alphabetical order to match ZoneKinds. Portrait files have no mark of
        // their own here and share PPTT with the plain ones.
        const QString kinds = name.contains(QLatin1String("_tv_"))      ? QStringLiteral("PST")
                              : name.contains(QLatin1String("_video_")) ? QStringLiteral("TV")
                                                                        : QStringLiteral("PPTT");
        EXPECT_EQ(ZoneKinds(page), kinds);

        // Media are bare names beside the file, drawn at the right size.
        const QString folder = QFileInfo(path).path() + QLatin1Char('/');
        QImageReader background(folder + page.GetBackgroundImage());
        EXPECT_EQ(background.size(), QSize(content.m_nDisplayWidth, content.m_nDisplayHeight));
        for (std::size_t i = 0; i < page.GetZoneCount(); ++i) {
            const CKivElement* zone = page.GetZone(i);
            if (zone->GetType() == KIV_ELEMENT_IMAGE) {
                EXPECT_FALSE(zone->GetFilePath().contains(QLatin1Char('/')));
                EXPECT_TRUE(QImageReader(folder + zone->GetFilePath()).canRead()) << qPrintable(zone->GetFilePath());
            }
            if (zone->GetType() == KIV_ELEMENT_VIDEO || zone->GetType() == KIV_ELEMENT_INPUTSOURCE) {
                EXPECT_TRUE(zone->Is16x9());
            }
        }
    }
}

TEST_F(KivShippedTemplatesTest, EachTemplateHasItsGalleryPictureBeside)
{
    for (const QString& file : ShippedFiles()) {
        // The ending is added, not swapped: general_01.lfd needs general_01.lfd.png. A missing
        // picture gives an invalid size and so fails too.
        const QImageReader picture(QDir(kTemplates).filePath(file + QStringLiteral(".png")));
        EXPECT_EQ(picture.size(), QSize(CKivContent::kPreviewWidth, CKivContent::kPreviewHeight)) << file.toStdString();
    }
}
