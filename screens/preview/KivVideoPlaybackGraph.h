#pragma once
// Plays one video file into a rectangle of the preview window. Frames come
// from a player thread; the window hears of them by WM_KIV_GRAPH_EVENT and
// answers with OnGraphEvent, which repaints the rectangle and, at the end of
// the clip, stops, rewinds and posts WM_KIV_CLIP_FINISHED once.
#include <memory>
#include <QRect>
#include <QString>
#include "platform/KivTypes.h"

class CKivVideoPlayer;
class QPainter;
class QWidget;

class VideoPlaybackGraph {
public:
    VideoPlaybackGraph();
    ~VideoPlaybackGraph(); // Release
    VideoPlaybackGraph(const VideoPlaybackGraph&) = delete;
    VideoPlaybackGraph& operator=(const VideoPlaybackGraph&) = delete;

    // The window receives the notices; frames are scaled to the rectangle.
    HRESULT InitRenderer(QWidget* window, const QRect& videoRect);
    // 1 when the file's video plays, 0 when it cannot be opened.
    int Play(const QString& file);
    // 0 before InitRenderer.
    int OnGraphEvent();
    // Draws the newest frame into the video rectangle.
    void Repaint(QPainter& painter) const;
    void StopAndRewind();
    // Stops the thread and drops everything held.
    void Release();

    // True while a player thread has not been joined.
    bool IsPlaying() const;
    const QString& File() const { return m_file; }
    const QRect& VideoRect() const { return m_videoRect; }

private:
    std::unique_ptr<CKivVideoPlayer> m_player;
    QString m_file;
    QWidget* m_window = nullptr;
    QRect m_videoRect;
};
