#pragma once
// The video probe: one frame, the frame size and the play time of a video
// file. It runs on the calling thread, holds no lock and shows nothing;
// probes on different threads are independent.
#include <functional>
#include <QImage>
#include <QSize>
#include <QString>
#include "platform/KivTypes.h"

// The frame at a third of the play time, at the video's own size; null when
// the file has no video that can be decoded. The frame size and the duration
// in milliseconds are written only once a video decoder has opened.
QImage GetVideoFileInfo(const QString& path, QSize* frameSize, quint32* durationMs);

// What the displays accept. S_OK: the frame and the duration in seconds.
// E_FAIL: no frame (frame null). E_ABORT: the frame is larger than
// 1920 x 1080; width and height are written, the frame is still given.
// Width and height are written only with E_ABORT; the duration is 0 when
// it was not measured.
HRESULT ProbeVideo(const QString& path, QImage* frame, int* width, int* height, quint32* seconds);

// The probe a clip calls; tests give a clip their own.
using KivVideoProbeFn = std::function<HRESULT(const QString& path, QImage* frame, int* width, int* height, quint32* seconds)>;
