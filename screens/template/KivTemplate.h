#pragma once
// The window of the "Create Content" step: the template gallery or the
// customisation canvas, one of them visible. Made once, hidden, by the
// main frame. Loading and saving run on a worker thread each while the
// busy spinner runs modally on the UI thread; the worker only reads what
// the UI thread leaves alone until its result message has been handled.
#include <memory>
#include <thread>
#include <QString>
#include <QWidget>
#include "controls/KivCircularProgress.h"
#include "controls/KivSaveButtonControl.h"
#include "screens/common/KivSaveHelpers.h"
#include "guilib/KivSkinButton.h"
#include "platform/KivMessageTarget.h"

class CKivAppState;
class CKivContent;
class CKivEditTemplate;
class CKivLabelPainter;
class CKivMainFrame;
class CKivScheduleStep;
class CKivSelectTemplate;
class CKivSkinPainter;
class CKivTemplateThumbScanner;
class CKivWndPainter;

// The first of "<base>.lfd", "<base> 1.lfd", "<base> 2.lfd", ... that does
// not exist in folder (base: text 4287), without the folder.
QString MakeUniqueFileName(const QString& folder);
// True when path is the folder or lies inside it, links resolved.
bool IsInsideFolder(const QString& path, const QString& folder);

class CKivTemplate : public QWidget, public CKivMessageTarget {
public:
    enum {
        IDC_NEXT = 5003,
        IDC_HOME = 5004,
        IDC_SCHEDULE = 5005,
        IDC_SAVE = 5008,
        IDC_SAVE_AS = 5009,
        IDC_SAVE_BUTTON = 5010,
        IDC_BACK = 5011
    };
    static const QString kPlayerType;
    static const QString kExtension;
    // What became of the last save the user asked for.
    enum SaveOutcome { SaveNone, SaveDone, SaveFailed, SaveCancelled };

    CKivTemplate(QWidget* parent, CKivMainFrame& frame, CKivAppState& state, CKivTemplateThumbScanner& scanner);
    ~CKivTemplate() override;

    void ShowSelectTemplatePage();
    void OpenTemplate(const QString& path);
    void OnNext();
    // Before the program closes: the save question when the canvas shows
    // unsaved edits (Yes saves, No discards); false when the user stays.
    bool CanClose();
    LRESULT OnThumbnailReady(int index, LPARAM generation);

    CKivSelectTemplate* GetGalleryPane() const { return m_pGallery; }
    CKivEditTemplate* GetCanvasPane() const { return m_pCanvas; }
    bool IsGalleryMode() const { return m_bGalleryMode; }
    QString GetLastSavedPath() const { return m_strLastSavedPath; }
    CKivCircularProgress& GetSpinner() { return m_spinner; }
    // The tooltip text of a child control.
    static QString ToolTipText(int id);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void OnHome();
    void OnBack();
    void OnSchedule();
    SaveOutcome OnSave();
    SaveOutcome OnSaveAs();
    SaveOutcome SaveContent(const QString& path);
    // The save question; IDOK (Yes), IDCANCEL or IDNO.
    int AskToSave();
    // Asks when there are changes and saves on Yes; false when the command should stop.
    bool SaveChangesFirst();
    void SwitchToSchedule();
    void ShowCanvasPage();
    void ShowGalleryPage();
    void RunLoad(const QString& file);
    void LoadTemplateThread(QString file);
    void SaveTemplateThread(QString path, CKivContent* content, QString savedText);
    LRESULT OnTemplateLoaded(WPARAM failed);
    LRESULT OnSaveFinished(WPARAM result);
    void JoinWorker();
    CKivScheduleStep* Schedule() const;
    void ShowMessage(int textId, int type);

    CKivMainFrame& m_frame;
    CKivAppState& m_state;
    CKivTemplateThumbScanner& m_scanner;
    CKivEditTemplate* m_pCanvas;
    CKivSelectTemplate* m_pGallery;
    std::unique_ptr<CKivWndPainter> m_pHeaderPainter;
    std::unique_ptr<CKivWndPainter> m_pFooterPainter;
    std::unique_ptr<CKivLabelPainter> m_pTitlePainter;
    CKivSkinButton m_btnBack;
    CKivSkinButton m_btnHome;
    CKivSkinButton m_btnNext;
    CKivSkinButton m_btnSchedule;
    bool m_bGalleryMode = true;
    std::unique_ptr<CKivSkinPainter> m_pGalleryIcon;
    std::unique_ptr<CKivSkinPainter> m_pCanvasIcon;
    CKivSaveButtonControl m_btnSave;
    QString m_strLastSavedPath;
    CKivCircularProgress m_spinner;
    CKivSaveRun m_saveRun{m_spinner};
    SaveOutcome m_saveOutcome = SaveNone; // set by the save result

    // The worker and what it hands back.
    std::thread m_worker;
    CKivTargetHandle m_self;
    std::unique_ptr<CKivContent> m_pLoaded;
};
