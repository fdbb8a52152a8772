/*
 * Streams a file through SHA-1 in pieces of 1 MiB and writes the digest as dashed hexadecimal
 * text. One instance owns the only buffer and its mutex, so callers on several threads wait for
 * each other for a whole file. Failures come back as a digest of zeros, which turns into an empty
 * text, so a caller can simply test the text.
 */
#include "KivFileHash.h"

#include <algorithm>
#include <mutex>
#include <new>
#include "platform/KivReadFile.h"

namespace {

constexpr std::size_t kReadSize = 1 << 20;

// Writes `digits` upper-case hexadecimal digits of value, most significant first.
void AppendHex(QString& text, std::uint32_t value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    // Starts at the top digit: 8 digits shift by 28, 24 and so on down to 0. Bits above the
    // requested digits are dropped.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        text += QLatin1Char(hex[(value >> shift) & 0xF]);
}

std::uint32_t LittleEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint32_t LittleEndian16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
}

} // namespace

// Hashing holds the lock from opening the file to the digest, so the one
// read buffer serves every hash.
struct KivFileHash::Impl {
    std::mutex lock;
    alignas(64) std::uint8_t buffer[kReadSize];
};

// When memory runs out the pointer stays null and HashFile returns zeros, instead of an exception
// leaving GetInstance.
KivFileHash::KivFileHash()
    : m_pImpl(new (std::nothrow) Impl)
{
}

KivFileHash::~KivFileHash() = default;

KivFileHash& KivFileHash::GetInstance()
{
    static KivFileHash instance;
    return instance;
}

KivSha1Digest KivFileHash::HashFile(const QString& path) const
{
    if (!m_pImpl || path.isEmpty())
        return {};
    std::lock_guard<std::mutex> guard(m_pImpl->lock);

    CKivReadFile file;
    if (file.Open(path) != CKivReadFile::OpenResult::Opened)
        return {};

    Sha1Context context;
    Sha1Init(context);
    for (;;) {
        const std::int64_t read = file.Read(m_pImpl->buffer, kReadSize);
        if (read < 0)
            return {}; // a partial read gives no hash
        if (read == 0)
            break;
        Sha1Update(context, m_pImpl->buffer, static_cast<std::size_t>(read));
    }
    KivSha1Digest digest;
    Sha1Final(context, digest);
    return digest;
}

QString KivFileHash::DigestToText(const KivSha1Digest& digest)
{
    if (std::all_of(digest.begin(), digest.end(), [](std::uint8_t b) { return b == 0; }))
        return {};
    const std::uint8_t* d = digest.data();
    QString text;
    text.reserve(45);
    // The first three groups and the last are read little-endian, so bytes 01 02 03 04 print as
    // 04030201; bytes 8 to 15 print in stored order. Stored hash texts are compared as strings, so
    // this order must not change. The groups have 8, 4, 4, 4, 12 and 8 digits, which with five
    // dashes makes 45 characters.
    AppendHex(text, LittleEndian32(d), 8);
    text += QLatin1Char('-');
    AppendHex(text, LittleEndian16(d + 4), 4);
    text += QLatin1Char('-');
    AppendHex(text, LittleEndian16(d + 6), 4);
    text += QLatin1Char('-');
    for (int i = 8; i < 10; ++i)
        AppendHex(text, d[i], 2);
    text += QLatin1Char('-');
    for (int i = 10; i < 16; ++i)
        AppendHex(text, d[i], 2);
    text += QLatin1Char('-');
    AppendHex(text, LittleEndian32(d + 16), 8);
    return text;
}
