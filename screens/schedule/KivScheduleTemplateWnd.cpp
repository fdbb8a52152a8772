/*
 * Shows the entries of the media folder list as a horizontal strip of tiles that can be dragged
 * away, each with a picture and a shortened name. The strip maps kFirstTileId plus list index to a
 * tile, and additions, insertions and removals keep map key, control id and list index in step.
 * The list in the application state must already be changed when the strip is told of it, as tiles
 * and visibility are read from there. Filtered-out tiles keep their index but take no place. A
 * drag carries a tile's id, which a registry turns back into the living tile.
 */
#include "KivScheduleTemplateWnd.h"

#include <unordered_map>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include "KivDragSource.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "core/KivResourceBitmap.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivFont.h"
#include "platform/KivScroll.h"

namespace {

constexpr COLORREF kBackground = RGB(240, 240, 240);
constexpr int kNameHeight = 29;
constexpr int kNameBottom = 21;
constexpr int kShortNameLength = 15;

// The strip tiles alive, by drag id; ids are never reused.
std::unordered_map<quint64, CKivScheduleTemplateObject*>& TileRegistry()
{
    static std::unordered_map<quint64, CKivScheduleTemplateObject*> tiles;
    return tiles;
}

// Starts at 1, which leaves 0 free to mean a tile that was never registered.
quint64 NextDragId()
{
    static quint64 last = 0;
    return ++last;
}

QString EmptyTextFace()
{
    const QString file = GetLanguageFileName();
    if (file == QLatin1String("Language_Kazakhs.xml") || file == QLatin1String("Language_Ukrainian.xml"))
        return QStringLiteral("Arial");
    if (file == QLatin1String("Language_Thai.xml"))
        return QStringLiteral("Tahoma");
    return QStringLiteral("Malgun Gothic");
}

QString LastPathPart(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole string is
    // returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// Shortens the stem and keeps the extension, so the file type stays readable: a too wide
// "summer_holiday.jpg" may become "summer_h....jpg". If even an empty stem does not fit, the dots
// and extension are returned although they are wider than maxWidth.
QString KivShortenTileName(const QString& name, int maxWidth, const QFontMetrics& metrics)
{
    if (metrics.horizontalAdvance(name) <= maxWidth)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not start an extension; such a name is treated as all stem.
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - extension.size());
    // A name without an extension is cut to 15 characters before measuring, even where more would
    // fit, and then shortened further if needed.
    if (extension.isEmpty())
        stem.truncate(kShortNameLength);
    const QString ellipsis = QStringLiteral("...");
    while (!stem.isEmpty() && metrics.horizontalAdvance(stem + ellipsis + extension) > maxWidth)
        stem.chop(1);
    return stem + ellipsis + extension;
}

// ---- Tile ----

CKivScheduleTemplateObject::CKivScheduleTemplateObject() : m_nKind(InputSource), m_nListIndex(0) {}

// FromList is a temporary kind: Create reads the list entry and replaces it with the entry's own
// kind.
CKivScheduleTemplateObject::CKivScheduleTemplateObject(int listIndex) : m_nKind(FromList), m_nListIndex(listIndex) {}

// Describes a content by path without any list entry. The index -1 makes TakeEntry return early,
// so path and kind stay as given.
CKivScheduleTemplateObject::CKivScheduleTemplateObject(const QString& path, int kind)
    : m_nKind(kind), m_nListIndex(-1), m_strPath(path)
{
}

CKivScheduleTemplateObject::~CKivScheduleTemplateObject()
{
    // Once the id is gone, a drag that still carries it finds no tile instead of a dangling
    // pointer.
    if (m_nDragId)
        TileRegistry().erase(m_nDragId);
}

void CKivScheduleTemplateObject::Create(QWidget* strip, const CKivAppState& state, int id)
{
    KivCreateChild(this, strip, {0, 0, kWidth, kHeight}, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                   static_cast<UINT>(id));
    setObjectName(QStringLiteral("Image Object"));
    if (m_nKind == FromList)
        TakeEntry(state);
    m_nameFont = state.m_font12;
    m_nDragId = NextDragId();
    TileRegistry().emplace(m_nDragId, this);
}

void CKivScheduleTemplateObject::TakeEntry(const CKivAppState& state)
{
    const auto& items = state.m_mediaFolderItems;
    // A bad index or an empty entry leaves the tile's kind, path and picture untouched.
    if (m_nListIndex < 0 || m_nListIndex >= static_cast<int>(items.size()) || !items[m_nListIndex])
        return;
    const MediaFolderItem& entry = *items[m_nListIndex];
    m_nKind = entry.m_nKind;
    m_strPath = entry.m_strPath;
    // Without a thumbnail a video gets a stock picture; for other kinds the picture is left as it
    // is.
    if (!entry.m_thumbnail.isNull())
        m_thumbnail.LoadImageW(&entry.m_thumbnail);
    else if (m_nKind == Video)
        m_thumbnail.LoadResImage(8053, LoadPngResource(1855));
}

void CKivScheduleTemplateObject::ReloadImage(const CKivAppState& state)
{
    // Calls TakeEntry without testing for FromList, because the first call in Create has already
    // replaced that kind.
    TakeEntry(state);
    update();
}

// Goes by id rather than by address, so a tile deleted during the drag gives null, as does data in
// another format.
CKivScheduleTemplateObject* CKivScheduleTemplateObject::FromDragData(const QMimeData* data)
{
    if (!data || !data->hasFormat(QLatin1String(KIV_TILE_MIME_TYPE)))
        return nullptr;
    const auto found = TileRegistry().find(KivTileIdFromPayload(data->data(QLatin1String(KIV_TILE_MIME_TYPE))));
    return found == TileRegistry().end() ? nullptr : found->second;
}

void CKivScheduleTemplateObject::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), ColorFromColorref(kBackground));
    m_thumbnail.DrawImage(&dc, 0, 0, width(), height() - kNameHeight);
    dc.setFont(m_nameFont);
    dc.setPen(ColorFromColorref(RGB(39, 39, 39)));
    const QFontMetrics metrics(m_nameFont);
    m_strDisplayName = KivShortenTileName(LastPathPart(m_strPath), width(), metrics);
    // Centres the name: in a tile 120 wide, a name of 80 starts at 20.
    const int x = (width() - metrics.horizontalAdvance(m_strDisplayName)) / 2;
    dc.drawText(QRect(x, height() - kNameBottom, width() - x, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                m_strDisplayName);
    if (m_bDragFrame) {
        dc.setPen(Qt::black);
        // The one-pixel pen draws on the right and bottom edge of the given rectangle, hence the
        // -1. The frame ends four rows above the tile's bottom, like the start area in
        // mousePressEvent.
        dc.drawRect(rect().adjusted(0, 0, -1, -5));
    }
}

