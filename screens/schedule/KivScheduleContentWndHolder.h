#pragma once
// The playlist panel of a time block, inside the block's scroll container:
// the block's content slots in a column under the keys 6501, 6502, ...,
// swap buttons between neighbours (10101, ...), and the three add areas.
// It keeps the block's playlist model in the slots' order and asks the
// schedule window before each add. UI thread only; workers reach it with
// SendMessage.
#include <map>
#include <memory>
#include <vector>
#include <QWidget>
#include "controls/KivScrollHelper.h"
#include "platform/KivMessageTarget.h"
#include "platform/widgets/KivScrollTarget.h"

class CKivCircularProgress;
class CKivDragContentWnd;
class CKivScheduleContent;
class CKivScheduleTemplateObject;
class CKivSchedulerContentObject;
class CKivSchedulerContentWnd;
class CKivSkinButton;

class CKivScheduleContentWndHolder : public QWidget, public CKivWindowScrollTarget, public CKivMessageTarget {
public:
    enum { IDC_ADD_AREA = 9004, IDC_INPUT_AREA = 9005, IDC_CONTENT_AREA = 9006, IDC_FIRST_SWAP = 10101 };
    static constexpr int kFirstSlotKey = 6501;
    static constexpr int kSlotPitch = 98;
    static constexpr int kWidth = 263;
    static constexpr int kMinHeight = 191;

    explicit CKivScheduleContentWndHolder(CKivSchedulerContentObject* block);
    ~CKivScheduleContentWndHolder() override;

    int GetSlotCount() const { return m_nSlotCount; }
    // The slot with key 6501 + index, else null.
    CKivSchedulerContentWnd* GetSlot(int index) const;
    CKivSkinButton* GetSwapButton(int index) const;
    // True when every slot came from the media browser (also when there is none).
    bool HasOnlyBrowserItems() const;
    void RemoveAllSlots();
    void RedrawAll();
    CKivSchedulerContentObject* GetBlock() const { return m_pBlock; }
    CKivDragContentWnd* GetArea(int id) const;
    const std::vector<int>& Separators() const { return m_separators; }
    int ContentHeight() const { return m_nContentHeight; }
    int ScrollY() const { return m_scrollHelper.GetScrollPos().y(); }
    CKivScrollHelper& ScrollHelper() { return m_scrollHelper; }

    // The spinners of the add area that brought the first content; the
    // schedule window takes them out of sight before its block-limit box.
    CKivCircularProgress* m_pSpinner1 = nullptr;
    CKivCircularProgress* m_pSpinner2 = nullptr;

    void OnScroll(int bar, int code, int pos) override;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void CreateAreas();
    void LayoutSlots(bool noScroll);
    void SetContentHeight(int height);
    LRESULT OnAddContent(CKivScheduleTemplateObject* carrier, LPARAM lParam);
    LRESULT OnResetSlot(CKivSchedulerContentWnd* slot);
    LRESULT OnAddInputSource(CKivScheduleTemplateObject* carrier, LPARAM lParam);
    LRESULT OnDeleteContent(CKivSchedulerContentWnd* slot, bool ask);
    void OnCommitDurations();
    void OnSwap(int k);
    // The refusals before a slot is made: 0 go on, else the result to return.
    LRESULT CheckRoomForAdd();
    bool IsDayFull();
    CKivSchedulerContentWnd* MakeSlot(const CKivScheduleTemplateObject& carrier);
    void CreateSlotWindow(CKivSchedulerContentWnd* slot);
    void MakeSwapButtons();
    void AddSwapButton(int i);
    void PlaceSwapButton(int i);
    // Takes the slot out of the map and the playlist and deletes it.
    void DestroySlot(int key);
    void FinishAdd(bool noScroll);
    void LockSingleSlot();
    void ShowAreas(bool add, bool empty);
    std::vector<CKivScheduleContent*>& Playlist() const;
    QObject* Schedule() const;
    int ShowMessage(int textId, int type);

    CKivSchedulerContentObject* m_pBlock;
    int m_nContentHeight = 221;
    CKivScrollHelper m_scrollHelper;
    std::unique_ptr<CKivDragContentWnd> m_pInputArea;
    std::unique_ptr<CKivDragContentWnd> m_pContentArea;
    std::unique_ptr<CKivDragContentWnd> m_pAddArea;
    std::map<int, CKivSchedulerContentWnd*> m_slots; // children, by key
    int m_nSlotCount = 0;
    std::map<int, CKivSkinButton*> m_swapButtons; // children, by key and id
    std::vector<int> m_separators;
};
