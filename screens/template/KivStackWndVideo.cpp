/*
 * Edits the clip list of a video zone. Each slot has a path and a flag for a failed probe, and
 * shares its index with the strip item and the element's clip. Files from the dialog or a drop
 * pass through CheckFile, AddFile and FinishAdding, which RunAddRoad drives; the strip and the
 * tile report through OnMessage. The tile shows only the current slot, and its picture comes from
 * the strip's thumbnail, so the strip item has to be set before FormatInfoLine runs.
 */
#include "KivStackWndVideo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>
#include "KivFileFilters.h"
#include "core/KivAppState.h"
#include "core/KivSettings.h"
#include "core/KivTextUtil.h"
#include "documents/content/KivVideo.h"
#include "documents/media/KivMediaCheck.h"
#include "documents/video/KivVideoProbe.h"
#include "guilib/KivChildWindow.h"
#include "platform/widgets/KivFileDialog.h"

namespace {

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

} // namespace

// Builds the caption from name, size and date. Only the name is measured against maxWidth and
// shortened, so the whole line is wider than that. A file of 5767168 bytes shows as 5.50 MB; a
// missing file keeps its name and shows 0.00 MB and a date of zeros.
QString KivVideoInfoLine(const QString& path, int maxWidth, const QFontMetrics& metrics)
{
    const QFileInfo info(path);
    double megabytes = 0.0;
    QString date = QStringLiteral("00.00.00");
    if (info.exists()) {
        megabytes = static_cast<double>(info.size()) / (1024.0 * 1024.0);
        date = info.lastModified().toLocalTime().toString(QStringLiteral("yyyy.MM.dd"));
    }
    QString name = info.fileName();
    if (metrics.horizontalAdvance(name) > maxWidth)
        name = TruncateWithEllipsis(name, maxWidth, metrics);
    return QStringLiteral("%1    %2 MB   %3").arg(name).arg(megabytes, 0, 'f', 2).arg(date);
}

CKivStackWndVideo::CKivStackWndVideo()
{
    // The default video path marks an empty slot, both for IsFilled and for the search for a free
    // one.
    m_strPaths.fill(KIV_DEFAULT_VIDEO);
}

CKivStackWndVideo::~CKivStackWndVideo() = default;

void CKivStackWndVideo::Create(QWidget* parent, const RECT& rect, DWORD style, int id)
{
    KivCreateChild(this, parent, rect, style, static_cast<UINT>(id));
    setAcceptDrops(true);
    m_pStrip = new CKivContentListContainer(this, KIV_STRIP_VIDEO);
    m_pStrip->Create(this, kChildStyle, ID_STRIP);
    // The tile offers delete while it shows a clip.
    m_tile.m_bButtonsWithPicture = true;
    m_tile.Create(this, {1, 38, 328, 280}, kChildStyle, ID_TILE);
    // Runs after the strip exists, so that its items are reset as well.
    Clear();
    resizeEvent(nullptr);
}

void CKivStackWndVideo::resizeEvent(QResizeEvent*)
{
    m_tile.setGeometry(1, 0, width() - 3, 242);
    if (m_pStrip)
        m_pStrip->setGeometry(0, 239, 328, 94);
    update();
}

void CKivStackWndVideo::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const QColor fill = ColorFromColorref(RGB(240, 240, 240));
    dc.fillRect(rect(), fill);
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(fill);
    dc.setBrush(fill);
    dc.drawRoundedRect(rect(), 5, 5);
    KivPaintAddHint(dc, 350);
}

// The file list behind wParam in WM_KIV_STRIP_DROPFILES is read through a pointer and has to
// outlive the call.
LRESULT CKivStackWndVideo::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_KIV_TILE_DELETE: OnTileDelete(); return 0;
    case WM_KIV_OPERATION_RESULT: KivCloseSpinner(m_spinner); return 0;
    case WM_KIV_STRIP_SELECT: OnStripSelect(static_cast<int>(wParam)); return 1;
    case WM_KIV_STRIP_MOVED: SwapSlots(static_cast<int>(wParam), static_cast<int>(lParam), false); return 1;
    case WM_KIV_STRIP_ADD: OpenAddDialog(); return 1;
    case WM_KIV_STRIP_DROPFILES: OnDropFiles(*reinterpret_cast<const QStringList*>(wParam)); return 1;
    default: return 0;
    }
}