void CKivScheduleTemplateObject::ShowDragFrame(bool shown)
{
    m_bDragFrame = shown;
    // Paints at once; a queued update could come only after StartDrag has taken over.
    repaint();
}

void CKivScheduleTemplateObject::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QRect start = rect().adjusted(0, 0, 0, -4);
    ShowDragFrame(true);
    CKivDragSource source;
    // The frame is taken away after this call returns, so the tile must stay alive until the drag
    // has ended.
    source.StartDrag(m_nDragId, start, e->position().toPoint(), this);
    ShowDragFrame(false);
}

// ---- Strip ----

CKivScheduleTemplateWnd::CKivScheduleTemplateWnd(CKivAppState& state, QWidget* owner)
    : CKivWindowScrollTarget(this), m_state(state), m_pOwner(owner)
{
    setObjectName(QStringLiteral("Sch template wnd"));
    m_scrollHelper.AttachWnd(this);
    m_scrollHelper.SetDisplaySize(kViewWidth, kViewHeight);
    CKivFont::GetKivFont(m_emptyFont, 20, EmptyTextFace(), 700, CKivFont::AntialiasedQuality);
}

CKivScheduleTemplateWnd::~CKivScheduleTemplateWnd()
{
    m_scrollHelper.DetachWnd();
}

CKivScheduleTemplateObject* CKivScheduleTemplateWnd::Tile(int index) const
{
    const auto found = m_tiles.find(kFirstTileId + index);
    return found == m_tiles.end() ? nullptr : found->second;
}

// The strip is the parent and the map holds a plain pointer to the tile. The place set here
// assumes that all earlier tiles are shown; AddItem and Relayout correct it for hidden ones.
void CKivScheduleTemplateWnd::CreateTile(int index)
{
    auto* tile = new CKivScheduleTemplateObject(index);
    tile->Create(this, m_state, kFirstTileId + index);
    tile->move(kPitch * index - ScrollX(), 0);
    m_tiles[kFirstTileId + index] = tile;
}

