/*
 * Keeps one player for one window and passes its events on as window messages. InitRenderer must
 * come before Play; until then, and after Release, m_player is null and the other calls do
 * nothing. The player only posts to the window, which calls OnGraphEvent and later Repaint, so
 * drawing stays in the window's own painting. The window is held as a plain pointer and must
 * outlive the playing.
 */
#include "KivVideoPlaybackGraph.h"

#include <QPainter>
#include <QWidget>
#include "core/KivLog.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivMediaModule.h"
#include "platform/KivVideoPlayer.h"

namespace {

void LogUnheardSound()
{
    static bool logged = false;
    // The exchange returns false on the first call only, so later silent clips add no line.
    if (!std::exchange(logged, true))
        WriteLog("No sound output takes the clips' sound: the preview plays without it.");
}

} // namespace

std::unique_ptr<CKivAudioOutput> VideoPlaybackGraph::SystemSound()
{
    return KivNewSoundOutput();
}

VideoPlaybackGraph::VideoPlaybackGraph(SoundOutput sound) : m_sound(std::move(sound)) {}

VideoPlaybackGraph::~VideoPlaybackGraph()
{
    Release();
}

HRESULT VideoPlaybackGraph::InitRenderer(QWidget* window, const QRect& videoRect)
{
    if (!window)
        return E_POINTER;
    // Ends the earlier player before a new one is made, and clears the file name with it.
    Release();
    m_videoRect = videoRect;
    m_window = window;
    m_player = std::make_unique<CKivVideoPlayer>(
        [target = CKivTargetHandle(window)] { target.Post(WM_KIV_GRAPH_EVENT); }, m_sound ? m_sound() : nullptr);
    return S_OK;
}

int VideoPlaybackGraph::Play(const QString& file)
{
    // Kept even when there is no player, so File names the clip although Play returns 0.
    m_file = file;
    if (!m_player)
        return 0;
    m_player->Open(file);
    return m_player->Play(m_videoRect.size()) ? 1 : 0;
}

int VideoPlaybackGraph::OnGraphEvent()
{
    if (!m_player)
        return 0;
    const CKivVideoPlayer::Events events = m_player->TakeEvents();
    if (events.unheard)
        LogUnheardSound();
    if (events.frame)
        m_window->update(m_videoRect);
    if (events.failed) {
        m_player->Stop();
        // Posted, not sent, so this call has returned before the window reacts, perhaps by
        // replacing the graph.
        PostMessage(m_window, WM_KIV_CLIP_FAILED);
    }
    if (events.ended) {
        StopAndRewind();
        PostMessage(m_window, WM_KIV_CLIP_FINISHED);
    }
    return 1;
}

void VideoPlaybackGraph::Repaint(QPainter& painter) const
{
    if (!m_player)
        return;
    // No frame has arrived yet while this is null; the background then stays visible.
    const QImage frame = m_player->NewestFrame();
    if (!frame.isNull())
        painter.drawImage(m_videoRect.topLeft(), frame);
}

bool VideoPlaybackGraph::IsPlaying() const
{
    return m_player && m_player->IsPlaying();
}

void VideoPlaybackGraph::StopAndRewind()
{
    if (m_player)
        m_player->Rewind();
}

void VideoPlaybackGraph::Release()
{
    m_player.reset();
    m_file.clear();
}
