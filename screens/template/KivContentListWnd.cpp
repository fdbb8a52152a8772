/*
 * Keeps the strip's items in parallel arrays (path, crop, rotation, failed flag, thumbnail), where
 * a slot index means the same item in each and m_nCount tells how many slots are painted. Hit
 * tests and slot rectangles use content coordinates; painting subtracts the scroll position and
 * mouse handlers add it back. A press on the add tile, a finished drag, a selection or a file drop
 * becomes a message to the owner, sent after the strip has changed its own state. The owner fills
 * slots from 0 upward, and each fill updates the count and then the scroll width. The container at
 * the end stacks the title bar over the scrolling strip.
 */
#include "KivContentListWnd.h"

#include <algorithm>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include "controls/KivCustomScrollBarContainer.h"
#include "core/KivAppState.h"
#include "core/KivResourceBitmap.h"
#include "documents/video/KivVideoProbe.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivLabelPainter.h"
#include "guilib/KivWndPainter.h"
#include "screens/common/KivAddRoad.h"
#include "screens/template/KivCropRect.h"

const QString KIV_DEFAULT_PHOTO = QStringLiteral("DEFAULT_PHOTO");
const QString KIV_DEFAULT_VIDEO = QStringLiteral("DEFAULT_VIDEO");

namespace {

constexpr int kTitleHeight = 30;
constexpr int kThumbW = 54;
constexpr int kThumbH = 39;
constexpr int kHoverMs = 50;

// A picture file turned by a quarter-turn count and fitted into a thumbnail.
void LoadTurnedThumbnail(CKivSkinImage& image, const QString& path, int rotation)
{
    QImage picture(path);
    // An unreadable file empties the thumbnail, so a slot that is filled again cannot go on
    // showing its former picture.
    if (picture.isNull()) {
        image.DeleteImage();
        return;
    }
    // Only the remainder counts: 5 quarter turns rotate by 90 degrees, 4 skip the transform, and
    // -1 gives -90 degrees, the same view as 3.
    if (rotation % 4)
        picture = picture.transformed(QTransform().rotate(90.0 * (rotation % 4)));
    image.LoadImageW(&picture, kThumbW, kThumbH);
}

} // namespace

void LoadNoPreviewPicture(CKivSkinImage& image)
{
    image.LoadResImage(8053, LoadPngResource(1855));
}

CKivContentListWnd::CKivContentListWnd(QWidget* owner, int mode)
    : CKivWindowScrollTarget(this), m_nMode(mode), m_pOwner(owner),
      m_pBackground(std::make_unique<CKivWndPainter>(0, 0, 6508, CKivWndPainter::CaptionBar)),
      m_pSlotPainter(std::make_unique<CKivWndPainter>(0, 0, 6507, CKivWndPainter::CaptionBar))
{
    setAcceptDrops(true);
    // Without tracking, Qt sends move events only while a button is down, and the hover frame and
    // the tooltip need them without one.
    setMouseTracking(true);
    // Each slot needs an image object from the start: the loading and painting code dereferences
    // these pointers without a null check.
    for (auto& thumbnail : m_thumbnails)
        thumbnail = std::make_unique<CKivSkinImage>();
    m_addPicture.LoadResImage(8033);
    m_currentFrame.LoadResImage(208);
    m_currentHoverFrame.LoadResImage(1928);
    m_strPaths.fill(KIV_DEFAULT_PHOTO);
    m_scrollHelper.AttachWnd(this);
    m_scrollHelper.SetDisplaySize(kViewWidth, kViewHeight);
}

CKivContentListWnd::~CKivContentListWnd()
{
    // Runs in the destructor body, while the helper member and the widget base still exist.
    m_scrollHelper.DetachWnd();
}

// For example, index 2 gives p = 197, which is not above 275, so the position is 128; index 5
// gives 389 and so 129. The last slot has no add tile after it, so its p is one 64-pixel step
// shorter: index 19 gives 1221 and so 961.
int CKivContentListWnd::ScrollPosFor(int index)
{
    const int p = index == kSlots - 1 ? index * 64 + 5 : index * 64 + 69;
    return p > 275 ? p - 260 : p - 69;
}

int CKivContentListWnd::HitTest(QPoint content)
{
    for (int i = 0; i < kSlots; ++i)
        if (KivPtInRect(PictureRect(i), content))
            return i;
    return -1;
}

