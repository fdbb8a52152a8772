/*
 * Splits and joins path strings that may use either slash, whatever the platform.
 * ResolveStoredPath takes the last component through StoredFileName, gives an empty result if that
 * names no file, and otherwise chooses between the stored path and a place in the content folder.
 */
#include "KivStoredPath.h"

#include <QFileInfo>
#include <QStringList>

namespace {

bool IsDriveAbsolute(const QString& path)
{
    return path.size() >= 3 && path[0].isLetter() && path[1] == QLatin1Char(':')
           && (path[2] == QLatin1Char('\\') || path[2] == QLatin1Char('/'));
}

bool StepsUp(const QString& path)
{
    // Compares whole components, so a name such as a..b does not count.
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

QString InFolder(const QString& folder, const QString& relative)
{
    return folder.isEmpty() ? relative : folder + QLatin1Char('/') + relative;
}

} // namespace

QString StoredFileName(const QString& path)
{
    // With no separator both searches give -1 and the whole string is returned; a trailing
    // separator gives an empty name.
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

QString ResolveStoredPath(const QString& contentFolder, const QString& stored)
{
    const QString name = StoredFileName(stored);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const bool rooted = stored.startsWith(QLatin1Char('/')) || stored.startsWith(QLatin1Char('\\'));
    // Without a folder there is nowhere else to look.
    if (contentFolder.isEmpty())
        return stored;
    // Only the last component is kept here: C:\x\a.png becomes a.png in the folder.
    if (StepsUp(stored) || IsDriveAbsolute(stored))
        return InFolder(contentFolder, name);
    if (!rooted)
        return InFolder(contentFolder, QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString here = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo::exists(here) ? here : InFolder(contentFolder, name);
}

QString SafeFileName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe) {
        // Different names can become equal: a:b and a?b both give a_b.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"<>:\"/\\|?*").contains(c))
            c = QLatin1Char('_');
    }
    return safe;
}
