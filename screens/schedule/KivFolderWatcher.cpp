/*
 * Keeps m_mediaFolderItems in step with one folder and tells the notify window of the changes. A
 * scan thread lists the files once and a watch thread reads later changes; both build the items on
 * their own thread and hand only the list change to the thread of m_context. Such a call carries
 * the generation it was made for, and ResetList raises that number, so calls left over from an
 * earlier list are dropped. The list stays sorted by the case-folded path, which the binary search
 * in FindItem depends on.
 */
#include "KivFolderWatcher.h"

#include <algorithm>
#include <system_error>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include "core/KivAppState.h"
#include "core/KivResourceBitmap.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivThumbGen.h"
#include "documents/media/KivMediaCheck.h"
#include "documents/video/KivVideoProbe.h"
#include "documents/xml/KivPlayerTypeCheck.h"
#include "documents/xml/KivXmlDoc.h"
#include "platform/KivDelay.h"
#include "platform/KivImageFile.h"
#include "platform/KivMessageTarget.h"

namespace {

constexpr int kOpenTries = 10;
constexpr int kOpenPauseMs = 50;
constexpr int kMaxPicturePath = 260;
constexpr int kContentBadge = 1575;
constexpr int kVideoBadge = 246;
constexpr int kPictureBadge = 1573;


QString SortKey(const QString& path)
{
    return path.toCaseFolded();
}

// A ".png" beside a file of the same name without it: a content's preview picture.
bool IsPreviewPicture(const QString& path)
{
    // For "show.lfd.png" the chopped path is "show.lfd", which has to exist as a file.
    return MediaExtension(path) == QLatin1String(".png") && QFileInfo(path.chopped(4)).isFile();
}

const QImage& Badge(int id)
{
    static const QImage content = LoadPngResource(kContentBadge);
    static const QImage video = LoadPngResource(kVideoBadge);
    static const QImage picture = LoadPngResource(kPictureBadge);
    return id == kContentBadge ? content : id == kVideoBadge ? video : picture;
}

// The picture fitted on white with the badge in the top right corner.
QImage MakeThumbnail(const QImage& picture, int badge)
{
    QImage thumbnail(CKivFolderWatcher::kThumbWidth, CKivFolderWatcher::kThumbHeight, QImage::Format_RGB888);
    thumbnail.fill(Qt::white);
    const QRect box = FitThumbnailRect(picture.width(), picture.height()).ToQRect();
    QPainter painter(&thumbnail);
    // A picture without a size gives an empty box, and the thumbnail is then only white with its
    // badge.
    if (!box.isEmpty())
        painter.drawImage(box.topLeft(), picture.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.drawImage(QRect(100, 0, 22, 18), Badge(badge));
    return thumbnail;
}

// A file being copied in may still be locked: a few tries, then on anyway.
void WaitUntilReadable(const QString& path)
{
    // At most 10 pauses of 50 ms, so about half a second; a file that stays locked is left to the
    // check that follows.
    for (int i = 0; i < kOpenTries; ++i) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return;
        KivDelay::Sleep(kOpenPauseMs);
    }
}

// A preview picture beside the content saves loading and rendering it, but the player type is
// still checked. A preview that can't be decoded leaves the thumbnail empty and the content
// listed. Without a preview the content itself is loaded, and one for another player type is
// refused.
bool MakeContentItem(MediaFolderItem& item)
{
    const QString preview = item.m_strPath + QStringLiteral(".png");
    if (preview.size() <= kMaxPicturePath && QFileInfo(preview).isFile()) {
        if (!CheckPlayerType(item.m_strPath))
            return false;
        const QImage picture = KivLoadImage(preview);
        if (!picture.isNull())
            item.m_thumbnail = MakeThumbnail(picture, kContentBadge);
        return true;
    }
    CKivContent content;
    if (content.Load(item.m_strPath, false) < 0 || content.GetPlayerType() != QStringView(KIV_PLAYER_TYPE_WORD))
        return false;
    content.RenderThumbnail(true);
    content.CreateSmallThumbnail(item.m_thumbnail, &Badge(kContentBadge));
    return true;
}

bool MakeVideoItem(MediaFolderItem& item)
{
    QImage frame;
    int width = 0;
    int height = 0;
    quint32 seconds = 0;
    if (ProbeVideo(item.m_strPath, &frame, &width, &height, &seconds) != S_OK)
        return false;
    // A video without a frame is still listed, with no thumbnail.
    if (!frame.isNull())
        item.m_thumbnail = MakeThumbnail(frame, kVideoBadge);
    return true;
}

bool MakePictureItem(MediaFolderItem& item)
{
    // This picture belongs to a content, whose thumbnail shows it, so it isn't listed for itself.
    if (IsPreviewPicture(item.m_strPath))
        return false;
    int width = 0;
    int height = 0;
    QImage picture;
    // Decoded at its thumbnail size, so the thumbnail takes it as it is.
    const auto thumbnailSize = [](QSize size) { return FitThumbnailRect(size.width(), size.height()).ToQRect().size(); };
    if (CheckImageFile(item.m_strPath, width, height, &picture, thumbnailSize) != 1)
        return false;
    item.m_thumbnail = MakeThumbnail(picture, kPictureBadge);
    return true;
}

// The files of the folder, sorted as the list is.
QStringList ListFolder(const QString& folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    // A key is folded once per file here instead of in every comparison. As this is the list's own
    // order, a scan normally adds at the end.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(files.size());
    for (const QFileInfo& file : files) {
        const QString path = folder + QLatin1Char('/') + file.fileName();
        keyed.emplace_back(SortKey(path), path);
    }
    std::sort(keyed.begin(), keyed.end());
    QStringList paths;
    for (auto& entry : keyed)
        paths << std::move(entry.second);
    return paths;
}

} // namespace

