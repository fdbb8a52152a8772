#pragma once
// Gallery thumbnails kept between runs, as file managers keep theirs: one
// PNG per thumbnail in a cache folder, named by a digest of the path, size
// and modification time of each file it is made from, so a changed or moved
// file is made afresh. Any thread; a thumbnail is written whole or not at all.
#include <utility>
#include <QImage>
#include <QString>
#include <QStringList>

class CKivThumbnailCache {
public:
    // folder empty: nothing is kept.
    explicit CKivThumbnailCache(QString folder) : m_strFolder(std::move(folder)) {}

    // The thumbnails folder in the user's cache location.
    static QString DefaultFolder();

    // The kept thumbnail made from sources at size, null when there is none
    // for the files as they are now.
    QImage Find(const QStringList& sources, QSize size) const;
    void Keep(const QStringList& sources, const QImage& thumbnail) const;

private:
    QString PathFor(const QStringList& sources) const;

    QString m_strFolder;
};
