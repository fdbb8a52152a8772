#pragma once
// The window of the "Schedule Content" step: the daily-schedule tabs, the
// 24-hour time bar of the current daily schedule, one pane of time blocks
// per daily schedule, the weekday boxes, the media browser's expander, the
// row's two scroll arrows and the toolbar and footer buttons. Made once,
// hidden, by the main frame. It keeps the weekday choice of every daily
// schedule and passes every change of a block's time through the time-block
// rules. UI thread only; m_bLoading and m_bBatchAdd are written by workers.
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>
#include <QStringList>
#include <QWidget>
#include "KivScheduleExportState.h"
#include "KivScheduleServices.h"
#include "KivTimeBlockRules.h"
#include "controls/KivCircularProgress.h"
#include "controls/KivSaveButtonControl.h"
#include "core/KivSchedulePublish.h"
#include "core/KivScheduleStep.h"
#include "documents/schedule/OnOffTimerInfo.h"
#include "guilib/KivCheckBox.h"
#include "guilib/KivSkinButton.h"
#include "guilib/KivSkinImage.h"
#include "guilib/KivTabWnd.h"
#include "platform/KivDrives.h"
#include "platform/KivMessageTarget.h"
#include "screens/common/KivSaveHelpers.h"

class CKivAppState;
class CKivContentObjSliderBar;
class CKivFrameSchedule;
class CKivLabelPainter;
class CKivMainFrame;
class CKivScheduleContent;
class CKivScheduleContentObjHolder;
class CKivScheduleProgram;
class CKivScheduleContentWndHolder;
class CKivSchedulerContentObject;
class CKivHWControl;
class CKivSkinPainter;
class CKivTemplateWnd;
class CKivTransArrow;
class CKivWndPainter;
class KivUsbLayout;
struct KivScheduleEntry;

// The expander under the panes: a toggle button that opens the media
// browser panel (5001) it hosts. UI thread only.
class CKivExpanderWnd : public QWidget, public CKivMessageTarget {
public:
    enum { IDC_TOGGLE = 4002, IDC_BROWSER = 5001 };

    CKivExpanderWnd(CKivAppState& state, QObject* schedule);
    ~CKivExpanderWnd() override;

