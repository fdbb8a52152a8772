// Base16, Base32 and Base64 (RFC 4648 alphabets and padding).
#include "service/PravikInternal.h"

#include <array>

namespace {

// One alphabet: each character carries bitsPerChar bits; encoded text comes in
// blocks of blockChars characters, the last one filled with up to maxPadding '='.
struct Codec {
    const char* alphabet;
    int bitsPerChar;
    int blockChars;
    int maxPadding;

    // Bytes in a full block: 1 for Base16, 5 for Base32, 3 for Base64.
    int blockBytes() const { return blockChars * bitsPerChar / 8; }
};

constexpr Codec kBase16{"0123456789ABCDEF", 4, 2, 0};
constexpr Codec kBase32{"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", 5, 8, 6};
constexpr Codec kBase64{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", 6, 4, 2};

// Character value in the alphabet, -1 for a character outside it.
std::array<int, 256> ValueTable(const Codec& codec)
{
    std::array<int, 256> table;
    table.fill(-1);
    for (int i = 0; codec.alphabet[i]; ++i)
        table[static_cast<unsigned char>(codec.alphabet[i])] = i;
    return table;
}

// The tables are built on the first call and chosen by bitsPerChar alone, so a second codec with
// the same bit count would get the wrong table. Case matters: a lowercase letter has no value in
// Base16 or Base32, and '=' has none in any table.
int Value(const Codec& codec, char c)
{
    static const std::array<int, 256> k16 = ValueTable(kBase16);
    static const std::array<int, 256> k32 = ValueTable(kBase32);
    static const std::array<int, 256> k64 = ValueTable(kBase64);
    const std::array<int, 256>& table = codec.bitsPerChar == 4 ? k16 : codec.bitsPerChar == 5 ? k32 : k64;
    // The cast keeps characters above 127 from becoming negative indexes.
    return table[static_cast<unsigned char>(c)];
}

// The number of characters of the alphabet before the padding; -1 when the
// text has another character or too much padding.
int DataLength(const Codec& codec, const char* text, int len)
{
    int data = 0;
    while (data < len && Value(codec, text[data]) >= 0)
        ++data;
    for (int i = data; i < len; ++i) {
        if (text[i] != '=')
            return -1;
    }
    // For Base64, TQ== gives 2, while T=== has three padding characters and gives -1.
    return len - data <= codec.maxPadding ? data : -1;
}

// Returns 0 for valid text, empty text included, -1 for null, a negative length or an incomplete
// block, and -2 for bad characters or padding.
int Validate(const Codec& codec, const char* text, int len)
{
    if (!text || len < 0 || len % codec.blockChars != 0)
        return -1;
    return DataLength(codec, text, len) < 0 ? -2 : 0;
}

// Counts the terminating zero: 4 bytes in Base64 make (4 + 2) / 3 * 4 + 1 = 9. A negative n counts
// as 0 and gives 1.
int EncodeGetLength(const Codec& codec, int n)
{
    const int bytes = n < 0 ? 0 : n;
    return (bytes + codec.blockBytes() - 1) / codec.blockBytes() * codec.blockChars + 1;
}

// out needs EncodeGetLength characters; the returned count leaves out the terminator. The byte
// 0x4D in Base64 first yields 19, T, and keeps two bits; these are shifted up to 010000, 16, Q,
// and padding completes TQ==.
int Encode(const Codec& codec, char* out, const unsigned char* data, int n)
{
    if (!out || !data)
        return 0;
    const unsigned mask = (1u << codec.bitsPerChar) - 1;
    int written = 0;
    unsigned bits = 0;
    int pending = 0;
    for (int i = 0; i < n; ++i) {
        bits = (bits << 8) | data[i];
        pending += 8;
        while (pending >= codec.bitsPerChar) {
            pending -= codec.bitsPerChar;
            out[written++] = codec.alphabet[(bits >> pending) & mask];
        }
    }
    if (pending > 0)
        out[written++] = codec.alphabet[(bits << (codec.bitsPerChar - pending)) & mask];
    while (written % codec.blockChars != 0)
        out[written++] = '=';
    out[written] = '\0';
    return written;
}

// Returns the byte count, and 0 both for refused input, with out untouched, and for empty text.
// TQ== brings 12 bits, of which the top 8 give 0x4D and the last 4 are dropped.
int Decode(const Codec& codec, unsigned char* out, const char* text, int len)
{
    if (!out || !text || len < 0 || len % codec.blockChars != 0)
        return 0;
    const int data = DataLength(codec, text, len);
    if (data < 0)
        return 0;
    int written = 0;
    unsigned bits = 0;
    int pending = 0;
    for (int i = 0; i < data; ++i) {
        bits = (bits << codec.bitsPerChar) | static_cast<unsigned>(Value(codec, text[i]));
        pending += codec.bitsPerChar;
        if (pending >= 8) {
            pending -= 8;
            out[written++] = static_cast<unsigned char>(bits >> pending);
        }
    }
    // One byte beyond the data, which the caller's buffer has to hold as well; for Base16 that
    // makes len / 2 + 1.
    out[written] = '\0';
    return written;
}

// An upper bound, since the padding is not looked at: TQ== gives 4 although just 2 bytes get
// written, terminator included.
int DecodeGetLength(const Codec& codec, int len)
{
    if (len < 0 || len % codec.blockChars != 0)
        return 0;
    return len / codec.blockChars * codec.blockBytes() + 1;
}

} // namespace

extern "C" {

int pravik_Base16_validate(const char* text, int len) { return Validate(kBase16, text, len); }
int pravik_Base32_validate(const char* text, int len) { return Validate(kBase32, text, len); }
int pravik_Base64_validate(const char* text, int len) { return Validate(kBase64, text, len); }

int pravik_Base16_encodeGetLength(int n) { return EncodeGetLength(kBase16, n); }
int pravik_Base32_encodeGetLength(int n) { return EncodeGetLength(kBase32, n); }
int pravik_Base64_encodeGetLength(int n) { return EncodeGetLength(kBase64, n); }

int pravik_Base32_decodeGetLength(int len) { return DecodeGetLength(kBase32, len); }
int pravik_Base64_decodeGetLength(int len) { return DecodeGetLength(kBase64, len); }

int pravik_Base16_encode(char* out, const unsigned char* data, int n) { return Encode(kBase16, out, data, n); }
int pravik_Base32_encode(char* out, const unsigned char* data, int n) { return Encode(kBase32, out, data, n); }
int pravik_Base64_encode(char* out, const unsigned char* data, int n) { return Encode(kBase64, out, data, n); }

int pravik_Base16_decode(unsigned char* out, const char* text, int len) { return Decode(kBase16, out, text, len); }
int pravik_Base32_decode(unsigned char* out, const char* text, int len) { return Decode(kBase32, out, text, len); }
int pravik_Base64_decode(unsigned char* out, const char* text, int len) { return Decode(kBase64, out, text, len); }

} // extern "C"
