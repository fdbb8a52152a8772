/*
 * A scan runs in two passes on one worker thread: ScanFolder walks the tree and collects
 * candidates, then AddTemplates turns them into gallery entries. Start copies the settings into a
 * Scan that moves into the thread, so a setting changed during a scan counts for the next one.
 * Entries are built by several tasks at once but taken from the front of a queue, which keeps the
 * gallery in the order of the walk. The UI and scan threads meet in the atomic flags and in the
 * gallery list, which is appended to under its lock.
 */
#include "KivTemplateThumbScanner.h"

#include <algorithm>
#include <deque>
#include <future>
#include <system_error>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <sys/stat.h>
#include "KivContent.h"
#include "core/KivAppState.h"
#include "documents/xml/KivXmlDoc.h"
#include "platform/KivImageFile.h"

CKivTemplateThumbScanner::CKivTemplateThumbScanner(CKivAppState& state)
    : m_state(state)
{
}

CKivTemplateThumbScanner::~CKivTemplateThumbScanner()
{
    Stop();
}

// The old thread has to be joined first, because assigning to a std::thread that is still joinable
// ends the program. A folder given here is remembered, so a later Start with an empty one scans it
// again.
int CKivTemplateThumbScanner::Start(const QString& folder)
{
    Stop();
    if (!folder.isEmpty())
        m_strFolder = folder;
    // Cleared only after the join in Stop; cleared earlier, the old scan could miss the request
    // and go on.
    m_bStop = false;
    // Set before the thread exists. Set afterwards, it could overwrite the 0 of a scan that has
    // already ended.
    m_bRunning = 1;
    Scan scan;
    scan.generation = ++m_nGeneration;
    scan.notify = m_hNotifyWnd;
    scan.inputSourceOnly = m_bInputSourceOnly;
    scan.portrait = m_bPortrait;
    scan.cache = CKivThumbnailCache(m_strCacheFolder);
    try {
        // The constructor throws when the system has no thread to give; the scan then counts as
        // not running.
        m_thread = std::thread(&CKivTemplateThumbScanner::ThreadProc, this, std::move(scan), m_strFolder);
    } catch (const std::system_error&) {
        m_bRunning = 0;
        return 0;
    }
    return 1;
}

void CKivTemplateThumbScanner::Stop()
{
    m_bStop = true;
    // A thread that has ended by itself is still joinable, so this also collects a finished scan.
    // For a running one the wait includes the entries being made at that moment.
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = 0;
}

void CKivTemplateThumbScanner::ThreadProc(Scan scan, QString folder)
{
    std::vector<Candidate> found;
    ScanFolder(folder, scan, found);
    AddTemplates(found, scan);
    // Cleared before the message goes out, so the receiver does not find this scan still marked as
    // running.
    m_bRunning = 0;
    scan.notify.Post(WM_KIV_THUMBNAIL_SCAN_DONE, 0, scan.generation);
}

void CKivTemplateThumbScanner::ScanFolder(const QString& folder, Scan& scan, std::vector<Candidate>& found)
{
    struct stat status {};
    // stat follows links, so a folder has the same device and inode number by whatever path it is
    // reached. The insert fails for a pair already in the set, which ends a loop of links.
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)
        || !scan.visited.insert({status.st_dev, status.st_ino}).second)
        return;
    QStringList names;
    QHash<QString, QString> byLowerName;
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        names << entries.fileName();
        // Lets "Menu.lfd" find "menu.LFD.PNG" beside it on a file system that tells case apart. Of
        // names that differ only in case, the one read last is kept.
        byLowerName.insert(entries.fileName().toLower(), entries.fileName());
    }
    // The same order on every machine, whatever the directory's own.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Names equal but for case, such as "a.lfd" and "A.lfd", are put in order by the exact
        // comparison; otherwise their order would be left open.
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    for (const QString& name : names) {
        if (m_bStop)
            return;
        const QString path = folder + QLatin1Char('/') + name;
        const QFileInfo info(path);
        if (info.isDir()) {
            ScanFolder(path, scan, found);
            continue;
        }
        const QString lower = name.toLower();
        // The inequality serves both settings: with portrait clear, "a_portrait.lfd" gives true
        // against false and is skipped; with it set, "a.lfd" gives false against true and is
        // skipped.
        if (!info.isFile() || lower.contains(QLatin1String("_portrait")) != scan.portrait
            || (scan.inputSourceOnly && !lower.contains(QLatin1String("_tv_")))
            || !path.toLower().contains(QLatin1String(".lfd")))
            continue;
        const QString picture = byLowerName.value(lower + QStringLiteral(".png"));
        found.push_back({path, picture.isEmpty() ? QString() : folder + QLatin1Char('/') + picture});
    }
}

