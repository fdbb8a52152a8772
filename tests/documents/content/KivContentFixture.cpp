/*
 * Makes the media files and contents that the tests work on. MakePicture and MakeClip return the
 * path they were given, so a call can stand directly in the arguments of a Builder method. A
 * Builder fills one content element by element; Build groups the elements into zones and gives the
 * content away, and Write saves such a content as a file.
 */
#include "KivContentFixture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include "KivTestClips.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivText.h"
#include "documents/content/KivVideo.h"

namespace KivContentFixture {

QString MakePicture(const QString& path, int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    // The white corner shows which way up a picture is after scaling or turning; at 90 x 60 it is
    // 22 x 15. The painter is a temporary that ends with this statement, before the image is
    // saved.
    QPainter(&image).fillRect(0, 0, width / 4, height / 4, Qt::white);
    image.save(path);
    return path;
}

QString MakeClip(const QString& path, const QColor& color)
{
    // The colour name starts with #, which is cut off: #ff0000 becomes 0xff0000.
    QStringList arguments = KivTestClips::Colour(QStringLiteral("0x") + color.name().mid(1), QStringLiteral("64x36"), 1);
    // The output path goes last, because ffmpeg applies options to the file that follows them.
    arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << path;
    KivTestClips::Ffmpeg(arguments);
    return path;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened looks the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Builder::Builder(int width, int height)
    : m_content(std::make_unique<CKivContent>())
{
    m_content->SetName(QStringLiteral("Fixture"));
    m_content->SetPlayerType(QStringLiteral("VESTRAN"));
    m_content->m_nDisplayWidth = width;
    m_content->m_nDisplayHeight = height;
    m_content->GetGlobalPage().m_strName = QStringLiteral("Page for Global Elements");
    m_content->GetLocalPage().m_strName = QStringLiteral("Main");
}

Builder& Builder::Backgrounds(const QString& global, const QString& local)
{
    // An empty path stands for a page without a background.
    m_content->GetGlobalPage().SetBackgroundImage(global, true);
    m_content->GetLocalPage().SetBackgroundImage(local, true);
    return *this;
}

Builder& Builder::Color(const QColor& color)
{
    m_content->GetGlobalPage().m_bgColor = {static_cast<std::uint8_t>(color.red()),
                                            static_cast<std::uint8_t>(color.green()),
                                            static_cast<std::uint8_t>(color.blue())};
    return *this;
}

Builder& Builder::Pictures(const RECT& zone, const QStringList& paths)
{
    // Each path becomes an element of its own with the same rectangle. Build later joins them into
    // one zone, in which the paths are items 0, 1 and so on.
    for (const QString& path : paths) {
        auto picture = std::make_unique<CKivXImage>();
        picture->SetType(KIV_ELEMENT_IMAGE);
        picture->SetRect(zone);
        picture->SetFile(path, 0, true);
        picture->SetDuration(10);
        m_content->GetLocalPage().AddReadElement(std::move(picture));
    }
    return *this;
}

Builder& Builder::Clips(const RECT& zone, const QStringList& paths)
{
    for (const QString& path : paths) {
        auto clip = std::make_unique<CKivXVideo>();
        clip->SetType(KIV_ELEMENT_VIDEO);
        clip->SetRect(zone);
        clip->SetFile(path, 0, true);
        clip->SetDuration(1);
        m_content->GetLocalPage().AddReadElement(std::move(clip));
    }
    return *this;
}

Builder& Builder::Text(const RECT& zone, const QString& markup)
{
    auto text = std::make_unique<CKivText>();
    text->SetType(KIV_ELEMENT_TEXT);
    text->SetRect(zone);
    text->SetMarkup(markup);
    text->SetDuration(10);
    m_content->GetLocalPage().AddReadElement(std::move(text));
    return *this;
}

Builder& Builder::Input(const RECT& zone, int sourceType)
{
    auto input = std::make_unique<CKivInSrc>();
    input->SetType(KIV_ELEMENT_INPUTSOURCE);
    input->SetRect(zone);
    input->m_nSourceType = sourceType;
    input->UpdatePreview(true);
    m_content->GetLocalPage().AddReadElement(std::move(input));
    return *this;
}

std::unique_ptr<CKivContent> Builder::Build()
{
    // Zones have to be built before the content is moved out. The builder holds nothing
    // afterwards, so Build can be called only once.
    m_content->GetLocalPage().BuildZones();
    return std::move(m_content);
}

HRESULT Write(CKivContent& content, const QString& path)
{
    // The order matters: the element list is refilled from the zones, copied into the XML and then
    // written. The result is kept so that the list is cleared after a failed write too.
    content.GetLocalPage().RePopulateEleVector();
    content.GetXml().ExchangeData(&content, CKivContentXml::ModeWrite);
    const HRESULT hr = content.GetXml().WriteXML(path, content.m_nNodeId, false);
    content.GetLocalPage().ClearElementList();
    return hr;
}

QString WriteContentFile(const QString& folder, const QString& name, const QString& playerType)
{
    auto built =
        Builder(360, 640).Pictures({0, 0, 180, 120}, {MakePicture(folder + "/pic.jpg", 90, 60, Qt::red)}).Build();
    // An empty type keeps the one set by the constructor.
    if (!playerType.isEmpty())
        built->SetPlayerType(playerType);
    const QString path = folder + QLatin1Char('/') + name;
    // Callers recognise a failed write by the empty path.
    return Write(*built, path) == S_OK ? path : QString();
}

} // namespace KivContentFixture
