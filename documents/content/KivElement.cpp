/*
 * Gives zone elements their type, rectangle and display name, and draws the placeholder pictures
 * of input sources. The type index picks a row of a fixed table. Setting the rectangle calls the
 * virtual preview update, so an input source follows every change of its zone. That update only
 * notes an icon and a size; the pixels are made when the preview is asked for, by a cache that all
 * input sources share under a mutex.
 */
#include "KivElement.h"

#include <algorithm>
#include <mutex>
#include <vector>
#include <QPainter>
#include "core/KivResourceBitmap.h"

namespace {

struct ElementKind {
    const char* word;
    const char* typeId;
};

// The row order must follow KivElementType, since the type index subscripts this table directly:
// KIV_ELEMENT_TEXT is 3 and finds the fourth row.
const ElementKind kKinds[] = {
    {"InputSource", "ba58875f-97b8-4f1c-a615-42a542e77a11"},
    {"Video", "bfa00ffd-d3aa-4bd3-ba6d-8a9beafb69d9"},
    {"Image", "07b2abf8-40e0-42fc-b360-866f63e8d1eb"},
    {"Text", "6bd0d55a-6d0c-48b0-91cb-2db4d530c632"},
};

// Keeps the subscript inside kKinds: 3 stays 3, while 4 or -1 becomes the image index 2.
int KnownType(int type)
{
    return type >= KIV_ELEMENT_INPUTSOURCE && type <= KIV_ELEMENT_TEXT ? type : KIV_ELEMENT_IMAGE;
}

constexpr int kPlaceholderSkin = 8053;

} // namespace

int KivInputSourceIcon(int sourceType)
{
    switch (sourceType) {
    case 1: return 8007;
    case 2: return 8006;
    case 3: return 8011;
    case 4: return 8009;
    case 7:
    case 11:
    case 17: return 8010;
    case 14: return 8008;
    case 18: return 8012;
    default: return 0;
    }
}

QString GetElementTypeId(int type)
{
    return QString::fromLatin1(kKinds[KnownType(type)].typeId);
}

// The pixels come back uninitialised, so the caller must fill the bitmap before drawing on part of
// it.
QImage CreateZoneBitmap(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kKivMaxZoneSide || height > kKivMaxZoneSide)
        return {};
    return QImage(width, height, QImage::Format_RGB32);
}

void CKivElement::SetType(int type)
{
    m_nType = KnownType(type);
    m_strType = QString::fromLatin1(kKinds[m_nType].word);
    m_strTypeId = QString::fromLatin1(kKinds[m_nType].typeId);
}

void CKivElement::SetFile(const QString& path, int number, bool /*defer*/)
{
    // A text zone has no file, so the path is ignored and number 3 gives the name "3_Text".
    if (m_nType == KIV_ELEMENT_TEXT) {
        m_strDisplayName = QString::number(number) + QStringLiteral("_Text");
        return;
    }
    m_strFilePath = path;
    // Either separator may end the folder part. With neither, both searches give -1 and the added
    // 1 keeps the whole path. "C:\media\a.b.png" with number 2 ends up as "2_a.b", since only the
    // last dot counts.
    const QString fileName = path.mid(std::max(path.lastIndexOf('\\'), path.lastIndexOf('/')) + 1);
    const int dot = fileName.lastIndexOf('.');
    m_strDisplayName = dot < 0 ? QString() : fileName.left(dot);
    if (number != 0)
        m_strDisplayName.prepend(QString::number(number) + '_');
}

void CKivElement::SetRect(int left, int top, int right, int bottom)
{
    m_rect = {left, top, right, bottom};
    // The shape test of the stored files: single precision, 0.05 either side.
    const float ratio = static_cast<float>(static_cast<double>(right - left) / static_cast<double>(bottom - top));
    constexpr double kWide = 1.7777777910232544;
    // 1366 by 768 gives about 1.779 and sets the flag; 1024 by 768 gives 1.333 and does not. A
    // zone of height 0 divides to infinity or NaN, which fails the test and leaves the flag 0.
    m_b16x9 = (ratio + 0.05 > kWide && ratio - 0.05 < kWide) ? 1 : 0;
    // Forced, because an input source that already has a preview ignores an unforced update and
    // would keep the old size.
    UpdatePreview(true);
}

