#pragma once
// The row of one daily schedule's time blocks: it numbers the blocks (keys
// 7501, 7502, ... without gaps), gives each a colour from its pool, places
// them side by side at a pitch of 316 pixels, scrolls them smoothly on the
// schedule window's arrow timers, orders them by start time, deletes them,
// swaps the times of neighbours through small buttons between them and
// copies a block into the trailing empty block on a worker thread.
//
// UI thread, except DuplicateThread, which runs while the UI thread waits in
// the spinner and reaches the row only through RunOnUiThread.
#include <list>
#include <map>
#include <memory>
#include <thread>
#include <vector>
#include <QWidget>
#include "KivTimeBlockRules.h"
#include "controls/KivCircularProgress.h"
#include "guilib/KivSkinButton.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivWindowTimers.h"

class CKivSchedulerContentObject;
class CKivScheduleServices;
class CKivScheduleContentWndHolder;
class CKivSchedulerContentWnd;
class CKivWndPainter;

class CKivScheduleContentObjHolder : public QWidget, public CKivMessageTarget {
public:
    static constexpr int kFirstKey = 7501;
    static constexpr int kFirstSwapKey = 10601;
    static constexpr int kPitch = 316;
    static constexpr int kStep = 33;
    static constexpr UINT TIMER_SCROLL_RIGHT = 0x47E;
    static constexpr UINT TIMER_SCROLL_LEFT = 0x47F;
    static constexpr int kScrollMs = 10;

    CKivScheduleContentObjHolder(CKivScheduleServices& services, bool clock24);
    ~CKivScheduleContentObjHolder() override;

    // Made on the pane's client rectangle, with its first block.
    void Create(QWidget* pane, UINT id);

    void AddContentObject();
    void AddSwapButton();
    void LayoutBlocks(const RECT& pane);
    // The block with key 7501 + i, else null.
    CKivSchedulerContentObject* GetBlock(int i) const;
    // The ranges of the blocks in key order, empty blocks included.
    std::vector<TimeRange> GetBlockTimes() const;
    std::vector<int> GetBlockColours() const;
    int GetBlockCount() const { return m_nBlocks; }
    int GetSwapButtonCount() const { return m_nSwapButtons; }
    CKivSkinButton* GetSwapButton(int k) const;
    void ArrangeBlocks();
    void RefreshBlocks();
    void ResetColours();
    void ScrollToEnd();
    int GetTotalDuration() const;
    const std::list<int>& GetColourPool() const { return m_colourPool; }
    int GetScrollOffset() const { return m_nScrollOffset; }
    int GetViewRight() const { return m_nViewRight; }
    int GetContentWidth() const { return m_nContentWidth; }
    void StartScroll(UINT timer) { m_timers.SetTimer(timer, kScrollMs); }
    bool IsScrolling(UINT timer) const { return m_timers.IsActive(timer); }
    // One tick of the smooth scroll.
    void OnScrollTimer(UINT timer);
    CKivCircularProgress& GetSpinner() { return m_progress; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    struct DuplicateParam {
        CKivScheduleContentObjHolder* row;
        CKivSchedulerContentObject* source;
    };

    RECT PaneRect() const;
    void Notify(UINT msg);
    // Block keys in display order: timed blocks by start, then the empty ones.
    std::vector<int> DisplayOrder() const;
    void ShiftChildren(int dx);
    // The keys above key move down one; the block at key goes to the last key.
    void CloseGap(int key);
    void DeleteBlock(CKivSchedulerContentObject* block);
    void Swap(int k);
    LRESULT Duplicate(CKivSchedulerContentObject* source);
    void DuplicateThread(DuplicateParam param);
    // The duplicate's outcome, worked out on the UI thread; the text id to show after the spinner closed.
    int DuplicateOnUi(CKivSchedulerContentObject* source);
    // Copies the source's slots into the target one by one; the message to show, or 0.
    int CopyPlaylist(const CKivSchedulerContentObject& source, CKivSchedulerContentObject& target);
    LRESULT CopySlot(const CKivSchedulerContentWnd& slot, CKivScheduleContentWndHolder& to);
    void JoinWorker();

    CKivScheduleServices& m_services;
    bool m_b24HourClock;
    std::unique_ptr<CKivWndPainter> m_pBackPainter;
    RECT m_rcPane;
    int m_nContentWidth = 0;
    int m_nBlocks = 0;
    int m_nStepDone = 0;
    int m_nViewRight = 0;
    int m_nScrollOffset = 0;
    int m_nSwapButtons = 0;
    std::map<int, std::unique_ptr<CKivSchedulerContentObject>> m_blocks;
    std::list<int> m_colourPool;
    CKivCircularProgress m_progress;
    std::map<int, std::unique_ptr<CKivSkinButton>> m_swapButtons;
    int m_nDuplicateResult = 0;
    CKivWindowTimers m_timers{this};
    std::thread m_worker;
    CKivTargetHandle m_spinnerHandle;
};

// The pane of one daily schedule: it holds and sizes the row.
class CKivContentObjSliderBar : public QWidget {
public:
    enum { IDC_ROW = 6040 };

    CKivContentObjSliderBar(CKivScheduleServices& services, bool clock24);
    ~CKivContentObjSliderBar() override;

    void Create(const QString& name, const RECT& rect, QWidget* parent, UINT id);
    CKivScheduleContentObjHolder* GetRow() const { return m_pRow.get(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    std::unique_ptr<CKivScheduleContentObjHolder> m_pRow;
};
