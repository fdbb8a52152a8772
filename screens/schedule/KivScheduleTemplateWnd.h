#pragma once
// The tile strip of the media browser: one tile per entry of the media list
// (tile i shows entry i, id 5101 + i), laid out in a row 113 pixels apart
// with the kinds the filters let through, scrolled sideways. The folder
// watcher's messages reach it through the browser panel while the list is
// in the state they describe. UI thread only.
#include <map>
#include <memory>
#include <QFont>
#include <QString>
#include <QWidget>
#include "controls/KivScrollHelper.h"
#include "guilib/KivSkinImage.h"
#include "platform/KivMessageTarget.h"
#include "platform/widgets/KivScrollTarget.h"

class CKivAppState;
class CKivCircularProgress;
class QFontMetrics;
class QMimeData;

// The tile's name shortened to maxWidth: "..." put before the extension (the
// part from the last "."), the name before it cut as far as needed; a name
// without one is cut to at most 15 characters and "...".
QString KivShortenTileName(const QString& name, int maxWidth, const QFontMetrics& metrics);

// One tile: a file of the media list with its thumbnail and name, or a
// carrier (never shown) that takes a file or an input source to a playlist.
class CKivScheduleTemplateObject : public QWidget {
public:
    enum Kind { Content = 1, Picture = 2, Video = 4, InputSource = 5, FromList = 6 };
    static constexpr int kWidth = 103;
    static constexpr int kHeight = 88;

    CKivScheduleTemplateObject(); // an input-source request
    explicit CKivScheduleTemplateObject(int listIndex);
    CKivScheduleTemplateObject(const QString& path, int kind); // a carrier
    ~CKivScheduleTemplateObject() override;

    // A strip tile: a child of the strip; a FromList tile takes its entry's
    // thumbnail, path and kind from the list. Registers the tile for drags.
    void Create(QWidget* strip, const CKivAppState& state, int id);
    // The entry's thumbnail and path again.
    void ReloadImage(const CKivAppState& state);
    // The live tile that a drag's data names; null otherwise.
    static CKivScheduleTemplateObject* FromDragData(const QMimeData* data);

    QString GetPath() const { return m_strPath; }
    int Kind() const { return m_nKind; }
    int ListIndex() const { return m_nListIndex; }
    void SetListIndex(int index) { m_nListIndex = index; }
    quint64 DragId() const { return m_nDragId; }
    const QString& DisplayName() const { return m_strDisplayName; }
    const QImage* Thumbnail() const { return m_thumbnail.GetImage(); }
    bool IsDragFrameShown() const { return m_bDragFrame; }

    CKivCircularProgress* m_pSpinner1 = nullptr; // a carrier's spinners (add areas)
    CKivCircularProgress* m_pSpinner2 = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void TakeEntry(const CKivAppState& state);
    void ShowDragFrame(bool shown);

    CKivSkinImage m_thumbnail;
    int m_nKind;
    int m_nListIndex;
    QString m_strPath;
    QString m_strDisplayName;
    QFont m_nameFont;
    quint64 m_nDragId = 0;
    bool m_bDragFrame = false;
};

class CKivScheduleTemplateWnd : public QWidget, public CKivWindowScrollTarget, public CKivMessageTarget {
public:
    static constexpr int kFirstTileId = 5101;
    static constexpr int kPitch = 113;
    static constexpr int kViewWidth = 804;
    static constexpr int kViewHeight = 96;

    CKivScheduleTemplateWnd(CKivAppState& state, QWidget* owner);
    ~CKivScheduleTemplateWnd() override;

    // Tiles follow the list: after the list changed at entry i.
    void AddItem(int index);
    void InsertItem(int index, int kind);
    void RemoveItem(int index, int kind);
    void ReloadItemImage(int index);
    void RemoveAllItems();
    // Puts the empty strip back at the rectangle's left edge.
    void ResizeStrip(const QRect& rect);
    // The filters: Images, Videos, My Templates.
    void SetFilters(bool images, bool videos, bool templates);
    void SetScanDone(bool done);

    int TileCount() const { return m_nTileCount; }
    int VisibleCount() const { return m_nVisibleCount; }
    int ContentWidth() const { return m_nContentWidth; }
    int ScrollWidth() const { return m_nScrollWidth; }
    bool IsOverflow() const { return m_bOverflow; }
    bool IsScanDone() const { return m_bScanDone; }
    // Whether the empty-folder text shows.
    bool ShowsEmptyText() const { return m_nTileCount == 0 && m_bScanDone; }
    CKivScheduleTemplateObject* Tile(int index) const;
    int ScrollX() const { return m_scrollHelper.GetScrollPos().x(); }
    CKivScrollHelper& ScrollHelper() { return m_scrollHelper; }

    void OnScroll(int bar, int code, int pos) override;
    // WM_KIV_STRIP_RELAYOUT.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void CreateTile(int index);
    // Gives tiles from key 5101 + from on their places after an insert (+1) or removal (-1).
    void RenumberFrom(int from, int step);
    bool IsKindShown(int kind) const;
    int Relayout();
    void UpdateScrollWidth();
    // The rows the record scrolls: 96, or fewer when the strip is lower.
    int DisplayHeight() const;

    CKivAppState& m_state;
    QWidget* m_pOwner;
    CKivScrollHelper m_scrollHelper;
    int m_nScrollWidth = kViewWidth;
    int m_nContentWidth = 0;
    int m_nTileCount = 0;
    std::map<int, CKivScheduleTemplateObject*> m_tiles; // children, by window id
    bool m_bOverflow = false;
    bool m_bImages = true;
    bool m_bVideos = true;
    bool m_bTemplates = true;
    int m_nVisibleCount = 0;
    bool m_bScanDone = false;
    QFont m_emptyFont;
};