// Widens each picture rectangle by 10 pixels to the full 64-pixel step, so no horizontal gap is
// left between slots. The gap goes to the slot the drag has just passed. Between slots 0 and 1, x
// = 65 gives slot 0 in a drag to the right, where slot 0 covers 6 to 69, but slot 1 in a drag to
// the left, where slot 1 covers 62 to 125.
int CKivContentListWnd::DropHitTest(QPoint content, int dragStartX)
{
    for (int i = 0; i < kSlots; ++i) {
        RECT r = PictureRect(i);
        if (content.x() < dragStartX) {
            r.left = std::max(r.left - 9, 0);
            r.right += 1;
        } else {
            r.left -= 1;
            r.right += 9;
        }
        if (KivPtInRect(r, content))
            return i;
    }
    return -1;
}

// Both placeholders mean empty in either mode, because the constructor puts the photo one in all
// slots, even for a video strip.
bool CKivContentListWnd::IsFilled(int slot) const
{
    return slot >= 0 && slot < kSlots && m_strPaths[slot] != KIV_DEFAULT_PHOTO && m_strPaths[slot] != KIV_DEFAULT_VIDEO;
}

const QImage* CKivContentListWnd::Thumbnail(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_thumbnails[slot]->GetImage() : nullptr;
}

// The add tile has no slot of its own: it sits at index m_nCount, moves along as items are added,
// and is gone once all 20 slots are used.
bool CKivContentListWnd::OnAddTile(QPoint content) const
{
    return m_nCount < kSlots && KivPtInRect(PictureRect(m_nCount), content);
}

void CKivContentListWnd::UpdateContentWidth()
{
    // At 20 items the add tile is gone and the width set at 19 items stays: 19 * 64 + 69 = 1285,
    // enough for the last slot, which ends at 1282.
    if (m_nCount >= kSlots)
        return;
    m_nContentWidth = m_nCount * 64 + 69;
    m_nDisplayWidth = std::max(m_nContentWidth, kViewWidth);
    m_scrollHelper.SetDisplaySize(m_nDisplayWidth, kViewHeight);
}

// Meant for adding an item, since the count rises for any path but the placeholder, even if the
// slot was already filled. To redraw an existing item, call LoadItemThumbnail, which leaves the
// count alone.
void CKivContentListWnd::SetImageItem(int slot, const QString& path, int rotation, const RECT& clip)
{
    if (slot < 0 || slot >= kSlots)
        return;
    m_strPaths[slot] = path;
    m_rcCrop[slot] = clip;
    m_nRotation[slot] = rotation;
    // The path and rotation must be stored before this call, which reads them from the arrays.
    if (LoadItemThumbnail(slot))
        ++m_nCount;
    UpdateContentWidth();
    update();
}

// The result tells whether the slot names a file, not whether the file could be read; only the
// placeholder or a bad index gives false.
bool CKivContentListWnd::LoadItemThumbnail(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return false;
    if (m_strPaths[slot] == KIV_DEFAULT_PHOTO) {
        m_thumbnails[slot]->LoadResImage(6509);
        return false;
    }
    LoadTurnedThumbnail(*m_thumbnails[slot], m_strPaths[slot], m_nRotation[slot]);
    update();
    return true;
}

// The bound is the size of m_bFailed, 10, because video items keep a flag there. The count rises
// with each accepted call, the placeholder path included.
void CKivContentListWnd::SetVideoItem(int slot, const QString& path, const QImage* frame, int& failed)
{
    if (slot < 0 || slot >= static_cast<int>(m_bFailed.size()))
        return;
    m_strPaths[slot] = path;
    CKivSkinImage& thumbnail = *m_thumbnails[slot];
    QImage probed;
    // The clip is probed only when the caller has no frame. With a frame given, failed is input
    // and is stored as it came; after a probe it is output, 0 or 1.
    if (!frame && path != KIV_DEFAULT_VIDEO) {
        int w = 0;
        int h = 0;
        quint32 seconds = 0;
        failed = ProbeVideo(path, &probed, &w, &h, &seconds) == S_OK ? 0 : 1;
        frame = &probed;
    }
    m_bFailed[slot] = failed;
    // A placeholder path without a frame skips the probe and lands here with a null frame, so the
    // null test is needed besides the flag.
    if (failed || !frame)
        LoadNoPreviewPicture(thumbnail);
    else
        thumbnail.LoadImageW(frame, 328, 241);
    ++m_nCount;
    UpdateContentWidth();
    update();
}