void CKivTemplateThumbScanner::AddTemplates(const std::vector<Candidate>& found, const Scan& scan)
{
    // Entries are made on several threads ahead and appended in order.
    const std::size_t ahead = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    std::deque<std::future<std::unique_ptr<CKivGalleryItem>>> pending;
    std::size_t next = 0;
    while (!m_bStop) {
        // With both policies allowed, a task may also be deferred, and then runs inside get()
        // below. The tasks hold references to scan and found; this is sound on every way out of
        // the function, because the destructor of a future from std::async waits for its running
        // task.
        while (next < found.size() && pending.size() < ahead)
            pending.push_back(std::async(std::launch::async | std::launch::deferred,
                                         [&scan, &candidate = found[next++]] { return MakeEntry(candidate, scan); }));
        if (pending.empty())
            return;
        // Waits for the oldest entry even when later ones are ready, which is what keeps the
        // order.
        std::unique_ptr<CKivGalleryItem> item = pending.front().get();
        pending.pop_front();
        if (item && !m_bStop)
            Append(std::move(item), scan);
    }
}

// Runs on several threads at once, so it works only on its arguments and the new item. A null
// result leaves the file out of the gallery.
std::unique_ptr<CKivGalleryItem> CKivTemplateThumbScanner::MakeEntry(const Candidate& candidate, const Scan& scan)
{
    const QString& path = candidate.path;
    const QString& picture = candidate.picture;
    auto item = std::make_unique<CKivGalleryItem>();
    item->m_strPath = path;
    item->m_strCaption = QFileInfo(path).fileName().toLower();
    // A kept thumbnail was made from this very file once it had passed the player check.
    const QStringList sources = picture.isEmpty() ? QStringList{path} : QStringList{path, picture};
    const QSize size(CKivContent::kPreviewWidth, CKivContent::kPreviewHeight);
    // A miss gives a null image, which stays null through the conversion, so the test below still
    // sees it.
    item->m_thumbnail = scan.cache.Find(sources, size).convertToFormat(QImage::Format_RGB888);
    if (item->m_thumbnail.isNull()) {
        if (!CheckPlayerType(path))
            return nullptr;
        const Made made = MakeThumbnail(*item, picture);
        if (made == Made::Nothing)
            return nullptr;
        // A picture used as it is would gain nothing from a cached copy. An unreadable picture
        // also comes back as Taken, so its entry has no thumbnail and nothing is kept.
        if (made == Made::New)
            scan.cache.Keep(sources, item->m_thumbnail);
    }
    return item;
}

void CKivTemplateThumbScanner::Append(std::unique_ptr<CKivGalleryItem> item, const Scan& scan)
{
    WPARAM index = 0;
    {
        // The index is taken under the same lock as the append, so it belongs to this entry. The
        // message is posted after the lock is released.
        std::lock_guard lock(m_state.m_galleryLock);
        m_state.m_galleryItems.push_back(std::move(item));
        index = m_state.m_galleryItems.size() - 1;
    }
    scan.notify.Post(WM_KIV_THUMBNAIL_READY, index, scan.generation);
}

CKivTemplateThumbScanner::Made CKivTemplateThumbScanner::MakeThumbnail(CKivGalleryItem& item, const QString& picture)
{
    if (!picture.isEmpty()) {
        const QImage image = KivLoadImage(picture);
        const QSize size(CKivContent::kPreviewWidth, CKivContent::kPreviewHeight);
        if (image.isNull() || image.size() == size) {
            item.m_thumbnail = image.convertToFormat(QImage::Format_RGB888);
            return Made::Taken;
        }
        // Stretched to exactly the preview size, since the cache lookup accepts no other size.
        item.m_thumbnail =
            image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
        return Made::New;
    }
    CKivContent content;
    content.Load(item.m_strPath, false);
    if (content.GetPlayerType() != QStringView(KIV_PLAYER_TYPE_WORD))
        return Made::Nothing;
    content.RenderThumbnail(false);
    content.CreateTemplateThumbnail(item.m_thumbnail);
    item.m_nWidth = content.m_nDisplayWidth;
    item.m_nHeight = content.m_nDisplayHeight;
    return Made::New;
}