int KivMediaKindOf(const QString& path)
{
    if (MediaExtension(path) == QLatin1String(".lfd"))
        return MediaFolderItem::Content;
    if (HasVideoExtension(path))
        return MediaFolderItem::Video;
    if (HasImageExtension(path))
        return MediaFolderItem::Image;
    return MediaFolderItem::None;
}

RECT FitThumbnailRect(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    return CKivThumbGen::FitRect(QSize(width, height),
                                 {0, 0, CKivFolderWatcher::kThumbWidth, CKivFolderWatcher::kThumbHeight});
}

CKivFolderWatcher::CKivFolderWatcher(CKivAppState& state) : m_state(state) {}

CKivFolderWatcher::~CKivFolderWatcher()
{
    Stop();
}

// Called here on the scan and watch threads, as it may sleep, decode and render. Null means that
// the file isn't to be listed: an unknown extension, a file its check refused, or a preview
// picture. The kind comes from the name alone, before the file is opened.
std::unique_ptr<MediaFolderItem> CKivFolderWatcher::MakeFileItem(const QString& path)
{
    const int kind = KivMediaKindOf(path);
    if (kind == MediaFolderItem::None)
        return nullptr;
    WaitUntilReadable(path);
    auto item = std::make_unique<MediaFolderItem>();
    item->m_strPath = path;
    item->m_nKind = kind;
    const bool listed = kind == MediaFolderItem::Content ? MakeContentItem(*item)
                        : kind == MediaFolderItem::Video ? MakeVideoItem(*item)
                                                         : MakePictureItem(*item);
    return listed ? std::move(item) : nullptr;
}

// Returns -1 for a path that isn't listed. lower_bound gives the first entry not below the key, so
// the keys must still be compared for equality.
int CKivFolderWatcher::FindItem(const QString& path) const
{
    const QString key = SortKey(path);
    const auto& items = m_state.m_mediaFolderItems;
    const auto found = std::lower_bound(items.begin(), items.end(), key, [](const auto& entry, const QString& k) {
        return SortKey(entry->m_strPath) < k;
    });
    return found != items.end() && SortKey((*found)->m_strPath) == key ? static_cast<int>(found - items.begin()) : -1;
}

