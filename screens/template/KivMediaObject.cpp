/*
 * Shows one picture fitted into the tile and edits it by quarter turns and a crop. Button clicks
 * come back through OnMessage, which runs the edit; delete, rotate and save then notify the
 * parent. Crop mode decides which buttons show, how the picture is painted and whether the mouse
 * drags m_rcCrop. That rectangle is in tile coordinates and m_rcClip in image coordinates, with
 * CropView giving the numbers to convert. SetImage does not refit m_rcPicture, so SetRotationClip,
 * with an empty rectangle if need be, is the call that fits a new picture.
 */
#include "KivMediaObject.h"

#include <QMouseEvent>
#include <QPainter>
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivResourceBitmap.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivLabelPainter.h"
#include "guilib/KivSkinPainter.h"

namespace {

// One button of the tile. A row's position in kButtons is also its BTN_ index and picks its entry
// in places, so the three orders must stay the same.
struct ButtonRow {
    UINT normal, hover, pressed;
    int cmd;
    int textId;
};

// Delete, rotate, crop, cancel crop, save crop.
constexpr ButtonRow kButtons[] = {
    {8099, 8100, 8101, CKivMediaObject::CMD_DELETE, 4061},
    {142, 300, 304, CKivMediaObject::CMD_ROTATE, 4063},
    {141, 299, 303, CKivMediaObject::CMD_CROP, 4064},
    {6510, 6511, 6512, CKivMediaObject::CMD_CANCEL_CROP, 4065},
    {6513, 6514, 6515, CKivMediaObject::CMD_SAVE_CROP, 4066},
};

// Both tests are exact: a second mouse button or a held Ctrl or Shift gives false, and
// mouseMoveEvent then leaves the crop where it is.
bool LeftButtonOnly(const QMouseEvent* e)
{
    return e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier;
}

} // namespace

RECT PaintTileFrame(QPainter& dc, const RECT& client)
{
    // The inside is filled over the full client, which leaves a one-pixel ring. A client of 100 by
    // 80 gives an inside from (1, 1) to (99, 79).
    dc.fillRect(client.ToQRect(), ColorFromColorref(RGB(207, 213, 219)));
    const RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    dc.fillRect(inner.ToQRect(), ColorFromColorref(RGB(240, 240, 240)));
    return inner;
}

CKivMediaObject::CKivMediaObject()
    : m_pHandle(std::make_unique<CKivSkinPainter>(7017, 1)),
      m_pLabel(std::make_unique<CKivLabelPainter>(132, QPoint(0, 0), QPoint(7, 0), 100, 20))
{
    setMouseTracking(true);
    m_placeholder.LoadResImage(1932, LoadPngResource(1933));
}

CKivMediaObject::~CKivMediaObject() = default;

void CKivMediaObject::Create(QWidget* parent, const RECT& rect, DWORD style, int id)
{
    KivCreateChild(this, parent, rect, style, static_cast<UINT>(id));
    // Create fills the collection from index 0, so old buttons must go first or the BTN_ indexes
    // would point at them.
    m_buttons.RemoveAll(true);
    const int r = rect.Width();
    const int b = rect.Height();
    // The first three follow the right and bottom edges, the crop pair has fixed places. For a
    // tile of 300 by 200, delete is at (270, 9) and rotate at (246, 172).
    const QPoint places[] = {{r - 30, 9}, {r - 54, b - 28}, {r - 30, b - 28}, {258, 9}, {281, 9}};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonRow& row = kButtons[i];
        m_buttons.Add(new CKivVirtualWindow(this, row.normal, row.hover, row.pressed, places[i].x(), places[i].y(), 20,
                                            row.cmd, CKivVirtualWindow::TypePush, 0, GetLangString(row.textId)));
    }
    m_buttons.SetVisible(false);
}

KivCropView CKivMediaObject::CropView() const
{
    // The view is a snapshot of m_rcPicture, so it is right only after FitPicture has run for the
    // current image and turn.
    return {KivClientRect(this), m_rcPicture, QSize(m_image.GetAfterRotWidth(), m_image.GetAfterRotHeight())};
}

void CKivMediaObject::FitPicture()
{
    m_rcPicture = FitRectToArea(m_image.GetAfterRotWidth(), m_image.GetAfterRotHeight(), KivClientRect(this));
}

void CKivMediaObject::ApplyClip(const RECT& clip)
{
    m_rcClip = clip;
    // An empty clip stands for no crop and is recorded without being passed to the image. The fit
    // comes last, to use the size the image reports once the clip is set.
    if (!clip.IsEmpty())
        m_image.SetClipRectforRot(clip);
    FitPicture();
}

