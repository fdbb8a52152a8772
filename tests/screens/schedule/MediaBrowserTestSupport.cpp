/*
 * Provides the shared helpers of the media browser tests: waiting on the event loop, reading the
 * listed names and filling a temporary folder with generated pictures, clips and contents.
 */
#include "MediaBrowserTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include "KivContentFixture.h"
#include "KivTestEnv.h"
#include "platform/KivResources.h"

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more after the loop, since the last round of events may have met the condition
    // just as the time ran out.
    return done();
}

QStringList ListedNames(const CKivAppState& state)
{
    QStringList names;
    for (const auto& item : state.m_mediaFolderItems)
        names << QFileInfo(item->m_strPath).fileName();
    return names;
}

void MediaFolderTest::SetUp()
{
    KivTestEnv::ResetHome();
    ASSERT_EQ(store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>"), S_OK);
}

QString MediaFolderTest::Picture(const QString& name, int w, int h, QColor colour)
{
    return KivContentFixture::MakePicture(Path(name), w, h, colour);
}

QString MediaFolderTest::Clip(const QString& name)
{
    return KivContentFixture::MakeClip(Path(name), QColor(200, 40, 40));
}

QString MediaFolderTest::Content(const QString& name, bool preview, const QString& playerType)
{
    auto content = KivContentFixture::Builder(640, 360).Color(QColor(20, 160, 90)).Build();
    content->SetPlayerType(playerType);
    EXPECT_EQ(KivContentFixture::Write(*content, Path(name)), S_OK);
    // The preview's name is the full content name plus .png, with the content's own extension
    // kept.
    if (preview)
        Picture(name + ".png", 320, 180, QColor(250, 200, 0));
    return Path(name);
}

void MediaFolderTest::WriteByRename(const QString& name, const QByteArray& bytes)
{
    const QString temporary = Path(name + ".part");
    QFile file(temporary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before the rename, so the final name appears with its content complete. The rename
    // fails if that name already exists.
    file.close();
    ASSERT_TRUE(QFile::rename(temporary, Path(name)));
}
