/*
 * Checks that local file paths are picked out of dropped URLs, and that the message for an
 * unsupported file shortens a long name.
 */
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>
#include "core/KivLanguage.h"
#include "screens/common/KivAddRoad.h"

TEST(AddRoad, DroppedFilesAreTheLocalOnesInOrder)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/media/b.png"), QUrl("https://example.org/a.png"),
                  QUrl::fromLocalFile("/media/a clip.mp4")});
    EXPECT_EQ(KivDroppedFiles(&data), QStringList({"/media/b.png", "/media/a clip.mp4"}));
}

TEST(AddRoad, UnsupportedFileMessageCutsTheNameAtSixtyCharacters)
{
    // Lengths 60 and 61 sit on both sides of the limit: at 61 the last character gives way to
    // three dots.
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QString(60, 'a'), QString(60, 'a')},
        {QString(61, 'b'), QString(60, 'b') + "..."},
        {QString("x.txt"), QString("x.txt")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KivUnsupportedFileMessage("/some/folder/" + c.name), c.shown + '\n' + GetLangString(4055)) << c.name.size();
}
