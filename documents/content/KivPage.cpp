/*
 * Holds a page's backgrounds and turns the elements read for it into zones and back into a flat
 * play list. AddReadElement collects, BuildZones consumes that collection and groups pictures and
 * clips by rectangle, and RePopulateEleVector writes start and repeat times into the used slots
 * and lists them. The list holds plain pointers to objects the zones own, so it has to be filled
 * again after zones change. ChangeZoneType swaps a zone's element for another kind and keeps the
 * old one in the zone's cache.
 */
#include "KivPage.h"

#include <QTransform>
#include "KivImage.h"
#include "KivVideo.h"
#include "documents/media/KivMediaCheck.h"
#include "platform/KivImageFile.h"

namespace {

// Guards the use of a kind as an index into a zone's cache.
bool IsCachedKind(int kind)
{
    return kind == KIV_ELEMENT_INPUTSOURCE || kind == KIV_ELEMENT_VIDEO || kind == KIV_ELEMENT_IMAGE;
}

std::unique_ptr<CKivElement> MakeZoneElement(int kind)
{
    // Callers must have checked the kind with IsCachedKind: anything but input source and video
    // becomes an image zone.
    std::unique_ptr<CKivElement> element;
    if (kind == KIV_ELEMENT_INPUTSOURCE)
        element = std::make_unique<CKivInSrc>();
    else if (kind == KIV_ELEMENT_VIDEO)
        element = std::make_unique<CKivVideo>();
    else
        element = std::make_unique<CKivImage>();
    element->SetType(kind);
    return element;
}

bool HoldsVideo(const CKivElement& zone)
{
    return zone.GetType() == KIV_ELEMENT_VIDEO || zone.GetType() == KIV_ELEMENT_INPUTSOURCE;
}

// Appends the used slots of a zone in slot order, each after place has set
// its timing; slot 0 as it is when none is used.
template <typename Item, typename Used, typename Place>
void AppendUsedSlots(std::vector<CKivElement*>& list, int slotCount, int usedCount, Item item, Used used, Place place)
{
    // An empty zone still contributes one element, with its timing untouched, so its place on the
    // page is not lost from the list.
    if (usedCount == 0) {
        list.push_back(item(0));
        return;
    }
    for (int slot = 0; slot < slotCount; ++slot) {
        auto* element = item(slot);
        if (!used(*element))
            continue;
        place(*element);
        list.push_back(element);
    }
}

} // namespace

CKivPage::CKivPage() = default;

CKivPage::~CKivPage()
{
    FreeZoneCaches();
}

// ---- Background ----

void CKivPage::SetBackgroundImage(const QString& path, bool load)
{
    m_strBGImageFilePath = path;
    if (load)
        LoadBackgroundBitmap();
}

namespace {

QImage LoadBackground(const QString& path)
{
    // A file that fails the media check gives a null image, the same as one that cannot be
    // decoded.
    return IsOpenableMedia(path, KivMediaRole::Background) ? KivLoadImage(path) : QImage();
}

} // namespace

void CKivPage::LoadBackgroundBitmap()
{
    m_backgroundBitmap = LoadBackground(m_strBGImageFilePath);
}

// The path is stored even when no turn is asked for or the turn fails, so only a return of 0 says
// that the file was written. The picture is decoded again from the background path, which must
// still lead to the real file.
int CKivPage::SetRotatedBackgroundImage(const QString& path, bool rotate)
{
    m_strRotatedBGImageFilePath = path;
    if (path.isEmpty() || !rotate)
        return RotateNotAsked;
    const QImage picture = LoadBackground(m_strBGImageFilePath);
    // 270 degrees clockwise is a quarter turn to the left: a 1920 x 1080 picture is saved as 1080
    // x 1920.
    if (picture.isNull())
        return RotateNotDecoded;
    // Qt turns positive angles clockwise on screen.
    return KivSavePng(picture.transformed(QTransform().rotate(270.0)), path) ? 0 : RotateNotSaved;
}

// ---- Elements and zones ----

