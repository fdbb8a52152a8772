#pragma once
// One picture: a skin from the program's PNG resources, a picture from a file
// or a copy of a caller's image, drawn onto a QPainter. UI thread only.
#include <thread>
#include <vector>
#include <QImage>
#include <QString>
#include "guilib/KivGuiExport.h"
#include "platform/KivTypes.h"

class QPainter;

// Rotations are clockwise; a flip (FlipX) mirrors left and right after the rotation.
enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
    RotateNoneFlipXY = Rotate180FlipNone,
    Rotate90FlipXY = Rotate270FlipNone,
    Rotate180FlipXY = RotateNoneFlipNone,
    Rotate270FlipXY = Rotate90FlipNone,
};

// Results are 1 (done) or 0 (failed) unless said otherwise. Pictures from
// files and copies of images have no alpha; PNG resources keep theirs. An
// optional centre picture is drawn aspect-fitted inside the picture.
class KIVGUI_EXPORT CKivSkinImage {
public:
    CKivSkinImage();
    explicit CKivSkinImage(const QString& path);
    ~CKivSkinImage();
    CKivSkinImage(const CKivSkinImage&) = delete;
    CKivSkinImage& operator=(const CKivSkinImage&) = delete;

    // A picture from an image file. An empty path fails and keeps the current picture.
    int LoadImageW(const QString& path);
    // A thumbnail of the file, fitted with its aspect kept on a white w x h
    // canvas. A file that cannot be read fails and leaves no picture.
    int LoadImageW(const QString& path, int w, int h);
    // A copy of src (the caller keeps src). A null src fails and keeps the current picture.
    int LoadImageW(const QImage* src);
    int LoadImageW(const QImage* src, int w, int h);
    // The PNG resource id. A missing resource fails and keeps the current
    // picture; one that does not decode leaves no picture.
    int LoadResImage(UINT id);
    // The same; on success centre becomes the centre picture.
    int LoadResImage(UINT id, QImage centre);
    // Frees the picture (emptying the path and the recorded size) and the centre picture.
    void DeleteImage();

    // The size recorded when the picture was loaded; 0 without a picture.
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The picture's current size (after rotations or clipping); 0 without one.
    int GetAfterRotWidth() const { return m_image.width(); }
    int GetAfterRotHeight() const { return m_image.height(); }
    // The picture, still owned by this object; nullptr when there is none.
    QImage* GetImage() { return m_image.isNull() ? nullptr : &m_image; }
    const QImage* GetImage() const { return m_image.isNull() ? nullptr : &m_image; }
    const QString& GetPath() const { return m_strPath; }

    // Rotates or flips in place; the recorded size stays.
    int RotateImage(RotateFlipType type);
    // Keeps only rectangle r, which must lie inside the picture. An all-zero r does nothing.
    int SetClipRect(const RECT& r);
    // Keeps rectangle r clamped to the picture.
    int SetClipRectforRot(const RECT& r);
    // Writes the picture as a JPEG file.
    int SaveImage(const QString& path) const;

    // The rectangle, relative to (0, 0), in which a w x h picture fits box
    // with its aspect kept; empty for an empty box or picture.
    static RECT GetMappedDisplayRect(const RECT& box, int w, int h);
    // Decodes the skins into the cache that LoadResImage reads, on up to
    // four threads at once; returns when all are decoded.
    static void Preload(const std::vector<UINT>& ids);
    // The same on threads that run on while the caller goes on; they are
    // joined when the result is destroyed. Safe before the application
    // object exists: a skin that only Qt's reader reads is left for later.
    // A load of a skin being decoded waits for it.
    static std::vector<std::jthread> StartPreload(const std::vector<UINT>& ids);
    // The rectangle in which the centre picture fits box with its aspect kept;
    // box itself without a centre picture.
    RECT GetMiddleIconDrawRect(const RECT& box) const;

    // Drawing: 0 for a null painter or when there is no picture.
    // At (0, 0) or (x, y) with the recorded size, centre picture fitted.
    int DrawImage(QPainter* dc);
    int DrawImage(QPainter* dc, int x, int y);
    // Stretched into (x, y, w, h), without the centre picture.
    int DrawImage(QPainter* dc, int x, int y, int w, int h);
    // Stretched; the centre picture fitted, or with fixedIcon drawn 64 x 64 at
    // (w / 2 - 32, h / 2 - 52) counted from the painter's origin.
    int DrawImage(QPainter* dc, int x, int y, int w, int h, bool fixedIcon);
    // Stretched with the centre picture fitted, then extra (if any) at its own size at (ex, ey).
    int DrawImage(QPainter* dc, int x, int y, int w, int h, const QImage* extra, int ex, int ey);
    // Stretched, then each given badge stretched to 30 x 26 at (bx + 1, by + 2),
    // (bx + 32, by + 2) and (bx + 63, by + 2).
    int DrawImage(QPainter* dc, int x, int y, int w, int h, const QImage* b1, const QImage* b2,
                  const QImage* b3, int bx, int by);
    // Rectangle src of the picture into dst; a source reaching past the
    // picture repeats it (tile wrap).
    int DrawImage(QPainter* dc, const RECT& dst, const RECT& src);
    int DrawImage(QPainter* dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh);

    // Stretched (centre picture included) and blended with constant opacity
    // alpha (0 transparent to 255 opaque).
    int DrawWithOpacity(QPainter* dc, int x, int y, int w, int h, int alpha);
    // The same at the picture's current size.
    int DrawWithOpacity(QPainter* dc, int x, int y, int alpha);
    // Blended into dst, except the part that falls in opaque: that part is drawn at full opacity.
    int DrawWithOpacity(QPainter* dc, const RECT& dst, const RECT& opaque, int alpha);

private:
    void SetPicture(QImage image);
    void DrawCentre(QPainter* dc, const RECT& box) const;
    QImage Composed(int w, int h);

    QImage m_image;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_bLoaded = 0;
    QString m_strPath;
    QImage m_centre;
};