void CKivElement::CopyFrom(const CKivElement* other)
{
    if (!other)
        return;
    SetRect(other->m_rect);
    SetDuration(other->m_nDuration);
    m_nStart = other->m_nStart;
    m_bIsMutable = 1;
}

namespace {

// Input-source previews by icon and size; the least recently asked go
// first once their pixels pass the budget (the newest always stays).
class PreviewCache {
public:
    QImage Get(int iconId, QSize size)
    {
        // Held while a missing preview is drawn too, so two threads asking for the same one do not
        // both make it.
        const std::lock_guard lock(m_mutex);
        const auto same = [&](const Entry& e) { return e.icon == iconId && e.size == size; };
        auto it = std::find_if(m_entries.begin(), m_entries.end(), same);
        if (it != m_entries.end()) {
            // Moves the hit to the front and shifts the entries before it back by one, which keeps
            // the list ordered by last use.
            std::rotate(m_entries.begin(), it, it + 1);
            return m_entries.front().image;
        }
        QImage preview = Make(iconId, size);
        // A failure is not stored, so the next request tries again.
        if (preview.isNull())
            return preview;
        m_entries.insert(m_entries.begin(), {iconId, size, preview});
        std::int64_t pixels = 0;
        std::size_t keep = 0;
        // The budget is 16,777,216 pixels: eight previews of 1920 by 1080 take 16,588,800 and
        // stay, a ninth is dropped. One of 8192 by 8192 exceeds it alone and is still kept as the
        // first entry.
        while (keep < m_entries.size() && (keep == 0 || pixels + Pixels(m_entries[keep]) <= kBudgetPixels))
            pixels += Pixels(m_entries[keep++]);
        m_entries.resize(keep);
        return preview;
    }

private:
    struct Entry {
        int icon;
        QSize size;
        QImage image;
    };
    static constexpr std::int64_t kBudgetPixels = 16 * 1024 * 1024;

    static std::int64_t Pixels(const Entry& e) { return std::int64_t(e.size.width()) * e.size.height(); }

    static QImage Make(int iconId, QSize size)
    {
        const QImage background = LoadPngResource(kPlaceholderSkin);
        const QImage icon = LoadPngResource(iconId);
        if (background.isNull() || icon.isNull())
            return {};
        QImage preview = CreateZoneBitmap(size.width(), size.height());
        if (preview.isNull())
            return {};
        preview.fill(Qt::black);
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(preview.rect(), background);
        // The icon keeps its own size: 100 pixels wide in a zone of 400, it starts at 150. A
        // larger icon gets a negative offset and is cropped evenly.
        painter.drawImage(QPoint(size.width() / 2 - icon.width() / 2, size.height() / 2 - icon.height() / 2), icon);
        painter.end();
        return preview;
    }

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

PreviewCache& SharedPreviews()
{
    static PreviewCache cache;
    return cache;
}

} // namespace

QImage CKivInSrc::GetPreviewBitmap() const
{
    return m_nPreviewIcon == 0 ? QImage() : SharedPreviews().Get(m_nPreviewIcon, m_previewSize);
}

void CKivInSrc::UpdatePreview(bool force)
{
    if (!force && m_nPreviewIcon != 0)
        return;
    const int iconId = KivInputSourceIcon(m_nSourceType);
    const RECT& zone = GetRect();
    // Checks the limits of CreateZoneBitmap beforehand, so a size it would refuse never replaces a
    // usable icon and size.
    if (iconId == 0 || zone.Width() <= 0 || zone.Height() <= 0 || zone.Width() > kKivMaxZoneSide
        || zone.Height() > kKivMaxZoneSide)
        return;
    m_nPreviewIcon = iconId;
    m_previewSize = QSize(zone.Width(), zone.Height());
}