// The old threads end before the list is emptied, and the folder is opened for changes before the
// scan starts, so a file that arrives during the scan isn't missed. A file seen by both threads is
// listed once, because Upsert finds the first entry. Returns 0 for the folder already set, unless
// forced.
int CKivFolderWatcher::WatchFolder(const QString& folder, bool force)
{
    if (folder == m_strFolder && !force)
        return 0;
    m_strFolder = folder;
    Stop();
    ResetList();
    if (m_changes.Open(folder)) {
        m_bStopWatch = false;
        m_bWatching = true;
        try {
            m_watchThread = std::thread(&CKivFolderWatcher::WatchThreadProc, this, folder, m_nGeneration);
        } catch (const std::system_error&) {
            m_bWatching = false;
            m_changes.Close();
            return 0;
        }
    }
    StartScan();
    return m_bScanning ? 1 : 0;
}

// The watch thread can be waiting in RunOnUi or in m_changes.Read, so both are woken once the flag
// is set. The changes are closed only after the join, because the thread uses them until it ends.
void CKivFolderWatcher::Stop()
{
    StopScan();
    m_bStopWatch = true;
    WakeWaiters();
    m_changes.Wake();
    if (m_watchThread.joinable())
        m_watchThread.join();
    m_bWatching = false;
    m_changes.Close();
}

// The previous scan thread must have been joined, since assigning to a joinable std::thread ends
// the program.
void CKivFolderWatcher::StartScan()
{
    m_bStopScan = false;
    m_bScanning = true;
    try {
        m_scanThread = std::thread(&CKivFolderWatcher::ScanThreadProc, this, m_strFolder, m_nGeneration);
    } catch (const std::system_error&) {
        m_bScanning = false;
    }
}

void CKivFolderWatcher::StopScan()
{
    m_bStopScan = true;
    WakeWaiters();
    if (m_scanThread.joinable())
        m_scanThread.join();
    m_bScanning = false;
}

void CKivFolderWatcher::WakeWaiters()
{
    {
        // The stop flags change outside the mutex. Taking it for a moment makes sure that a waiter
        // has either seen the flag or is already asleep, so the notification can't fall between
        // its check and its wait.
        std::lock_guard lock(m_callMutex);
    }
    m_callDone.notify_all();
}

