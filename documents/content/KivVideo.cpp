/*
 * A clip takes its path at once but may put off reading the file; LoadInfo runs the probe, reached
 * from SetFile or from GetThumbnail when no preview is there. m_strProbedPath names the file the
 * present details were read from and decides whether they outlive a failed read. CKivVideo owns a
 * fixed row of clips made in its constructor, so a slot is never null and a free one is told by
 * IsInUse.
 */
#include "KivVideo.h"

#include <QDateTime>
#include <QFileInfo>
#include "KivZoneSlots.h"
#include "core/KivFolders.h"
#include "core/KivResourceBitmap.h"
#include "documents/media/KivMediaCheck.h"
#include "documents/xml/KivValueText.h"

namespace {

constexpr int kPlaceholderSkin = 8053;
const QString kNoDate = QStringLiteral("00.00.00");

bool ClipInUse(const CKivXVideo& clip) { return clip.IsInUse() != 0; }

} // namespace

CKivXVideo::CKivXVideo(KivVideoProbeFn probe)
    : m_probe(std::move(probe))
{
}

void CKivXVideo::SetFile(const QString& path, int number, bool defer)
{
    CKivElement::SetFile(path, number, false);
    if (!defer)
        ProbeInUse();
}

// A file that exists is read. An empty path ends in Reset, which takes the in-use mark back. A
// path whose file is missing leaves the clip in use, and details of that same file are kept.
void CKivXVideo::ProbeInUse()
{
    m_bInUse = 1;
    const QString path = GetFilePath();
    if (FileExists(path))
        LoadInfo();
    else if (path.isEmpty())
        Reset();
    else
        ForgetOtherFile(path);
}

void CKivXVideo::LoadInfo()
{
    const QString path = GetFilePath();
    QImage frame;
    int width = 0;
    int height = 0;
    // The file is checked before the probe gets to open it; a refusal is handled like a failed
    // probe.
    const HRESULT hr = IsOpenableMedia(path, KivMediaRole::Clip)
                           ? m_probe(path, &frame, &width, &height, &m_nProbeSeconds)
                           : E_FAIL;
    if (FAILED(hr)) {
        // Has to come before the placeholder is set, because it may clear the preview.
        ForgetOtherFile(path);
        SetPreviewBitmap(LoadPngResource(kPlaceholderSkin));
        return;
    }
    // The size is read before the frame is moved away.
    m_nFrameWidth = frame.width();
    m_nFrameHeight = frame.height();
    SetPreviewBitmap(std::move(frame));
    m_nProbedPlayTime = m_nProbeSeconds;
    SetDuration(m_nProbeSeconds);
    const QFileInfo status(path);
    if (status.exists())
        m_strFileDate = FormatDate(status.lastModified().toSecsSinceEpoch());
    m_bInfoMissing = 0;
    m_strProbedPath = path;
}

// With details from a.mp4, a missing b.mp4 clears them, while a missing a.mp4 keeps them. An empty
// probed path means the details were not read by this clip, as after CopyClipFrom, and they stay.
void CKivXVideo::ForgetOtherFile(const QString& path)
{
    if (m_strProbedPath.isEmpty() || m_strProbedPath == path)
        return;
    SetPreviewBitmap({});
    m_nProbedPlayTime = 0;
    SetDuration(0);
    m_nFrameWidth = 0;
    m_nFrameHeight = 0;
    m_strFileDate = kNoDate;
    m_bInfoMissing = 1;
    m_strProbedPath.clear();
}

void CKivXVideo::Reset()
{
    // The base version is called on purpose: the clip's own SetFile would probe the empty path,
    // which leads back to Reset without end.
    CKivElement::SetFile(QString(), 0, false);
    SetPreviewBitmap({});
    m_nFrameWidth = 0;
    m_nFrameHeight = 0;
    m_nProbedPlayTime = 0;
    m_strFileDate = kNoDate;
    m_bInUse = 0;
    m_bInfoMissing = 1;
    m_strProbedPath.clear();
}

void CKivXVideo::CopyClipFrom(const CKivElement* other)
{
    CKivElement::CopyFrom(other);
    if (const auto* clip = dynamic_cast<const CKivXVideo*>(other)) {
        m_nFrameWidth = clip->m_nFrameWidth;
        m_nFrameHeight = clip->m_nFrameHeight;
        // Deferred, so copying does not open the file.
        SetFile(clip->GetFilePath(), 0, true);
        m_bInUse = 1;
        m_bInfoMissing = clip->m_bInfoMissing;
        // The details were copied and not read here, so a failed read will not discard them.
        m_strProbedPath.clear();
    }
}

// While there is no preview, each call probes again.
QImage CKivXVideo::GetThumbnail()
{
    if (GetPreviewBitmap().isNull())
        ProbeInUse();
    return GetPreviewBitmap();
}

CKivVideo::CKivVideo(const KivVideoProbeFn& probe)
{
    for (auto& clip : m_clips) {
        clip = std::make_unique<CKivXVideo>(probe);
        clip->SetType(KIV_ELEMENT_VIDEO);
    }
}

void CKivVideo::CopyFrom(const CKivElement* other)
{
    if (!other)
        return;
    CKivElement::CopyFrom(other);
    for (const auto& clip : m_clips)
        clip->CopyFrom(other);
}

bool CKivVideo::SetCurrentClip(int index)
{
    // As unsigned, a negative index becomes a very large number, so one comparison covers both
    // ends. An index out of range selects the last slot and returns false.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kSlots)) {
        m_nCurrentClip = kSlots - 1;
        return false;
    }
    m_nCurrentClip = index;
    return true;
}

CKivXVideo* CKivVideo::GetClip(int index) const
{
    return static_cast<unsigned>(index) < static_cast<unsigned>(kSlots) ? m_clips[index].get() : nullptr;
}

// Only the pointers change places: a pointer got from GetClip stays valid, and the current index
// now means the other clip if it was one of the two.
void CKivVideo::SwapClips(int a, int b)
{
    if (GetClip(a) && GetClip(b))
        std::swap(m_clips[a], m_clips[b]);
}

int CKivVideo::CountLoaded() const
{
    return CountUsedSlots(m_clips, ClipInUse);
}

int CKivVideo::FirstLoadedIndex() const
{
    return FirstUsedSlot(m_clips, ClipInUse);
}

bool CKivVideo::NextLoadedIndex()
{
    return NextUsedSlot(m_clips, ClipInUse, m_nCurrentClip);
}

std::int64_t CKivVideo::GetTotalDuration() const
{
    std::int64_t total = 0;
    for (const auto& clip : m_clips) {
        if (clip->IsInUse())
            total += clip->GetDuration();
    }
    return total;
}

// The common properties go to the element and to each clip, the video details only to the first.
// The type is set after the copy, so the element ends as a video whatever other was.
void CKivVideo::InitFrom(const CKivElement* other)
{
    if (other) {
        CopyFrom(other);
        m_clips[0]->CopyClipFrom(other);
    }
    SetType(KIV_ELEMENT_VIDEO);
}
