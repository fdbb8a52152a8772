// Rendering a content into its canvas, its preview and its pictures.
#include "KivContent.h"

#include <QFile>
#include <QPainter>
#include "KivImage.h"
#include "KivStoredPath.h"
#include "KivText.h"
#include "KivVideo.h"
#include "core/KivFolders.h"
#include "platform/KivDelay.h"
#include "platform/KivImageFile.h"
#include "platform/KivShellFolders.h"

namespace {

constexpr int kSaveFailed = 7;
constexpr int kNoPicture = 1;

// A new opaque picture with the preview drawn scaled over it (averaged, so
// thin lines of a large canvas stay visible).
QImage ScaledPreview(const QImage& preview, int width, int height)
{
    // The format has no alpha channel, so transparent parts of the preview come out black.
    QImage out(width, height, QImage::Format_RGB888);
    out.fill(Qt::black);
    // The temporary painter ends with this statement, before the picture is returned. The preview
    // is stretched to the exact size.
    if (!preview.isNull())
        QPainter(&out).drawImage(0, 0, preview.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return out;
}

// Sets a slot's path without loading it and keeps its display name.
void SetResolvedPath(CKivElement& slot, const QString& folder)
{
    const QString stored = slot.GetFilePath();
    if (stored.isEmpty())
        return;
    // An unchanged path returns early, so the slot is not set again and keeps what it already
    // holds.
    const QString resolved = ResolveStoredPath(folder, stored);
    if (resolved == stored)
        return;
    // Read before SetFile and put back afterwards, so the name survives whatever SetFile does to
    // it.
    const QString displayName = slot.GetDisplayName();
    slot.SetFile(resolved, 0, true);
    slot.SetDisplayName(displayName);
}

void ResolveBackground(CKivPage& page, const QString& folder)
{
    const QString stored = page.GetBackgroundImage();
    if (stored.isEmpty())
        return;
    const QString resolved = ResolveStoredPath(folder, stored);
    // An unchanged path is set again only while the page has no bitmap.
    if (resolved != stored || page.GetBackgroundBitmap().isNull())
        page.SetBackgroundImage(resolved, true);
}

// The first of count slots for which has(slot) holds; 0 when none does.
template <typename Has>
int FirstSlotWith(int count, Has has)
{
    // A result of 0 can mean that slot 0 fits or that none does; the callers use it as their
    // fallback either way.
    for (int i = 0; i < count; ++i) {
        if (has(i))
            return i;
    }
    return 0;
}

// The first clip already probed, else clip 0, becomes current; its frame.
QImage CurrentClipThumbnail(CKivVideo& zone)
{
    const int current =
        FirstSlotWith(CKivVideo::kSlots, [&](int i) { return !zone.GetClip(i)->GetPreviewBitmap().isNull(); });
    // Drawing has a side effect here: the chosen clip stays the zone's current one. Only this clip
    // is asked for its thumbnail, the others just for what they already have.
    zone.SetCurrentClip(current);
    return zone.GetClip(current)->GetThumbnail();
}

// The first picture with a built bitmap, else picture 0, becomes current;
// its bitmap, built now when it has none.
QImage CurrentPictureBitmap(CKivImage& zone)
{
    const int current =
        FirstSlotWith(CKivImage::kSlots, [&](int i) { return !zone.GetItem(i)->GetZoneBitmap().isNull(); });
    zone.SetCurrentIndex(current);
    CKivXImage& picture = *zone.GetItem(current);
    // Only the picture to be drawn is built; the other slots stay as they are.
    if (picture.GetZoneBitmap().isNull())
        picture.BuildBitmap();
    return picture.GetZoneBitmap();
}

// Tries to open the file up to attempts times, pausing before each try.
bool WaitUntilReadable(const QString& path, int attempts, int pauseMs)
{
    // The pause also precedes the first try, so even a readable file costs one pause. With 10
    // attempts of 50 ms, a missing file takes the full 500 ms.
    for (int i = 0; i < attempts; ++i) {
        KivDelay::Sleep(pauseMs);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return true;
    }
    return false;
}

} // namespace

QString CKivContent::GetFolder() const
{
    // Both separators count, whichever comes last: "a/b\c.lfd" gives "a/b".
    const qsizetype separator = std::max(m_strFilePath.lastIndexOf(QLatin1Char('/')),
                                         m_strFilePath.lastIndexOf(QLatin1Char('\\')));
    return separator < 0 ? QString() : m_strFilePath.left(separator);
}

void CKivContent::ResolveMediaPaths()
{
    // Must run before anything is drawn, because the drawing code takes its bitmaps from the pages
    // and slots whose paths are corrected here.
    const QString folder = GetFolder();
    ResolveBackground(m_globalPage, folder);
    ResolveBackground(m_localPage, folder);
    for (std::size_t i = 0; i < m_localPage.GetZoneCount(); ++i) {
        CKivElement* zone = m_localPage.GetZone(i);
        // A null zone fails both casts and is passed over.
        if (auto* video = dynamic_cast<CKivVideo*>(zone)) {
            for (int slot = 0; slot < CKivVideo::kSlots; ++slot)
                SetResolvedPath(*video->GetClip(slot), folder);
        } else if (auto* image = dynamic_cast<CKivImage*>(zone)) {
            for (int slot = 0; slot < CKivImage::kSlots; ++slot)
                SetResolvedPath(*image->GetItem(slot), folder);
        }
    }
}

void CKivContent::DrawZones(bool rebuildInputPreviews, bool textsLast)
{
    // Borrowed pointers, used only within this call; the zones stay with the page.
    std::vector<CKivText*> texts;
    for (std::size_t i = 0; i < m_localPage.GetZoneCount(); ++i) {
        CKivElement* zone = m_localPage.GetZone(i);
        if (!zone)
            continue;
        const RECT rect = zone->GetRect();
        if (auto* video = dynamic_cast<CKivVideo*>(zone)) {
            m_canvas.FillAndDrawFitted(CurrentClipThumbnail(*video), rect);
        } else if (auto* image = dynamic_cast<CKivImage*>(zone)) {
            m_canvas.DrawImage(CurrentPictureBitmap(*image), rect);
        } else if (auto* text = dynamic_cast<CKivText*>(zone)) {
            if (textsLast)
                texts.push_back(text);
            else
                text->RenderForPreview(m_canvas.Surface());
        } else if (zone->GetType() == KIV_ELEMENT_INPUTSOURCE) {
            // Refreshed only on request: RenderThumbnail asks for it, while GeneratePNG draws the
            // preview bitmap the zone already has.
            if (rebuildInputPreviews)
                zone->UpdatePreview(false);
            m_canvas.DrawImage(zone->GetPreviewBitmap(), rect);
        }
    }
    // Late texts keep their zone order among themselves, so a later text still covers an earlier
    // one.
    for (CKivText* text : texts)
        text->RenderForPreview(m_canvas.Surface());
}

int CKivContent::RenderThumbnail(bool savePicture)
{
    // Once rendered, the canvas and the preview are left alone, even if savePicture is set this
    // time.
    if (m_bRendered)
        return 0;
    m_canvas.Create(m_nDisplayWidth, m_nDisplayHeight);
    const KivRgb& color = m_globalPage.m_bgColor;
    // The opaque fill makes this picture differ from the one of GeneratePNG, which leaves undrawn
    // areas transparent.
    m_canvas.Fill(QColor(color.red, color.green, color.blue, 255));
    ResolveMediaPaths();
    const RECT whole{0, 0, m_nDisplayWidth, m_nDisplayHeight};
    // The global background goes first, so that the local one lies over it and the zones over
    // both.
    m_canvas.DrawImage(m_globalPage.GetBackgroundBitmap(), whole);
    m_canvas.DrawImage(m_localPage.GetBackgroundBitmap(), whole);
    DrawZones(true, false);

    const QImage* canvas = m_canvas.Bitmap();
    // The preview must be taken before SavePNG, which frees the canvas. Without a canvas bitmap it
    // becomes a plain black 322x181 picture.
    m_preview = ScaledPreview(canvas ? *canvas : QImage(), kPreviewWidth, kPreviewHeight);
    m_bRendered = true;
    if (savePicture)
        SavePNG(m_strFilePath);
    // Needed when no picture is saved, or when SavePNG returned early because of a long name and
    // kept the canvas.
    m_canvas.Free();
    return 1;
}

void CKivContent::GeneratePNG()
{
    m_canvas.Create(m_nDisplayWidth, m_nDisplayHeight);
    ResolveMediaPaths();
    const RECT whole{0, 0, m_nDisplayWidth, m_nDisplayHeight};
    // The order matters: the local page's background covers the global one. Pages without a
    // background path are skipped.
    for (CKivPage* page : {&m_globalPage, &m_localPage}) {
        if (!page->GetBackgroundImage().isEmpty())
            m_canvas.DrawImage(page->GetBackgroundBitmap(), whole);
    }
    // Here texts come last, so no picture or clip can hide them, unlike in RenderThumbnail, which
    // follows the zone order.
    DrawZones(false, true);
}

int CKivContent::SavePNG(const QString& path)
{
    const QString target = path + QStringLiteral(".png");
    // The ending counts too, so path itself may have at most 256 characters.
    if (target.size() > kMaxPictureName)
        return kNoPicture;
    const QImage* bitmap = m_canvas.Bitmap();
    int status = kNoPicture;
    if (bitmap) {
        // Gives another user of an older picture up to 500 ms to let go. The result is ignored, as
        // a new picture has no file to open yet.
        WaitUntilReadable(target, 10, 50);
        status = KivSavePng(*bitmap, target) ? 0 : kSaveFailed;
    }
    // A failed save must not leave a picture that could pass for the current one. A good one is
    // hidden only once it can be opened, within about a second.
    if (status != 0)
        QFile::remove(target);
    else if (WaitUntilReadable(target, 20, 50))
        KivShellFolders::SetHidden(target);
    m_canvas.Free();
    return status;
}

int CKivContent::SaveThumb(QString& path, bool* done)
{
    // The caller's string changes even when there is no canvas.
    path += QStringLiteral(".png");
    const QImage* bitmap = m_canvas.Bitmap();
    if (!bitmap)
        return 0;
    const int status = KivSavePng(*bitmap, path) ? 0 : kSaveFailed;
    // Waits at most 50 times 100 ms, five seconds in all.
    for (int i = 0; i < 50 && !FileExists(path); ++i)
        KivDelay::Sleep(100);
    // Says only that the wait is over, not that the file is there; the caller must check the
    // status as well.
    if (done)
        *done = true;
    return status;
}

void CKivContent::CreateTemplateThumbnail(QImage& out) const
{
    out = ScaledPreview(m_preview, kPreviewWidth, kPreviewHeight);
}

void CKivContent::CreateSmallThumbnail(QImage& out, const QImage* badge) const
{
    out = ScaledPreview(m_preview, kSmallWidth, kSmallHeight);
    if (badge && !badge->isNull()) {
        QPainter painter(&out);
        // 102 + 22 is 124, the full width, so the badge touches the right edge; it is scaled to
        // 22x18.
        painter.drawImage(QRect(102, 0, 22, 18), *badge);
    }
}
