#include "KivImageFile.h"
#include "KivReadFile.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <unistd.h>

CKivImageFileReader::CKivImageFileReader() = default;
CKivImageFileReader::~CKivImageFileReader() = default;

bool CKivImageFileReader::Open(const QString& path)
{
    m_reader.reset();
    m_file.reset();
    if (path.isEmpty())
        return false;
    const int fd = KivOpenRegularFile(path);
    if (fd < 0)
        return false;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    m_file = std::move(file);
    m_reader = std::make_unique<QImageReader>(m_file.get());
    m_reader->setDecideFormatFromContent(true);
    m_reader->setAutoTransform(false);
    return true;
}

qint64 CKivImageFileReader::FileSize() const
{
    return m_file ? m_file->size() : -1;
}

QSize CKivImageFileReader::HeaderSize()
{
    return m_reader ? m_reader->size() : QSize();
}

void CKivImageFileReader::SetScaledSize(const QSize& size)
{
    if (m_reader)
        m_reader->setScaledSize(size);
}

QImage CKivImageFileReader::Read()
{
    return m_reader ? m_reader->read() : QImage();
}

QImage KivLoadImage(const QString& path)
{
    CKivImageFileReader reader;
    return reader.Open(path) ? reader.Read() : QImage();
}

int KivSavePng(const QImage& image, const QString& path, int quality)
{
    if (image.isNull() || path.isEmpty())
        return 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QImageWriter writer(&file, "png");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        file.cancelWriting();
        return 0;
    }
    return file.commit() ? 1 : 0;
}
