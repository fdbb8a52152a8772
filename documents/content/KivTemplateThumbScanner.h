#pragma once
// The background scan that makes the template gallery: it walks a folder
// tree on a worker thread, makes one gallery entry per template content
// file that passes the filters, appends it to the application state's
// gallery list under its lock and tells the notify window. Start, Stop and
// the settings belong to the UI thread; the scan thread only appends and posts.
//
// Messages: WM_KIV_THUMBNAIL_READY (index of the new entry, generation) per
// entry, WM_KIV_THUMBNAIL_SCAN_DONE (0, generation) once when a scan ends,
// finished or stopped. Each start has a new generation; a receiver drops
// messages of an older one (IsCurrentGeneration).
//
// Entries come in name order, case-folded, folders where their names fall.
// A template with a picture beside it ("<name>.lfd.png") shows that picture;
// others are rendered. Thumbnails it has to make (rendered or scaled) are
// kept in the thumbnail cache for the next scan.
#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>
#include <QString>
#include <sys/types.h>
#include "KivThumbnailCache.h"
#include "documents/xml/KivPlayerTypeCheck.h"
#include "platform/KivMessageTarget.h"

class CKivAppState;
struct CKivGalleryItem;

class CKivTemplateThumbScanner {
public:
    explicit CKivTemplateThumbScanner(CKivAppState& state);
    ~CKivTemplateThumbScanner();
    CKivTemplateThumbScanner(const CKivTemplateThumbScanner&) = delete;
    CKivTemplateThumbScanner& operator=(const CKivTemplateThumbScanner&) = delete;

    // Scans folder (empty: m_strFolder); a scan still running is stopped
    // first. 1 when the scan thread started, 0 otherwise.
    int Start(const QString& folder);
    // Asks a running scan to stop and waits for its thread; nothing when none runs.
    void Stop();
    bool IsRunning() const { return m_bRunning != 0; }
    LPARAM Generation() const { return m_nGeneration; }
    bool IsCurrentGeneration(LPARAM generation) const { return generation == m_nGeneration; }

    CKivTargetHandle m_hNotifyWnd;
    QString m_strFolder;
    QString m_strCacheFolder; // of the thumbnail cache; empty: none
    bool m_bInputSourceOnly = false; // only names with "_tv_"
    bool m_bPortrait = false; // only names with "_portrait"; clear: only names without

private:
    using FolderId = std::pair<dev_t, ino_t>;
    // What one scan works with, copied at its start.
    struct Scan {
        LPARAM generation = 0;
        CKivTargetHandle notify;
        bool inputSourceOnly = false;
        bool portrait = false;
        CKivThumbnailCache cache{QString()};
        std::set<FolderId> visited;
    };

    // A template file the names let through, with the picture beside it (empty when none).
    struct Candidate {
        QString path;
        QString picture;
    };

    void ThreadProc(Scan scan, QString folder);
    // Depth first; a folder met before (through a link) is skipped.
    void ScanFolder(const QString& folder, Scan& scan, std::vector<Candidate>& found);
    void AddTemplates(const std::vector<Candidate>& found, const Scan& scan);
    // The entry of a template file of this player, null for others; any thread.
    static std::unique_ptr<CKivGalleryItem> MakeEntry(const Candidate& candidate, const Scan& scan);
    void Append(std::unique_ptr<CKivGalleryItem> item, const Scan& scan);
    // What MakeThumbnail did: left the template out, took a picture of thumbnail size as it is, or made one.
    enum class Made { Nothing, Taken, New };
    // The entry's thumbnail from the picture beside the template, else by rendering it.
    static Made MakeThumbnail(CKivGalleryItem& item, const QString& picture);

    CKivAppState& m_state;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_bRunning{0};
    std::atomic<LPARAM> m_nGeneration{0};
};
