/*
 * Loads pictures from files, other images or skin resources, and draws them stretched, repeated or
 * blended. Loading ends in SetPicture, which sets the picture, its size and the loaded flag
 * together. Skins pass through DecodedSkin, whose store is shared by LoadResImage and the preload
 * threads under one lock. Most drawing variants lead to the one that stretches the whole picture;
 * a source rectangle and opacity have paths of their own, and opacity draws through a layer made
 * by Composed.
 */
#include "KivSkinImage.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegion>
#include "platform/KivPngDecoder.h"
#include "platform/KivReadFile.h"
#include "platform/KivResources.h"

namespace {

// Pictures from files and copies of images carry no alpha.
QImage OpaqueCopy(const QImage& source, const QRect& area)
{
    return source.copy(area).convertToFormat(QImage::Format_RGB32);
}

// Empties image and reads the file; null for an empty path (image kept) or a
// file that cannot be read. Only regular files are read.
QImage ReadReplacing(CKivSkinImage& image, const QString& path)
{
    if (path.isEmpty())
        return {};
    // The old picture goes before the file is opened, so a failed read leaves the object empty.
    // LoadResImage, in contrast, keeps the old picture when it fails.
    image.DeleteImage();
    CKivReadFile file;
    QByteArray bytes;
    if (file.Open(path) != CKivReadFile::OpenResult::Opened || !file.ReadAll(bytes))
        return {};
    file.Close();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLatin1());
    return reader.read();
}

// The skin resource decoded by the PNG decoder that needs nothing of Qt's,
// else (withQt) by Qt's reader; null when it does not decode.
QImage DecodeSkin(const QByteArray& bytes, bool withQt)
{
    QImage image = KivDecodePng(bytes);
    if (!image.isNull() || !withQt)
        return image;
    image = QImage::fromData(bytes, "PNG");
    if (image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

// The skin resource decoded, null when there is none. Many controls share a
// skin, so each is decoded once and shared (the pictures are never changed
// in place); a skin being decoded on another thread is waited for. Without
// withQt, a skin only Qt's reader reads is left undecoded.
QImage DecodedSkin(UINT id, bool withQt = true)
{
    static std::mutex lock;
    static std::condition_variable decodedOne;
    static std::unordered_map<UINT, QImage> decoded;
    static std::unordered_set<UINT> decoding;
    {
        std::unique_lock guard(lock);
        // After the wait the skin is either in the store or free to be claimed. The lookup and the
        // claim below share one lock, so two threads cannot both start on the same id.
        decodedOne.wait(guard, [id] { return !decoding.contains(id); });
        if (const auto found = decoded.find(id); found != decoded.end())
            return found->second;
        decoding.insert(id);
    }
    // Decoding runs without the lock, so other threads can fetch or decode different skins
    // meanwhile.
    const QByteArray bytes = LoadKivResource(FindKivResource(QStringLiteral("PNG"), static_cast<int>(id)));
    QImage image = bytes.isEmpty() ? QImage() : DecodeSkin(bytes, withQt);
    {
        const std::lock_guard guard(lock);
        // Must happen on failure too, or threads waiting for this id would never go on.
        decoding.erase(id);
        // A resource that even Qt cannot read is stored as null and not tried again. A failure
        // without withQt is not stored, so a later LoadResImage can still try Qt's reader.
        if (!bytes.isEmpty() && (withQt || !image.isNull()))
            image = decoded.try_emplace(id, std::move(image)).first->second;
    }
    // Waiting threads may want different ids, so waking just one could wake the wrong one.
    decodedOne.notify_all();
    return image;
}

// Each thread takes the next skin that none has taken, so that a large skin
// holds up only its own thread.
struct SkinQueue {
    explicit SkinQueue(std::vector<UINT> list) : ids(std::move(list)) {}
    // Constant after construction, so the threads read it without a lock; next is the only part
    // that changes.
    const std::vector<UINT> ids;
    std::atomic<std::size_t> next{0};
};

std::vector<std::jthread> StartDecoding(const std::vector<UINT>& ids, bool withQt)
{
    constexpr std::size_t kThreads = 4;
    // Each worker holds a share of the queue, which therefore outlives this function until the
    // last worker ends.
    const auto queue = std::make_shared<SkinQueue>(ids);
    std::vector<std::jthread> workers;
    // No more threads than skins: 2 ids start 2, and an empty list starts none.
    for (std::size_t n = 0; n < std::min(kThreads, ids.size()); ++n) {
        workers.emplace_back([queue, withQt] {
            // The atomic increment gives each index to one thread. Every worker stops on an index
            // past the end, so 6 skins and 4 workers leave next at 10.
            for (std::size_t i = queue->next++; i < queue->ids.size(); i = queue->next++)
                DecodedSkin(queue->ids[i], withQt);
        });
    }
    return workers;
}

// A w x h white canvas with source stretched into its aspect-fitted rectangle.
QImage Thumbnail(const QImage& source, int w, int h)
{
    QImage canvas(w, h, QImage::Format_RGB32);
    // A width or height of 0 or less makes a null canvas, and the caller then ends up with no
    // picture.
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::white);
    const RECT fit = CKivSkinImage::GetMappedDisplayRect(RECT{0, 0, w, h}, source.width(), source.height());
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fit.ToQRect(), source);
    return canvas;
}

