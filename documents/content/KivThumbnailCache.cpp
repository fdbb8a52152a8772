/*
 * Find and Keep both ask PathFor, which works out the file name from the sources as they are at
 * that moment, so no index is held in memory. Failures are silent: the caller gets no picture or
 * nothing is stored.
 */
#include "KivThumbnailCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>

QString CKivThumbnailCache::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
}

QString CKivThumbnailCache::PathFor(const QStringList& sources) const
{
    if (m_strFolder.isEmpty())
        return {};
    QString key;
    // One source that is not a file leaves the whole set without a name. The order of the sources
    // is part of the key.
    for (const QString& source : sources) {
        const QFileInfo info(source);
        if (!info.isFile())
            return {};
        // The line breaks keep the numbers apart; without them size 12 with time 3 would read like
        // size 1 with time 23.
        key += info.absoluteFilePath() + QLatin1Char('\n') + QString::number(info.size()) + QLatin1Char('\n')
               + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n');
    }
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_strFolder + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".png");
}

QImage CKivThumbnailCache::Find(const QStringList& sources, QSize size) const
{
    const QString path = PathFor(sources);
    if (path.isEmpty())
        return {};
    const QImage kept(path);
    // A file that is absent or unreadable loads as a null image of size 0 x 0 and fails this test
    // too.
    return kept.size() == size ? kept : QImage();
}

void CKivThumbnailCache::Keep(const QStringList& sources, const QImage& thumbnail) const
{
    const QString path = PathFor(sources);
    if (path.isEmpty() || thumbnail.isNull() || !QDir().mkpath(m_strFolder))
        return;
    // QSaveFile writes beside the target and replaces it on commit; without the commit the target
    // is left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QImageWriter writer(&file, "png");
    writer.setCompression(1); // small pictures: speed over size
    if (writer.write(thumbnail))
        file.commit();
}
