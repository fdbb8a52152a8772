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
    QString folder = QString::fromLocal8Bit(qgetenv("KIV_TEST_DATA"));
    if (folder.isEmpty())
        folder = QStringLiteral(KIV_TEST_DATA_DIR);
    return folder + QLatin1Char('/') + name;
}

} // namespace KivTestEnv