// Returns to an empty strip without telling the owner. Drag and hover state is cleared too, so no
// index from the old items outlives them.
void CKivContentListWnd::ResetItems()
{
    m_nCurrent = 0;
    m_bDragging = false;
    m_nCount = 0;
    m_nDragSource = -1;
    for (int i = 0; i < kSlots; ++i) {
        m_rcCrop[i] = {};
        m_nRotation[i] = 0;
    }
    // Video mode resets only the 10 slots that SetVideoItem can fill.
    if (m_nMode == KIV_STRIP_VIDEO) {
        for (size_t i = 0; i < m_bFailed.size(); ++i) {
            m_strPaths[i] = KIV_DEFAULT_VIDEO;
            m_bFailed[i] = 0;
            LoadNoPreviewPicture(*m_thumbnails[i]);
        }
    } else {
        for (int i = 0; i < kSlots; ++i) {
            m_strPaths[i] = KIV_DEFAULT_PHOTO;
            m_thumbnails[i]->LoadResImage(6509);
        }
    }
    m_nContentWidth = 0;
    m_nDisplayWidth = kViewWidth;
    m_scrollHelper.SetDisplaySize(kViewWidth, kViewHeight);
    m_nHover = m_nDropTarget = m_nDragStartX = -1;
    update();
}

// Lowers the count only; the path and thumbnail stay in their arrays. To remove an item from the
// middle, first swap it step by step to the end. m_nCurrent is not adjusted, so the caller must
// keep it in range.
void CKivContentListWnd::RemoveLastSlot()
{
    if (m_nCount == 0)
        return;
    --m_nCount;
    UpdateContentWidth();
    update();
}

void CKivContentListWnd::ScrollTo(int position)
{
    // ScrollBy takes a distance: going from 100 to 192 passes 92.
    m_scrollHelper.ScrollBy(position - ScrollX());
}

void CKivContentListWnd::ScrollToSlot(int index)
{
    // With four items the content is 4 * 64 + 69 = 325 pixels wide and fits the 328-pixel view, so
    // there is nothing to scroll.
    if (m_nCount > 4)
        ScrollTo(ScrollPosFor(index));
}

void CKivContentListWnd::OnScroll(int bar, int code, int pos)
{
    if (bar != SB_HORZ)
        return;
    // A thumb position is an absolute target; the other codes, such as line and page steps, are
    // left to the helper.
    if (code == SB_THUMBPOSITION)
        ScrollTo(pos);
    else
        m_scrollHelper.OnHScroll(code, pos);
}

// Whatever is stored for a picture must be swapped here, or a reorder would give it another item's
// crop or rotation. Swapping the thumbnail pointers avoids reading the files again.
void CKivContentListWnd::SwapImageItems(int a, int b)
{
    if (a < 0 || b < 0 || a >= kSlots || b >= kSlots)
        return;
    std::swap(m_strPaths[a], m_strPaths[b]);
    std::swap(m_rcCrop[a], m_rcCrop[b]);
    std::swap(m_nRotation[a], m_nRotation[b]);
    std::swap(m_thumbnails[a], m_thumbnails[b]);
}

// Crop and rotation are left out because SetVideoItem never sets them.
void CKivContentListWnd::SwapVideoItems(int a, int b)
{
    const int n = static_cast<int>(m_bFailed.size());
    if (a < 0 || b < 0 || a >= n || b >= n)
        return;
    std::swap(m_strPaths[a], m_strPaths[b]);
    std::swap(m_bFailed[a], m_bFailed[b]);
    std::swap(m_thumbnails[a], m_thumbnails[b]);
}

void CKivContentListWnd::Exchange(int a, int b)
{
    if (m_nMode == KIV_STRIP_PHOTO)
        SwapImageItems(a, b);
    else
        SwapVideoItems(a, b);
}

void CKivContentListWnd::SendToOwner(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // m_pOwner is a QPointer, which turns null when the owner is destroyed, so late events are
    // dropped.
    if (m_pOwner)
        SendMessage(m_pOwner, msg, wParam, lParam);
}

void CKivContentListWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const int sx = ScrollX();
    // Starts 30 pixels above the window, at the height of the title bar, so the top part of the
    // background is cut off here.
    m_pBackground->Draw(&dc, {0, -kTitleHeight, width(), height()}, 0);
    auto shifted = [sx](RECT r) {
        r.left -= sx;
        r.right -= sx;
        return r;
    };
    for (int i = 0; i < m_nCount && i < kSlots; ++i) {
        m_pSlotPainter->Draw(&dc, shifted(SlotRect(i)), 0);
        const RECT pic = shifted(PictureRect(i));
        if (!IsFilled(i))
            dc.fillRect(pic.ToQRect(), ColorFromColorref(RGB(233, 238, 242)));
        m_thumbnails[i]->DrawImage(&dc, pic.left, pic.top, kThumbW, kThumbH, false);
    }
    if (m_nCount > 0) {
        // The 63 x 47 frame surrounds the 54 x 39 picture, hence the shift by 5 and 4. It is drawn
        // after all the pictures so that none covers it.
        const RECT pic = PictureRect(m_nCurrent);
        CKivSkinImage& frame = m_nHover == m_nCurrent ? m_currentHoverFrame : m_currentFrame;
        frame.DrawImage(&dc, pic.left - sx - 5, pic.top - 4, 63, 47);
    }
    if (m_nCount < kSlots) {
        const RECT pic = PictureRect(m_nCount);
        m_addPicture.DrawImage(&dc, pic.left - sx, pic.top, kThumbW, kThumbH);
    }
    // Drawn last, because the opacity would affect later drawing. m_dragPoint is already a client
    // point, so the scroll position is not subtracted.
    if (m_bDragging && IsFilled(m_nDragSource)) {
        dc.setOpacity(0.7);
        m_thumbnails[m_nDragSource]->DrawImage(&dc, m_dragPoint.x() - 20, m_dragPoint.y() - 15, kThumbW, kThumbH);
    }
}

void CKivContentListWnd::resizeEvent(QResizeEvent*)
{
    m_scrollHelper.OnSize();
}

void CKivContentListWnd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint p = ToContent(e->position().toPoint());
    // SlotLimit stops a video strip at 10 items, though the slot arrays hold 20.
    if (KivPtInRect(PictureRect(m_nCount), p) && m_nCount < SlotLimit())
        SendToOwner(WM_KIV_STRIP_ADD, 0);
    setFocus();
}

void CKivContentListWnd::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint client = e->position().toPoint();
    const QPoint p = ToContent(client);
    m_hoverPoint = p;
    // Each move restarts the timer, so the tooltip appears only after the mouse has rested for 50
    // ms.
    m_hoverTimer.start(kHoverMs, this);
    if (OnAddTile(p)) {
        m_nHover = -1;
        update();
        return;
    }
    const int h = HitTest(p);
    if (h != m_nHover) {
        m_nHover = h;
        update();
    }
    if (e->buttons() != Qt::LeftButton || e->modifiers() != Qt::NoModifier)
        return;
    // The drag starts with the first move, not with the press, so its source is the slot under
    // that move. In a gap the flag is taken back, and a later move onto a picture can still start
    // the drag.
    if (!m_bDragging) {
        m_bDragging = true;
        m_nDragSource = h;
        if (h == -1) {
            m_bDragging = false;
            return;
        }
        if (!IsFilled(h))
            return;
        m_nDragStartX = p.x();
    }
    if (IsFilled(m_nDragSource)) {
        m_dragPoint = client;
        update();
    }
}

void CKivContentListWnd::EndDrag()
{
    m_bDragging = false;
    update();
}

void CKivContentListWnd::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint p = ToContent(e->position().toPoint());
    // Clears the target of the previous drag, which SelectAt would otherwise use as its fallback.
    m_nDropTarget = -1;
    if (OnAddTile(p)) {
        EndDrag();
        return;
    }
    if (m_bDragging && IsFilled(m_nDragSource)) {
        const int t = DropHitTest(p, m_nDragStartX);
        if (t != -1 && t < m_nCount && t != m_nDragSource) {
            m_nDropTarget = t;
            MoveItem(m_nDragSource, t);
        }
    }
    EndDrag();
    SelectAt(p);
}

// Moves by swapping neighbours, so the items in between keep their order: A B C D with from 3 and
// to 1 becomes A D B C. The owner hears of each swap right after it is made, here (3, 2) and then
// (2, 1), and can repeat the steps on its own list. The higher index comes first in both
// directions.
void CKivContentListWnd::MoveItem(int from, int to)
{
    if (from > to) {
        for (int b = from; b > to; --b) {
            Exchange(b, b - 1);
            SendToOwner(WM_KIV_STRIP_MOVED, b, b - 1);
        }
    } else {
        for (int s = from; s < to; ++s) {
            Exchange(s, s + 1);
            SendToOwner(WM_KIV_STRIP_MOVED, s + 1, s);
        }
    }
    update();
}

