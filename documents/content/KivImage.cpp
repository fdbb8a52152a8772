/*
 * Decodes a picture, turns it by quarter turns and draws its clip region into a bitmap of the
 * zone's size, and manages the fixed set of picture slots in an image zone. The clip is kept in
 * pixels of the full-size, already turned picture, even when the file is decoded smaller. Zone,
 * clip and rotation must therefore be known before a build. Copying a picture only records its
 * settings, and the pixels are made when the current bitmap is first asked for.
 */
#include "KivImage.h"

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QTransform>
#include "KivZoneSlots.h"
#include "core/KivFolders.h"
#include "documents/media/KivMediaCheck.h"
#include "platform/KivImageFile.h"

void CKivXImage::SetFile(const QString& path, int number, bool defer)
{
    m_strSourcePath = path;
    CKivElement::SetFile(path, number, defer);
    // A deferred call records only the path and name, so nothing is decoded and the clip stays as
    // it was.
    if (defer)
        return;
    if (path.isEmpty())
        Reset();
    else if (FileExists(path))
        RebuildBitmap();
}

void CKivXImage::Reset()
{
    m_rcClip = {};
    m_nOrginalWidth = 0;
    m_nOriginalHeight = 0;
    m_fRotation = 0.0f;
    m_nRotateFlipType = 0;
    m_zoneBitmap = QImage();
    m_strSourcePath.clear();
    m_bLoaded = 0;
}

void CKivXImage::SetClipRect(const RECT& clip, bool rebuild)
{
    m_rcClip = clip;
    // An all-zero clip is stored without a rebuild; the next build takes it as a request for the
    // default clip.
    if (clip != RECT{} && rebuild)
        RebuildBitmap();
}

void CKivXImage::SetRotation(float angle, bool rebuild)
{
    m_fRotation = angle;
    UpdateRotateFlipType();
    if (rebuild)
        RebuildBitmap();
}

void CKivXImage::UpdateRotateFlipType()
{
    // NaN would fail every comparison below and end as type 3, so the previous type is kept
    // instead.
    if (std::isnan(m_fRotation))
        return;
    // The type counts whole quarter turns, rounded down: 100 degrees gives 1, 200 gives 2.
    if (m_fRotation < 90.0f)
        m_nRotateFlipType = 0;
    else if (m_fRotation < 180.0f)
        m_nRotateFlipType = 1;
    else if (m_fRotation < 270.0f)
        m_nRotateFlipType = 2;
    else
        m_nRotateFlipType = 3;
}

// Returns 1 once the zone bitmap has been replaced. Each return of 0 comes before that assignment
// and leaves the old bitmap in place.
int CKivXImage::BuildBitmap()
{
    const RECT& zone = GetRect();
    if (zone.Width() <= 0 || zone.Height() <= 0 || !IsOpenableMedia(GetFilePath(), KivMediaRole::Picture))
        return 0;
    CKivImageFileReader reader;
    if (!reader.Open(GetFilePath()))
        return 0;
    // Types 1 and 3 swap width and height; type 2 does not.
    const bool sideways = m_nRotateFlipType % 2 == 1;
    const QSize stored = reader.HeaderSize();
    if (!stored.isEmpty()) {
        const QSize turned = sideways ? stored.transposed() : stored;
        // The clip has to be settled before DecodeScale, which works out the reduction from the
        // region shown.
        if (m_rcClip.Width() == 0 || m_rcClip.Height() == 0)
            SetDefaultClip(turned.width(), turned.height());
        const double scale = DecodeScale(turned);
        // The reader gets the size in the stored orientation, because the turn follows after
        // reading. Rounding up and the minimum of 1 keep a very thin picture from losing a side.
        if (scale < 1.0)
            reader.SetScaledSize(QSize(std::max(1, static_cast<int>(std::ceil(stored.width() * scale))),
                                       std::max(1, static_cast<int>(std::ceil(stored.height() * scale)))));
    }
    QImage picture = reader.Read();
    if (picture.isNull())
        return 0;
    if (m_nRotateFlipType != 0)
        picture = picture.transformed(QTransform().rotate(90.0 * m_nRotateFlipType));
    // Taken from the header where possible, since the decoded picture may be smaller and the clip
    // refers to full-size pixels.
    const QSize full = stored.isEmpty() ? picture.size() : (sideways ? stored.transposed() : stored);
    m_nOrginalWidth = full.width();
    m_nOriginalHeight = full.height();
    if (m_rcClip.Width() == 0 || m_rcClip.Height() == 0)
        SetDefaultClip(full.width(), full.height());
    QImage drawn = DrawIntoZone(picture, full);
    // A zone too large for a bitmap, or a failed allocation, falls back to the clip at its own
    // pixel size.
    m_zoneBitmap = drawn.isNull() ? CutClip(picture) : std::move(drawn);
    return 1;
}