void CKivPage::AddReadElement(std::unique_ptr<CKivElement> element)
{
    if (element)
        m_readElements.push_back(std::move(element));
}

template <typename ZoneType, typename Init, typename Copy>
void CKivPage::GroupIntoZone(std::unique_ptr<CKivElement> element, OpenZones& open, Init init, Copy copy)
{
    const int kind = element->GetType();
    const RECT& r = element->GetRect();
    // The kind is part of the key, so a picture and a clip with the same rectangle get separate
    // zones, and the cast to ZoneType below holds.
    const auto [it, added] = open.try_emplace({kind, r.left, r.top, r.right, r.bottom}, OpenZone{});
    OpenZone& group = it->second;
    if (added) {
        auto zone = std::make_unique<ZoneType>();
        zone->SetType(kind);
        init(*zone, *element);
        // This pointer stays valid while m_zones grows, because moving the owning pointer does not
        // move the zone itself.
        group.zone = zone.get();
        m_zones.push_back({std::move(zone), {}});
        return;
    }
    // Elements beyond the last slot are dropped. The read element itself is destroyed on return,
    // since the zone keeps only what init or copy took from it.
    if (group.nextSlot < ZoneType::kSlots)
        copy(static_cast<ZoneType&>(*group.zone), group.nextSlot, *element);
    ++group.nextSlot;
}

void CKivPage::BuildZones()
{
    // The zone of each kind and rectangle met so far, in the order of its first element.
    OpenZones open;
    // A picture joins the zone of the first picture with its rectangle even when other elements
    // were read in between. Kinds other than image and video each become a zone of their own,
    // without grouping.
    for (std::unique_ptr<CKivElement>& element : m_readElements) {
        if (!element)
            continue;
        switch (element->GetType()) {
        case KIV_ELEMENT_IMAGE:
            GroupIntoZone<CKivImage>(
                std::move(element), open,
                [](CKivImage& zone, const CKivElement& first) { zone.InitFromElement(&first); },
                [](CKivImage& zone, int slot, const CKivElement& picture) {
                    zone.GetItem(slot)->CopyImageFrom(&picture);
                });
            break;
        case KIV_ELEMENT_VIDEO:
            GroupIntoZone<CKivVideo>(
                std::move(element), open, [](CKivVideo& zone, const CKivElement& first) { zone.InitFrom(&first); },
                [](CKivVideo& zone, int slot, const CKivElement& clip) { zone.GetClip(slot)->CopyClipFrom(&clip); });
            break;
        default: m_zones.push_back({std::move(element), {}}); break;
        }
    }
    // The elements were moved out, leaving null pointers; clearing them means a second call adds
    // nothing.
    m_readElements.clear();
}

void CKivPage::FlattenImageZone(CKivElement& element)
{
    auto& zone = static_cast<CKivImage&>(element);
    const std::int64_t duration = zone.GetPictureDuration();
    // Passes the zone's picture duration on to each loaded picture before the times are worked
    // out.
    zone.SetDuration(duration);
    const int loaded = zone.CountLoaded();
    AppendUsedSlots(
        m_elements, CKivImage::kSlots, loaded, [&](int slot) { return zone.GetItem(slot); },
        [](const CKivXImage& picture) { return picture.IsLoaded() != 0; },
        [&, before = 0](CKivXImage& picture) mutable {
            // A single picture just repeats after its own duration. Several share one cycle: three
            // pictures of 10 seconds repeat every 30 and start at 0, 10 and 20. The start counts
            // loaded pictures, not slots, so empty slots leave no gap.
            if (loaded == 1) {
                picture.m_nRepeatPeriod = duration;
                return;
            }
            picture.m_nDurationPolicy = 3;
            picture.m_nRepeatPeriod = loaded * duration;
            picture.m_nStart = before++ * duration;
        });
}