void CKivScheduleTemplateWnd::AddItem(int index)
{
    const auto& items = m_state.m_mediaFolderItems;
    // The index is only checked; the tile made is the next one at the end. With five entries and
    // four tiles, tile 4 is created; with five tiles already there, the call just lays the strip
    // out again.
    if (index < 0 || index >= static_cast<int>(items.size()) || m_nTileCount >= static_cast<int>(items.size())) {
        Relayout();
        return;
    }
    // The new tile comes last: only it needs a place.
    const int added = m_nTileCount++;
    CreateTile(added);
    CKivScheduleTemplateObject* tile = Tile(added);
    const bool shown = items[added] && IsKindShown(items[added]->m_nKind);
    // Only a shown tile uses up a place: with three visible tiles it goes to 3 x kPitch less the
    // scroll offset, and the count becomes 4.
    if (shown)
        tile->move(kPitch * m_nVisibleCount++ - ScrollX(), 0);
    tile->setVisible(shown);
    UpdateScrollWidth();
    if (m_nTileCount == 1)
        update(); // the empty-folder text goes
}

void CKivScheduleTemplateWnd::InsertItem(int index, int)
{
    if (index < 0 || index >= static_cast<int>(m_state.m_mediaFolderItems.size()) || index > m_nTileCount)
        return;
    // At the tile count the new tile goes at the end.
    if (index == m_nTileCount) {
        AddItem(index);
        return;
    }
    // Frees the key first. Creating the tile before this would overwrite the map entry of the one
    // now at that index.
    RenumberFrom(index, +1);
    CreateTile(index);
    ++m_nTileCount;
    Relayout();
}

void CKivScheduleTemplateWnd::RemoveItem(int index, int)
{
    CKivScheduleTemplateObject* removed = Tile(index);
    if (!removed)
        return;
    // Erased before the later tiles move down into its key. Removing 2 from tiles 0 to 4 turns 3
    // and 4 into 2 and 3.
    m_tiles.erase(kFirstTileId + index);
    delete removed;
    RenumberFrom(index + 1, -1);
    --m_nTileCount;
    Relayout();
}

void CKivScheduleTemplateWnd::RenumberFrom(int from, int step)
{
    // Collected in a second map, because with step +1 a tile put straight back would land on the
    // key of its neighbour or be met again by the loop. merge leaves out keys that are still
    // taken, so for step -1 the key before the range must already be free.
    std::map<int, CKivScheduleTemplateObject*> moved;
    for (auto it = m_tiles.lower_bound(kFirstTileId + from); it != m_tiles.end();) {
        CKivScheduleTemplateObject* tile = it->second;
        const int index = tile->ListIndex() + step;
        tile->SetListIndex(index);
        KivSetControlId(tile, kFirstTileId + index);
        moved[kFirstTileId + index] = tile;
        it = m_tiles.erase(it);
    }
    m_tiles.merge(moved);
}

void CKivScheduleTemplateWnd::ReloadItemImage(int index)
{
    if (CKivScheduleTemplateObject* tile = Tile(index))
        tile->ReloadImage(m_state);
}

void CKivScheduleTemplateWnd::RemoveAllItems()
{
    m_nScrollWidth = kViewWidth;
    m_bOverflow = false;
    // The tiles are deleted while the map still lists them; the entries in the application state
    // are not touched.
    for (auto it = m_tiles.rbegin(); it != m_tiles.rend(); ++it)
        delete it->second;
    m_tiles.clear();
    m_nTileCount = 0;
    m_nVisibleCount = 0;
    m_nContentWidth = 0;
    m_scrollHelper.SetDisplaySize(kViewWidth, DisplayHeight());
    m_scrollHelper.UpdateScrollInfo();
    update();
}

void CKivScheduleTemplateWnd::ResizeStrip(const QRect& rect)
{
    m_nContentWidth = m_nTileCount * kPitch;
    if (m_nContentWidth > kViewWidth) {
        m_nScrollWidth = m_nContentWidth;
        m_scrollHelper.SetDisplaySize(m_nScrollWidth, DisplayHeight());
        m_scrollHelper.UpdateScrollInfo();
    }
    // Takes over the rectangle's left edge and width only if the tiles fit into it; top and height
    // stay as they are.
    if (m_nContentWidth <= rect.width())
        setGeometry(rect.left(), y(), rect.width(), height());
}

