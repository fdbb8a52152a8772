/*
 * Gives a painter that draws into a transparent image in the target's coordinates and copies it
 * over on destruction. The constructor settles the area, sizes the image and shifts the origin.
 * Only a pointer to the target is kept, so the target must outlive this object.
 */
#include "KivMemDC.h"

#include <algorithm>
#include <QPaintDevice>

namespace {

RECT CoveredArea(QPainter* target, const RECT& rect)
{
    if (!rect.IsEmpty() || !target || !target->isActive())
        return rect;
    if (target->hasClipping()) {
        const RECT clip = RECT::FromQRect(target->clipBoundingRect().toAlignedRect());
        if (!clip.IsEmpty())
            return clip;
    }
    return RECT::FromQRect(target->window());
}

} // namespace

CKivMemDC::CKivMemDC(QPainter* target, const RECT& rect)
    : m_pTarget(target), m_rect(CoveredArea(target, rect))
{
    const bool active = target && target->isActive();
    const qreal ratio = active && target->device() ? target->device()->devicePixelRatio() : 1.0;
    // An empty area still gets a bitmap, so drawing on the object stays valid.
    const int width = std::max(m_rect.Width(), 1);
    const int height = std::max(m_rect.Height(), 1);
    // Sized in device pixels: 100 x 20 at ratio 1.5 makes 150 x 30 pixels, still drawn on as 100 x
    // 20 once the ratio is set.
    m_bitmap = QImage(qRound(width * ratio), qRound(height * ratio), QImage::Format_ARGB32_Premultiplied);
    m_bitmap.setDevicePixelRatio(ratio);
    m_bitmap.fill(Qt::transparent);
    begin(&m_bitmap);
    translate(-m_rect.left, -m_rect.top);
    if (active)
        setFont(target->font());
}

CKivMemDC::~CKivMemDC()
{
    // Painting must end before the image is read, and before m_bitmap goes, since members are
    // destroyed ahead of the QPainter base.
    end();
    if (m_bAutoDisplay && !m_rect.IsEmpty() && m_pTarget && m_pTarget->isActive())
        m_pTarget->drawImage(QPoint(m_rect.left, m_rect.top), m_bitmap);
}
