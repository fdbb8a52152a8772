#pragma once
// Video clips and video zones: a zone plays up to ten clips in a loop.
#include <array>
#include <memory>
#include "KivElement.h"
#include "documents/video/KivVideoProbe.h"

// One clip: its file and what the probe learnt of it.
class CKivXVideo : public CKivElement {
public:
    explicit CKivXVideo(KivVideoProbeFn probe = ProbeVideo);

    // Unless deferred: marks the slot in use and probes an existing file;
    // an empty path resets the slot.
    void SetFile(const QString& path, int number, bool defer) override;

    // Probes the file: on success the frame, play time, size and date; on
    // failure the placeholder picture.
    void LoadInfo();
    // Empties the slot.
    void Reset();
    // Takes a clip read from a file into this slot, without probing it.
    void CopyClipFrom(const CKivElement* other);
    // The preview, probing the file first when there is none yet.
    QImage GetThumbnail();

    int IsInUse() const { return m_bInUse; }
    int IsInfoMissing() const { return m_bInfoMissing; }
    // True when the file at the clip's path was probed as a video.
    bool IsProbedFile() const { return !m_bInfoMissing && !m_strProbedPath.isEmpty() && m_strProbedPath == GetFilePath(); }
    // The content screens mark a clip whose file they show as missing.
    void SetInfoMissing(int missing) { m_bInfoMissing = missing; }
    std::int64_t GetProbedPlayTime() const { return m_nProbedPlayTime; }
    QString GetFileDate() const { return m_strFileDate; }
    quint32 GetProbeSeconds() const { return m_nProbeSeconds; }

private:
    // In use; probes an existing file, resets for an empty path.
    void ProbeInUse();
    // Drops what a probe learnt of an earlier, different file.
    void ForgetOtherFile(const QString& path);

    KivVideoProbeFn m_probe;
    std::int64_t m_nProbedPlayTime = 0;

public:
    int m_nFrameWidth = 0;  // exchanged as OrginalWidth
    int m_nFrameHeight = 0; // exchanged as OriginalHeight

private:
    QString m_strFileDate;
    int m_bInfoMissing = 1;
    int m_bInUse = 0;
    quint32 m_nProbeSeconds = 0;
    QString m_strProbedPath; // the file the probed information belongs to
};

// A video zone: ten clip slots and the slot the panels and the preview address.
class CKivVideo : public CKivElement {
public:
    static constexpr int kSlots = 10;

    explicit CKivVideo(const KivVideoProbeFn& probe = ProbeVideo);

    void SetFile(const QString& path, int number, bool defer) override { Current().SetFile(path, number, defer); }
    QString GetFilePath() const override { return Current().GetFilePath(); }
    // The zone and every clip take other's geometry and timing.
    void CopyFrom(const CKivElement* other) override;

    // False, with the current clip 9, for an index outside 0-9.
    bool SetCurrentClip(int index);
    int GetCurrentClip() const { return m_nCurrentClip; }
    CKivXVideo* GetClip(int index) const;
    // Clips a and b change places; nothing when either is outside 0-9.
    void SwapClips(int a, int b);
    int CountLoaded() const;
    // The first clip in use; 0 when none is.
    int FirstLoadedIndex() const;
    // Moves to the next clip in use, wrapping; false when none is in use.
    bool NextLoadedIndex();
    // Seconds of the clips in use.
    std::int64_t GetTotalDuration() const;
    // Makes this zone from one video element read from a file (or none).
    void InitFrom(const CKivElement* other);

private:
    CKivXVideo& Current() const { return *m_clips[m_nCurrentClip]; }

    std::array<std::unique_ptr<CKivXVideo>, kSlots> m_clips;
    int m_nCurrentClip = 0;
};
