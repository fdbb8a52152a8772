/*
 * Looks up one value by reading the file from the top on each call; nothing is cached, so a
 * changed file shows at once. The first match ends the search: a repeated key gives its first
 * value, and sections with the same name act as one.
 */
#include "KivProfile.h"

#include <QFile>

namespace {

QByteArray Unquoted(const QByteArray& value)
{
    // A lone quote mark stays as it is, and just one matching outer pair is removed.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QByteArray KivGetProfileString(const QString& path, const QByteArray& section, const QByteArray& key,
                               const QByteArray& fallback)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fallback;
    bool inSection = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            inSection = end > 0 && line.mid(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // The first '=' divides the line, so "a=b=c" gives "b=c" for key a; a line that starts
        // with '=' has no key and is passed over.
        const qsizetype equals = line.indexOf('=');
        if (inSection && equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return Unquoted(line.mid(equals + 1).trimmed());
    }
    return fallback;
}