void CKivStackWndVideo::EmptyTile()
{
    m_tile.ClearPicture();
    m_tile.m_strCaption.clear();
    m_tile.update();
}

void CKivStackWndVideo::Clear()
{
    m_strPaths.fill(KIV_DEFAULT_VIDEO);
    m_bFailed.fill(0);
    EmptyTile();
    m_nCurrent = 0;
    if (m_pStrip)
        List()->ResetItems();
}

// The path must be that of m_nCurrent, because the thumbnail and the failed flag are taken from
// that slot; callers set m_nCurrent first. For an empty slot only the caption is cleared, and
// removing the picture is left to EmptyTile.
void CKivStackWndVideo::FormatInfoLine(const QString& path)
{
    if (path == KIV_DEFAULT_VIDEO) {
        m_tile.m_strCaption.clear();
        update();
        return;
    }
    const int limit = IsThaiLanguageFile(GetLanguageFileName()) ? 115 : 145;
    m_tile.m_strCaption = KivVideoInfoLine(path, limit, QFontMetrics(KivApp().m_font12));
    m_tile.SetResourceImage(List()->Thumbnail(m_nCurrent), m_bFailed[m_nCurrent]);
    m_tile.update();
}

void CKivStackWndVideo::OpenAddDialog()
{
    KivFileDialogRequest request;
    request.mode = KivFileDialogRequest::OpenMany;
    request.parent = this;
    request.filter = kVideoFileFilter;
    request.initialFolder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    m_strLastAddFolder.clear();
    ReadSettingString(QStringLiteral("LastOpenAddVideo"), m_strLastAddFolder);
    // The remembered folder replaces the movies folder only if it exists and contains something.
    if (!m_strLastAddFolder.isEmpty() && !QDir(m_strLastAddFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
        request.initialFolder = m_strLastAddFolder;
    KivAddRoad road;
    road.files = KivRunFileDialog(request);
    if (road.files.isEmpty())
        return;
    road.folderSetting = QStringLiteral("LastOpenAddVideo");
    road.lastFolder = m_strLastAddFolder;
    road.startPause = 100;
    road.acceptedPause = 100;
    RunAddRoad(road);
}

void CKivStackWndVideo::OnDropFiles(const QStringList& files)
{
    KivAddRoad road;
    road.files = files;
    road.eachPause = 50;
    RunAddRoad(road);
}

int CKivStackWndVideo::FirstFreeSlot() const
{
    return KivFirstEmptySlot(m_strPaths, KIV_DEFAULT_VIDEO);
}

// Called on the add worker, so it fills file and message and leaves the panel's state alone. A
// result of 1 accepts the file, 0 rejects it as unsupported, and anything else rejects it with a
// message built from the measured width and height.
bool CKivStackWndVideo::CheckFile(const QString& path, KivCheckedFile& file, QString& message)
{
    int w = 0;
    int h = 0;
    switch (CheckVideoFile(path, w, h)) {
    case 1: {
        quint32 seconds = 0;
        file.path = path;
        // A failed probe does not reject the clip; it is added with the flag set, and the tile and
        // strip receive that flag.
        file.failed = ProbeVideo(path, &file.frame, &w, &h, &seconds) == S_OK ? 0 : 1;
        return true;
    }
    case 0: message = KivUnsupportedFileMessage(path); return false;
    default: message = FormatVideoResolutionError(w, h); return false;
    }
}

void CKivStackWndVideo::AddFile(int slot, const KivCheckedFile& file)
{
    m_strPaths[slot] = file.path;
    int failed = file.failed;
    List()->SetVideoItem(slot, file.path, &file.frame, failed);
    // Stored after the call, so the slot keeps the value SetVideoItem leaves in the local.
    m_bFailed[slot] = failed;
    m_nCurrent = slot;
}

void CKivStackWndVideo::FinishAdding(int slot)
{
    // Must precede FormatInfoLine, which picks the thumbnail by m_nCurrent.
    m_nCurrent = slot;
    FormatInfoLine(m_strPaths[slot]);
    m_pStrip->SetCurrentItem(slot);
    SendToOwner(WM_KIV_VIDEO_LIST_CHANGED, 0, 0);
    SendToOwner(WM_KIV_STRIP_SELECT, slot, 0);
}

QString CKivStackWndVideo::LimitMessage() const
{
    return ReplaceCountPlaceholder(GetLangString(4056), kSlots);
}

void CKivStackWndVideo::OnStripSelect(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    m_nCurrent = slot;
    FormatInfoLine(m_strPaths[slot]);
    SendToOwner(WM_KIV_STRIP_SELECT, slot, 0);
}

// Path and failed flag travel together. The strip's items are swapped only on request, since a
// move reported by the strip has already happened there.
void CKivStackWndVideo::SwapSlots(int a, int b, bool withStrip)
{
    if (a < 0 || b < 0 || a >= kSlots || b >= kSlots)
        return;
    std::swap(m_strPaths[a], m_strPaths[b]);
    std::swap(m_bFailed[a], m_bFailed[b]);
    if (withStrip) {
        List()->SwapVideoItems(a, b);
        List()->update();
    }
    // The swap may have put another clip into the current slot, so the tile is refreshed from
    // whatever is there now.
    FormatInfoLine(m_strPaths[m_nCurrent]);
    SendToOwner(WM_KIV_VIDEO_SWAPPED, a, b);
}

// Moves the emptied slot behind the remaining clips by neighbouring swaps, then removes the last
// strip item. With 5 items and slot 2 deleted, 3 swaps with 2 and 4 with 3, and the gap ends at 4.
// The owner hears of the removal first and then of each swap, so it can repeat them in the same
// order.
void CKivStackWndVideo::OnTileDelete()
{
    const int d = m_nCurrent;
    m_strPaths[d] = KIV_DEFAULT_VIDEO;
    m_bFailed[d] = 0;
    SendToOwner(WM_KIV_VIDEO_REMOVED, d, 0);
    for (int i = d; i < List()->m_nCount - 1; ++i)
        SwapSlots(i + 1, i, true);
    List()->RemoveLastSlot();
    // The first clip becomes current; with no clip left, picture and caption are both cleared.
    if (List()->m_nCount > 0) {
        m_nCurrent = 0;
        List()->m_nCurrent = 0;
        if (List()->m_nCount > 4)
            List()->ScrollTo(0);
        List()->update();
        FormatInfoLine(m_strPaths[0]);
    } else {
        EmptyTile();
    }
}

// Clears first, so a slot whose path is empty can simply be skipped and stays empty. The current
// clip is moved along in the loop because GetFilePath depends on it, which is why the index to
// show is worked out beforehand.
void CKivStackWndVideo::LoadFromElement(CKivVideo* element)
{
    if (!element)
        return;
    Clear();
    const int c = element->GetCurrentClip();
    // An index past the number of loaded clips gives way to the first loaded one: with 2 loaded, 3
    // is replaced and 1 is kept.
    m_nCurrent = c < element->CountLoaded() ? c : element->FirstLoadedIndex();
    for (int i = 0; i < kSlots; ++i) {
        element->SetCurrentClip(i);
        const QString path = element->GetFilePath();
        if (path.isEmpty())
            continue;
        CKivXVideo* clip = element->GetClip(i);
        m_strPaths[i] = path;
        // A clip read from a file is probed when first shown.
        const QImage frame = clip->GetThumbnail();
        // Read after GetThumbnail, because fetching the frame can trigger the probe that decides
        // this flag.
        m_bFailed[i] = clip->IsInfoMissing();
        List()->SetVideoItem(i, path, &frame, m_bFailed[i]);
    }
    FormatInfoLine(m_strPaths[m_nCurrent]);
    List()->m_nCurrent = m_nCurrent;
    List()->ScrollToSlot(List()->m_nCount - 1);
    List()->update();
    SendToOwner(WM_KIV_STRIP_SELECT, m_nCurrent, 0);
}

// Writes all 20 slots, including the empty ones, so that clips deleted in the panel also vanish
// from the element. The failed flag goes along with each file, and LoadFromElement can restore it.
void CKivStackWndVideo::SaveToElement(CKivVideo* element)
{
    if (!element)
        return;
    for (int i = 0; i < kSlots; ++i) {
        element->SetCurrentClip(i);
        if (IsFilled(i)) {
            element->SetFile(m_strPaths[i], 0, false);
            element->GetClip(i)->SetInfoMissing(m_bFailed[i]);
        } else {
            element->SetFile(QString(), 0, false);
        }
    }
}
