/*
 * Draws frames out of a picture that holds them one below another. The frame size is worked out
 * from the recorded picture size whenever the frame count is set. Frame drawing checks that size
 * first, then turns a frame number into a source rectangle and leaves the copying to the picture.
 */
#include "KivSkinPainter.h"

#include <QPainter>
#include "KivSkinImage.h"

namespace {
constexpr int kDisabledOpacity = 100;
}

CKivSkinPainter::CKivSkinPainter(UINT pngId, int frames)
    : m_pImage(std::make_unique<CKivSkinImage>())
{
    m_pImage->LoadResImage(pngId);
    ResetFrameCount(frames);
}

CKivSkinPainter::CKivSkinPainter(const QString& file, int frames)
    : m_pImage(std::make_unique<CKivSkinImage>(file))
{
    ResetFrameCount(frames);
}

CKivSkinPainter::~CKivSkinPainter() = default;

void CKivSkinPainter::ResetFrameCount(int frames)
{
    m_nFrameCount = frames;
    m_nFrameWidth = m_pImage->GetWidth();
    // Integer division: a height of 100 with 3 frames gives 33, and the last pixel row belongs to
    // no frame. A count below 1 gives 0, which CanDraw refuses.
    m_nFrameHeight = frames > 0 ? m_pImage->GetHeight() / frames : 0;
}

bool CKivSkinPainter::CanDraw() const
{
    return m_nFrameCount > 0 && m_nFrameWidth > 0 && m_nFrameHeight > 0;
}

void CKivSkinPainter::Draw(QPainter* dc, int x, int y, int frame)
{
    if (!CanDraw())
        return;
    if (m_nFrameCount == 1) {
        m_pImage->DrawImage(dc, x, y);
        return;
    }
    Draw(dc, x, y, 0, 0, m_nFrameWidth, m_nFrameHeight, frame);
}

void CKivSkinPainter::Draw(QPainter* dc, int x, int y, int sx, int sy, int w, int h, int frame)
{
    if (!CanDraw())
        return;
    const int top = frame * m_nFrameHeight + sy;
    m_pImage->DrawImage(dc, RECT{x, y, x + w, y + h}, RECT{sx, top, sx + w, top + h});
}

void CKivSkinPainter::FillRect(QPainter* dc, const RECT& r, int frame)
{
    if (!dc || !CanDraw())
        return;
    dc->save();
    dc->setClipRect(r.ToQRect(), Qt::IntersectClip);
    const int cols = r.Width() / m_nFrameWidth;
    const int rows = r.Height() / m_nFrameHeight;
    // The extra last pass sits flush with the bottom or right edge and overlaps its neighbour:
    // across 25 pixels, 10-pixel frames start at 0, 10 and 15.
    for (int i = 0; i <= rows; ++i) {
        const int y = i == rows ? r.bottom - m_nFrameHeight : r.top + i * m_nFrameHeight;
        for (int j = 0; j <= cols; ++j) {
            const int x = j == cols ? r.right - m_nFrameWidth : r.left + j * m_nFrameWidth;
            Draw(dc, x, y, frame);
        }
    }
    dc->restore();
}

void CKivSkinPainter::DrawWithOpacity(QPainter* dc, int x, int y, int /*alpha*/)
{
    m_pImage->DrawWithOpacity(dc, x, y, kDisabledOpacity);
}
