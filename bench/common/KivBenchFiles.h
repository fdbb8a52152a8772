#pragma once
// Input files of the benchmarks.
#include <cstdint>
#include <vector>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

// Points HOME and the XDG folders at home, so logs and working copies stay
// out of the user's folders.
inline void KivBenchUseHome(const QString& home)
{
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
}

// Writes size bytes (a multiple of 1 MiB) of seeded random data; false when it cannot.
inline bool KivBenchWriteRandomFile(const QString& path, std::int64_t size, quint32 seed)
{
    constexpr qint64 kBlock = 1024 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QRandomGenerator generator(seed);
    std::vector<quint32> block(kBlock / sizeof(quint32));
    for (std::int64_t written = 0; written < size; written += kBlock) {
        generator.fillRange(block.data(), block.size());
        if (file.write(reinterpret_cast<const char*>(block.data()), kBlock) != kBlock)
            return false;
    }
    return true;
}
