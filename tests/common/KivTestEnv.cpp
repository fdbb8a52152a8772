/*
 * Works from the environment variables alone, so they must already name the temporary folders:
 * ResetHome deletes whatever HOME points to.
 */
#include "KivTestEnv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace KivTestEnv {

QString Home()
{
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

void ResetHome()
{
    QDir home(Home());
    home.removeRecursively();
    QDir().mkpath(Home());
    // The test main puts this folder inside home, so it was deleted too and is made again, for the
    // owner only.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString DataPath(const QString& name)
{
    return QStringLiteral(KIV_TEST_DATA_DIR) + QLatin1Char('/') + name;
}

} // namespace KivTestEnv