void CKivPage::FlattenVideoZone(CKivElement& element)
{
    auto& zone = static_cast<CKivVideo&>(element);
    const int loaded = zone.CountLoaded();
    const std::int64_t total = zone.GetTotalDuration();
    AppendUsedSlots(
        m_elements, CKivVideo::kSlots, loaded, [&](int slot) { return zone.GetClip(slot); },
        [](const CKivXVideo& clip) { return clip.IsInUse() != 0; },
        [&, start = std::int64_t(0)](CKivXVideo& clip) mutable {
            // A lone clip keeps the timing it has. Otherwise each clip starts where the one before
            // it ends: with durations 5 and 8 the starts are 0 and 5. The sum lives in the lambda,
            // whose one copy serves the whole loop.
            if (loaded > 1) {
                clip.m_nDurationPolicy = 3;
                clip.m_nRepeatPeriod = total;
                clip.m_nStart = start;
            }
            start += clip.GetDuration();
        });
}

void CKivPage::RePopulateEleVector()
{
    // Slots are listed zone by zone; of the remaining elements only texts and input sources get
    // in.
    m_elements.clear();
    for (const Zone& zone : m_zones) {
        CKivElement* element = zone.element.get();
        if (dynamic_cast<CKivImage*>(element))
            FlattenImageZone(*element);
        else if (dynamic_cast<CKivVideo*>(element))
            FlattenVideoZone(*element);
        else if (element && (element->GetType() == KIV_ELEMENT_TEXT || element->GetType() == KIV_ELEMENT_INPUTSOURCE))
            m_elements.push_back(element);
    }
}

CKivElement* CKivPage::GetZone(std::size_t index) const
{
    return index < m_zones.size() ? m_zones[index].element.get() : nullptr;
}

CKivElement* CKivPage::GetCachedElement(std::size_t index, int kind) const
{
    if (index >= m_zones.size() || !IsCachedKind(kind))
        return nullptr;
    // Null as well for the kind the zone shows now, because that element was moved out of the
    // cache.
    return m_zones[index].cache[kind].get();
}

void CKivPage::ChangeZoneType(int index, int kind)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_zones.size() || !IsCachedKind(kind))
        return;
    Zone& zone = m_zones[index];
    if (!zone.element || !IsCachedKind(zone.element->GetType()) || zone.element->GetType() == kind)
        return;
    // Switching from image to video and back returns the same image element with its pictures.
    // Only a newly made element is filled from the current one, which must therefore still be in
    // place here.
    std::unique_ptr<CKivElement> next = std::move(zone.cache[kind]);
    if (!next) {
        next = MakeZoneElement(kind);
        next->CopyFrom(zone.element.get());
    }
    // Read before the move, which leaves zone.element null.
    const int current = zone.element->GetType();
    zone.cache[current] = std::move(zone.element);
    zone.element = std::move(next);
}

// Only sets flags, so flags set earlier stay until ClearZoneActiveFlags. With a video or input
// source zone on the page, just those of them with m_bIsMutable set get the flag; without one,
// each zone gets it.
void CKivPage::UpdateZoneActiveFlags()
{
    bool anyVideo = false;
    for (const Zone& zone : m_zones) {
        if (!zone.element || !HoldsVideo(*zone.element))
            continue;
        // Counted before the m_bIsMutable test, so a video zone without it still keeps the other
        // zones from getting the flag.
        anyVideo = true;
        if (zone.element->m_bIsMutable)
            zone.element->m_bVideoAllowed = 1;
    }
    if (anyVideo)
        return;
    for (const Zone& zone : m_zones)
        if (zone.element)
            zone.element->m_bVideoAllowed = 1;
}

void CKivPage::ClearZoneActiveFlags()
{
    for (const Zone& zone : m_zones)
        if (zone.element)
            zone.element->m_bVideoAllowed = 0;
}

void CKivPage::FreeZoneCaches()
{
    for (Zone& zone : m_zones) {
        // Zones without m_bIsMutable set keep their cached elements here.
        if (!zone.element || !zone.element->m_bIsMutable)
            continue;
        for (int kind = 0; kind < kCachedKinds; ++kind)
            if (kind != zone.element->GetType())
                zone.cache[kind].reset();
    }
}
