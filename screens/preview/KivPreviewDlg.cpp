/*
 * Shows a content page full screen as a slideshow with video. OnInitDialog lays out the window,
 * loads the page and starts the ticker, whose page description lists the zones in order. OnMessage
 * then turns incoming messages into picture changes, clip starts and the end of the preview. Those
 * handlers change the elements' current indexes and the playback flags and ask for a repaint;
 * paintEvent draws from that state. The elements belong to the content, so their indexes are saved
 * on loading and put back by the destructor.
 */
#include "KivPreviewDlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include "KivPreviewGeometry.h"
#include "controls/KivTransArrow.h"
#include "core/KivResourceBitmap.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivText.h"
#include "documents/content/KivVideo.h"
#include "platform/KivDelay.h"
#include "platform/KivImageFile.h"

namespace {

constexpr int kPictureIcon = 1856;
constexpr int kVideoIcon = 1855;
constexpr UINT kNextClipTimer = 1;
constexpr int kFailedClipMs = 2000; // the placeholder of a clip that cannot play

} // namespace

CPreviewDlg::CPreviewDlg(QWidget* parent, SlideshowTicker::Clock clock)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ticker(std::move(clock)), m_pParent(parent)
{
    // Tells Qt not to clear the window first, so paintEvent has to fill the whole rectangle, which
    // it does with or without content.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPreviewDlg::~CPreviewDlg()
{
    // Gives the document back the picture and clip positions it had before the preview. The
    // content must therefore outlive the dialog. Saved positions are capped at the last slot.
    if (CKivPage* page = ZonePage()) {
        for (const auto& [zone, index] : m_savedIndexes) {
            CKivElement* element = page->GetZone(zone);
            if (auto* image = dynamic_cast<CKivImage*>(element))
                image->SetCurrentIndex(std::min(index, CKivImage::kSlots - 1));
            else if (auto* video = dynamic_cast<CKivVideo*>(element))
                video->SetCurrentClip(std::min(index, CKivVideo::kSlots - 1));
        }
    }
    m_pGraph.reset();
    m_ticker.Stop();
}

CKivPage* CPreviewDlg::ZonePage() const
{
    return m_pContent ? &m_pContent->GetLocalPage() : nullptr;
}

int CPreviewDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CPreviewDlg::OnInitDialog()
{
    m_pCloseButton = new CKivTransArrow(129, 7009, 7008);
    m_pCloseButton->Create(this, QRect(0, 0, 15, 15));
    m_pCloseButton->SetNotifyWindow(this);
    m_pCloseButton->show();
    // The order matters: Layout moves the button just created and sets m_rcDisplay, and LoadPage
    // scales the zones into that rectangle. The ticker comes last, when the zones its messages
    // refer to are ready.
    Layout();
    setFocus();
    LoadPage();
    m_ticker.Start(CKivTargetHandle(this), m_pContent ? std::optional(TickerPage()) : std::nullopt);
}

void CPreviewDlg::Layout()
{
    // A preset m_screenSize replaces the real screen's size and also leaves the full-screen state
    // off.
    QSize screen = m_screenSize;
    if (screen.isEmpty() && QGuiApplication::primaryScreen()) {
        screen = QGuiApplication::primaryScreen()->size();
        // Above the desktop's own panels too.
        setWindowState(windowState() | Qt::WindowFullScreen);
    }
    const QSize display = m_pContent ? QSize(m_pContent->m_nDisplayWidth, m_pContent->m_nDisplayHeight) : screen;
    m_rcDisplay = GetPreviewDisplayRect(screen, display);
    setGeometry(0, 0, screen.width(), screen.height());
    // The button is placed in global coordinates, so the dialog's own geometry is set first. On a
    // screen 1920 wide it starts at 1889 and, being 28 wide, leaves 3 pixels at the right.
    m_pCloseButton->MoveWindow(QRect(mapToGlobal(QPoint(screen.width() - 31, 5)), QSize(28, 27)));
}

SlideshowTicker::Page CPreviewDlg::TickerPage() const
{
    SlideshowTicker::Page zones;
    const CKivPage& page = *ZonePage();
    for (std::size_t i = 0; i < page.GetZoneCount(); ++i) {
        SlideshowTicker::Zone zone;
        if (const CKivElement* element = page.GetZone(i)) {
            zone.bElement = true;
            zone.nStartTime = static_cast<std::uint32_t>(element->m_nStart);
            if (const auto* image = dynamic_cast<const CKivImage*>(element)) {
                zone.bImage = true;
                zone.nLoaded = image->CountLoaded();
                zone.nInterval = image->GetPictureDuration();
            }
        }
        // An empty zone is pushed too, with its default values, so that a position in this list
        // stays equal to the zone number on the page.
        zones.push_back(zone);
    }
    return zones;
}

void CPreviewDlg::LoadPage()
{
    CKivPage* page = ZonePage();
    if (!page)
        return;
    const QString local = m_pContent->GetLocalPage().GetBackgroundImage();
    const QString global = m_pContent->GetGlobalPage().GetBackgroundImage();
    if (!local.isEmpty())
        m_localBackground = KivLoadImage(local);
    if (!global.isEmpty())
        m_globalBackground = KivLoadImage(global);
    const QSize display(m_pContent->m_nDisplayWidth, m_pContent->m_nDisplayHeight);
    for (std::size_t i = 0; i < page->GetZoneCount(); ++i) {
        CKivElement* element = page->GetZone(i);
        if (!element)
            continue;
        const int zone = static_cast<int>(i);
        m_zoneRects[zone] = ScalePreviewZone(element->GetRect(), m_rcDisplay, display);
        if (auto* image = dynamic_cast<CKivImage*>(element)) {
            // The position is saved before the preview moves to the first loaded picture; the
            // destructor restores from this map.
            m_savedIndexes[zone] = image->GetCurrentIndex();
            image->SetCurrentIndex(image->FirstLoadedIndex());
        } else if (auto* video = dynamic_cast<CKivVideo*>(element)) {
            m_savedIndexes[zone] = video->GetCurrentClip();
            video->SetCurrentClip(video->FirstLoadedIndex());
            // The first video zone found is the one that plays; later ones get no graph and are
            // painted black. The clip is selected before the graph is set up, because the video
            // rectangle is fitted to the current clip's thumbnail.
            if (m_nVideoZone < 0) {
                m_nVideoZone = zone;
                m_bVideoReady = SetUpGraph(zone);
            }
        }
    }
}

bool CPreviewDlg::SetUpGraph(int zone)
{
    // Replaces the graph with a fresh one. On false the object still exists, so callers rely on
    // m_bVideoReady and not on the pointer alone.
    m_pGraph = std::make_unique<VideoPlaybackGraph>();
    return m_pGraph->InitRenderer(this, GetFittedVideoRect(zone).ToQRect()) == S_OK;
}

RECT CPreviewDlg::GetZoneRect(int zone) const
{
    const auto found = m_zoneRects.find(zone);
    // An unknown zone gives an empty rectangle, which DrawPlaceholder refuses to draw in.
    return found == m_zoneRects.end() ? RECT{} : found->second;
}

RECT CPreviewDlg::GetFittedVideoRect(int zone) const
{
    CKivPage* page = ZonePage();
    auto* video = page ? dynamic_cast<CKivVideo*>(page->GetZone(zone)) : nullptr;
    CKivXVideo* clip = video ? video->GetClip(video->GetCurrentClip()) : nullptr;
    const QImage thumbnail = clip ? clip->GetThumbnail() : QImage();
    return FitVideoRect(GetZoneRect(zone), thumbnail.size());
}

LRESULT CPreviewDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_KIV_ARROW_CLICKED:
        OnCancel();
        return 1;
    case WM_KIV_PREVIEW_END:
        OnOK();
        return 1;
    case WM_KIV_PREVIEW_NEXT_PICTURE:
        OnNextPicture(static_cast<int>(wParam));
        return 1;
    case WM_KIV_PREVIEW_START_VIDEO:
        OnStartVideo(static_cast<int>(wParam));
        return 1;
    case WM_KIV_GRAPH_EVENT:
        if (m_pGraph)
            m_pGraph->OnGraphEvent();
        return 1;
    case WM_KIV_CLIP_FINISHED:
        OnClipFinished();
        return 1;
    case WM_KIV_CLIP_FAILED:
        OnClipFailed();
        return 1;
    default:
        return 0;
    }
}