RECT RectOf(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

} // namespace

CKivSkinImage::CKivSkinImage() = default;

CKivSkinImage::CKivSkinImage(const QString& path)
{
    LoadImageW(path);
}

CKivSkinImage::~CKivSkinImage() = default;

void CKivSkinImage::SetPicture(QImage image)
{
    // The centre picture and the path are left alone, so loaders run DeleteImage first to be rid
    // of the old ones.
    m_image = std::move(image);
    m_nWidth = m_image.width();
    m_nHeight = m_image.height();
    m_bLoaded = m_image.isNull() ? 0 : 1;
}

int CKivSkinImage::LoadImageW(const QString& path)
{
    const QImage decoded = ReadReplacing(*this, path);
    if (decoded.isNull())
        return 0;
    SetPicture(OpaqueCopy(decoded, decoded.rect()));
    m_strPath = path;
    return m_bLoaded;
}

int CKivSkinImage::LoadImageW(const QString& path, int w, int h)
{
    const QImage decoded = ReadReplacing(*this, path);
    if (decoded.isNull())
        return 0;
    SetPicture(Thumbnail(decoded, w, h));
    if (m_bLoaded)
        m_strPath = path;
    return m_bLoaded;
}

int CKivSkinImage::LoadImageW(const QImage* src)
{
    if (!src || src->isNull())
        return 0;
    // Copied before DeleteImage, so the load still works when src points to this object's own
    // picture.
    const QImage copy = OpaqueCopy(*src, src->rect());
    DeleteImage();
    SetPicture(copy);
    return m_bLoaded;
}

int CKivSkinImage::LoadImageW(const QImage* src, int w, int h)
{
    if (!src || src->isNull())
        return 0;
    const QImage thumbnail = Thumbnail(*src, w, h);
    DeleteImage();
    SetPicture(thumbnail);
    return m_bLoaded;
}

void CKivSkinImage::Preload(const std::vector<UINT>& ids)
{
    // The returned threads are dropped at once, and a jthread joins when destroyed, so this call
    // returns only when the skins have been decoded.
    StartDecoding(ids, true);
}

std::vector<std::jthread> CKivSkinImage::StartPreload(const std::vector<UINT>& ids)
{
    // The caller owns the threads and can go on while they work; destroying the list waits for
    // them. Skins that need Qt's reader are left for LoadResImage.
    return StartDecoding(ids, false);
}

int CKivSkinImage::LoadResImage(UINT id)
{
    QImage decoded = DecodedSkin(id);
    if (decoded.isNull())
        return 0;
    DeleteImage();
    SetPicture(std::move(decoded));
    return m_bLoaded;
}

int CKivSkinImage::LoadResImage(UINT id, QImage centre)
{
    if (!LoadResImage(id))
        return 0;
    // Set after the load, because loading runs DeleteImage, which clears the centre picture.
    m_centre = std::move(centre);
    return 1;
}

void CKivSkinImage::DeleteImage()
{
    m_image = QImage();
    m_nWidth = 0;
    m_nHeight = 0;
    m_centre = QImage();
    m_strPath.clear();
    m_bLoaded = 0;
}

int CKivSkinImage::RotateImage(RotateFlipType type)
{
    if (m_image.isNull())
        return 0;
    // The low two bits count quarter turns clockwise and bit 2 asks for a mirror image, made after
    // the turn: type 5 is 90 degrees, then left and right swapped.
    const int quarterTurns = static_cast<int>(type) & 3;
    QImage turned = quarterTurns ? m_image.transformed(QTransform().rotate(90.0 * quarterTurns)) : m_image;
    if (static_cast<int>(type) & 4)
        turned = turned.mirrored(true, false);
    // m_nWidth and m_nHeight keep the size set at loading, here and in the two clip methods.
    m_image = std::move(turned);
    return 1;
}

int CKivSkinImage::SetClipRect(const RECT& r)
{
    if (r == RECT{})
        return 0;
    // The rectangle must lie wholly inside the picture, or nothing changes; SetClipRectforRot
    // trims it instead.
    if (m_image.isNull() || r.IsEmpty() || !m_image.rect().contains(r.ToQRect()))
        return 0;
    m_image = OpaqueCopy(m_image, r.ToQRect());
    m_bLoaded = 1;
    return 1;
}

