#pragma once
// The full-screen preview of a content: background colour and pictures, the
// zones scaled to the screen, picture zones stepping on the ticker's word,
// the first video zone playing its clips in a loop, texts and input sources.
// A clip that cannot play shows the placeholder for two seconds before the
// next; once every clip has failed in a row the placeholder stays.
// Closed by the close button, Enter, Esc or WM_KIV_PREVIEW_END; the current
// picture and clip of every zone are put back when it is deleted.
// UI thread only.
#include <map>
#include <memory>
#include <QDialog>
#include <QPointer>
#include "KivSlideshowTicker.h"
#include "KivVideoPlaybackGraph.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivWindowTimers.h"

class CKivContent;
class CKivPage;
class CKivTransArrow;
class CKivVideo;

class CPreviewDlg : public QDialog, public CKivMessageTarget {
public:
    explicit CPreviewDlg(QWidget* parent, SlideshowTicker::Clock clock = SlideshowTicker::SteadyClock);
    ~CPreviewDlg() override;

    // Set by the opener before DoModal; not owned.
    CKivContent* m_pContent = nullptr;
    // The primary screen's size unless set.
    void SetScreenSize(QSize size) { m_screenSize = size; }
    int DoModal();

    const RECT& GetDisplayRect() const { return m_rcDisplay; }
    RECT GetZoneRect(int zone) const;
    RECT GetFittedVideoRect(int zone) const;
    bool IsVideoReady() const { return m_bVideoReady; }
    bool IsVideoStarted() const { return m_bVideoStarted; }
    int GetVideoZone() const { return m_nVideoZone; }
    int GetPlayResult() const { return m_nPlayResult; }
    const VideoPlaybackGraph* GetGraph() const { return m_pGraph.get(); }
    const SlideshowTicker& GetTicker() const { return m_ticker; }
    CKivTransArrow* GetCloseButton() const { return m_pCloseButton; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    void OnInitDialog();
    void Layout();
    void LoadPage();
    void OnOK();
    void OnCancel();
    void Close();
    void OnStartVideo(int zone);
    void OnNextPicture(int zone);
    void OnClipFinished();
    void OnClipFailed();
    // The zone's next clip in a new graph.
    void PlayNextClip();
    CKivVideo* VideoZone() const;
    bool SetUpGraph(int zone);
    // Plays the zone's current clip in the graph; 0 when it has no file or cannot play.
    int PlayCurrentClip(CKivVideo& video);
    SlideshowTicker::Page TickerPage() const;
    CKivPage* ZonePage() const;
    void DrawPlaceholder(QPainter& dc, const RECT& zone, int icon) const;

    RECT m_rcDisplay;
    std::unique_ptr<VideoPlaybackGraph> m_pGraph;
    std::map<int, RECT> m_zoneRects;
    bool m_bVideoReady = false;
    int m_nVideoZone = -1; // the first video zone, the one that plays
    SlideshowTicker m_ticker;
    QImage m_globalBackground;
    QImage m_localBackground;
    int m_nPlayResult = 0;
    QPointer<QWidget> m_pParent;
    CKivTransArrow* m_pCloseButton = nullptr; // a child
    bool m_bVideoStarted = false;
    bool m_bClosed = false; // no clip starts after closing
    std::map<int, int> m_savedIndexes;
    QSize m_screenSize;
    int m_nFailedInRow = 0; // clips that failed since one last played
    CKivWindowTimers m_timers{this};
};
