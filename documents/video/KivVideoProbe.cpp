#include "KivVideoProbe.h"

QImage GetVideoFileInfo(const QString& /*path*/, QSize* /*frameSize*/, quint32* /*durationMs*/)
{
    return {};
}

HRESULT ProbeVideo(const QString& path, QImage* frame, int* width, int* height, quint32* seconds)
{
    constexpr int kMaxWidth = 1920;
    constexpr int kMaxHeight = 1080;
    QSize size(0, 0);
    quint32 durationMs = 0;
    QImage result = GetVideoFileInfo(path, &size, &durationMs);
    *seconds = durationMs / 1000;
    HRESULT hr = result.isNull() ? E_FAIL : S_OK;
    if (size.width() > kMaxWidth || size.height() > kMaxHeight) {
        *width = size.width();
        *height = size.height();
        hr = E_ABORT;
    }
    *frame = std::move(result);
    return hr;
}
