/*
 * Checks the library's Base16, Base32 and Base64 functions through one record of function pointers
 * per alphabet, so that a single test body can run over all three. Known vectors go through
 * encode, validate and decode in buffers of exactly the needed size, malformed texts go to
 * validate and then to decode, and a 256-byte block makes the full round trip. The length
 * functions count the terminating NUL, while encode and decode return the count without it, and
 * the buffer sizes here rest on that difference.
 */
#include "PravikTestSupport.h"

#include <cstring>

namespace {

using PravikEncodingTest = PravikTest;

using Encoder = int (*)(char*, const unsigned char*, int);
using Decoder = int (*)(unsigned char*, const char*, int);
using Validator = int (*)(const char*, int);
using EncodeLength = int (*)(int);

// The three families share the same signatures, so a test can loop over alphabets and call through
// these pointers; name is there for failure messages.
struct Alphabet {
    const char* name;
    Encoder encode;
    Decoder decode;
    Validator validate;
    EncodeLength encodeLength;
};

const Alphabet kBase16{"Base16", pravik_Base16_encode, pravik_Base16_decode, pravik_Base16_validate,
                       pravik_Base16_encodeGetLength};
const Alphabet kBase32{"Base32", pravik_Base32_encode, pravik_Base32_decode, pravik_Base32_validate,
                       pravik_Base32_encodeGetLength};
const Alphabet kBase64{"Base64", pravik_Base64_encode, pravik_Base64_decode, pravik_Base64_validate,
                       pravik_Base64_encodeGetLength};

// RFC 4648, section 10.
TEST_F(PravikEncodingTest, RfcVectorsEncodeAndDecode)
{
    const struct {
        const Alphabet& alphabet;
        const char* data;
        const char* text;
    } cases[] = {
        {kBase16, "", ""},           {kBase16, "f", "66"},           {kBase16, "fo", "666F"},
        {kBase16, "foo", "666F6F"},  {kBase16, "foob", "666F6F62"},  {kBase16, "fooba", "666F6F6261"},
        {kBase16, "foobar", "666F6F626172"},
        {kBase32, "", ""},           {kBase32, "f", "MY======"},     {kBase32, "fo", "MZXQ===="},
        {kBase32, "foo", "MZXW6==="}, {kBase32, "foob", "MZXW6YQ="}, {kBase32, "fooba", "MZXW6YTB"},
        {kBase32, "foobar", "MZXW6YTBOI======"},
        {kBase64, "", ""},           {kBase64, "f", "Zg=="},         {kBase64, "fo", "Zm8="},
        {kBase64, "foo", "Zm9v"},    {kBase64, "foob", "Zm9vYg=="},  {kBase64, "fooba", "Zm9vYmE="},
        {kBase64, "foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.alphabet.name) + " of \"" + c.data + "\"");
        const int n = static_cast<int>(std::strlen(c.data));
        const int len = static_cast<int>(std::strlen(c.text));
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.data);
        // For Base64 "foob", n is 4 and len is 8, so the expected length is 9 with the NUL.
        EXPECT_EQ(c.alphabet.encodeLength(n), len + 1);

        // The filler is not NUL: if encode left out its terminator, an extra 0x7f would stand
        // before the string's own NUL and the comparison would fail.
        std::string encoded(static_cast<size_t>(len + 1), '\x7f');
        EXPECT_EQ(c.alphabet.encode(encoded.data(), bytes, n), len);
        EXPECT_STREQ(encoded.c_str(), c.text);
        EXPECT_EQ(c.alphabet.validate(c.text, len), 0);

        std::string decoded(static_cast<size_t>(n + 1), '\x7f');
        EXPECT_EQ(c.alphabet.decode(reinterpret_cast<unsigned char*>(decoded.data()), c.text, len), n);
        EXPECT_STREQ(decoded.c_str(), c.data);
    }
}

TEST_F(PravikEncodingTest, ValidationCodes)
{
    // A length that is not a whole number of groups (4, 8 or 2 characters) gives -1. A whole
    // length with a wrong character, misplaced padding or the wrong letter case gives -2.
    const struct {
        const Alphabet& alphabet;
        const char* text;
        int result;
    } cases[] = {
        {kBase64, "QQ==", 0},      {kBase64, "QQQ", -1},       {kBase64, "Q===", -2},
        {kBase64, "QQ=Q", -2},     {kBase64, "Q@==", -2},      {kBase64, "ab+/", 0},
        {kBase32, "MZXW6===", 0},  {kBase32, "MZXW6", -1},     {kBase32, "M=======", -2},
        {kBase32, "mzxw6===", -2}, {kBase32, "MZXW1===", -2},
        {kBase16, "666F", 0},      {kBase16, "666", -1},       {kBase16, "666f", -2},
        {kBase16, "66==", -2},
    };
    for (const auto& c : cases) {
        const int len = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(c.alphabet.validate(c.text, len), c.result) << c.alphabet.name << " " << c.text;
        if (c.result != 0) {
            unsigned char out[16];
            // Decode refuses with 0 whatever validate refuses, so a caller sees no partial result.
            EXPECT_EQ(c.alphabet.decode(out, c.text, len), 0) << c.alphabet.name << " " << c.text;
        }
    }
    for (const Alphabet* alphabet : {&kBase16, &kBase32, &kBase64}) {
        unsigned char out[4];
        char text[4];
        // Null differs from empty: the empty text passes validation in the vector test, but a null
        // one gives -1 even with length 0.
        EXPECT_EQ(alphabet->validate(nullptr, 0), -1);
        EXPECT_EQ(alphabet->decode(out, nullptr, 0), 0);
        EXPECT_EQ(alphabet->encode(text, nullptr, 1), 0);
    }
}

TEST_F(PravikEncodingTest, LengthFunctionsCountTheNul)
{
    // 16 characters are two groups of 8, each giving 5 bytes, plus the NUL: 11. A length of 15 is
    // no whole number of groups and gives 0.
    EXPECT_EQ(pravik_Base32_decodeGetLength(16), 11);
    EXPECT_EQ(pravik_Base32_decodeGetLength(15), 0);
    EXPECT_EQ(pravik_Base64_encodeGetLength(4), 9);
    EXPECT_EQ(pravik_Base64_decodeGetLength(8), 7);
    EXPECT_EQ(pravik_Base64_decodeGetLength(6), 0);
    EXPECT_EQ(pravik_Base32_encodeGetLength(6), 17);
    EXPECT_EQ(pravik_Base16_encodeGetLength(3), 7);
}

TEST_F(PravikEncodingTest, EveryByteValueRoundTrips)
{
    // 256 leaves a remainder of 1 both by 3 and by 5, so the Base64 and Base32 texts also end in
    // padding.
    unsigned char data[256];
    for (int i = 0; i < 256; ++i)
        data[i] = static_cast<unsigned char>(255 - i);
    for (const Alphabet* alphabet : {&kBase16, &kBase32, &kBase64}) {
        std::string text(static_cast<size_t>(alphabet->encodeLength(256)), '\0');
        const int len = alphabet->encode(text.data(), data, 256);
        ASSERT_EQ(alphabet->validate(text.c_str(), len), 0) << alphabet->name;
        // One byte more than the data, for the NUL that decode adds.
        unsigned char back[257];
        ASSERT_EQ(alphabet->decode(back, text.c_str(), len), 256) << alphabet->name;
        EXPECT_EQ(std::memcmp(back, data, 256), 0) << alphabet->name;
    }
}

} // namespace
