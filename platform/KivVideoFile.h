#pragma once
// A video file, read by the media module (KivMediaModule.h), which is loaded
// on the first open. Without the module no file opens. What a file reads and
// its bounds: KivMediaFile.h.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>
#include <QImage>
#include <QSize>
#include <QString>
#include "KivMediaFile.h"

class CKivVideoFile {
public:
    CKivVideoFile();
    ~CKivVideoFile();
    CKivVideoFile(const CKivVideoFile&) = delete;
    CKivVideoFile& operator=(const CKivVideoFile&) = delete;

    // The calls of CKivMediaFile; each fails before a successful Open.
    bool Open(const QString& path);
    void SetCancel(const std::atomic<bool>* cancel);
    std::int64_t DurationMs() const;
    bool OpenVideoDecoder(KivVideoDecoding use = KivVideoDecoding::OneFrame);
    bool OpenAudioDecoder();
    KivAudioFormat AudioFormat() const;
    QSize VideoSize() const;
    QImage DecodeFrameAt(std::int64_t ms, QSize size = QSize());
    bool DecodeNextFrame(std::int64_t* ms);
    QImage ScaleFrame(QSize size);
    bool ConvertSamples(const KivAudioFormat& format, std::vector<std::int16_t>* samples);
    bool Rewind();

private:
    const std::atomic<bool>* m_pCancel = nullptr;
    std::unique_ptr<CKivMediaFile> m_pFile; // made by Open
};