void CKivMediaObject::SetImage(const QString& path)
{
    // An empty path keeps the current picture; ClearImage is the call that empties the tile.
    if (path.isEmpty())
        return;
    m_strPath = path;
    // The path is kept even when the load fails, so HasPicture, which looks at the path alone,
    // still answers true.
    if (!m_image.LoadImageW(path))
        m_image.DeleteImage();
    m_rcClip = {};
    m_nRotation = 0;
    m_bCropMode = m_bResizing = m_bMoving = false;
    m_nHitCode = CROP_NONE;
    UpdateButtons();
    update();
}

void CKivMediaObject::SetRotationClip(const RECT& clip)
{
    ApplyClip(clip);
}

void CKivMediaObject::ClearImage()
{
    m_image.DeleteImage();
    m_strPath.clear();
    m_buttons.SetVisible(false);
    m_rcClip = {};
    m_nRotation = 0;
    m_bCropMode = m_bResizing = m_bMoving = false;
    update();
}

void CKivMediaObject::UpdateButtons()
{
    // The first call sets all five buttons, the next two correct the crop pair, so the order
    // matters.
    m_buttons.SetVisible(!m_bCropMode);
    m_buttons.SetVisible(BTN_CANCEL_CROP, m_bCropMode);
    m_buttons.SetVisible(BTN_SAVE_CROP, m_bCropMode);
    update();
}

LRESULT CKivMediaObject::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case CMD_DELETE: OnDelete(); break;
    case CMD_ROTATE: OnRotate(); break;
    case CMD_CROP: OnCrop(); break;
    case CMD_CANCEL_CROP: OnCancelCrop(); break;
    case CMD_SAVE_CROP: OnSaveCrop(); break;
    default: return 0;
    }
    return 1;
}

void CKivMediaObject::OnDelete()
{
    CKivMessageBox box(this);
    box.SetMessage(GetLangString(4062), QString(), 4);
    if (box.DoModal() != IDOK)
        return;
    ClearImage();
    // Posted, so the parent acts after this handler has returned; the rotate and crop notices are
    // sent and run inside the call.
    PostMessage(parentWidget(), WM_KIV_TILE_DELETE);
}

void CKivMediaObject::OnRotate()
{
    if (!HasBitmap())
        return;
    // The image gets a single quarter turn each time, while m_nRotation keeps the total (3 wraps
    // to 0) for OnCrop to apply to a reloaded file.
    m_nRotation = (m_nRotation + 1) % 4;
    m_image.RotateImage(Rotate90FlipNone);
    // The clip was measured before this turn and no longer fits the turned picture.
    m_rcClip = {};
    m_bCropMode = false;
    FitPicture();
    update();
    SendMessage(parentWidget(), WM_KIV_TILE_ROTATED);
}

void CKivMediaObject::OnCrop()
{
    if (!HasBitmap())
        return;
    // Cropping starts again from the whole file, so an earlier crop can be widened. The total turn
    // is applied in one go: m_nRotation 2 is the enum value for 180 degrees.
    m_image.LoadImageW(m_strPath);
    m_image.RotateImage(static_cast<RotateFlipType>(m_nRotation));
    FitPicture();
    m_rcCrop = InitCropRect(CropView(), m_rcZone, m_rcClip);
    // Left empty when there was no crop before, which tells OnCancelCrop that there is nothing to
    // put back.
    m_rcSavedCrop = m_rcClip.IsEmpty() ? RECT{} : m_rcCrop;
    m_bCropMode = true;
    m_nHitCode = CROP_NONE;
    UpdateButtons();
}

void CKivMediaObject::EndDrag()
{
    m_bResizing = m_bMoving = false;
    m_nHitCode = CROP_NONE;
}

void CKivMediaObject::OnSaveCrop()
{
    m_bCropMode = false;
    EndDrag();
    // The conversion needs m_rcPicture as the fit of the uncropped picture, so it must be done
    // before ApplyClip refits it.
    ApplyClip(TileToImageRect(CropView(), m_rcCrop));
    UpdateButtons();
    SendMessage(parentWidget(), WM_KIV_TILE_CROPPED);
}

void CKivMediaObject::OnCancelCrop()
{
    m_rcCrop = m_rcSavedCrop;
    m_bCropMode = false;
    EndDrag();
    // OnCrop reloaded the whole picture, so the former crop has to be applied again. The parent is
    // not told.
    if (!m_rcCrop.IsEmpty())
        ApplyClip(TileToImageRect(CropView(), m_rcCrop));
    UpdateButtons();
}

