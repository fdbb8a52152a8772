#pragma once
// The side panel of an image zone: up to 20 pictures in a slot table, the
// current one large in the picture tile and all of them in the media strip,
// added from a file dialog or by dropping files, checked on a worker under
// the busy spinner; the seconds each picture is shown (5 to 60). It reports
// to its owner (the zone file panel) with WM_KIV_IMAGE_* and
// WM_KIV_STRIP_SELECT. UI thread only, except the add worker.
#include <array>
#include <memory>
#include <QWidget>
#include "controls/KivEditCtrl.h"
#include "controls/KivSpinCtrl.h"
#include "screens/template/KivContentListWnd.h"
#include "screens/template/KivMediaObject.h"
#include "screens/template/KivMediaPanel.h"

class CKivImage;
class CKivLabelPainter;

// The seconds text after a change: a value above upper becomes upper; anything else stays.
QString KivSecondsAfterChange(const QString& text, int upper);
// The seconds text on commit: empty or below lower gives lower, above upper gives upper.
QString KivSecondsOnCommit(const QString& text, int lower, int upper);

class CKivStackWndImage : public CKivMediaListPanel {
public:
    static constexpr int kSlots = 20;
    enum { ID_TILE = 8001, ID_SECONDS = 8003, ID_SPIN = 8004, ID_STRIP = 2 };

    CKivStackWndImage();
    ~CKivStackWndImage() override;

    void Create(QWidget* parent, const RECT& rect, DWORD style, int id);
    void LoadFromElement(CKivImage* element);
    void Clear();
    void SaveToElement(int slot, CKivImage* element);
    void ReadBackCropRects(CKivImage* element, int slot);
    bool SaveTransitionSeconds(CKivImage* element);
    void OpenAddDialog();
    void OnDropFiles(const QStringList& files) override;

    CKivMediaObject& Tile() { return m_tile; }
    CKivContentListContainer* Strip() const { return m_pStrip; }
    int CurrentSlot() const { return m_nCurrent; }
    const QString& SlotPath(int slot) const { return m_strPaths[slot]; }
    const RECT& SlotClip(int slot) const { return m_rcClip[slot]; }
    int SlotTurns(int slot) const { return m_nTurns[slot]; }
    QString SecondsText() const { return m_secondsBox.text(); }
    void SetSecondsText(const QString& text) { m_secondsBox.setText(text); }
    CKivEditCtrl& SecondsBox() { return m_secondsBox; }
    CKivSpinCtrl& SecondsSpin() { return m_secondsSpin; }
    // The seconds box's commit (Enter, click, leave, focus out).
    void OnEditCommit();

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;


protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    int FirstFreeSlot() const override;
    bool CheckFile(const QString& path, KivCheckedFile& file, QString& message) override;
    void AddFile(int slot, const KivCheckedFile& file) override;
    void FinishAdding(int slot) override;
    QString LimitMessage() const override;

private:
    bool IsFilled(int slot) const { return m_strPaths[slot] != KIV_DEFAULT_PHOTO; }
    void EmptySlot(int slot);
    void ShowImage(int slot);
    void SetStripItem(int slot);
    void WriteSlot(int slot, CKivImage* element);
    void SwapSlots(int a, int b, bool withStrip);
    void CreateSecondsBox();
    void OnSecondsChange();
    void OnTileDelete();
    void OnTileRotated();
    void OnTileCropped();
    void OnStripSelect(int slot);
    CKivContentListWnd* List() const { return m_pStrip->List(); }

    std::unique_ptr<CKivLabelPainter> m_pLabel;
    CKivMediaObject m_tile;
    int m_nCurrent = 0;
    std::array<QString, kSlots> m_strPaths;
    std::array<RECT, kSlots> m_rcClip{};
    std::array<int, kSlots> m_nTurns{};
    // The box outlives its spin, which watches it.
    CKivEditCtrl m_secondsBox;
    CKivSpinCtrl m_secondsSpin{false};
    bool m_bWritingSeconds = false;
    bool m_bLoading = false;
    RECT m_rcZone;
    CKivContentListContainer* m_pStrip = nullptr; // a child window
    QString m_strLastAddFolder;
};
