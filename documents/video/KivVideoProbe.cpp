/*
 * Opens a video, decodes one frame a third of the way in and reports size and duration; ProbeVideo
 * then checks that reported size against the display limits.
 */
#include "KivVideoProbe.h"

#include "platform/KivVideoFile.h"

namespace {

constexpr int kMaxWidth = 1920;
constexpr int kMaxHeight = 1080;
// No bitmap is made for a frame larger than this a side.
constexpr int kMaxSide = 8192;

// Streams coded 1088 high carry a 1080-line picture.
QSize ReportedSize(QSize size)
{
    if (size == QSize(1920, 1088))
        return QSize(1920, 1080);
    return size;
}

} // namespace

QImage GetVideoFileInfo(const QString& path, QSize* frameSize, quint32* durationMs)
{
    if (path.isEmpty())
        return {};
    CKivVideoFile file;
    if (!file.Open(path) || !file.OpenVideoDecoder(KivVideoDecoding::OneFrame))
        return {};
    const std::int64_t duration = file.DurationMs();
    const QSize size = file.VideoSize();
    QImage frame;
    // With a side over kMaxSide the frame stays null, but size and duration are still written, so
    // ProbeVideo ends with E_ABORT, not E_FAIL.
    if (size.width() <= kMaxSide && size.height() <= kMaxSide) {
        frame = file.DecodeFrameAt(duration / 3, size);
        if (frame.isNull()) {
            // No frame within the bounds: black at the stream's size.
            frame = QImage(size, QImage::Format_RGB32);
            frame.fill(Qt::black);
        }
    }
    *frameSize = ReportedSize(size);
    *durationMs = static_cast<quint32>(duration);
    return frame;
}

HRESULT ProbeVideo(const QString& path, QImage* frame, int* width, int* height, quint32* seconds)
{
    // These zeros are the result when no decoder opens, since nothing is written then: E_FAIL and
    // 0 seconds.
    QSize size(0, 0);
    quint32 durationMs = 0;
    QImage result = GetVideoFileInfo(path, &size, &durationMs);
    *seconds = durationMs / 1000;
    HRESULT hr = result.isNull() ? E_FAIL : S_OK;
    // A 1920 x 1088 stream arrives here as 1920 x 1080 and passes; a 1080 x 1920 one fails on
    // height.
    if (size.width() > kMaxWidth || size.height() > kMaxHeight) {
        *width = size.width();
        *height = size.height();
        hr = E_ABORT;
    }
    *frame = std::move(result);
    return hr;
}