void CPreviewDlg::OnStartVideo(int zone)
{
    CKivVideo* video = VideoZone();
    // A start that arrives after closing, for another zone or without a working renderer is
    // ignored.
    if (m_bClosed || !video || zone != m_nVideoZone || !m_bVideoReady || !m_pGraph)
        return;
    // From here on paintEvent shows the clip or the placeholder in this zone; before, it was plain
    // black.
    m_bVideoStarted = true;
    m_nPlayResult = PlayCurrentClip(*video);
    // The whole zone: a clip that does not play shows the placeholder over all of it.
    update(GetZoneRect(zone).ToQRect());
    if (!m_nPlayResult)
        OnClipFailed();
}

CKivVideo* CPreviewDlg::VideoZone() const
{
    CKivPage* page = ZonePage();
    return page ? dynamic_cast<CKivVideo*>(page->GetZone(m_nVideoZone)) : nullptr;
}

int CPreviewDlg::PlayCurrentClip(CKivVideo& video)
{
    const QString file = video.GetFilePath();
    // An empty path counts as a failed play, result 0. The caller must have made sure that
    // m_pGraph exists.
    return file.isEmpty() ? 0 : m_pGraph->Play(file);
}

void CPreviewDlg::OnNextPicture(int zone)
{
    CKivPage* page = ZonePage();
    auto* image = page ? dynamic_cast<CKivImage*>(page->GetZone(zone)) : nullptr;
    if (!image)
        return;
    image->NextLoadedIndex();
    update(GetZoneRect(zone).ToQRect());
}

