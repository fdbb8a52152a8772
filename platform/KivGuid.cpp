#include "KivGuid.h"

#include <QByteArrayView>
#include <QUuid>
#include <openssl/rand.h>

QString NewGuidText()
{
    // A random (version 4) GUID from OpenSSL's generator, which the system
    // seeds; Qt's own when that fails.
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    const QByteArrayView rfc4122(bytes, sizeof bytes);
    return QUuid::fromRfc4122(rfc4122).toString(QUuid::WithoutBraces).toLower();
}
