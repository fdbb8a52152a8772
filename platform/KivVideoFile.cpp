/*
 * Forwards calls to a file object that Open gets from the media module. While there is none, they
 * answer with false, zero or an empty value. Only the cancel flag is also kept here, so it can be
 * set before Open.
 */
#include "KivVideoFile.h"

#include "KivMediaModule.h"

CKivVideoFile::CKivVideoFile() = default;

CKivVideoFile::~CKivVideoFile() = default;

bool CKivVideoFile::Open(const QString& path)
{
    // Replaces a file opened earlier, which is gone even if the new one then fails to open.
    m_pFile = KivNewMediaFile();
    if (!m_pFile)
        return false;
    // Handed over before the open, so that the flag is already in place while the file is being
    // opened.
    m_pFile->SetCancel(m_pCancel);
    if (m_pFile->Open(path))
        return true;
    // Drops the file that failed, so a non-null m_pFile means that Open succeeded.
    m_pFile.reset();
    return false;
}

void CKivVideoFile::SetCancel(const std::atomic<bool>* cancel)
{
    // Only the pointer is kept: the flag must outlive its use here.
    m_pCancel = cancel;
    if (m_pFile)
        m_pFile->SetCancel(cancel);
}

std::int64_t CKivVideoFile::DurationMs() const
{
    return m_pFile ? m_pFile->DurationMs() : 0;
}

bool CKivVideoFile::OpenVideoDecoder(KivVideoDecoding use)
{
    return m_pFile && m_pFile->OpenVideoDecoder(use);
}

bool CKivVideoFile::OpenAudioDecoder()
{
    return m_pFile && m_pFile->OpenAudioDecoder();
}

KivAudioFormat CKivVideoFile::AudioFormat() const
{
    return m_pFile ? m_pFile->AudioFormat() : KivAudioFormat();
}

QSize CKivVideoFile::VideoSize() const
{
    return m_pFile ? m_pFile->VideoSize() : QSize();
}

QImage CKivVideoFile::DecodeFrameAt(std::int64_t ms, QSize size)
{
    return m_pFile ? m_pFile->DecodeFrameAt(ms, size) : QImage();
}

bool CKivVideoFile::DecodeNextFrame(std::int64_t* ms)
{
    return m_pFile && m_pFile->DecodeNextFrame(ms);
}

QImage CKivVideoFile::ScaleFrame(QSize size)
{
    return m_pFile ? m_pFile->ScaleFrame(size) : QImage();
}

bool CKivVideoFile::ConvertSamples(const KivAudioFormat& format, std::vector<std::int16_t>* samples)
{
    return m_pFile && m_pFile->ConvertSamples(format, samples);
}

bool CKivVideoFile::Rewind()
{
    return m_pFile && m_pFile->Rewind();
}
