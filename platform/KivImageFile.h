#pragma once
// Pictures read from and written to files. Every picture that the documents
// read or write goes through these.
#include <memory>
#include <QImage>
#include <QSize>
#include <QString>

class QFile;
class QImageReader;

// A picture file read in two steps: the size its header gives, then the
// whole picture. Only regular files are opened (a folder, device or pipe is
// not), the format is decided by the contents (not the name), and no
// orientation tag is applied. UI or worker thread; one reader per thread.
class CKivImageFileReader {
public:
    CKivImageFileReader();
    ~CKivImageFileReader();
    CKivImageFileReader(const CKivImageFileReader&) = delete;
    CKivImageFileReader& operator=(const CKivImageFileReader&) = delete;

    bool Open(const QString& path);
    // The file's length in bytes; -1 when not open or unknown.
    qint64 FileSize() const;
    // The picture's size from its header; invalid when the header cannot be read.
    QSize HeaderSize();
    // Read gives the picture at this size (formats such as JPEG decode straight to it); invalid: the full size.
    void SetScaledSize(const QSize& size);
    // The whole picture; null when it does not decode or lies above Qt's allocation limit.
    QImage Read();

private:
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QImageReader> m_reader;
    QSize m_scaledSize; // kept for palette pictures, which the decoder would scale without smoothing
};

// The picture in a regular file (CKivImageFileReader::Read); null otherwise.
QImage KivLoadImage(const QString& path);

// Writes image as a PNG beside path and renames it into place, so a reader
// never sees half a file and a failed write keeps the old one. quality is
// QImageWriter's (higher compresses less and faster; -1 the default). 1 on
// success, 0 otherwise.
int KivSavePng(const QImage& image, const QString& path, int quality = -1);
