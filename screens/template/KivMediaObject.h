#pragma once
// The large picture view of the image list panel: the current picture fitted
// into the tile, with delete, a quarter turn clockwise and a crop that keeps
// the zone's shape. It edits its own copy and tells its parent with
// WM_KIV_TILE_DELETE (posted), WM_KIV_TILE_ROTATED and WM_KIV_TILE_CROPPED
// (sent). UI thread only.
#include <memory>
#include <QWidget>
#include "guilib/KivSkinImage.h"
#include "guilib/KivVirtualWindow.h"
#include "platform/KivMessageTarget.h"
#include "screens/template/KivCropRect.h"

class CKivLabelPainter;
class QPainter;
class CKivSkinPainter;

// The frame of both picture tiles: the client filled RGB(207, 213, 219), its
// inside one pixel in RGB(240, 240, 240). Returns the inside.
RECT PaintTileFrame(QPainter& dc, const RECT& client);

class CKivMediaObject : public QWidget, public CKivMessageTarget {
public:
    enum { CMD_DELETE = 8233, CMD_CROP = 8234, CMD_ROTATE = 8235, CMD_CANCEL_CROP = 8236, CMD_SAVE_CROP = 8237 };
    // Button indexes in the collection.
    enum { BTN_DELETE, BTN_ROTATE, BTN_CROP, BTN_CANCEL_CROP, BTN_SAVE_CROP };

    CKivMediaObject();
    ~CKivMediaObject() override;

    // Makes the tile a child of parent and its buttons, placed by the size of rect.
    void Create(QWidget* parent, const RECT& rect, DWORD style, int id);
    void SetImage(const QString& path);
    void SetRotationClip(const RECT& clip);
    void ClearImage();
    VWAgentEx& Buttons() { return m_buttons; }
    bool HasPicture() const { return !m_strPath.isEmpty(); }
    // The view the crop rectangle works in.
    KivCropView CropView() const;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CKivSkinImage m_image;
    QString m_strPath;
    bool m_bCropMode = false;
    RECT m_rcCrop;
    int m_nRotation = 0;
    RECT m_rcClip;
    RECT m_rcZone;
    RECT m_rcPicture;
    double m_dAspect = 1.0;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void OnDelete();
    void OnRotate();
    void OnCrop();
    void OnCancelCrop();
    void OnSaveCrop();
    void UpdateButtons();
    void FitPicture();
    void ApplyClip(const RECT& clip);
    void EndDrag();
    void SetHitCursor(int code);
    bool HasBitmap() const { return m_image.GetImage() != nullptr; }

    bool m_bResizing = false;
    bool m_bMoving = false;
    bool m_bLeaveTracked = false;
    int m_nHitCode = CROP_NONE;
    RECT m_rcSavedCrop;
    VWAgentEx m_buttons;
    CKivSkinImage m_placeholder;
    std::unique_ptr<CKivSkinPainter> m_pHandle;
    std::unique_ptr<CKivLabelPainter> m_pLabel;
};