void CKivMediaObject::SetHitCursor(int code)
{
    switch (code) {
    case CROP_TOPLEFT:
    case CROP_BOTTOMRIGHT: setCursor(Qt::SizeFDiagCursor); break;
    case CROP_TOPRIGHT:
    case CROP_BOTTOMLEFT: setCursor(Qt::SizeBDiagCursor); break;
    case CROP_INSIDE: setCursor(Qt::SizeAllCursor); break;
    default: break;
    }
}

void CKivMediaObject::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pt = e->position().toPoint();
    setFocus();
    m_buttons.OnLButtonDown(0, pt);
    if (!m_bCropMode)
        return;
    m_nHitCode = HitTestCrop(m_rcCrop, pt);
    // Relies on the four corner codes lying together between CROP_TOPLEFT and CROP_BOTTOMRIGHT. A
    // press outside the crop sets neither flag.
    m_bResizing = m_nHitCode >= CROP_TOPLEFT && m_nHitCode <= CROP_BOTTOMRIGHT;
    m_bMoving = m_nHitCode == CROP_INSIDE;
    SetHitCursor(m_nHitCode);
}

void CKivMediaObject::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_buttons.OnLButtonUp(0, e->position().toPoint());
    if (m_bCropMode) {
        EndDrag();
        setCursor(Qt::ArrowCursor);
    }
}

void CKivMediaObject::mouseMoveEvent(QMouseEvent* e)
{
    // The first move after the pointer enters only sets the flag; leaveEvent clears it for the
    // next entry.
    if (!m_bLeaveTracked) {
        m_bLeaveTracked = true;
        return;
    }
    const QPoint pt = e->position().toPoint();
    m_buttons.OnMouseMove(0, pt);
    if (!m_bCropMode)
        return;
    if (LeftButtonOnly(e)) {
        // The corner found at the press is kept for the whole drag, even if the pointer runs away
        // from it. ResizeCrop changes m_rcCrop in place and its result decides whether to repaint.
        if (m_bMoving) {
            setCursor(Qt::SizeAllCursor);
            m_rcCrop = MoveCrop(m_rcCrop, m_rcPicture, pt);
            update();
        } else if (m_bResizing) {
            SetHitCursor(m_nHitCode);
            if (ResizeCrop(m_rcCrop, m_rcPicture, m_nHitCode, pt, m_dAspect))
                update();
        }
        return;
    }
    if (e->buttons() == Qt::NoButton)
        SetHitCursor(HitTestCrop(m_rcCrop, pt));
}

void CKivMediaObject::leaveEvent(QEvent*)
{
    // Leaving ends a drag; coming back with the button still down does not resume it.
    m_bResizing = m_bMoving = false;
    m_bLeaveTracked = false;
    m_buttons.OnMouseLeave();
    update();
}

bool CKivMediaObject::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip)
        return m_buttons.PreTranslateMessage(e);
    // Everything but tooltips must go on to QWidget, which calls the mouse and paint handlers
    // above.
    return QWidget::event(e);
}

void CKivMediaObject::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const RECT inner = PaintTileFrame(dc, KivClientRect(this));
    const RECT& p = m_rcPicture;
    if (m_strPath.isEmpty()) {
        m_placeholder.DrawImage(&dc, inner.left, inner.top, inner.Width(), inner.Height(), true);
        m_pLabel->SetTextColor(RGB(161, 161, 161), RGB(172, 168, 153));
        m_pLabel->SetLabelFont(&KivApp().m_font14);
        m_pLabel->DrawTextW(&dc, GetLangString(4383), 7, 131, 312, 20, true, false, 0);
    } else if (!m_bCropMode) {
        // Three pixels are left free on each side: a fit of 200 by 100 at (10, 20) is drawn 194 by
        // 94 at (13, 23).
        m_image.DrawImage(&dc, p.left + 3, p.top + 3, p.Width() - 6, p.Height() - 6);
    } else {
        // Drawn without that margin, so that the picture lines up with m_rcCrop, which is measured
        // against m_rcPicture.
        m_image.DrawWithOpacity(&dc, p, m_rcCrop, 50);
        dc.setPen(QPen(Qt::white, 2));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(m_rcCrop.ToQRect());
        const RECT& c = m_rcCrop;
        // The offset puts the handle over its corner: for a corner at (50, 40) it is drawn from
        // (42, 33).
        for (const QPoint corner : {QPoint(c.left, c.top), QPoint(c.right, c.top), QPoint(c.left, c.bottom),
                                    QPoint(c.right, c.bottom)})
            m_pHandle->Draw(&dc, corner.x() - 8, corner.y() - 7, 0);
    }
    // Drawn last, so the buttons lie on top of the picture.
    m_buttons.DrawButtons(&dc);
}
