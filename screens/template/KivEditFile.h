#pragma once
// The side panel of the canvas for the selected picture, video or
// input-source zone: three type buttons over the list panel of the zone's
// type. It writes what the list panels report into the zone's element and
// tells the canvas (its parent) with WM_KIV_ZONE_CONTENT_CHANGED; a type
// button of another type asks the canvas with WM_KIV_ZONE_TYPE_CHANGED.
// UI thread only.
#include <memory>
#include "guilib/KivSkinButton.h"
#include "platform/KivHoverTracker.h"
#include "platform/KivMessageTarget.h"
#include "KivSidePanel.h"
#include "KivStackWndImage.h"
#include "KivStackWndSource.h"
#include "KivStackWndVideo.h"

class CKivElement;
class CKivLabelPainter;

class CKivEditFile : public CKivSidePanel, public CKivMessageTarget {
public:
    enum {
        ID_IMAGE_PANEL = 5401,
        ID_SOURCE_PANEL = 5402,
        ID_VIDEO_PANEL = 5403,
        ID_INPUT_SOURCE = 5404,
        ID_VIDEOS = 5405,
        ID_IMAGES = 5406
    };
    static constexpr int kHoverTime = 50;

    explicit CKivEditFile(QWidget* parent);
    ~CKivEditFile() override;

    void ResetPanels();
    // Shows the zone's element; the element stays the canvas's. Null does nothing.
    void SetElement(CKivElement* element, bool portrait);
    CKivElement* GetElement() const { return m_pElement; }
    bool IsPortrait() const { return m_bPortrait; }

    CKivStackWndImage& ImagePanel() { return m_imagePanel; }
    CKivStackWndVideo& VideoPanel() { return m_videoPanel; }
    CKivStackWndSource& SourcePanel() { return m_sourcePanel; }
    // The button of a zone type (0 input source, 1 video, 2 picture).
    CKivSkinButton& TypeButton(int type);
    // The tip shown now; empty when none.
    QString GetActiveTip() const;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void MakeTypeButton(CKivSkinButton& button, int textId, int id);
    void EnableTypeButton(CKivSkinButton& button, bool enable);
    void EnableTypeButtons(const CKivElement& element);
    void OnTypeButton(int type);
    void OnTypeChosen();
    void ShowListPanel(int type);
    void OnImageListChanged(WPARAM wParam, LPARAM lParam);
    void OnImageSwapped(int a, int b);
    void OnImageRemoved(int slot);
    void OnVideoListChanged();
    void OnVideoSwapped(int a, int b);
    void OnVideoRemoved(int slot);
    void OnSourceChanged();
    void NotifyContentChanged(WPARAM index, LPARAM showOnly);
    // Runs change on the element when it is a Zone, then tells the canvas.
    template <class Zone, class Change> void ChangeZone(Change change);
    void OnMouseHover();

    std::unique_ptr<CKivLabelPainter> m_pLabelPainter;
    CKivStackWndImage m_imagePanel;
    CKivStackWndSource m_sourcePanel;
    CKivStackWndVideo m_videoPanel;
    CKivElement* m_pElement = nullptr;
    CKivSkinButton m_inputSourceButton;
    CKivSkinButton m_videosButton;
    CKivSkinButton m_imagesButton;
    bool m_bEditable = true;
    QString m_strChosenType;
    bool m_bLoading = false;
    bool m_bPortrait = false;
    RECT m_rcTitle = {2, 10, 330, 30};
    CKivHoverTracker m_hover{kHoverTime, [this] { OnMouseHover(); }};
    bool m_bTipActive = false;
};
