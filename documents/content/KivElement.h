#pragma once
// The zone elements of a content page and the pictures and clips inside
// image and video zones. No locks: an element is used by one thread at a time.
#include <cstdint>
#include <QImage>
#include <QString>
#include "platform/KivTypes.h"

// Type index of each kind of element.
enum KivElementType { KIV_ELEMENT_INPUTSOURCE = 0, KIV_ELEMENT_VIDEO = 1, KIV_ELEMENT_IMAGE = 2, KIV_ELEMENT_TEXT = 3 };

// The type id text of a kind; indexes outside 0-3 give the image type id.
QString GetElementTypeId(int type);
// The icon skin of an input-source code; 0 when it has none.
int KivInputSourceIcon(int sourceType);

// The longest side of a zone bitmap.
constexpr int kKivMaxZoneSide = 8192;

// An opaque bitmap for a zone of this size; null when a side is not
// positive or larger than kKivMaxZoneSide, or the pixels cannot be allocated.
QImage CreateZoneBitmap(int width, int height);

class CKivElement {
public:
    CKivElement() = default;
    virtual ~CKivElement() = default;
    CKivElement(const CKivElement&) = delete;
    CKivElement& operator=(const CKivElement&) = delete;

    virtual QString GetFileTitle() const { return m_strFileTitle; }
    // Sets the file path and the display name; the base ignores defer.
    virtual void SetFile(const QString& path, int number, bool defer);
    virtual QString GetFilePath() const { return m_strFilePath; }
    virtual void SetDuration(std::int64_t seconds) { m_nDuration = seconds; }
    // The preview; a null image when there is none.
    virtual QImage GetPreviewBitmap() const { return m_preview; }
    // Geometry and timing of other; marks this element mutable. Null does nothing.
    virtual void CopyFrom(const CKivElement* other);
    // No kind of element holds owned objects.
    virtual CKivElement* GetOwnedObject(int /*kind*/) const { return nullptr; }
    virtual void UpdatePreview(bool /*force*/) {}

    int GetType() const { return m_nType; }
    // Type index, word and id; an index outside 0-3 counts as an image.
    void SetType(int type);
    QString GetTypeWord() const { return m_strType; }
    QString GetTypeId() const { return m_strTypeId; }
    void SetTypeId(const QString& typeId) { m_strTypeId = typeId; }
    QString GetDisplayName() const { return m_strDisplayName; }
    void SetDisplayName(const QString& name) { m_strDisplayName = name; }
    std::int64_t GetDuration() const { return m_nDuration; }

    const RECT& GetRect() const { return m_rect; }
    // Stores the zone, recomputes the 16:9 flag and rebuilds the preview.
    void SetRect(int left, int top, int right, int bottom);
    void SetRect(const RECT& rect) { SetRect(rect.left, rect.top, rect.right, rect.bottom); }
    int Is16x9() const { return m_b16x9; }

protected:
    void SetPreviewBitmap(QImage preview) { m_preview = std::move(preview); }

private:
    int m_nType = KIV_ELEMENT_IMAGE;
    RECT m_rect;
    QString m_strType;
    QString m_strTypeId;
    QString m_strFilePath;
    QString m_strFileTitle;
    QString m_strDisplayName;

public:
    std::int64_t m_nStart = 0;

private:
    std::int64_t m_nDuration = 0;
    QImage m_preview;

public:
    int m_bIsMutable = 0;
    int m_bVideoAllowed = 0;

private:
    int m_b16x9 = 0;

public:
    int m_nNodeId = -1; // the XML element that last held this element; -1 none
    std::int64_t m_nRepeatPeriod = 0;
    int m_nDurationPolicy = 3;
};

// A live input of the display shown in a zone.
class CKivInSrc : public CKivElement {
public:
    CKivInSrc() = default;

    // The placeholder stretched over the zone with the source's icon centred,
    // made when asked for and shared by the sources of one icon and size.
    QImage GetPreviewBitmap() const override;
    // Takes the source's icon and the zone's size for the preview; a source
    // without icon or a zone without size keeps the old preview.
    void UpdatePreview(bool force) override;

    int m_nSourceType = 18; // the display's input-source code
    // The tuner settings that the file carries for the display.
    int m_nAirCable = 0;
    int m_nAnalogDigital = 0;
    int m_bSound = 0;
    int m_nChannel = 0;
    int m_nMinorChannel = 0;

private:
    // The icon and size of the preview; icon 0 while there is none.
    int m_nPreviewIcon = 0;
    QSize m_previewSize;
};
