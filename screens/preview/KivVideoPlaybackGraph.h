#pragma once
// Plays one video file, its picture into a rectangle of the preview window
// and its sound on the sound output. Frames come from a player thread,
// which also opens the file; the window hears of them by WM_KIV_GRAPH_EVENT
// and answers with OnGraphEvent, which repaints the rectangle and, at the
// end of the clip, stops, rewinds and posts WM_KIV_CLIP_FINISHED once; a
// file that cannot play posts WM_KIV_CLIP_FAILED once instead. Sound that
// no output takes is logged once a run of the program; the picture plays.
#include <functional>
#include <memory>
#include <QRect>
#include <QString>
#include "platform/KivAudioOutput.h"
#include "platform/KivTypes.h"

class CKivVideoPlayer;
class QPainter;
class QWidget;

class VideoPlaybackGraph {
public:
    // Makes the output that a clip's sound plays on; called on the UI thread.
    using SoundOutput = std::function<std::unique_ptr<CKivAudioOutput>()>;
    static std::unique_ptr<CKivAudioOutput> SystemSound();

    explicit VideoPlaybackGraph(SoundOutput sound = SystemSound);
    ~VideoPlaybackGraph(); // Release
    VideoPlaybackGraph(const VideoPlaybackGraph&) = delete;
    VideoPlaybackGraph& operator=(const VideoPlaybackGraph&) = delete;

    // The window receives the notices; frames are scaled to the rectangle.
    HRESULT InitRenderer(QWidget* window, const QRect& videoRect);
    // 1 when the player starts on the file (whether it plays is told
    // later), 0 before InitRenderer or without a file.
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
    SoundOutput m_sound;
    std::unique_ptr<CKivVideoPlayer> m_player;
    QString m_file;
    QWidget* m_window = nullptr;
    QRect m_videoRect;
};
