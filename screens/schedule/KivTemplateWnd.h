#pragma once
// The media browser panel of the schedule step ("Template Wnd", 5001): the
// files of one folder as a strip of tiles that the user drags onto
// playlists, the folder chosen with "Open Folder", three kind filters and a
// close button that asks the owner (the expander) to collapse it. Its folder
// watcher keeps the media list and tells the panel each change, which the
// panel passes to the strip. UI thread only.
#include <array>
#include <memory>
#include <QString>
#include <QWidget>
#include "KivFolderWatcher.h"
#include "guilib/KivCheckBox.h"
#include "guilib/KivSkinButton.h"
#include "platform/KivHoverTracker.h"
#include "platform/KivMessageTarget.h"

class CKivAppState;
class CKivCustomScrollBarContainer;
class CKivLabelPainter;
class CKivScheduleTemplateWnd;
class CKivWndPainter;

// The filler under the strip, painted RGB(240, 240, 240).
class CTempWnd : public QWidget {
protected:
    void paintEvent(QPaintEvent* e) override;
};

// "Temp Slider": holds the strip in its skinned scroll-bar container.
class CKivTemplateWndSliderBar : public QWidget {
public:
    CKivTemplateWndSliderBar(CKivAppState& state, QWidget* owner);
    CKivScheduleTemplateWnd* Strip() const { return m_pStrip; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    CKivScheduleTemplateWnd* m_pStrip = nullptr; // owned by the container
    CKivCustomScrollBarContainer* m_pContainer = nullptr;
};

class CKivTemplateWnd : public QWidget, public CKivMessageTarget {
public:
    enum {
        IDD = 5001,
        IDC_OPEN_FOLDER = 9001,
        IDC_FILTER_TEMPLATES = 9020,
        IDC_FILTER_IMAGES = 9021,
        IDC_FILTER_VIDEOS = 9022,
        IDC_CLOSE = 5002,
        IDC_SLIDER = 2,
        IDC_STRIP = 8040,
        IDC_FILLER = 786,
    };
    static constexpr int kHoverMs = 50;

    // owner gets WM_KIV_BROWSER_COLLAPSE; it is the parent as well.
    CKivTemplateWnd(CKivAppState& state, QWidget* owner);
    ~CKivTemplateWnd() override;

    // Makes the children at rect and starts watching the startup folder.
    void Create(const RECT& rect);

    // Shows folder when it is not empty and not the one shown.
    void SetFolder(const QString& folder);
    // Once a folder was chosen with Open Folder: 0 the chosen folder, 1 the
    // startup setting (or "Sample Images"), else the current one, watched again.
    void ResetFolder(int mode);
    void RefreshAll();
    // Hides (flag set) or shows the close button and the filters.
    void ShowFilterControls(bool hide);

    const QString& CurrentFolder() const { return m_strCurrentFolder; }
    const QString& ChosenFolder() const { return m_strChosenFolder; }
    bool IsUserFolder() const { return m_bUserFolder; }
    CKivScheduleTemplateWnd* Strip() const;
    CKivFolderWatcher& Watcher() { return m_watcher; }
    // The folder-name tooltip's text while it shows, else empty.
    const QString& ShownTip() const { return m_strShownTip; }
    // The last part of the current folder's path.
    QString FolderName() const;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    static QString StartupFolder();
    void CreateOpenButton();
    void CreateCloseButton();
    void CreateFilterBoxes();
    void ShowFolder(const QString& folder);
    void OnOpenFolder();
    void OnFilterClicked();
    void OnCloseButton();
    void OnFolderReset();
    void OnFolderHover();

    CKivAppState& m_state;
    QWidget* m_pOwner;
    std::unique_ptr<CKivWndPainter> m_pBackground;
    CKivSkinButton m_btnOpenFolder;
    CKivTemplateWndSliderBar* m_pSliderBar = nullptr; // a child window
    std::unique_ptr<CKivLabelPainter> m_pLabel;
    CKivFolderWatcher m_watcher;
    QString m_strCurrentFolder;
    QString m_strChosenFolder;
    std::array<CKivCheckBox, 3> m_filters;
    bool m_bUserFolder = false;
    CKivSkinButton m_btnClose;
    CTempWnd m_filler;
    CKivHoverTracker m_hover{kHoverMs, [this] { OnFolderHover(); }};
    QString m_strShownTip;
};
