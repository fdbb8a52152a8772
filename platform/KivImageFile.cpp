/*
 * Loads pictures through QImageReader and saves PNGs through QSaveFile. A reader must be opened
 * first; then the header size can be asked for and a scaled size set before Read decodes.
 * Depending on the format, the scaling is done by the decoder or afterwards in Read.
 */
#include "KivImageFile.h"
#include "KivReadFile.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <unistd.h>

CKivImageFileReader::CKivImageFileReader() = default;
// Defined here because unique_ptr needs the complete QFile and QImageReader to delete them, and
// the header only declares them.
CKivImageFileReader::~CKivImageFileReader() = default;

bool CKivImageFileReader::Open(const QString& path)
{
    // The reader points to the file, so it goes first.
    m_reader.reset();
    m_file.reset();
    if (path.isEmpty())
        return false;
    const int fd = KivOpenRegularFile(path);
    if (fd < 0)
        return false;
    auto file = std::make_unique<QFile>();
    // QFile owns the descriptor only once open has succeeded; until then it must be closed by
    // hand.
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

namespace {

bool IsPaletteFormat(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

} // namespace

void CKivImageFileReader::SetScaledSize(const QSize& size)
{
    m_scaledSize = QSize();
    if (!m_reader)
        return;
    // A palette picture scaled by its decoder comes out dithered: it decodes
    // whole and is scaled smoothly here.
    if (IsPaletteFormat(m_reader->imageFormat()))
        m_scaledSize = size;
    else
        m_reader->setScaledSize(size);
}

QImage CKivImageFileReader::Read()
{
    if (!m_reader)
        return QImage();
    QImage image = m_reader->read();
    if (image.isNull() || !m_scaledSize.isValid() || image.size() == m_scaledSize)
        return image;
    // Smooth scaling mixes colours that a palette does not hold, so the picture becomes 32-bit
    // first, with alpha only if it had some.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32)
        .scaled(m_scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    // QSaveFile replaces path only here, and commit also fails when an earlier write to the file
    // did.
    return file.commit() ? 1 : 0;
}