    void Create(const QString& caption, const RECT& rect, QWidget* parent, UINT id);
    // The browser panel the expander shows; it takes the panel's place and
    // id. An empty panel stands in until one is given.
    void SetBrowserPanel(std::unique_ptr<QWidget> panel);
    QWidget* GetBrowserPanel() const { return m_pBrowser.get(); }
    void SetCollapsed(int open);
    bool IsOpen() const { return m_bOpen; }
    CKivSkinButton& GetToggleButton() { return m_btnToggle; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceToggleButton();

    CKivAppState& m_state;
    QObject* m_pSchedule;
    std::unique_ptr<QWidget> m_pBrowser;
    CKivSkinButton m_btnToggle;
    int m_bOpen = 0;
};

// A loaded program's blocks in play order: a starts strictly before b.
bool FrameScheduleOrderPredicate(const CKivFrameSchedule* a, const CKivFrameSchedule* b);
// Sorts the frame's blocks by start time; equal starts keep their order.
void SortFrameSchedules(CKivScheduleProgram& program);

class CKivSchedule : public QWidget,
                     public CKivMessageTarget,
                     public CKivScheduleStep,
                     public CKivScheduleServices,
                     public CKivSchedulePublish {
public:
    enum {
        IDC_PANE = 7001,
        IDC_NEW = 7005,
        IDC_HOME = 7006,
        IDC_OPEN = 7007,
        IDC_IMPORT = 7008,
        IDC_NEXT = 7009,
        IDC_SAVE_BUTTON = 7010,
        IDC_SCROLL_LEFT = 7012,
        IDC_SCROLL_RIGHT = 7013,
        IDC_SAVE = 7015,
        IDC_SAVE_AS = 7016,
        IDC_OPEN_BUTTON = 7017,
        IDC_TIMER = 7018,
        IDC_BACK = 7019,
        IDC_EXPANDER = 7021,
        IDC_TABS = 7022,
        IDC_FIRST_WEEKDAY = 12021,
    };
    // How the step was entered.
    enum EntryMode { FromHome = 0, FromContentCreation = 1 };
    static constexpr int kMaxDailySchedules = 7;
    static constexpr int kMaxContents = 200;
    static const QRect kTimeBarBand;

    CKivSchedule(QWidget* parent, CKivMainFrame& frame, CKivAppState& state);
    ~CKivSchedule() override;

    // 0: remembers whether the scroll arrows show and hides them; 1: shows
    // them again as remembered for the selected tab.
    void SaveScrollArrowState(int mode) override;
    void SetBackVisible(bool visible) override;
    bool IsBackVisible() const { return !m_btnBack.isHidden(); }

    // The content hand-over: a slot of the current daily schedule's first
    // block, which then plays 08:00-22:00 unless the time rules refuse it.
    void AddContentToFirstBlock(const QString& path) override;
    void SetMediaFolder(const QString& folder) override;
    void ResetMediaFolder(int mode) override;
    int GetEntryMode() const override { return m_nEntryMode; }
    void SetEntryMode(int mode) override { m_nEntryMode = mode; }

    // CKivScheduleServices
    QObject* ScheduleWindow() override { return this; }
    void SetTimeBlocksState(int suspended) override;
    void RedrawTimeBar() override;
    int CountTimeBlocks(bool includeNew) override;
    void ShowTimeBlockLimit() override;
    int CountContents(int mode) override;
    void SetTimeBarSelection(int startMinutes, int endMinutes) override;
    void SetBatchAdd(bool batch) override { m_bBatchAdd = batch; }
    bool IsBatchAdd() override { return m_bBatchAdd != 0; }
    bool IsLoading() override { return m_bLoading != 0; }
    void MarkChanged() override { m_bSaved = 0; }
    CKivAppState& AppState() override { return m_state; }

    LRESULT OnValidateTimeBlock(CKivSchedulerContentObject* block, int length);
    LRESULT OnAddTimeBlock(CKivSchedulerContentObject* block, CKivScheduleContentWndHolder* panel);
    LRESULT OnBlocksChanged();
    // The on/off timer: its dialog, the button's icon by the use flag, and
    // the dialog's result (a heap record taken over; result 1).
    void OnOnOffTimer();
    void SetTimerButtonIcon(int use);
    LRESULT OnTimerResult(WPARAM record);
    UINT GetTimerIcon() const { return m_nTimerIcon; }
    // Before the schedule is discarded: 0 nothing to save, 1 saved, 7 No,
    // 2 stay (Cancel, or nothing written). KivScheduleSave.cpp.
    int PromptSaveChanges(int reset);
    bool HoldsSomething() const;
    // The weekday choice of a new schedule, the browser closed.
    void ResetWeekdayChoice();
    // Save writes to the current file (Save As when there is none); Save As
    // asks for a file in the schedules folder. Both return after the write.
    void OnSave();
    void OnSaveAs();
    // Writes the schedule to the current file on a worker under the spinner.
    void StartSaveThread();
    // The write's result (negative: failed); result 1.
    LRESULT OnSaveResult(WPARAM result);

    // The schedule program (KivScheduleProgramBuild.cpp). The program refers
    // to the blocks' frame schedules and the slots' hardware controls and is
    // valid until they change. From a worker the build runs on the UI thread.
    std::unique_ptr<CKivScheduleProgram> MakeProgram() override;
    bool ExportToUSB(const QString& root, int row) override;
    // Back to a new schedule: one daily schedule on every day with one empty
    // block, the timer off at 08:00/22:00, no file, no program.
    void ResetAll() override;
    // The day tokens of daily schedule d joined by ",", e.g. "sun,mon,wed".
    QString MakeWeekdayString(int d) const;
    // Marks the days named in days for d; the others stay as they are.
    void ApplyWeekdayString(int d, const QString& days);
    // Before the publish step: every daily schedule has play days (4348)
    // and content (4374); false after the message.
    bool ValidateDailySchedules();
    QString ListDailySchedulesWithoutDays() const;
    QString ListDailySchedulesWithoutContent() const;
    bool DailyScheduleHasContent(int d) const;
    // The USB export (KivScheduleExport.cpp) runs both phases under this
    // window's spinner and progress dialog; the results of codes 0-4, 8 and 9.
    void OnExportResult(int code, LPARAM row);
    // The drives the import searches and the export asks a file system of,
    // and the copy the export makes of each file.
    void SetDrives(const CKivDrives& drives) { m_drives = drives; }
    void SetExportCopy(KivCopyFunction copy) { m_export.m_copyFile = std::move(copy); }
    CKivProgressDialog& GetExportProgress() { return m_exportProgress; }
    CKivCircularProgress& GetSpinner() { return m_spinner; }

    // Open and Import (KivScheduleLoad.cpp, KivScheduleImport.cpp): the file
    // is read on the UI thread, then the load thread rebuilds the window
    // under the busy spinner and reports 5 (not a schedule), 6 (a file
    // missing on the stick) or 7 (done) with WM_KIV_OPERATION_RESULT.
    void OnOpen();
    void OnImport();
    void LoadSchedule(const QString& path);
    // The .sch found on a USB drive, empty when none.
    QString SearchUsb();
    // The first .sch below the folder of pattern ("<folder>/*.*" or
    // "<folder>/*.sch"), subfolders in name order; empty when none.
    static QString FindScheduleFiles(const QString& pattern);
    // Codes 5-7 of the load; the others go to the export's handler.
    void OnOperationResult(WPARAM code, LPARAM row);

    int GetDailyCount() const { return m_nDailyCount; }
    int GetCurrentTab() const { return m_nCurrentTab; }
    CKivContentObjSliderBar* GetPane(int d) const;
    CKivScheduleContentObjHolder* GetRow(int d) const;
    CKivScheduleContentObjHolder* CurrentRow() const { return GetRow(m_nCurrentTab); }
    CKivTabWnd& GetTabs() { return m_tabs; }
    CKivCheckBox& GetWeekdayBox(int k) { return m_weekdayBoxes[static_cast<std::size_t>(k)]; }
    CKivTransArrow* GetLeftArrow() const { return m_pLeftArrow.get(); }
    CKivTransArrow* GetRightArrow() const { return m_pRightArrow.get(); }
    CKivTransArrow* GetBackdrop() const { return m_pBackdrop.get(); }
    CKivExpanderWnd* GetExpander() const { return m_pExpander.get(); }
    CKivTemplateWnd* GetBrowser() const { return m_pBrowser; }
    const std::array<UINT, 144>& GetTimeCellIds() const { return m_timeCellIds; }
    const RECT& GetTimeSelection(int d) const { return m_rcTimeSel[static_cast<std::size_t>(d)]; }
    bool IsBrowserOpen() const { return m_bBrowserOpen; }
    static QString ToolTipText(int id);

    int m_nEntryMode = FromHome;
    std::array<std::array<int, 7>, 7> m_weekdays{}; // [daily schedule][Sunday .. Saturday]
    OnOffTimerInfo m_timerInfo;
    QString m_strFilePath;
    std::unique_ptr<CKivScheduleProgram> m_pProgram; // the last program saved or loaded
    int m_bImport = 0;
    QString m_strSourceDrive; // the stick's root, with a trailing '/'
    QString m_strFoundSchedule;
    int m_nUsbDriveCount = 0;
    QString m_strLocalSchedule;
    double m_dWaitScale = 1.0; // the load's and the search's fixed waits
    int m_bSaved = 1;
    std::atomic<int> m_bLoading{0};
    std::atomic<int> m_bBatchAdd{0};
    int m_bSelectionShown = 0;
    int m_nTimeBarDragMode = 0;

    // Time-bar gestures (KivScheduleGestures.cpp).
    int HitTestTimeBarSelection(QPoint point) const;
    void OnLButtonDown(QPoint point);
    void OnMouseMove(QPoint point, Qt::MouseButtons buttons);
    void OnLButtonUp(QPoint point);
    void OnMouseLeave();
    const RECT& GetPressSelection() const { return m_rcTimeSelAtPress[static_cast<std::size_t>(m_nCurrentTab)]; }
    bool IsCreatingRange() const { return m_bCreatingRange; }
    bool IsDraggingSelection() const { return m_bDraggingSelection; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void CreateButtons();
    void CreateArrows();
    void CreateWeekdayBoxes();
    void CreateTabs();
    void AddPane();
    void Layout();
    void PlaceCurrentPane();
    void OnCommand(int id);
    void OnHome();
    void OnBack();
    void OnNext();
    void OnTabSelChange();
    void AddDailySchedule(int s);
    // Shows the current daily schedule's pane alone; none while a load holds them.
    void ShowCurrentPane();
    void OnTabDelete();
    void UpdateWeekdayBoxes();
    void OnWeekdayBox(int k);
    void OnBrowserExpanded(bool open);
    void OnArrowClicked(QObject* arrow);
    void ShowArrow(CKivTransArrow* arrow, bool show);
    LRESULT OnAddContentsQuery(int n);
    LRESULT OnAppendTimeBlock();
    void ClearTimeBarSelection();
    int ShowMessage(const QString& text, int type);
    void DrawTimeBar(QPainter& dc);
    void DrawTimeBarSelection(QPainter& dc, const RECT& sel, int first, int last);
    RECT& Selection();
    RECT& PressSelection();
    void RepaintTimeBar();
    // The block whose cells hold cell (the latest start of several), -1 none.
    static int BlockAtCell(const std::vector<TimeRange>& times, int cell);
    void SelectBlockAt(int index, const TimeRange& range, QPoint point);
    void StartNewRange(QPoint point, int cell);
    void ReleaseDraggedBlock(QPoint point);
    void ReleaseNewRange(QPoint point);
    void DrawBrowserHint(QPainter& dc);
    QString DailyScheduleTitle(int d) const;
    // The names of the daily schedules for which lacks holds, joined by ",".
    QString ListDailySchedules(bool (CKivSchedule::*lacks)(int) const) const;
    bool HasNoPlayDays(int d) const;
    bool HasNoContent(int d) const { return !DailyScheduleHasContent(d); }
    bool ShowValidationMessage(int textId, const QString& names);
    std::unique_ptr<CKivScheduleProgram> BuildProgram();
    void AddBlockToProgram(CKivScheduleProgram& program, int d, CKivSchedulerContentObject& block);
    void RemoveDailySchedules();
    // The save worker: builds the program and writes it with the media paths.
    void SaveScheduleThread(const QString& savedText);
    std::vector<CKivSchedulerContentObject*> CurrentBlocks() const;
    void WriteRanges(CKivScheduleContentObjHolder& row, const std::vector<TimeRange>& ranges);
    void JoinExport();
    void PreProcessScheduleExport(int row);
    void ExportSchedule(int row);
    // The result code of laying out the stick (4 done).
    int LayOutDrive(const KivUsbLayout& drive);
    int CopyForExport(const QString& source, const QString& target);
    // -1 when the entry is written or left out, else the result code.
    int ExportEntry(const KivUsbLayout& drive, const KivScheduleEntry& entry);
    int ExportContent(const QString& path, const QString& target, const QString& name, bool own);

    // The load (KivScheduleLoad.cpp, KivScheduleImport.cpp).
    void MakeLoadProgram();
    // Checks one file and fills the window from another (the same one, or the
    // import's local copy); false when refused.
    bool LoadFile(const QString& checked, const QString& read);
    // False, the window reset and told why, when the file is refused.
    bool ValidateForLoad(const QString& path);
    bool ReadLoadProgram(const QString& path);
    void FailLoad(const QString& text);
    void RunLoadThread();
    void LoadScheduleThread();
    // Each 0, or the code that ends the load.
    int LoadDailySchedule(int i, int group, const QString& weekdays);
    int LoadInputSourceBlock(int n, CKivHWControl* control);
    void RefreshPlaylistFiles();
    int LoadFrameScheduleBlock(int n, CKivFrameSchedule* loaded);
    int LoadPlaylist(CKivSchedulerContentObject* block, CKivFrameSchedule& model,
                     const std::vector<CKivScheduleContent*>& contents);
    int LoadDefaultContent(CKivSchedulerContentObject* block, CKivFrameSchedule& model);
    int AddLoadedContent(CKivSchedulerContentObject* block, CKivFrameSchedule& model,
                         std::unique_ptr<CKivScheduleContent> content, int kind);
    // The same on the UI thread.
    int AddLoadedContentNow(CKivSchedulerContentObject* block, CKivFrameSchedule& model,
                            std::unique_ptr<CKivScheduleContent> content, int kind);
    void FinishLoadThread();
    void WaitScaled(int milliseconds) const;
    void SearchUsbThread(const CKivTargetHandle& spinner, LPARAM run);
    bool ImportEntriesAreSafe() const;
    // KivCopyFile, tried again after a sharing violation; its last result.
    int CopyFromStick(const QString& source, const QString& target, int attempts) const;
    int ImportPlaylistFile(CKivScheduleContent& content);
    int ImportDefaultFile(CKivScheduleContent& content);

    CKivMainFrame& m_frame;
    CKivAppState& m_state;
    std::unique_ptr<CKivExpanderWnd> m_pExpander;
    CKivTemplateWnd* m_pBrowser = nullptr; // the expander owns it
    std::unique_ptr<CKivLabelPainter> m_pTitlePainter;
    std::array<CKivSkinImage, 144> m_timeCells;
    std::array<UINT, 144> m_timeCellIds{};
    CKivSkinImage m_timeBarHeader;
    std::unique_ptr<CKivWndPainter> m_pHeaderPainter;
    std::unique_ptr<CKivWndPainter> m_pFooterPainter;
    std::unique_ptr<CKivSkinPainter> m_pStepIcon;
    CKivSkinButton m_btnHome;
    CKivSkinButton m_btnNew;
    CKivSkinButton m_btnNext;
    CKivSkinButton m_btnTimer;
    UINT m_nTimerIcon = 0; // the skin id the timer button shows
    CKivSkinButton m_btnBack;
    std::unique_ptr<CKivTransArrow> m_pBackdrop;
    CKivSaveButtonControl m_btnSave;
    CKivOpenButtonControl m_btnOpen;
    std::array<RECT, 7> m_rcTimeSel{};
    std::array<RECT, 7> m_rcTimeSelAtPress{};
    bool m_bBlockSelected = false;
    bool m_bDraggingSelection = false;
    bool m_bCreatingRange = false;
    bool m_bTrackingLeave = false;
    bool m_bCursorInBar = false;
    int m_nAnchorMinutes = 0;
    int m_nRangeEndMinutes = 0;
    QPoint m_ptPress;
    int m_nSelectedBlock = 0;
    int m_bRightArrowVisible = 1;
    bool m_bArrowsSaved = false; // hidden by SaveScrollArrowState(0), not yet shown again
    std::unique_ptr<CKivTransArrow> m_pRightArrow;
    std::unique_ptr<CKivTransArrow> m_pLeftArrow;
    std::vector<std::unique_ptr<CKivContentObjSliderBar>> m_panes;
    CKivCircularProgress m_spinner;
    CKivSaveRun m_saveRun{m_spinner};
    CKivSkinImage m_selStartHandle;
    CKivSkinImage m_selEndHandle;
    std::vector<int> m_rightArrowVisible;
    std::vector<int> m_leftArrowVisible;
    CKivSkinImage m_tabStripBackground;
    CKivTabWnd m_tabs;
    int m_nCurrentTab = 0;
    bool m_bPanesHeld = false;
    int m_nDailyCount = 0;
    std::array<CKivCheckBox, 7> m_weekdayBoxes;
    QStringList m_weekdayLabels;
    QStringList m_dayTokens;
    bool m_bBrowserOpen = false;
    int m_nLastDeleted = -1;
    std::unique_ptr<CKivSkinPainter> m_pHintIcon;
    CKivDrives m_drives;
    CKivProgressDialog m_exportProgress;
    CKivScheduleExportState m_export{m_exportProgress};
    LPARAM m_spinnerRun = 0;
    LPARAM m_exportRun = 0;
    CKivTargetHandle m_spinnerHandle;
    CKivTargetHandle m_exportProgressHandle;
    CKivTargetHandle m_exportWndHandle;
    std::thread m_exportThread; // the phase running; joined before each start and on destruction
    CKivTargetHandle m_self{this};
    std::map<int, QString> m_dayGroups; // of the file being loaded
    OnOffTimerInfo m_loadedTimer;        // what the file's read set
    std::jthread m_loadThread;
    std::jthread m_searchThread;
};
