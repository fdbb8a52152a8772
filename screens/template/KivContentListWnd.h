#pragma once
// The media strip under the large view of the picture and video list panels:
// a title bar and a row of thumbnail slots that ends with an add tile, lets
// the user reorder the items by dragging and takes file drops. It tells its
// owner panel what happened (WM_KIV_STRIP_*); the owner calls the operations
// and reads the public members. UI thread only.
#include <array>
#include <memory>
#include <QBasicTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include "controls/KivScrollHelper.h"
#include "guilib/KivSkinImage.h"
#include "platform/widgets/KivScrollTarget.h"

class CKivCustomScrollBarContainer;
class CKivLabelPainter;
class CKivWndPainter;

// Strip modes.
enum { KIV_STRIP_VIDEO = 1, KIV_STRIP_PHOTO = 2 };

extern const QString KIV_DEFAULT_PHOTO; // "DEFAULT_PHOTO", an empty picture slot
extern const QString KIV_DEFAULT_VIDEO; // "DEFAULT_VIDEO", an empty video slot

// The no-preview picture of a clip: 8053 with the icon 1855.
void LoadNoPreviewPicture(CKivSkinImage& image);

class CKivContentListWnd : public QWidget, public CKivWindowScrollTarget {
public:
    static constexpr int kSlots = 20;
    static constexpr int kViewWidth = 328;
    static constexpr int kViewHeight = 50;

    CKivContentListWnd(QWidget* owner, int mode);
    ~CKivContentListWnd() override;

    // Slot rectangles in content coordinates.
    static RECT SlotRect(int slot) { return {2 + 64 * slot, 5, 66 + 64 * slot, 54}; }
    static RECT PictureRect(int slot) { return {7 + 64 * slot, 10, 61 + 64 * slot, 49}; }
    // The scroll position that shows slot index.
    static int ScrollPosFor(int index);
    // The first picture rectangle holding the content point, else -1.
    static int HitTest(QPoint content);
    // The same with the gaps counted for the slot ahead in the drag's direction.
    static int DropHitTest(QPoint content, int dragStartX);

    // Photo mode: fills a slot (count + 1 when the path names a picture).
    void SetImageItem(int slot, const QString& path, int rotation, const RECT& clip);
    // Video mode: fills a slot with the frame (nullptr: the clip is probed
    // here) and the failed flag, which a probe writes back.
    void SetVideoItem(int slot, const QString& path, const QImage* frame, int& failed);
    void ResetItems();
    void ScrollTo(int position);
    // Scrolls as SetCurrentItem(index) would when more than four slots are filled.
    void ScrollToSlot(int index);
    bool LoadItemThumbnail(int slot);
    void SwapImageItems(int a, int b);
    void SwapVideoItems(int a, int b);
    // The last filled slot goes; the content width follows.
    void RemoveLastSlot();

    int SlotLimit() const { return m_nMode == KIV_STRIP_PHOTO ? kSlots : 10; }
    bool IsFilled(int slot) const;
    // The picture drawn in a slot; nullptr when there is none.
    const QImage* Thumbnail(int slot) const;
    int ScrollX() const { return m_scrollHelper.GetScrollPos().x(); }
    // The text of the add tile's tooltip while it shows, else empty.
    const QString& ShownTip() const { return m_strShownTip; }
    bool IsDragging() const { return m_bDragging; }

    void OnScroll(int bar, int code, int pos) override;

    int m_nDisplayWidth = kViewWidth;
    CKivScrollHelper m_scrollHelper;
    int m_nContentWidth = 0;
    int m_nMode;
    int m_nCurrent = 0;
    std::array<QString, kSlots> m_strPaths;
    std::array<RECT, kSlots> m_rcCrop{};
    std::array<int, kSlots> m_nRotation{};
    int m_nCount = 0;
    std::array<int, 10> m_bFailed{};

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QPoint ToContent(QPoint client) const { return client + QPoint(ScrollX(), 0); }
    bool OnAddTile(QPoint content) const;
    void UpdateContentWidth();
    void EndDrag();
    void MoveItem(int from, int to);
    void Exchange(int a, int b);
    void SelectAt(QPoint content);
    void SendToOwner(UINT msg, WPARAM wParam, LPARAM lParam = 0);

    QPointer<QWidget> m_pOwner;
    std::unique_ptr<CKivWndPainter> m_pBackground;
    std::unique_ptr<CKivWndPainter> m_pSlotPainter;
    std::array<std::unique_ptr<CKivSkinImage>, kSlots> m_thumbnails;
    CKivSkinImage m_addPicture;
    CKivSkinImage m_currentFrame;
    CKivSkinImage m_currentHoverFrame;
    bool m_bDragging = false;
    int m_nDragSource = -1;
    int m_nDragStartX = -1;
    QPoint m_dragPoint; // client point of the drag picture's hot spot
    int m_nDropTarget = -1;
    int m_nHover = -1;
    QPoint m_hoverPoint;
    QBasicTimer m_hoverTimer;
    QString m_strShownTip;
};

// The 30-pixel title bar of the strip.
class CTempoWnd : public QWidget {
public:
    explicit CTempoWnd(QWidget* parent);
    ~CTempoWnd() override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::unique_ptr<CKivWndPainter> m_pCaption;
    std::unique_ptr<CKivLabelPainter> m_pLabel;
};

// The outer window the owner panel places: the title bar over the slot
// window in its skinned scroll-bar container.
class CKivContentListContainer : public QWidget {
public:
    CKivContentListContainer(QWidget* owner, int mode);
    ~CKivContentListContainer() override;

    // Makes the container a child of parent with the style and id (2 in both panels).
    void Create(QWidget* parent, DWORD style, int id);
    void SetCurrentItem(int index);

    CKivContentListWnd* List() const { return m_pList; }
    CKivCustomScrollBarContainer* ScrollContainer() const { return m_pScrollContainer; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Place();

    QPointer<QWidget> m_pOwner;
    int m_nMode;
    CKivContentListWnd* m_pList = nullptr; // owned by the scroll container
    CKivCustomScrollBarContainer* m_pScrollContainer = nullptr;
    CTempoWnd* m_pTitle = nullptr;
};