// Queues the change and waits for its result; called on the thread of m_context it would wait for
// itself. Returns kDropped when the generation is out of date or a stop ends the wait first. The
// change may then still run, which is why the call state is shared by pointer.
int CKivFolderWatcher::RunOnUi(const std::atomic<bool>& stop, int generation, Change change)
{
    struct Call {
        bool done = false;
        int result = kDropped;
    };
    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(
        &m_context,
        [this, call, generation, change = std::move(change)] {
            const int result = generation == m_nGeneration ? change() : kDropped;
            {
                std::lock_guard lock(m_callMutex);
                call->done = true;
                call->result = result;
            }
            m_callDone.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_callMutex);
    m_callDone.wait(lock, [&] { return call->done || stop; });
    return call->result;
}

// Unlike RunOnUi it doesn't wait for the result, only for room while kMaxQueued calls are pending,
// so a large folder can't flood the event queue.
void CKivFolderWatcher::PostToUi(const std::atomic<bool>& stop, int generation, Change change)
{
    {
        std::unique_lock lock(m_callMutex);
        m_callDone.wait(lock, [&] { return m_nQueued < kMaxQueued || stop; });
        if (stop)
            return;
        ++m_nQueued;
    }
    QMetaObject::invokeMethod(
        &m_context,
        [this, generation, change = std::move(change)] {
            // A stale call still lowers m_nQueued below; otherwise dropped calls would use up the
            // limit and hold the next scan.
            if (generation == m_nGeneration)
                change();
            {
                std::lock_guard lock(m_callMutex);
                --m_nQueued;
            }
            m_callDone.notify_all();
        },
        Qt::QueuedConnection);
}

void CKivFolderWatcher::ScanThreadProc(QString folder, int generation)
{
    for (const QString& path : ListFolder(folder)) {
        if (m_bStopScan)
            return;
        std::shared_ptr<MediaFolderItem> item = MakeFileItem(path);
        if (item)
            PostToUi(m_bStopScan, generation, [this, path, item] { return Upsert(path, item); });
    }
    // Posted behind the items, so the end is reported after the last of them has been handled.
    PostToUi(m_bStopScan, generation, [this] {
        m_bScanning = false;
        Notify(WM_KIV_MEDIA_SCAN_DONE);
        return 0;
    });
}

void CKivFolderWatcher::WatchThreadProc(QString folder, int generation)
{
    std::vector<KivFolderChange> changes;
    while (!m_bStopWatch) {
        changes.clear();
        if (!m_changes.Read(changes))
            break;
        for (const KivFolderChange& change : changes) {
            if (m_bStopWatch)
                break;
            generation = HandleChange(change, folder, generation);
        }
    }
    m_bWatching = false;
}

int CKivFolderWatcher::HandleChange(const KivFolderChange& change, const QString& folder, int generation)
{
    const QString path = folder + QLatin1Char('/') + change.name;
    switch (change.kind) {
    case KivFolderChange::Created:
        // A file made empty is taken once written and closed; one that has
        // bytes at once came complete (a link, or a file written unnamed).
        if (QFileInfo(path).size() > 0)
            HandleWritten(path, generation);
        break;
    case KivFolderChange::Written:
    case KivFolderChange::MovedIn:
        HandleWritten(path, generation);
        break;
    case KivFolderChange::Removed:
    case KivFolderChange::MovedOut:
        RunOnUi(m_bStopWatch, generation, [this, path] { return Remove(path); });
        break;
    case KivFolderChange::Renamed: {
        const QString oldPath = folder + QLatin1Char('/') + change.oldName;
        // A rename that changes what the file is lists it anew.
        const bool sameKind = KivMediaKindOf(oldPath) == KivMediaKindOf(path) && !IsPreviewPicture(path);
        // Renaming "a.tmp" to "a.lfd" changes the kind, so the old path is removed and the file
        // checked anew. "a.lfd" to "b.lfd" only moves the entry with its thumbnail; an answer of 0
        // means that the old path wasn't listed, and the file is then checked too.
        if (!sameKind)
            RunOnUi(m_bStopWatch, generation, [this, oldPath] { return Remove(oldPath); });
        if (!sameKind || RunOnUi(m_bStopWatch, generation, [this, oldPath, path] { return Rename(oldPath, path); }) == 0)
            HandleWritten(path, generation);
        break;
    }
    case KivFolderChange::Overflow: {
        const int next = RunOnUi(m_bStopWatch, generation, [this] { return Rescan(); });
        if (next != kDropped)
            generation = next;
        break;
    }
    }
    return generation;
}

void CKivFolderWatcher::HandleWritten(const QString& path, int generation)
{
    // A rewritten preview picture renews the thumbnail of its content.
    const QString file = IsPreviewPicture(path) ? path.chopped(4) : path;
    std::shared_ptr<MediaFolderItem> item = MakeFileItem(file);
    RunOnUi(m_bStopWatch, generation, [this, file, item] { return Upsert(file, item); });
}

int CKivFolderWatcher::Upsert(const QString& path, std::shared_ptr<MediaFolderItem> item)
{
    // A file gone meanwhile has its removal queued behind this change.
    if (!QFileInfo(path).isFile())
        return 0;
    const int index = FindItem(path);
    if (index >= 0) {
        if (item) {
            std::lock_guard lock(m_state.m_mediaFolderLock);
            m_state.m_mediaFolderItems[index] = std::make_unique<MediaFolderItem>(std::move(*item));
        }
        Notify(WM_KIV_MEDIA_ITEM_CHANGED, index);
        return 1;
    }
    if (!item)
        return 0;
    const int position = InsertSorted(std::make_unique<MediaFolderItem>(std::move(*item)));
    // With 3 entries after the insert, position 2 is the end and sends ADDED, while position 0
    // sends INSERTED.
    const bool last = position + 1 == static_cast<int>(m_state.m_mediaFolderItems.size());
    Notify(last ? WM_KIV_MEDIA_ITEM_ADDED : WM_KIV_MEDIA_ITEM_INSERTED, position);
    return 1;
}

int CKivFolderWatcher::Remove(const QString& path)
{
    const int index = FindItem(path);
    if (index < 0)
        return 0;
    int kind = 0;
    {
        std::lock_guard lock(m_state.m_mediaFolderLock);
        kind = m_state.m_mediaFolderItems[index]->m_nKind;
        m_state.m_mediaFolderItems.erase(m_state.m_mediaFolderItems.begin() + index);
    }
    // Sent after the lock is released, so a handler can take the lock itself. The kind was read
    // before the erase because the message carries it.
    Notify(WM_KIV_MEDIA_ITEM_REMOVED, index, kind);
    return 1;
}

int CKivFolderWatcher::Rename(const QString& oldPath, const QString& newPath)
{
    if (FindItem(oldPath) < 0)
        return 0;
    // A rename over a listed file drops that file's entry first. When only the case differs, both
    // paths have the same key and the removal would hit the entry to be renamed.
    if (SortKey(oldPath) != SortKey(newPath))
        Remove(newPath); // the file renamed over it
    // Looked up again, since the removal may have shifted it: with b at 1 and d at 3, renaming d
    // to b leaves d at 2.
    const int from = FindItem(oldPath);
    std::unique_ptr<MediaFolderItem> item;
    {
        std::lock_guard lock(m_state.m_mediaFolderLock);
        auto& items = m_state.m_mediaFolderItems;
        item = std::move(items[from]);
        items.erase(items.begin() + from);
        item->m_strPath = newPath;
    }
    const int kind = item->m_nKind;
    const int to = InsertSorted(std::move(item));
    // In that example the entry goes from 2 to 1, so a removal and an insertion are sent; an entry
    // that keeps its place is only reported as changed.
    if (to == from) {
        Notify(WM_KIV_MEDIA_ITEM_CHANGED, to);
    } else {
        Notify(WM_KIV_MEDIA_ITEM_REMOVED, from, kind);
        Notify(WM_KIV_MEDIA_ITEM_INSERTED, to);
    }
    return 1;
}

// Called for the watch thread, which goes on, so only the scan thread is stopped. The generation
// returned is the one its next changes have to carry.
int CKivFolderWatcher::Rescan()
{
    StopScan();
    ResetList();
    StartScan();
    return m_nGeneration;
}

void CKivFolderWatcher::ResetList()
{
    ++m_nGeneration;
    m_state.ClearMediaFolderItems();
    Notify(WM_KIV_MEDIA_FOLDER_RESET);
}

int CKivFolderWatcher::InsertSorted(std::unique_ptr<MediaFolderItem> item)
{
    std::lock_guard lock(m_state.m_mediaFolderLock);
    auto& items = m_state.m_mediaFolderItems;
    const QString key = SortKey(item->m_strPath);
    const auto at = std::upper_bound(items.begin(), items.end(), key, [](const QString& k, const auto& entry) {
        return k < SortKey(entry->m_strPath);
    });
    const auto inserted = items.insert(at, std::move(item));
    return static_cast<int>(inserted - items.begin());
}

void CKivFolderWatcher::Notify(UINT msg, WPARAM wParam, LPARAM lParam)
{
    SendMessage(m_pNotifyWnd, msg, wParam, lParam);
}
