#include "KivResources.h"

#include <QLocale>
#include <QResource>

// Looked up and read through no object and no locale of the system's, so
// that any thread may read, even before the application object exists.

KivResource FindKivResource(const QString& type, int id)
{
    const QString base = QStringLiteral(":/%1/%2").arg(type).arg(id);
    for (const QString& candidate : {base, base + QStringLiteral(".png"), base + QStringLiteral(".xml")}) {
        if (QResource(candidate, QLocale::c()).isValid())
            return {candidate};
    }
    return {};
}

QByteArray LoadKivResource(const KivResource& resource)
{
    if (!resource.IsValid())
        return {};
    const QResource entry(resource.path, QLocale::c());
    return entry.isValid() ? entry.uncompressedData() : QByteArray(); // null for a folder
}
