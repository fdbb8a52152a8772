#pragma once
// The program's only top-level window: a frameless 1024 x 738 frame with a
// skinned title band, the home screen below it or one of the three step
// windows. UI thread only.
#include <memory>
#include <vector>
#include <QPoint>
#include <QString>
#include <QWidget>
#include "controls/KivLayeredWindow.h"
#include "controls/KivShadow.h"
#include "core/KivMainFrame.h"
#include "guilib/KivSkinButton.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivWindowTimers.h"

class CKivAppState;
class CKivExport;
class CKivHelpDlg;
class CKivLabelPainter;
class CKivSchedule;
class CKivSkinPainter;
class CKivTemplate;
class CKivTemplateThumbScanner;
class CKivWndPainter;

// Where the frame opens on a screen's free area: centred; where it does not
// fit, its title band and title buttons stay on the screen.
QPoint KivFramePlace(QSize frame, const QRect& screen);

class CKivMainWnd : public QWidget, public CKivMessageTarget, public CKivMainFrame {
public:
    enum {
        IDC_CLOSE = 2003,
        IDC_CREATE_CONTENT = 2004,
        IDC_SCHEDULE_CONTENT = 2006,
        IDC_MINIMISE = 2009,
        IDC_HELP = 2011,
        IDC_LOCATION = 2012,
    };
    static constexpr UINT TIMER_NOTICE = 39030;
    static constexpr int kNoticeMs = 3000;
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 738;
    static constexpr int kBandHeight = 37;
    // The skins of the home screen, its buttons and the window icons, decoded before the frame is built.
    static const std::vector<UINT>& HomeSkins();
    // Tutorial pages of ShowHelp.
    enum HelpPage { PageHome = 0, PageGallery = 1, PageCanvas = 2, PageSchedule = 3, PagePublish = 4 };

    // scanner makes the gallery; the frame starts it and stops it before it closes.
    CKivMainWnd(CKivAppState& state, CKivTemplateThumbScanner& scanner);
    ~CKivMainWnd() override;

    // The fourteen shared fonts of state, from base with the face of the language file.
    static void CreateSharedFonts(CKivAppState& state, const QFont& base, const QString& languageFile);

    void GoHome() override;
    void BackToContentStep() override;
    void EnableTitleButtons(bool enable) override;
    void ShowHelp() override;
    void OnClose() override;
    void OnCreateContent();
    void OnScheduleContent();
    // The location dialog, modal; its result is not used.
    void OnLocation();
    // Deletes every gallery entry.
    void ClearGalleryItems();

    // The tutorial page for what is on screen.
    int HelpPage() const;
    // The page the last ShowHelp chose; -1 before the first.
    int ShownHelpPage() const { return m_nHelpPage; }
    bool IsHome() const { return m_bHome; }
    bool IsNoticeShown() const { return m_bNotice; }
    // Null until the step windows are made.
    CKivHelpDlg* GetHelpDlg() const { return m_pHelpDlg.get(); }
    const CKivShadow& GetShadow() const { return m_shadow; }
    // Where the title buttons go: the location button (home screen only),
    // help, minimise, close.
    static QRect LocationButtonRect() { return {902, 5, 28, 27}; }
    static QRect HelpButtonRect() { return {932, 5, 28, 27}; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateTitleButtons();
    void CreateHomeButtons();
    // The step windows, the help window and the gallery scan, made once:
    // after the home screen's first paint or on first use, whichever is first.
    void CreateStepWindows();
    void SetBandBehindTitleButtons(CKivWndPainter* band);
    void ShowHomeButtons(bool show);
    void Layout();
    bool CanMove() const;
    void OnTutorialClosed();
    void StartThumbnailScan();
    void StopThumbnailScan();
    // Asks when a step window shows; true when the frame may close.
    bool ConfirmClose();
    void DrawHomeScreen(QPainter& dc);
    void DrawHomeTexts(QPainter& dc);
    void DrawNotice(QPainter& dc);
    void DrawTitleBand(QPainter& dc);
    void DrawLabel(QPainter& dc, int textId, COLORREF colour, const QFont& font, int x, int y);

    CKivAppState& m_state;
    CKivTemplateThumbScanner& m_scanner;
    QString m_strTitle; // text 4001, a blank, text 4002
    std::unique_ptr<CKivLabelPainter> m_pLabel;
    std::unique_ptr<CKivWndPainter> m_pHomeBand;
    std::unique_ptr<CKivWndPainter> m_pStepBand;
    std::unique_ptr<CKivWndPainter> m_pPanel;
    std::unique_ptr<CKivWndPainter> m_pNotice;
    std::unique_ptr<CKivSkinPainter> m_pStepArrow;
    std::unique_ptr<CKivSkinPainter> m_pSelectPicture;
    std::unique_ptr<CKivSkinPainter> m_pCustomizePicture;
    std::unique_ptr<CKivSkinPainter> m_pSchedulePicture;
    std::unique_ptr<CKivSkinPainter> m_pPublishPicture;
    std::unique_ptr<CKivSkinPainter> m_pLogo;
    CKivSkinButton m_btnClose;
    CKivSkinButton m_btnMinimise;
    CKivSkinButton m_btnHelp;
    CKivSkinButton m_btnLocation;
    CKivSkinButton m_btnCreateContent;
    CKivSkinButton m_btnScheduleContent;
    std::unique_ptr<CKivTemplate> m_pTemplateWnd;
    std::unique_ptr<CKivSchedule> m_pScheduleWnd;
    std::unique_ptr<CKivExport> m_pExportWnd;
    std::unique_ptr<CKivHelpDlg> m_pHelpDlg; // a window of its own, hidden until asked for
    CKivShadow m_shadow;
    CKivWindowTimers m_timers{this};
    bool m_bHome = true;
    bool m_bNotice = false;
    bool m_bCloseAfterModal = false; // a close waits for the modal dialog's end
    CKivSurfaceDrag m_drag;
    int m_nHelpPage = -1;
};