int CKivSkinImage::SetClipRectforRot(const RECT& r)
{
    if (m_image.isNull())
        return 0;
    const int left = std::max(r.left, 0);
    const int top = std::max(r.top, 0);
    // In a picture 100 wide, a rectangle from 80 to 130 is trimmed to a width of 20.
    const int width = std::min(r.Width(), m_image.width() - left);
    const int height = std::min(r.Height(), m_image.height() - top);
    if (width <= 0 || height <= 0)
        return 0;
    m_image = OpaqueCopy(m_image, QRect(left, top, width, height));
    m_bLoaded = 1;
    return 1;
}

int CKivSkinImage::SaveImage(const QString& path) const
{
    if (m_image.isNull())
        return 0;
    // JPEG has no alpha, so the picture is laid on black first and its transparent parts are saved
    // black.
    QImage flat(m_image.size(), QImage::Format_RGB32);
    flat.fill(Qt::black);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, m_image);
    }
    return flat.save(path, "JPEG") ? 1 : 0;
}

RECT CKivSkinImage::GetMappedDisplayRect(const RECT& box, int w, int h)
{
    const double boxWidth = box.Width();
    const double boxHeight = box.Height();
    if (w <= 0 || h <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return {};
    const double a = static_cast<double>(w) / h;
    const double b = boxWidth / boxHeight;
    if (a < b) {
        // The box is wider than the picture, so the full height is used: 50 x 100 in a 200 x 100
        // box gives c = 50 and {75, 0, 125, 100}.
        const double c = boxWidth * (a / b);
        const double left = (boxWidth - c) * 0.5;
        return {static_cast<int>(left), 0, static_cast<int>(left + c), static_cast<int>(boxHeight)};
    }
    if (a > b) {
        // The picture is the wider one, so the full width is used: 200 x 100 in a 64 x 64 box
        // gives c = 32 and {0, 16, 64, 48}.
        const double c = boxHeight * (b / a);
        const double top = (boxHeight - c) * 0.5;
        return {0, static_cast<int>(top), static_cast<int>(boxWidth), static_cast<int>(top + c)};
    }
    return box;
}

RECT CKivSkinImage::GetMiddleIconDrawRect(const RECT& box) const
{
    const int boxWidth = box.Width();
    const int boxHeight = box.Height();
    const int iconWidth = m_centre.width();
    const int iconHeight = m_centre.height();
    // Also keeps the divisions below from meeting a zero.
    if (iconWidth <= 0 || iconHeight <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return box;
    const double r = static_cast<double>(boxWidth) / boxHeight;
    const double iconRatio = static_cast<double>(iconWidth) / iconHeight;
    if (r < iconRatio) {
        const int h = static_cast<int>(static_cast<double>(boxWidth) / iconWidth * iconHeight);
        const int top = box.top + (boxHeight - h) / 2;
        return {box.left, top, box.left + boxWidth, top + h};
    }
    if (r > iconRatio) {
        // Here the result includes the box's corner: a 20 x 20 icon in {10, 10, 110, 60} grows to
        // 50 x 50 and lands at {35, 10, 85, 60}.
        const int w = static_cast<int>(iconWidth * (static_cast<double>(boxHeight) / iconHeight));
        const int left = box.left + (boxWidth - w) / 2;
        return {left, box.top, left + w, box.top + boxHeight};
    }
    return box;
}

void CKivSkinImage::DrawCentre(QPainter* dc, const RECT& box) const
{
    if (!m_centre.isNull())
        dc->drawImage(GetMiddleIconDrawRect(box).ToQRect(), m_centre);
}

int CKivSkinImage::DrawImage(QPainter* dc)
{
    return DrawImage(dc, 0, 0);
}

int CKivSkinImage::DrawImage(QPainter* dc, int x, int y)
{
    return DrawImage(dc, x, y, m_nWidth, m_nHeight, false);
}

int CKivSkinImage::DrawImage(QPainter* dc, int x, int y, int w, int h)
{
    if (!dc || m_image.isNull())
        return 0;
    // An empty size draws nothing but still counts as success; 0 means there is no painter or no
    // picture.
    if (w > 0 && h > 0)
        dc->drawImage(QRect(x, y, w, h), m_image);
    return 1;
}

int CKivSkinImage::DrawImage(QPainter* dc, int x, int y, int w, int h, bool fixedIcon)
{
    if (!DrawImage(dc, x, y, w, h))
        return 0;
    if (m_centre.isNull())
        return 1;
    // The fixed icon is 64 x 64 whatever its own size. With w and h both 200 it starts at (68,
    // 48), which puts its middle 20 above the centre.
    if (fixedIcon)
        dc->drawImage(QRect(w / 2 - 32, h / 2 - 52, 64, 64), m_centre);
    else
        DrawCentre(dc, RectOf(x, y, w, h));
    return 1;
}

int CKivSkinImage::DrawImage(QPainter* dc, int x, int y, int w, int h, const QImage* extra, int ex, int ey)
{
    if (!DrawImage(dc, x, y, w, h, false))
        return 0;
    if (extra && !extra->isNull())
        dc->drawImage(ex, ey, *extra);
    return 1;
}

int CKivSkinImage::DrawImage(QPainter* dc, int x, int y, int w, int h, const QImage* b1, const QImage* b2,
                             const QImage* b3, int bx, int by)
{
    if (!DrawImage(dc, x, y, w, h))
        return 0;
    const QImage* badges[] = {b1, b2, b3};
    for (int i = 0; i < 3; ++i) {
        // Each badge has its own slot 31 wide, so a missing one leaves a gap and the others do not
        // move. With bx 0 the slots start at 1, 32 and 63.
        if (badges[i] && !badges[i]->isNull())
            dc->drawImage(QRect(bx + 1 + 31 * i, by + 2, 30, 26), *badges[i]);
    }
    return 1;
}

int CKivSkinImage::DrawImage(QPainter* dc, const RECT& dst, const RECT& src)
{
    if (!dc || !m_bLoaded || m_image.isNull())
        return 0;
    if (dst.IsEmpty() || src.IsEmpty())
        return 1;
    const QRect target = dst.ToQRect();
    const QRect source = src.ToQRect();
    // Inside the picture a plain stretch is enough. A source that reaches past the edges takes the
    // texture path below, where the picture repeats.
    if (m_image.rect().contains(source)) {
        dc->drawImage(target, m_image, source);
        return 1;
    }
    // The picture as a texture repeats in every direction.
    QTransform placement;
    // Qt applies the last call first: the source corner moves to 0, is scaled, then moves to the
    // target corner. A source {0, 0, 100, 10} of a 10 x 10 picture drawn to {20, 0, 220, 10} shows
    // ten copies, each 20 wide.
    placement.translate(dst.left, dst.top);
    placement.scale(static_cast<double>(dst.Width()) / src.Width(), static_cast<double>(dst.Height()) / src.Height());
    placement.translate(-src.left, -src.top);
    QBrush texture(m_image);
    texture.setTransform(placement);
    dc->save();
    // The brush origin would be added to the texture's own placement, so one left by the caller
    // would shift the pattern.
    dc->setBrushOrigin(0, 0);
    dc->fillRect(target, texture);
    dc->restore();
    return 1;
}

int CKivSkinImage::DrawImage(QPainter* dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh)
{
    return DrawImage(dc, RectOf(x, y, w, h), RectOf(sx, sy, sw, sh));
}

QImage CKivSkinImage::Composed(int w, int h)
{
    QImage layer(std::max(w, 0), std::max(h, 0), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return {};
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    // Picture and centre are joined at full strength first, so that fading the layer does not let
    // the picture show through the centre.
    DrawImage(&painter, 0, 0, w, h, false);
    return layer;
}

int CKivSkinImage::DrawWithOpacity(QPainter* dc, int x, int y, int w, int h, int alpha)
{
    // The empty rectangle means that no part stays opaque.
    return DrawWithOpacity(dc, RectOf(x, y, w, h), RECT{}, alpha);
}

int CKivSkinImage::DrawWithOpacity(QPainter* dc, int x, int y, int alpha)
{
    return DrawWithOpacity(dc, x, y, GetAfterRotWidth(), GetAfterRotHeight(), alpha);
}

int CKivSkinImage::DrawWithOpacity(QPainter* dc, const RECT& dst, const RECT& opaque, int alpha)
{
    if (!dc || m_image.isNull())
        return 0;
    const QImage layer = Composed(dst.Width(), dst.Height());
    if (layer.isNull())
        return 0;
    // Limited to the target, so the opaque part is never taken from outside the layer.
    const QRect keep = opaque.ToQRect() & dst.ToQRect();
    dc->save();
    // The opaque part is drawn once, at full strength, not over the blended copy.
    if (!keep.isEmpty())
        dc->setClipRegion(QRegion(dst.ToQRect()).subtracted(keep), Qt::IntersectClip);
    // The painter's own opacity is kept as a factor: 0.5 with alpha 128 gives about 0.25. Values
    // outside 0 to 255 are clamped.
    dc->setOpacity(dc->opacity() * std::clamp(alpha, 0, 255) / 255.0);
    dc->drawImage(dst.left, dst.top, layer);
    dc->restore();
    // Drawn after restore(), without the reduced opacity and the cut-out clip. The layer starts at
    // 0, so with dst.left 100 a part at 110 is read from 10.
    if (!keep.isEmpty())
        dc->drawImage(keep.topLeft(), layer, keep.translated(-dst.left, -dst.top));
    return 1;
}
