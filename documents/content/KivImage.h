#pragma once
// Pictures and image zones: a zone shows up to 100 pictures in turn.
#include <array>
#include <memory>
#include "KivElement.h"

// One picture: its file, the part of it that the zone shows, its rotation
// and the bitmap prepared at the zone's size.
class CKivXImage : public CKivElement {
public:
    CKivXImage() = default;

    // The name under which the picture was last sent.
    QString GetFileTitle() const override { return m_strSentName; }
    // Unless deferred: builds the bitmap of an existing file, resets for an empty path.
    void SetFile(const QString& path, int number, bool defer) override;
    QString GetFilePath() const override { return m_strSourcePath; }

    void Reset();
    void SetClipRect(const RECT& clip, bool rebuild);
    const RECT& GetClipRect() const { return m_rcClip; }
    void SetRotation(float angle, bool rebuild);
    float GetRotation() const { return m_fRotation; }
    int GetRotateFlipType() const { return m_nRotateFlipType; }
    // 0 none, 1 90, 2 180, 3 270 degrees clockwise, from the rotation.
    void UpdateRotateFlipType();
    // 1 when the picture file was loaded (the bitmap may still be null), 0
    // when the zone has no size or the file cannot be loaded.
    int BuildBitmap();
    // The loaded flag becomes the result of BuildBitmap.
    void RebuildBitmap() { m_bLoaded = BuildBitmap(); }
    // Copies a picture read from a file without building its bitmap.
    void CopyImageFrom(const CKivElement* other);

    QImage GetZoneBitmap() const { return m_zoneBitmap; }
    void FreeZoneBitmap() { m_zoneBitmap = QImage(); }
    int IsLoaded() const { return m_bLoaded; }
    void SetSentName(const QString& name) { m_strSentName = name; }

private:
    // The clip that BuildBitmap uses for a picture of this size.
    void SetDefaultClip(int pictureWidth, int pictureHeight);
    // The part of a picture of this full size that the zone shows.
    QRectF SourceRect(const QSize& full) const;
    // How much smaller than full the picture may be decoded for the zone: 1, 1/2, 1/4 or 1/8.
    double DecodeScale(const QSize& full) const;
    // The picture, decoded from one of full size, drawn into a zone-size
    // bitmap; null when that cannot be made.
    QImage DrawIntoZone(const QImage& picture, const QSize& full) const;
    // The picture unscaled: the clip cut out, or the whole picture.
    QImage CutClip(const QImage& picture) const;

    RECT m_rcClip;

public:
    int m_nOrginalWidth = 0;   // size of the rotated picture
    int m_nOriginalHeight = 0;
    std::int64_t m_nInterval = 0; // seconds, carried for the display

private:
    float m_fRotation = 0.0f;
    int m_nRotateFlipType = 0;
    QImage m_zoneBitmap;
    QString m_strSourcePath;
    int m_bLoaded = 0;
    QString m_strSentName;
};

// An image zone: 100 picture slots, the slot the image panel works on, and
// the play time of each picture.
class CKivImage : public CKivElement {
public:
    static constexpr int kSlots = 100;

    CKivImage();

    QString GetFileTitle() const override { return Current().GetFileTitle(); }
    void SetFile(const QString& path, int number, bool defer) override { Current().SetFile(path, number, defer); }
    QString GetFilePath() const override { return Current().GetFilePath(); }
    // Sets the picture duration and the duration of every loaded picture.
    void SetDuration(std::int64_t seconds) override;
    // The zone and every picture take other's geometry and timing.
    void CopyFrom(const CKivElement* other) override;

    // False, with the current index 99, for an index outside 0-99.
    bool SetCurrentIndex(int index);
    int GetCurrentIndex() const { return m_nCurrent; }
    CKivXImage* GetItem(int index) const;
    // Pictures a and b change places; nothing when either is outside 0-99.
    void SwapItems(int a, int b);
    int CountLoaded() const;
    // The lowest loaded slot; 0 when none is.
    int FirstLoadedIndex() const;
    // Moves to the next loaded slot, wrapping; false when none is loaded.
    bool NextLoadedIndex();
    void SetCurrentClipRect(const RECT& clip);
    void SetCurrentRotation(float angle);
    // The current picture's bitmap, built first when it has none.
    QImage GetCurrentBitmap();
    void SetCurrentExportName(const QString& name) { Current().SetSentName(name); }
    // Makes this zone from one picture element read from a file (or none).
    void InitFromElement(const CKivElement* element);

    std::int64_t GetPictureDuration() const { return m_nPictureDuration; }

private:
    CKivXImage& Current() const { return *m_images[m_nCurrent]; }

    std::array<std::unique_ptr<CKivXImage>, kSlots> m_images;
    int m_nCurrent = 0;
    std::int64_t m_nPictureDuration = 0;
};
