#pragma once
// The drawing canvas of a content: a 32-bit ARGB picture of the content's
// display size, transparent when made, and the painter that draws into it.
// Used by the thread that owns the content.
#include <memory>
#include <QImage>
#include "platform/KivTypes.h"

class QPainter;

class CKivThumbGen {
public:
    static constexpr int kMaxSide = 8192;

    CKivThumbGen();
    virtual ~CKivThumbGen();
    CKivThumbGen(const CKivThumbGen&) = delete;
    CKivThumbGen& operator=(const CKivThumbGen&) = delete;

    // A new transparent picture of this size; none when a side is outside
    // 1 to kMaxSide or the pixels cannot be had.
    void Create(int width, int height);
    // The painter first, then the picture.
    void Free();
    bool HasBitmap() const { return !m_bitmap.isNull(); }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // The painter on the picture; null without one.
    QPainter* Surface();
    // The picture drawn so far (the painter ends first); null without one.
    const QImage* Bitmap();

    void Fill(const QColor& color);
    // 1 for a null image, drawing nothing; else the image stretched into rect and 0.
    int DrawImage(const QImage& image, const RECT& rect);
    // 1 for a null image, drawing nothing; else rect filled with opaque black,
    // the image fitted into it, and 0.
    int FillAndDrawFitted(const QImage& image, const RECT& rect);
    // The largest rectangle of the image's shape inside rect, centred.
    static RECT FitRect(const QImage& image, const RECT& rect);
    // The same for a picture of that size; rect itself for an empty size.
    static RECT FitRect(QSize size, const RECT& rect);

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    QImage m_bitmap;
    std::unique_ptr<QPainter> m_surface;
};
