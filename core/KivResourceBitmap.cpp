#include "KivResourceBitmap.h"

#include <mutex>
#include <unordered_map>

QImage CreateBitmapFromResource(const KivResource& resource)
{
    const QByteArray bytes = LoadKivResource(resource);
    if (bytes.isEmpty())
        return {};
    // fromData decodes fully, so the image does not refer to bytes afterwards.
    return QImage::fromData(bytes);
}

// The resources never change, so each is decoded once and shared: a caller
// that paints on its copy gets pixels of its own (QImage copies on write).
QImage LoadPngResource(int id)
{
    static std::mutex lock;
    static std::unordered_map<int, QImage> decoded;
    {
        const std::lock_guard guard(lock);
        if (const auto found = decoded.find(id); found != decoded.end())
            return found->second;
    }
    QImage image = CreateBitmapFromResource(FindKivResource(QStringLiteral("PNG"), id));
    const std::lock_guard guard(lock);
    return decoded.try_emplace(id, std::move(image)).first->second;
}
