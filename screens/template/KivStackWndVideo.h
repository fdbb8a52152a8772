#pragma once
// The side panel of a video zone: up to 10 clips in a slot table, the
// current one in the media file tile with its info line and all of them in
// the media strip, added from a file dialog or by dropping files, checked
// and probed on a worker under the busy spinner. It reports to its owner
// (the zone file panel) with WM_KIV_VIDEO_* and WM_KIV_STRIP_SELECT. UI
// thread only, except the add worker.
#include <array>
#include <QWidget>
#include "screens/template/KivContentListWnd.h"
#include "screens/template/KivMediaPanel.h"
#include "screens/template/KivTemplateMediaObject.h"

class CKivVideo;
class QFontMetrics;

// The tile's caption of a clip: "name    size MB   date", the name cut to
// maxWidth with "..."; a file that cannot be read shows 0.00 MB and "00.00.00".
QString KivVideoInfoLine(const QString& path, int maxWidth, const QFontMetrics& metrics);

class CKivStackWndVideo : public CKivMediaListPanel {
public:
    static constexpr int kSlots = 10;
    enum { ID_TILE = 8301, ID_STRIP = 2 };

    CKivStackWndVideo();
    ~CKivStackWndVideo() override;

    void Create(QWidget* parent, const RECT& rect, DWORD style, int id);
    void Clear();
    void LoadFromElement(CKivVideo* element);
    void SaveToElement(CKivVideo* element);
    void FormatInfoLine(const QString& path);
    void OpenAddDialog();
    void OnDropFiles(const QStringList& files) override;

    CKivTemplateMediaObject& Tile() { return m_tile; }
    CKivContentListContainer* Strip() const { return m_pStrip; }
    int CurrentSlot() const { return m_nCurrent; }
    const QString& SlotPath(int slot) const { return m_strPaths[slot]; }
    int SlotFailed(int slot) const { return m_bFailed[slot]; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;


protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    int FirstFreeSlot() const override;
    bool CheckFile(const QString& path, KivCheckedFile& file, QString& message) override;
    void AddFile(int slot, const KivCheckedFile& file) override;
    void FinishAdding(int slot) override;
    QString LimitMessage() const override;

private:
    bool IsFilled(int slot) const { return m_strPaths[slot] != KIV_DEFAULT_VIDEO; }
    void SwapSlots(int a, int b, bool withStrip);
    void OnTileDelete();
    void OnStripSelect(int slot);
    void EmptyTile();
    CKivContentListWnd* List() const { return m_pStrip->List(); }

    CKivTemplateMediaObject m_tile;
    int m_nCurrent = 0;
    std::array<QString, kSlots> m_strPaths;
    std::array<int, kSlots> m_bFailed{};
    CKivContentListContainer* m_pStrip = nullptr; // a child window
    QString m_strLastAddFolder;
};
