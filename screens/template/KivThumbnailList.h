#pragma once
// The gallery's list of template thumbnails: a grid of pictures without
// text, one per item, drawn from the image list it is given. The selected
// and the hovered item get a skinned frame. It tells its notify window of
// selection changes, double clicks and hovers (WM_NOTIFY) and its owner of
// every change of the hovered item (WM_KIV_THUMB_HOVER). The wheel scrolls
// it by lines of the scroll bar; the arrow keys, Home and End move the
// selection into view and Enter opens it as a double click does. UI thread only.
#include <memory>
#include <optional>
#include <vector>
#include <QBasicTimer>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include "controls/KivListHitTest.h"
#include "platform/widgets/KivScrollTarget.h"

class CKivWndPainter;

// Pictures of one size, addressed by index.
struct CKivImageList {
    explicit CKivImageList(QSize size) : m_size(size) {}
    QSize m_size;
    std::vector<QImage> m_images;
};

class CKivThumbnailList : public QWidget, public CKivWindowScrollTarget, public CKivItemList {
public:
    static constexpr int kHoverTime = 10; // ms
    static constexpr int kLineScroll = 16;

    CKivThumbnailList(QWidget* notify, int id);
    ~CKivThumbnailList() override;

    // The frames of the orientation.
    void SetPainterImages(bool portrait);
    void SetOwner(QObject* owner) { m_pOwner = owner; }
    // Item i shows picture i of the list; the item bounds are the picture
    // size plus (5, 4) and the items sit on a grid of spacing.
    void SetImageList(const CKivImageList* images) { m_pImages = images; update(); }
    void SetIconSpacing(QSize spacing);

    int GetItemCount() const { return m_nItems; }
    void InsertItem(int index);
    void DeleteAllItems();
    // Selects the item (and drops the old selection); an index without an item does nothing.
    void SelectItem(int index);
    int GetSelectedItem() const { return m_nSelected; }
    int GetHoveredItem() const { return m_nHovered; }
    // Where the mouse was last seen over the list.
    QPoint GetMousePoint() const { return m_mouse; }

    QRect GetClientRect() const override { return rect(); }
    int GetTopIndex() const override;
    int GetCountPerPage() const override;
    bool GetItemRect(int index, QRect& rect) const override;

    void OnScroll(int bar, int code, int pos) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    int Columns() const;
    int ContentHeight() const;
    void UpdateScrollRange();
    void ScrollTo(int pos);
    void SetHoveredItem(int index);
    void Notify(int code, int item, UINT newState = 0, UINT oldState = 0);
    void SetSelection(int index);
    // The item that key moves the selection to (maybe outside the list); none for other keys.
    std::optional<int> ItemForKey(int key) const;
    void ScrollIntoView(int index);

    QPointer<QWidget> m_pNotify;
    QPointer<QObject> m_pOwner;
    std::unique_ptr<CKivWndPainter> m_pSelectPainter;
    std::unique_ptr<CKivWndPainter> m_pHoverPainter;
    const CKivImageList* m_pImages = nullptr;
    QSize m_spacing{180, 126};
    int m_nItems = 0;
    int m_nSelected = -1;
    int m_nHovered = -1;
    QPoint m_mouse;
    QBasicTimer m_hoverTimer;
};

// The scroll distance in pixels of a thumb drag from info.nPos to newPos.
int ThumbScrollDistance(const ScrollInfo& info, int clientHeight, int newPos);
