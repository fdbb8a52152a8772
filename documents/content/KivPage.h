#pragma once
// A page of a content: its background and its zones. A file keeps a page as
// a flat list of elements, one per picture or clip; the screens work on
// zones, one element per zone. BuildZones groups the list that a read made
// into zones; RePopulateEleVector flattens the zones again for a write.
// Every zone also keeps the element of each other kind that it held before
// its kind was changed, so that changing back restores it.
//
// No locks: a page is used by one thread at a time.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>
#include <QImage>
#include <QString>
#include "KivElement.h"
#include "documents/xml/KivValueText.h"

class CKivPage {
public:
    // Results of SetRotatedBackgroundImage other than 0 (written).
    static constexpr int RotateNotAsked = 1;
    static constexpr int RotateNotDecoded = 2;
    static constexpr int RotateNotSaved = 7;

    CKivPage();
    virtual ~CKivPage();
    CKivPage(const CKivPage&) = delete;
    CKivPage& operator=(const CKivPage&) = delete;

    // ---- Background ----
    void SetBackgroundImage(const QString& path, bool load);
    // Decodes the background picture; a path that gives no picture leaves a null bitmap.
    void LoadBackgroundBitmap();
    QString GetBackgroundImage() const { return m_strBGImageFilePath; }
    const QImage& GetBackgroundBitmap() const { return m_backgroundBitmap; }
    // Stores path; with rotate set and a path, writes the background turned
    // by 270 degrees clockwise there as PNG. 0 when written, RotateNotAsked
    // for an empty path or rotate clear, else why it failed.
    int SetRotatedBackgroundImage(const QString& path, bool rotate);
    QString GetRotatedBackgroundImage() const { return m_strRotatedBGImageFilePath; }
    QString GetPageName() const { return m_strName; }

    // ---- Elements and zones ----
    // The reader's elements in file order; they belong to the page until BuildZones.
    void AddReadElement(std::unique_ptr<CKivElement> element);
    const std::vector<std::unique_ptr<CKivElement>>& GetReadElements() const { return m_readElements; }
    // Groups the read elements into zones and empties the read list.
    void BuildZones();
    // The list that the writer writes: one element per picture, clip, text
    // or input source, zone by zone, with the start times in each zone's
    // cycle. The elements belong to the zones.
    void RePopulateEleVector();
    const std::vector<CKivElement*>& GetElements() const { return m_elements; }
    void ClearElementList() { m_elements.clear(); }

    std::size_t GetZoneCount() const { return m_zones.size(); }
    // Null for an index outside the zones.
    CKivElement* GetZone(std::size_t index) const;
    // The element of a kind (0 input source, 1 video, 2 image) that zone
    // index held before its kind changed; null when none.
    CKivElement* GetCachedElement(std::size_t index, int kind) const;
    // Turns an image, video or input-source zone into kind (0 input
    // source, 1 video, 2 image), restoring the element of that kind that the
    // zone held before. An index outside the zones, a text zone, a kind
    // outside 0-2 or the zone's own kind changes nothing.
    void ChangeZoneType(int index, int kind);
    // Sets the video-allowed flag of every mutable video or input-source
    // zone, or of every zone when the page has neither kind.
    void UpdateZoneActiveFlags();
    void ClearZoneActiveFlags();
    // Frees, for every mutable zone, the elements kept of its two other kinds.
    void FreeZoneCaches();

    // ---- Exchanged with the file ----
    KivRgb m_bgColor;
    int m_nImageCount = 0;
    int m_nVideoCount = 0;
    int m_nTextCount = 0;
    int m_nNodeId = -1; // the XML element that last held the page; -1 none
    QString m_strName;
    int m_nOrginalWidth = 0;
    int m_nOriginalHeight = 0;
    std::int64_t m_nDuration = 0;

private:
    static constexpr int kCachedKinds = 3;
    struct Zone {
        std::unique_ptr<CKivElement> element;
        std::array<std::unique_ptr<CKivElement>, kCachedKinds> cache; // by kind
    };

    struct OpenZone {
        CKivElement* zone = nullptr;
        int nextSlot = 1;
    };
    using OpenZones = std::map<std::array<int, 5>, OpenZone>; // by kind and rectangle
    // The first element of a kind and rectangle makes a zone (init); later
    // ones fill its slots 1, 2, ... (copy) and those beyond them are dropped.
    // The element is freed either way.
    template <typename ZoneType, typename Init, typename Copy>
    void GroupIntoZone(std::unique_ptr<CKivElement> element, OpenZones& open, Init init, Copy copy);
    void FlattenImageZone(CKivElement& zone);
    void FlattenVideoZone(CKivElement& zone);

    QString m_strBGImageFilePath;
    QString m_strRotatedBGImageFilePath;
    std::vector<std::unique_ptr<CKivElement>> m_readElements;
    std::vector<CKivElement*> m_elements; // not owned
    std::vector<Zone> m_zones;
    QImage m_backgroundBitmap;
};
