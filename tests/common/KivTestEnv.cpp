#include "KivTestEnv.h"

#include <QDir>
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
}

QString DataPath(const QString& name)
{
    return QStringLiteral(KIV_TEST_DATA_DIR) + QLatin1Char('/') + name;
}

} // namespace KivTestEnv
