#pragma once
// Off-screen painting for flicker-free drawing: everything drawn on the
// object goes into an image covering an area of the target, and the image is
// copied to the target in one step when the object is destroyed. It lives for
// one paint. UI thread only.
#include <QImage>
#include <QPainter>
#include "guilib/KivGuiExport.h"
#include "platform/KivTypes.h"

class KIVGUI_EXPORT CKivMemDC : public QPainter {
public:
    // rect is in the target's coordinates, and the object draws in them too.
    // An empty rect covers the target's clip box, else its whole window.
    // The image starts transparent, so what callers leave unpainted keeps
    // what the target already shows there.
    CKivMemDC(QPainter* target, const RECT& rect);
    virtual ~CKivMemDC();
    CKivMemDC(const CKivMemDC&) = delete;
    CKivMemDC& operator=(const CKivMemDC&) = delete;

    // false: the destructor copies nothing (the caller uses the picture itself).
    void SetAutoDisplay(bool autoDisplay) { m_bAutoDisplay = autoDisplay; }
    const RECT& GetRect() const { return m_rect; }
    const QImage& GetBitmap() const { return m_bitmap; }

    CKivMemDC* operator->() { return this; }
    operator CKivMemDC*() { return this; }

private:
    QPainter* m_pTarget;
    QImage m_bitmap;
    RECT m_rect;
    bool m_bAutoDisplay = true;
};
