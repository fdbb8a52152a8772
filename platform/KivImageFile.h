#pragma once
// Pictures read from and written to files. Every picture that the documents
// read or write goes through these two functions.
#include <QImage>
#include <QString>

// The picture in a regular file, decoded by its contents (not its name), as
// stored: no orientation tag is applied. A folder, device or pipe is not
// read; a picture above Qt's allocation limit, or a file that is no picture,
// gives a null image.
QImage KivLoadImage(const QString& path);

// Writes image as a PNG beside path and renames it into place, so a reader
// never sees half a file and a failed write keeps the old one. 1 on success, 0 otherwise.
int KivSavePng(const QImage& image, const QString& path);