// Needs a zone and a picture with non-zero heights. A zone of 800 by 400 has ratio 2, so a picture
// of 1000 by 1000 gets height 500 and top 250, giving the clip 0, 250, 1000, 750. Equal ratios
// leave the clip untouched; if it is all zero, SourceRect then yields the whole picture.
void CKivXImage::SetDefaultClip(int pictureWidth, int pictureHeight)
{
    // The largest centred region with the zone's shape.
    const RECT& zone = GetRect();
    const double zoneRatio = static_cast<double>(zone.Width()) / zone.Height();
    const double pictureRatio = static_cast<double>(pictureWidth) / pictureHeight;
    if (zoneRatio > pictureRatio) {
        const int height = static_cast<int>(pictureWidth / zoneRatio);
        const int top = (pictureHeight - height) / 2;
        m_rcClip = {0, top, pictureWidth, top + height};
    } else if (zoneRatio < pictureRatio) {
        const int width = static_cast<int>(pictureHeight * zoneRatio);
        const int left = (pictureWidth - width) / 2;
        m_rcClip = {left, 0, left + width, pictureHeight};
    }
}

QRectF CKivXImage::SourceRect(const QSize& full) const
{
    // A clip without area is read as margins around the part shown.
    const RECT& c = m_rcClip;
    if (c.Width() > 0 && c.Height() > 0)
        return QRectF(c.left, c.top, c.Width(), c.Height());
    // With margins of 10, 20, 10 and 20, a picture of 100 by 100 shows 80 by 60. The 64-bit sums
    // keep extreme margins from overflowing.
    const std::int64_t width = std::int64_t(full.width()) - c.right - c.left;
    const std::int64_t height = std::int64_t(full.height()) - c.bottom - c.top;
    return QRectF(c.left, c.top, static_cast<qreal>(width), static_cast<qreal>(height));
}

double CKivXImage::DecodeScale(const QSize& full) const
{
    const RECT& zone = GetRect();
    // CreateZoneBitmap refuses such a zone, and CutClip then cuts in full-size pixels, so the
    // picture must not be reduced.
    if (zone.Width() > kKivMaxZoneSide || zone.Height() > kKivMaxZoneSide)
        return 1.0;
    const QRectF source = SourceRect(full);
    if (source.width() <= 0 || source.height() <= 0)
        return 1.0;
    // The smallest of 1, 1/2, 1/4 and 1/8 that still gives the zone its pixels:
    // the sizes a JPEG decodes to directly, so the picture is scaled once, into the zone.
    const double needed = std::max(zone.Width() / source.width(), zone.Height() / source.height());
    double scale = 1.0;
    // A source of 4000 by 2250 in a zone of 1000 by 500 needs max(0.25, 0.222), so the scale
    // halves twice and stops at 0.25.
    while (scale > 0.125 && scale / 2 >= needed)
        scale /= 2;
    return scale;
}

QImage CKivXImage::DrawIntoZone(const QImage& picture, const QSize& full) const
{
    QImage bitmap = CreateZoneBitmap(GetRect().Width(), GetRect().Height());
    if (bitmap.isNull())
        return {};
    // The picture may have been decoded smaller than its full size.
    const QRectF source = SourceRect(full);
    // Converts clip positions to decoded pixels: 4000 wide decoded to 1000 gives 0.25, so a left
    // edge of 400 becomes 100. Each axis has its own factor because each side was rounded up
    // separately.
    const double x = static_cast<double>(picture.width()) / full.width();
    const double y = static_cast<double>(picture.height()) / full.height();
    // The new bitmap holds undefined pixels, which would show wherever the clip reaches beyond the
    // picture.
    bitmap.fill(Qt::black);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(bitmap.rect()), picture,
                      QRectF(source.x() * x, source.y() * y, source.width() * x, source.height() * y));
    painter.end();
    return bitmap;
}

