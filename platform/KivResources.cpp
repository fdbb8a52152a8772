#include "KivResources.h"

#include <QFile>

KivResource FindKivResource(const QString& type, int id)
{
    const QString base = QStringLiteral(":/%1/%2").arg(type).arg(id);
    for (const QString& candidate : {base, base + QStringLiteral(".png"), base + QStringLiteral(".xml")}) {
        if (QFile::exists(candidate))
            return {candidate};
    }
    return {};
}

QByteArray LoadKivResource(const KivResource& resource)
{
    if (!resource.IsValid())
        return {};
    QFile file(resource.path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
