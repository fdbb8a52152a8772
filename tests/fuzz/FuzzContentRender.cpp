// A content file read in a folder that holds the pictures it may name
// (p.png, bg.png), rendered, and saved again with its media walked.
#include <cstddef>
#include <cstdint>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include "KivFuzzSupport.h"
#include "documents/content/KivContent.h"

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Initialize();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(Folder().filePath(QStringLiteral("p.png")));
    picture.fill(Qt::blue);
    picture.save(Folder().filePath(QStringLiteral("bg.png")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = Folder().filePath(QStringLiteral("c.lfd"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    CKivContent content;
    if (FAILED(content.Load(path, false)))
        return 0;
    content.RenderThumbnail(false);
    content.SaveAsTemplate(Folder().filePath(QStringLiteral("saved.lfd")));
    return 0;
}