void CKivContentListWnd::SelectAt(QPoint content)
{
    int chosen = -1;
    for (int i = 0; i < m_nCount && i < kSlots; ++i) {
        if (KivPtInRect(PictureRect(i), content)) {
            chosen = i;
            break;
        }
    }
    // A drop in a gap hits no picture, so the slot that DropHitTest chose is selected and the
    // moved item becomes current.
    if (chosen == -1)
        chosen = m_nDropTarget;
    if (chosen == -1)
        return;
    m_nCurrent = chosen;
    SendToOwner(WM_KIV_STRIP_SELECT, chosen);
    update();
}

void CKivContentListWnd::leaveEvent(QEvent*)
{
    const QPoint p = ToContent(mapFromGlobal(QCursor::pos()));
    // Leaving the window over a picture keeps the drag alive; leaving anywhere else cancels it.
    if (m_bDragging && HitTest(p) == -1)
        EndDrag();
    m_hoverTimer.stop();
    m_strShownTip.clear();
    QToolTip::hideText();
}

void CKivContentListWnd::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_hoverTimer.timerId())
        return QWidget::timerEvent(e);
    // A QBasicTimer repeats until stopped, so this makes it fire once per rest of the mouse.
    m_hoverTimer.stop();
    if (!OnAddTile(m_hoverPoint)) {
        m_strShownTip.clear();
        QToolTip::hideText();
        return;
    }
    m_strShownTip = GetLangString(m_nMode == KIV_STRIP_PHOTO ? 4060 : 4054);
    const QPoint client = m_hoverPoint - QPoint(ScrollX(), 0);
    QToolTip::showText(mapToGlobal(client + QPoint(10, 10)), m_strShownTip, this);
}

void CKivContentListWnd::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CKivContentListWnd::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CKivContentListWnd::dropEvent(QDropEvent* e)
{
    QStringList paths = KivDroppedFiles(e->mimeData());
    e->acceptProposedAction();
    // The owner gets the address of a local list, valid only during this synchronous call, and
    // must copy what it wants to keep.
    SendToOwner(WM_KIV_STRIP_DROPFILES, reinterpret_cast<WPARAM>(&paths));
}

CTempoWnd::CTempoWnd(QWidget* parent)
    : QWidget(parent), m_pCaption(std::make_unique<CKivWndPainter>(0, 0, 6508, CKivWndPainter::CaptionBar)),
      m_pLabel(std::make_unique<CKivLabelPainter>(132, QPoint(0, 0), QPoint(7, 0), 100, 20))
{
}

CTempoWnd::~CTempoWnd() = default;

void CTempoWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    m_pCaption->Draw(&dc, KivClientRect(this), 0);
    m_pLabel->SetTextColor(RGB(0, 0, 0), RGB(172, 168, 153));
    m_pLabel->SetLabelFont(&KivApp().m_font12Bold);
    m_pLabel->Draw(&dc, GetLangString(4369), 0, 12, false, false, 0);
}

CKivContentListContainer::CKivContentListContainer(QWidget* owner, int mode) : m_pOwner(owner), m_nMode(mode) {}

CKivContentListContainer::~CKivContentListContainer() = default;

void CKivContentListContainer::Create(QWidget* parent, DWORD style, int id)
{
    KivCreateChild(this, parent, {}, style, static_cast<UINT>(id));
    // Messages go to m_pOwner, the panel, not to this container, which is only the widget parent.
    m_pList = new CKivContentListWnd(m_pOwner, m_nMode);
    m_pList->setParent(this);
    KivSetControlId(m_pList, 8040);
    m_pList->show();
    m_pScrollContainer = new CKivCustomScrollBarContainer;
    m_pScrollContainer->AttachWindow(static_cast<CKivScrollTarget*>(m_pList));
    m_pTitle = new CTempoWnd(this);
    KivSetControlId(m_pTitle, 786);
    m_pTitle->show();
    Place();
}

void CKivContentListContainer::Place()
{
    // The null tests are needed because a resize can arrive before Create has made the children;
    // Create therefore ends with its own call to Place.
    if (m_pScrollContainer)
        m_pScrollContainer->setGeometry(0, kTitleHeight, width(), std::max(height() - kTitleHeight, 0));
    if (m_pTitle)
        m_pTitle->setGeometry(0, 0, width(), kTitleHeight);
}

void CKivContentListContainer::resizeEvent(QResizeEvent*)
{
    Place();
}

// Sends no WM_KIV_STRIP_SELECT, so the owner can call it while handling that message without a
// loop. The index is not checked and must name a filled slot.
void CKivContentListContainer::SetCurrentItem(int index)
{
    if (!m_pList)
        return;
    m_pList->m_nCurrent = index;
    m_pList->ScrollToSlot(index);
    m_pList->update();
}
