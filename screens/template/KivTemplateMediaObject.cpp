/*
 * Paints one picture fitted into a tile, with virtual buttons on top and, outside background mode,
 * an info bar with a caption or a placeholder. SetMediaFile and SetResourceImage replace the
 * picture, refit it and set the buttons' visibility. Mouse events go to the button group, whose
 * commands come back through OnMessage and are passed on to the parent as posted messages.
 */
#include "KivTemplateMediaObject.h"

#include <QMouseEvent>
#include <QPainter>
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivResourceBitmap.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivLabelPainter.h"
#include "screens/template/KivContentListWnd.h"
#include "screens/template/KivCropRect.h"
#include "screens/template/KivMediaObject.h"

CKivTemplateMediaObject::CKivTemplateMediaObject()
    : m_pLabel(std::make_unique<CKivLabelPainter>(132, QPoint(0, 0), QPoint(7, 0), 100, 20))
{
    // Without tracking, Qt sends move events only while a mouse button is held, and the buttons
    // would not react to hovering.
    setMouseTracking(true);
    m_emptyPicture.LoadResImage(1932, LoadPngResource(1934));
}

CKivTemplateMediaObject::~CKivTemplateMediaObject() = default;

// m_bBackgroundMode and m_bButtonsWithPicture must be set before this call: the change button is
// added only in background mode, and buttons not tied to a picture start visible.
void CKivTemplateMediaObject::Create(QWidget* parent, const RECT& rect, DWORD style, int id)
{
    KivCreateChild(this, parent, rect, style, static_cast<UINT>(id));
    const int right = rect.Width();
    m_buttons.Add(new CKivVirtualWindow(this, 8099, 8100, 8101, right - 30, 9, 26, CMD_DELETE,
                                        CKivVirtualWindow::TypePush, 0));
    if (m_bBackgroundMode)
        m_buttons.Add(new CKivVirtualWindow(this, 143, 301, 305, right - 30, 209, 20, CMD_CHANGE,
                                            CKivVirtualWindow::TypePush, 0));
    m_infoBar.LoadResImage(8042);
    m_buttons.SetVisible(!m_bButtonsWithPicture);
}

void CKivTemplateMediaObject::FitPicture()
{
    // Uses the size after rotation, so a picture turned by 90 degrees is fitted with width and
    // height swapped.
    m_rcPicture = FitRectToArea(m_picture.GetAfterRotWidth(), m_picture.GetAfterRotHeight(), KivClientRect(this));
}

void CKivTemplateMediaObject::ShowButtonsForPicture()
{
    m_buttons.SetVisible(m_bButtonsWithPicture);
}

// An empty path leaves the tile as it is. A file that cannot be loaded still becomes the current
// path, but the old picture is dropped.
void CKivTemplateMediaObject::SetMediaFile(const QString& path)
{
    if (path.isEmpty())
        return;
    m_strPath = path;
    if (!m_picture.LoadImageW(path))
        m_picture.DeleteImage();
    FitPicture();
    ShowButtonsForPicture();
    update();
}

// A null bitmap is ignored even when failed is set; otherwise failed shows the no preview picture
// instead of the bitmap. The path is not changed.
void CKivTemplateMediaObject::SetResourceImage(const QImage* bitmap, int failed)
{
    if (!bitmap)
        return;
    if (failed)
        LoadNoPreviewPicture(m_picture);
    else
        m_picture.LoadImageW(bitmap);
    ShowButtonsForPicture();
    FitPicture();
    update();
}

// The caption is kept, and paintEvent shows the placeholder only when that is empty.
void CKivTemplateMediaObject::ClearPicture()
{
    m_picture.DeleteImage();
    m_strPath.clear();
    m_buttons.SetVisible(0, false);
    update();
}

LRESULT CKivTemplateMediaObject::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg != WM_COMMAND)
        return 0;
    if (LOWORD(wParam) == CMD_DELETE)
        OnDelete();
    else if (LOWORD(wParam) == CMD_CHANGE)
        PostMessage(parentWidget(), WM_KIV_TILE_CHANGE);
    else
        return 0;
    return 1;
}

void CKivTemplateMediaObject::OnDelete()
{
    CKivMessageBox box(this);
    box.SetMessage(GetLangString(4062), QString(), 4);
    // Where the buttons are not tied to a picture, even a confirmed delete changes nothing and the
    // parent is not told.
    if (box.DoModal() != IDOK || !m_bButtonsWithPicture)
        return;
    ClearPicture();
    // Posted after clearing, so the parent handles it once this method has returned and finds the
    // tile already empty.
    PostMessage(parentWidget(), WM_KIV_TILE_DELETE);
}

void CKivTemplateMediaObject::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        m_buttons.OnLButtonDown(0, e->position().toPoint());
}

void CKivTemplateMediaObject::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        m_buttons.OnLButtonUp(0, e->position().toPoint());
}

void CKivTemplateMediaObject::mouseMoveEvent(QMouseEvent* e)
{
    m_buttons.OnMouseMove(0, e->position().toPoint());
}

void CKivTemplateMediaObject::leaveEvent(QEvent*)
{
    m_buttons.OnMouseLeave();
    update();
}

void CKivTemplateMediaObject::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const RECT r = PaintTileFrame(dc, KivClientRect(this));
    const RECT& p = m_rcPicture;
    m_picture.DrawImage(&dc, p.left, p.top, p.Width(), p.Height(), false);
    if (!m_bBackgroundMode) {
        m_infoBar.DrawImage(&dc, r.left - 1, r.bottom - 19);
        // The caption decides, not the picture: with an empty one the placeholder is painted over
        // the whole inner area, covering the picture and info bar drawn before.
        if (!m_strCaption.isEmpty()) {
            m_pLabel->SetTextColor(RGB(69, 69, 69), RGB(172, 168, 153));
            m_pLabel->SetLabelFont(&KivApp().m_font12Bold);
            m_pLabel->Draw(&dc, m_strCaption, 2, r.bottom - 19, false, false, 0);
        } else {
            m_emptyPicture.DrawImage(&dc, r.left, r.top, r.Width(), r.Height(), true);
            m_pLabel->SetTextColor(RGB(161, 161, 161), RGB(172, 168, 153));
            m_pLabel->SetLabelFont(&KivApp().m_font14);
            m_pLabel->DrawTextW(&dc, GetLangString(4382), 7, 131, 312, 20, true, false, 0);
        }
    }
    // Drawn last so that the buttons lie above the picture and the placeholder.
    m_buttons.DrawButtons(&dc);
}
