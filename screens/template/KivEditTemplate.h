#pragma once
// The customisation canvas pane of the content-creation step: the open
// content's local page scaled into the canvas with its backgrounds and zone
// previews, hover and selection frames, tips, the side panel of the selected
// zone, and the in-place editors of the text zones. UI thread only.
#include <atomic>
#include <map>
#include <memory>
#include <QString>
#include <QTimer>
#include <QWidget>
#include "guilib/KivSkinButton.h"
#include "guilib/KivSkinImage.h"
#include "platform/KivHoverTracker.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivTypes.h"

class CKivContent;
class CKivElement;
class CKivPage;
class CKivRichEditCtrl;
class CKivEditText;
class CKivEditFile;
class CKivEditBgImage;
class CKivLabelPainter;
class CPreviewDlg;
class CKivSkinPainter;
class CKivWndPainter;

class CKivEditTemplate : public QWidget, public CKivMessageTarget {
public:
    enum { IdBgPanel = 7001, IdTextPanel = 7002, IdFilePanel = 7003, IdPreview = 7004, IdEditBackground = 7005 };
    static constexpr int kCaptionWidth = 585;
    static constexpr int kFileNameTipDelay = 700;
    static constexpr int kHoverTime = 50;

    explicit CKivEditTemplate(QWidget* parent);
    ~CKivEditTemplate() override;

    // Takes a loaded content (null does nothing); the previous one is dropped.
    void SetTemplate(std::unique_ptr<CKivContent> content);
    void ClearZones();
    // The caption becomes the content's file name.
    void SetTemplateFileName();
    // Opens or closes the selected text zone's editor; closing writes its text into the zone.
    void SetTextEditing(bool on);
    bool IsTextEditing() const { return m_bTextEditing; }
    CKivContent* GetContent() const { return m_pContent.get(); }
    const QString& GetShownFileName() const { return m_strFileName; }

    // Set by every edit of the content; read and cleared by the step window.
    bool m_bModified = false;
    // Set while a save thread reads the content: nothing of it is painted.
    std::atomic<bool> m_bSaving{false};

    void SetCanvasLayout(int portrait);
    int IsPortrait() const { return m_nPortrait; }
    const RECT& GetCanvasRect() const { return m_rcCanvas; }
    const std::map<int, RECT>& GetZoneRects() const { return m_zoneRects; }
    int GetSelectedZone() const { return m_nSelectedZone; }
    int GetHoveredZone() const { return m_nHoveredZone; }
    const RECT& GetSelectionRect() const { return m_rcSelection; }
    CKivRichEditCtrl* GetZoneEditor(int zone) const;
    // The picture shown in a picture, video or input-source zone; null for none.
    const CKivSkinImage* GetZonePicture(int zone) const;
    CKivEditText* GetTextPanel() const { return m_pTextPanel; }
    CKivEditFile* GetFilePanel() const { return m_pFilePanel; }
    CKivEditBgImage* GetBgPanel() const { return m_pBgPanel; }
    // The tip shown now; empty when none.
    QString GetActiveTip() const { return m_bTipActive ? m_strTipText : QString(); }
    QString GetZoneTipText(int zone) const;
    // The zone picture rule: picture and clip index, -1 for the first loaded one.
    void LoadZonePicture(CKivElement* element, CKivSkinImage& picture, int index = -1);
    // The picture's rectangle fitted into zone i.
    RECT FitPictureRect(int zone) const;
    int HitTestZone(QPoint point) const;
    void ShowZonePanel();
    void HideZoneTip();
    // The Preview button: commits the text being typed, then shows the
    // content full screen until the preview is closed.
    void OnPreview();
    // The preview while it runs; null otherwise.
    CPreviewDlg* GetPreview() const { return m_pPreview.get(); }
    // The Edit Background command: a file dialog for the page background.
    void ChooseBackgroundImage();

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CKivElement* Zone(int index) const;
    void BuildZoneControls();
    void CreateZoneEditor(int zone, CKivElement* element);
    void MakeButton(CKivSkinButton& button, int id, int textId, UINT icon, int textOffset);
    void HideSidePanels();
    void ShowPanelFor(int zone);
    void FillTextPanel(int zone);
    void CommitSelectedText();
    void OnMouseHover();
    void ShowTip(const QString& text, QPoint global);
    void UpdateZone(int zone);
    void OnZoneTextChanged();
    void OnTextFormatChanged(const int* code);
    void OnZoneContentChanged(WPARAM index, LPARAM showOnly);
    void OnZoneTypeChanged(const int* type);
    void OnBackgroundChanged();
    void SetPageBackground(const QString& path);
    float EditorZoom() const;
    void DrawZones(QPainter& dc);
    void DrawBadge(QPainter& dc, const RECT& r);
    void DrawSelectionFrame(QPainter& dc, const RECT& r);
    void DrawHoverFrame(QPainter& dc, const RECT& r);
    void DrawZoneSizeCaption(QPainter& dc, int zone);
    void DrawCaptionAndHint(QPainter& dc);

    std::unique_ptr<CKivLabelPainter> m_pLabelPainter;
    CKivEditText* m_pTextPanel = nullptr;
    CKivEditFile* m_pFilePanel = nullptr;
    RECT m_rcCanvas;
    std::unique_ptr<CKivContent> m_pContent;
    QString m_strFileName;
    CKivSkinButton m_previewButton;
    CKivSkinButton m_editBackgroundButton;
    std::unique_ptr<CKivWndPainter> m_pSelTop, m_pSelBottom, m_pSelSide;
    CKivPage* m_pZonePage = nullptr;
    std::map<int, RECT> m_zoneRects;
    int m_nDisplayWidth = 0;
    int m_nDisplayHeight = 0;
    RECT m_rcSelection;
    int m_nSelectedZone = -1;
    COLORREF m_bgColor = RGB(240, 240, 240);
    QString m_strBackgroundPath;
    std::map<int, std::unique_ptr<CKivSkinImage>> m_zonePictures;
    bool m_bTextEditing = false;
    std::map<int, CKivRichEditCtrl*> m_zoneEditors;
    CKivEditBgImage* m_pBgPanel = nullptr;
    CKivSkinImage m_localBackground;
    CKivSkinImage m_globalBackground;
    CKivSkinImage m_badge;
    CKivHoverTracker m_hover{kHoverTime, [this] { OnMouseHover(); }};
    QTimer m_fileNameTipTimer;
    QString m_strTipText;
    bool m_bTipActive = false;
    int m_nHoveredZone = -1;
    std::unique_ptr<CKivWndPainter> m_pHoverTop, m_pHoverBottom, m_pHoverSide;
    std::unique_ptr<CKivWndPainter> m_pSizeBar;
    std::unique_ptr<CKivSkinPainter> m_pPortraitIcon, m_pLandscapeIcon;
    int m_nPortrait = 0;
    RECT m_rcCaption = {45, 27, 640, 48};
    std::unique_ptr<CPreviewDlg> m_pPreview;
};