// Only stores the choice. Tiles appear or vanish at the next Relayout, which WM_KIV_STRIP_RELAYOUT
// can trigger.
void CKivScheduleTemplateWnd::SetFilters(bool images, bool videos, bool templates)
{
    m_bImages = images;
    m_bVideos = videos;
    m_bTemplates = templates;
}

void CKivScheduleTemplateWnd::SetScanDone(bool done)
{
    m_bScanDone = done;
    update();
}

bool CKivScheduleTemplateWnd::IsKindShown(int kind) const
{
    return (kind == MediaFolderItem::Content && m_bTemplates) || (kind == MediaFolderItem::Image && m_bImages)
           || (kind == MediaFolderItem::Video && m_bVideos);
}

// Closes the gaps left by hidden tiles. The map is ordered by id, so tiles are met in list order:
// image, video, image with videos off puts the first at place 0 and the third at place 1.
int CKivScheduleTemplateWnd::Relayout()
{
    m_nVisibleCount = 0;
    const int x = ScrollX();
    const auto& items = m_state.m_mediaFolderItems;
    for (const auto& [id, tile] : m_tiles) {
        const int index = id - kFirstTileId;
        // The list may be shorter than the tile map; a tile without an entry is hidden.
        const bool shown = index < static_cast<int>(items.size()) && items[index] && IsKindShown(items[index]->m_nKind);
        if (shown) {
            const QPoint place(kPitch * m_nVisibleCount - x, 0);
            if (tile->pos() != place)
                tile->move(place);
            ++m_nVisibleCount;
        }
        // Asks for visibility relative to the strip, since isVisible would be false for all tiles
        // while the strip itself is hidden.
        if (tile->isVisibleTo(this) != shown)
            tile->setVisible(shown);
    }
    UpdateScrollWidth();
    update();
    return m_pOwner ? 0 : 1;
}

void CKivScheduleTemplateWnd::UpdateScrollWidth()
{
    m_nContentWidth = m_nVisibleCount * kPitch;
    m_bOverflow = m_nContentWidth > kViewWidth;
    // Never less than the view, so few or no visible tiles leave nothing to scroll.
    m_nScrollWidth = std::max(m_nContentWidth, static_cast<int>(kViewWidth));
    m_scrollHelper.SetDisplaySize(m_nScrollWidth, DisplayHeight());
    m_scrollHelper.UpdateScrollInfo();
}

LRESULT CKivScheduleTemplateWnd::OnMessage(UINT msg, WPARAM, LPARAM)
{
    return msg == WM_KIV_STRIP_RELAYOUT ? Relayout() : 0;
}

void CKivScheduleTemplateWnd::OnScroll(int bar, int code, int pos)
{
    if (bar == SB_HORZ)
        m_scrollHelper.OnHScroll(code, pos);
}

void CKivScheduleTemplateWnd::wheelEvent(QWheelEvent* e)
{
    // Falls back to the horizontal delta when the vertical one is 0, so a sideways wheel scrolls
    // the strip too.
    const int notches = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    const int code = notches > 0 ? SB_LINELEFT : SB_LINERIGHT;
    // One line step per full WHEEL_DELTA: 240 gives two steps.
    for (int i = 0; i < std::abs(notches) / WHEEL_DELTA; ++i)
        m_scrollHelper.OnHScroll(code);
    e->accept();
}

int CKivScheduleTemplateWnd::DisplayHeight() const
{
    // Before the strip has a height the full view height is used; afterwards a lower strip counts
    // with its real height and a taller one is capped.
    return height() > 0 ? std::min(height(), static_cast<int>(kViewHeight)) : kViewHeight;
}

void CKivScheduleTemplateWnd::resizeEvent(QResizeEvent*)
{
    // A horizontal bar under the strip leaves it less than its 96 rows: no
    // vertical range for that.
    m_scrollHelper.SetDisplaySize(m_nScrollWidth, DisplayHeight());
    m_scrollHelper.UpdateScrollInfo();
}

void CKivScheduleTemplateWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), ColorFromColorref(kBackground));
    if (ShowsEmptyText()) {
        dc.setFont(m_emptyFont);
        dc.setPen(Qt::black);
        dc.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, GetLangString(4345));
    }
}
