#include "KivElement.h"

#include <algorithm>
#include <QPainter>
#include "core/KivResourceBitmap.h"

namespace {

struct ElementKind {
    const char* word;
    const char* typeId;
};

const ElementKind kKinds[] = {
    {"InputSource", "ba58875f-97b8-4f1c-a615-42a542e77a11"},
    {"Video", "bfa00ffd-d3aa-4bd3-ba6d-8a9beafb69d9"},
    {"Image", "07b2abf8-40e0-42fc-b360-866f63e8d1eb"},
    {"Text", "6bd0d55a-6d0c-48b0-91cb-2db4d530c632"},
};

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

QImage CreateZoneBitmap(int width, int height)
{
    constexpr int kMaxSide = 8192;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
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
    if (m_nType == KIV_ELEMENT_TEXT) {
        m_strDisplayName = QString::number(number) + QStringLiteral("_Text");
        return;
    }
    m_strFilePath = path;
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
    m_b16x9 = (ratio + 0.05 > kWide && ratio - 0.05 < kWide) ? 1 : 0;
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

void CKivInSrc::UpdatePreview(bool force)
{
    if (!force && !GetPreviewBitmap().isNull())
        return;
    const int iconId = KivInputSourceIcon(m_nSourceType);
    if (iconId == 0)
        return;
    const QImage background = LoadPngResource(kPlaceholderSkin);
    const QImage icon = LoadPngResource(iconId);
    if (background.isNull() || icon.isNull())
        return;
    const RECT& zone = GetRect();
    QImage preview = CreateZoneBitmap(zone.Width(), zone.Height());
    if (preview.isNull())
        return;
    preview.fill(Qt::black);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(preview.rect(), background);
    painter.drawImage(QPoint(zone.Width() / 2 - icon.width() / 2, zone.Height() / 2 - icon.height() / 2), icon);
    painter.end();
    SetPreviewBitmap(std::move(preview));
}
