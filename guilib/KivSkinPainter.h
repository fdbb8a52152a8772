#pragma once
// One skin seen as a vertical strip of equal frames, one per state: frame i
// is the rectangle (0, i * F, W, (i + 1) * F) with F = image height / frames.
// UI thread only.
#include <memory>
#include <QString>
#include "guilib/KivGuiExport.h"
#include "platform/KivTypes.h"

class QPainter;
class CKivSkinImage;

class KIVGUI_EXPORT CKivSkinPainter {
public:
    CKivSkinPainter(UINT pngId, int frames);
    CKivSkinPainter(const QString& file, int frames);
    ~CKivSkinPainter();
    CKivSkinPainter(const CKivSkinPainter&) = delete;
    CKivSkinPainter& operator=(const CKivSkinPainter&) = delete;

    // Frame `frame` at (x, y) at its own size; with one frame the whole image.
    // A skin that did not load, or a frame count below 1, draws nothing.
    void Draw(QPainter* dc, int x, int y, int frame);
    // The w x h part of the frame whose corner is (sx, sy) inside it, at
    // (x, y); a part reaching past the image repeats the image.
    void Draw(QPainter* dc, int x, int y, int sx, int sy, int w, int h, int frame);
    // Tiles the frame over r; the last row and column are aligned to r's
    // bottom and right edges.
    void FillRect(QPainter* dc, const RECT& r, int frame);
    // The whole image at its current size, always at opacity 100 of 255 (the
    // disabled look); the alpha argument is not used.
    void DrawWithOpacity(QPainter* dc, int x, int y, int alpha);

    int GetWidth() const { return m_nFrameWidth; }
    int GetHeight() const { return m_nFrameHeight; }
    int GetFrameCount() const { return m_nFrameCount; }
    void ResetFrameCount(int frames);

private:
    bool CanDraw() const;

    std::unique_ptr<CKivSkinImage> m_pImage;
    int m_nFrameCount = 1;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
};