void CPreviewDlg::OnClipFinished()
{
    // A clip that played to its end breaks the row of failures, so the count starts again.
    m_nFailedInRow = 0;
    PlayNextClip();
}

// Shows the placeholder, then moves on after a pause unless the failures have reached the number
// of loaded clips. With three clips, the first two failures set the timer and the third leaves the
// placeholder up; with one clip the first failure already stops. Going through a timer also keeps
// PlayNextClip and this method from calling each other without end.
void CPreviewDlg::OnClipFailed()
{
    CKivVideo* video = VideoZone();
    if (m_bClosed || !video || !m_bVideoReady)
        return;
    m_nPlayResult = 0;
    update(GetZoneRect(m_nVideoZone).ToQRect());
    // When every clip has failed in a row, trying them again would fail too.
    if (++m_nFailedInRow >= std::max(video->CountLoaded(), 1))
        return;
    m_timers.SetTimer(kNextClipTimer, static_cast<int>(kFailedClipMs * KivDelay::Scale()));
}

void CPreviewDlg::timerEvent(QTimerEvent* event)
{
    // Timers that are not this dialog's own are passed on to Qt.
    if (m_timers.IdOf(event) != kNextClipTimer)
        return QDialog::timerEvent(event);
    // Qt timers repeat, so this one is stopped to make it fire once per failure.
    m_timers.KillTimer(kNextClipTimer);
    PlayNextClip();
}

void CPreviewDlg::PlayNextClip()
{
    CKivVideo* video = VideoZone();
    if (m_bClosed || !video || !m_bVideoReady)
        return;
    // A clip that fails to start must not leave the previous player showing.
    m_pGraph.reset();
    // The flags describe a video that is not playing until the new graph is up. The index moves
    // before SetUpGraph, which fits its rectangle to the clip then current. If the setup fails,
    // the flags stay this way and the placeholder is painted.
    m_bVideoReady = false;
    m_nPlayResult = 0;
    video->NextLoadedIndex();
    if (SetUpGraph(m_nVideoZone)) {
        m_bVideoReady = true;
        m_nPlayResult = PlayCurrentClip(*video);
    }
    // The next clip may fit another rectangle; one clip keeps its last frame.
    if (video->CountLoaded() > 1 || !m_nPlayResult)
        update(GetZoneRect(m_nVideoZone).ToQRect());
    // A graph that could not be set up is left out here, because OnClipFailed returns at once
    // while m_bVideoReady is false.
    if (m_bVideoReady && !m_nPlayResult)
        OnClipFailed();
}

