#include "KivResourceBitmap.h"

QImage CreateBitmapFromResource(const KivResource& resource)
{
    const QByteArray bytes = LoadKivResource(resource);
    if (bytes.isEmpty())
        return {};
    // fromData decodes fully, so the image does not refer to bytes afterwards.
    return QImage::fromData(bytes);
}

QImage LoadPngResource(int id)
{
    return CreateBitmapFromResource(FindKivResource(QStringLiteral("PNG"), id));
}
