#include "KivGuid.h"

#include <QUuid>

QString NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}