void CPreviewDlg::Close()
{
    // Messages may still arrive after the close; with this flag set, the video handlers ignore
    // them and start nothing new.
    m_bClosed = true;
    m_timers.KillTimer(kNextClipTimer);
    if (m_pGraph)
        m_pGraph->StopAndRewind();
    // Both ways of ending come through here, so the ticker and the clip stop whether the preview
    // ran out or the user left it.
    m_ticker.Stop();
    if (m_pParent)
        m_pParent->update();
}

void CPreviewDlg::OnOK()
{
    Close();
    QDialog::accept();
}

void CPreviewDlg::OnCancel()
{
    Close();
    QDialog::reject();
}

void CPreviewDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape are handled here so that both go through Close before the dialog ends.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        break;
    case Qt::Key_Escape:
        OnCancel();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CPreviewDlg::DrawPlaceholder(QPainter& dc, const RECT& zone, int icon) const
{
    const QImage background = LoadPngResource(8053);
    const QImage picture = LoadPngResource(icon);
    if (background.isNull() || picture.isNull() || zone.IsEmpty())
        return;
    // The background is stretched over the zone, while the icon keeps its own size in the middle.
    // A zone starting at 100 and 400 wide puts an 80 wide icon at 100 + 200 - 40 = 260.
    dc.drawImage(zone.ToQRect(), background);
    dc.drawImage(QPoint(zone.left + zone.Width() / 2 - picture.width() / 2,
                        zone.top + zone.Height() / 2 - picture.height() / 2),
                 picture);
}

void CPreviewDlg::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    if (!m_pContent) {
        dc.fillRect(rect(), Qt::black);
        return;
    }
    const KivRgb& colour = m_pContent->GetGlobalPage().m_bgColor;
    dc.fillRect(rect(), QColor(colour.red, colour.green, colour.blue));
    const QRect display = m_rcDisplay.ToQRect();
    // The local image is drawn second and so covers the global one where both exist.
    for (const QImage* background : {&m_globalBackground, &m_localBackground}) {
        if (!background->isNull())
            dc.drawImage(display, *background);
    }
    CKivPage& page = *ZonePage();
    // Zones are painted in page order, so a later zone lies over an earlier one it overlaps.
    for (std::size_t i = 0; i < page.GetZoneCount(); ++i) {
        CKivElement* element = page.GetZone(i);
        if (!element)
            continue;
        const RECT zone = GetZoneRect(static_cast<int>(i));
        if (dynamic_cast<CKivVideo*>(element)) {
            dc.fillRect(zone.ToQRect(), Qt::black);
            if (!m_bVideoStarted || static_cast<int>(i) != m_nVideoZone)
                continue;
            // The graph repaints itself only while a clip was accepted for playing; a failed play
            // or setup falls through to the placeholder.
            if (m_bVideoReady && m_nPlayResult && m_pGraph)
                m_pGraph->Repaint(dc);
            else
                DrawPlaceholder(dc, zone, kVideoIcon);
        } else if (auto* image = dynamic_cast<CKivImage*>(element)) {
            const QImage bitmap = image->GetCurrentBitmap();
            if (bitmap.isNull())
                DrawPlaceholder(dc, zone, kPictureIcon);
            else
                dc.drawImage(zone.ToQRect(), bitmap);
        } else if (auto* text = dynamic_cast<CKivText*>(element)) {
            text->RenderForPage(&dc, zone.left, zone.top, zone.Width(), zone.Height());
        } else if (element->GetType() == KIV_ELEMENT_INPUTSOURCE) {
            dc.drawImage(zone.ToQRect(), element->GetPreviewBitmap());
        }
    }
}
