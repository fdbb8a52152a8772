#pragma once
// Gallery thumbnails kept between runs, as file managers keep theirs: one
// PNG per source file in a cache folder, named by a digest of the file's
// path, size and modification time, so a changed or moved file is made
// afresh. Any thread; a thumbnail is written whole or not at all.
#include <utility>
#include <QImage>
#include <QString>

class CKivThumbnailCache {
public:
    // folder empty: nothing is kept.
    explicit CKivThumbnailCache(QString folder) : m_strFolder(std::move(folder)) {}

    // The thumbnails folder in the user's cache location.
    static QString DefaultFolder();

    // The kept thumbnail of source at size, null when there is none for the
    // file as it is now.
    QImage Find(const QString& source, QSize size) const;
    void Keep(const QString& source, const QImage& thumbnail) const;

private:
    QString PathFor(const QString& source) const;

    QString m_strFolder;
};
