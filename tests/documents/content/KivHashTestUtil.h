#pragma once
// Reference digests from OpenSSL and deterministic test bytes.
#include <cstdint>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <openssl/evp.h>
#include "documents/content/KivSha1.h"

inline KivSha1Digest OpenSslSha1(const QByteArray& bytes)
{
    KivSha1Digest digest{};
    unsigned int size = 0;
    EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest.data(), &size, EVP_sha1(), nullptr);
    return digest;
}

// Bytes that differ from block to block, so a skipped or repeated block shows.
inline QByteArray PatternBytes(qsizetype size, std::uint32_t seed = 1)
{
    QByteArray bytes(size, Qt::Uninitialized);
    std::uint32_t x = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(x >> 24);
    }
    return bytes;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs a test with one SHA-1 engine and restores the automatic choice after it.
class Sha1EngineScope {
public:
    explicit Sha1EngineScope(Sha1Engine engine) : m_bSelected(Sha1SelectEngine(engine)) {}
    ~Sha1EngineScope() { Sha1SelectEngine(Sha1BestEngine()); }
    bool Selected() const { return m_bSelected; }

private:
    bool m_bSelected;
};

// Every engine, each test named after its engine.
#define KIV_INSTANTIATE_FOR_EVERY_SHA1_ENGINE(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::ValuesIn(kSha1Engines),                                         \
                             [](const auto& info) { return std::string(Sha1EngineName(info.param)); })

// A test of an engine this processor cannot run is skipped, and says so.
#define KIV_SKIP_UNLESS_SELECTED(scope, engine)                                                                        \
    if (!(scope).Selected())                                                                                           \
    GTEST_SKIP() << "this processor cannot run the " << Sha1EngineName(engine) << " SHA-1 engine"
