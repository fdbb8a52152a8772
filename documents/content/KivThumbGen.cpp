/*
 * Keeps one picture and at most one painter on it. The painter is made by the first draw and ended
 * when the picture is read, replaced or freed; a later draw opens a new one, so state set on the
 * old painter is gone. The drawing methods go through Surface and leave everything as it is when
 * there is no picture.
 */
#include "KivThumbGen.h"

#include <QPainter>

CKivThumbGen::CKivThumbGen() = default;

CKivThumbGen::~CKivThumbGen()
{
    Free();
}

void CKivThumbGen::Create(int width, int height)
{
    Free();
    // Recorded even when the size is refused below, so Width and Height do not prove that a
    // picture exists; HasBitmap does.
    m_nWidth = width;
    m_nHeight = height;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return;
    m_bitmap = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (!m_bitmap.isNull())
        m_bitmap.fill(Qt::transparent);
}

void CKivThumbGen::Free()
{
    // A painter must end before the image it draws on goes away.
    m_surface.reset();
    m_bitmap = QImage();
}

QPainter* CKivThumbGen::Surface()
{
    if (m_bitmap.isNull())
        return nullptr;
    if (!m_surface) {
        m_surface = std::make_unique<QPainter>(&m_bitmap);
        m_surface->setRenderHint(QPainter::SmoothPixmapTransform);
    }
    return m_surface.get();
}

const QImage* CKivThumbGen::Bitmap()
{
    m_surface.reset();
    return m_bitmap.isNull() ? nullptr : &m_bitmap;
}

void CKivThumbGen::Fill(const QColor& color)
{
    if (QPainter* painter = Surface())
        painter->fillRect(m_bitmap.rect(), color);
}

// The result speaks only of the image: 0 is also returned when there is no picture to draw on.
int CKivThumbGen::DrawImage(const QImage& image, const RECT& rect)
{
    if (image.isNull())
        return 1;
    if (QPainter* painter = Surface())
        painter->drawImage(rect.ToQRect(), image);
    return 0;
}

int CKivThumbGen::FillAndDrawFitted(const QImage& image, const RECT& rect)
{
    if (image.isNull())
        return 1;
    if (QPainter* painter = Surface()) {
        painter->fillRect(rect.ToQRect(), QColor(0, 0, 0, 255));
        painter->drawImage(FitRect(image, rect).ToQRect(), image);
    }
    return 0;
}

RECT CKivThumbGen::FitRect(const QImage& image, const RECT& rect)
{
    return FitRect(image.size(), rect);
}

// The side that fills the zone is kept and the other is computed and centred. An image of 1600 x
// 900 in a 400 x 300 zone at 0,0 has the larger ratio (1.78 against 1.33): the height is 900 * 400
// / 1600 = 225, the top 37 and the bottom 262. Equal ratios return rect unchanged.
RECT CKivThumbGen::FitRect(QSize size, const RECT& rect)
{
    const int zw = rect.Width();
    const int zh = rect.Height();
    if (size.isEmpty() || zw <= 0 || zh <= 0)
        return rect;
    const double zoneRatio = static_cast<double>(zw) / zh;
    const double imageRatio = static_cast<double>(size.width()) / size.height();
    RECT fitted = rect;
    if (zoneRatio < imageRatio) {
        const int height = static_cast<int>(static_cast<double>(size.height()) * zw / size.width());
        fitted.top = rect.top + (zh - height) / 2;
        fitted.bottom = fitted.top + height;
    } else if (zoneRatio > imageRatio) {
        // The narrow case: 300 x 600 in the same zone gives a width of 150, from 125 to 275.
        const int width = static_cast<int>(static_cast<double>(size.width()) * zh / size.height());
        fitted.left = rect.left + (zw - width) / 2;
        fitted.right = fitted.left + width;
    }
    return fitted;
}
