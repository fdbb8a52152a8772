#pragma once
// The large tile of the video list panel and the background image panel: one
// picture fitted into the tile with a delete button (and, in background
// mode, a change button); in video mode an info line on a bar along the
// bottom, or the empty state while there is no line. The parent hears of the
// buttons through posted WM_KIV_TILE_DELETE and WM_KIV_TILE_CHANGE. UI thread only.
#include <memory>
#include <QWidget>
#include "guilib/KivSkinImage.h"
#include "guilib/KivVirtualWindow.h"
#include "platform/KivMessageTarget.h"

class CKivLabelPainter;

class CKivTemplateMediaObject : public QWidget, public CKivMessageTarget {
public:
    enum { CMD_DELETE = 9601, CMD_CHANGE = 9602 };

    CKivTemplateMediaObject();
    ~CKivTemplateMediaObject() override;

    // The modes are set before Create.
    void Create(QWidget* parent, const RECT& rect, DWORD style, int id);
    void SetMediaFile(const QString& path);
    // A copy of bitmap, or the no-preview picture when failed; null does nothing.
    void SetResourceImage(const QImage* bitmap, int failed);
    // Drops the picture and the path and hides the delete button.
    void ClearPicture();
    void FitPicture();
    const RECT& PictureRect() const { return m_rcPicture; }
    bool IsEmptyState() const { return !m_bBackgroundMode && m_strCaption.isEmpty(); }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CKivSkinImage m_picture;
    QString m_strPath;
    bool m_bButtonsWithPicture = false;
    bool m_bBackgroundMode = false;
    VWAgentEx m_buttons;
    QString m_strCaption;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void OnDelete();
    void ShowButtonsForPicture();

    CKivSkinImage m_infoBar;
    CKivSkinImage m_emptyPicture;
    RECT m_rcPicture;
    std::unique_ptr<CKivLabelPainter> m_pLabel;
};
