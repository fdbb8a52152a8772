#include "KivGuid.h"

#include <cstddef>
#include <QByteArrayView>
#include <QUuid>
#include <sys/random.h>

namespace {
// Random bytes from the system's generator, fetched a few thousand at a
// time: one call costs about as much as a large batch.
class RandomBytes {
public:
    bool Next(unsigned char* out, std::size_t count)
    {
        if (m_used + count > sizeof m_bytes) {
            if (getrandom(m_bytes, sizeof m_bytes, 0) != static_cast<ssize_t>(sizeof m_bytes))
                return false;
            m_used = 0;
        }
        for (std::size_t i = 0; i < count; ++i)
            out[i] = m_bytes[m_used + i];
        m_used += count;
        return true;
    }

private:
    unsigned char m_bytes[4096];
    std::size_t m_used = sizeof m_bytes;
};
} // namespace

QString NewGuidText()
{
    // A random (version 4) GUID; Qt's own when the system gives no bytes.
    thread_local RandomBytes random;
    unsigned char bytes[16];
    if (!random.Next(bytes, sizeof bytes))
        return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(QByteArrayView(bytes, sizeof bytes)).toString(QUuid::WithoutBraces);
}