QImage CKivXImage::CutClip(const QImage& picture) const
{
    const RECT& c = m_rcClip;
    if (c.Width() == 0 && c.Height() == 0)
        return picture.convertToFormat(QImage::Format_RGB32);
    const int left = std::max(c.left, 0);
    const int top = std::max(c.top, 0);
    // A clip wider than the picture ends at the picture's edge: from 20 to 150 in a width of 100,
    // it becomes 80 wide.
    const int width = c.Width() > picture.width() ? picture.width() - left : c.Width();
    const int height = c.Height() > picture.height() ? picture.height() - top : c.Height();
    return picture.copy(left, top, width, height).convertToFormat(QImage::Format_RGB32);
}

void CKivXImage::CopyImageFrom(const CKivElement* other)
{
    if (!other)
        return;
    CopyFrom(other);
    // Another kind of element passes on only geometry and timing; clip, size and rotation exist in
    // pictures alone.
    if (const auto* picture = dynamic_cast<const CKivXImage*>(other)) {
        m_rcClip = picture->m_rcClip;
        m_nOrginalWidth = picture->m_nOrginalWidth;
        m_nOriginalHeight = picture->m_nOriginalHeight;
        m_nInterval = picture->m_nInterval;
        m_fRotation = picture->m_fRotation;
        UpdateRotateFlipType();
        // Number 0 leaves the display name without a prefix, and deferring avoids decoding a
        // picture that may not be shown.
        SetFile(picture->GetFilePath(), 0, true);
        SetDuration(picture->GetDuration());
    }
    // The bitmap is built on first use.
    m_bLoaded = 1;
}

CKivImage::CKivImage()
{
    // Every slot gets an object here, so an index in range always leads to a picture, even an
    // empty one.
    for (auto& image : m_images) {
        image = std::make_unique<CKivXImage>();
        image->SetType(KIV_ELEMENT_IMAGE);
    }
}

// The base CopyFrom also lands here through the virtual call. Slots without a picture are skipped.
void CKivImage::SetDuration(std::int64_t seconds)
{
    m_nPictureDuration = seconds;
    for (const auto& image : m_images) {
        if (image->IsLoaded())
            image->SetDuration(seconds);
    }
}

void CKivImage::CopyFrom(const CKivElement* other)
{
    if (!other)
        return;
    CKivElement::CopyFrom(other);
    // Empty slots take the zone as well, so a picture placed in one later has the right size to
    // build for.
    for (const auto& image : m_images)
        image->CopyFrom(other);
}

bool CKivImage::SetCurrentIndex(int index)
{
    if (index < 0 || index >= kSlots) {
        // An index out of range selects the last slot and reports false, which keeps the current
        // index usable as a subscript.
        m_nCurrent = kSlots - 1;
        return false;
    }
    m_nCurrent = index;
    return true;
}

CKivXImage* CKivImage::GetItem(int index) const
{
    return index >= 0 && index < kSlots ? m_images[index].get() : nullptr;
}

// Only the owning pointers change places, so a pointer from GetItem stays valid but belongs to the
// other index. The current index keeps its position and may now mean the other picture.
void CKivImage::SwapItems(int a, int b)
{
    if (GetItem(a) && GetItem(b))
        std::swap(m_images[a], m_images[b]);
}

namespace {
bool PictureLoaded(const CKivXImage& picture) { return picture.IsLoaded() != 0; }
} // namespace

int CKivImage::CountLoaded() const
{
    return CountUsedSlots(m_images, PictureLoaded);
}

int CKivImage::FirstLoadedIndex() const
{
    return FirstUsedSlot(m_images, PictureLoaded);
}

bool CKivImage::NextLoadedIndex()
{
    return NextUsedSlot(m_images, PictureLoaded, m_nCurrent);
}

void CKivImage::SetCurrentClipRect(const RECT& clip)
{
    Current().SetClipRect(clip, true);
}

void CKivImage::SetCurrentRotation(float angle)
{
    Current().SetRotation(angle, true);
}

QImage CKivImage::GetCurrentBitmap()
{
    // If the build fails the image stays null, and the next call tries again.
    if (Current().GetZoneBitmap().isNull())
        Current().RebuildBitmap();
    return Current().GetZoneBitmap();
}

void CKivImage::InitFromElement(const CKivElement* element)
{
    if (element) {
        CopyFrom(element);
        // Follows CopyFrom, which spreads geometry and timing over the slots; this adds the
        // picture itself to the first slot only.
        m_images[0]->CopyImageFrom(element);
    }
    SetType(KIV_ELEMENT_IMAGE);
    // Read back from the first slot, so the zone and its first picture agree on the duration.
    m_nPictureDuration = m_images[0]->GetDuration();
}
