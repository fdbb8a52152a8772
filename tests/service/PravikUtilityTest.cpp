/*
 * Checks the library's small helpers: URL coding, growing formatted text, splitting and editing
 * strings, reading tokens, file access and digests. Most tests walk a table of inputs and expected
 * results. Strings that a helper allocates belong to the test, which holds them in PravikText or
 * frees them with pravik_free, while the helpers that edit in place get local arrays, where bytes
 * beyond the given length are checked as well. The file tests also look at the error stack that
 * the fixture sets up.
 */
#include "PravikTestSupport.h"

#include <QTemporaryDir>

#include <cstring>

namespace {

using PravikUtilityTest = PravikTest;

// The buffer is sized with the NUL and then cut to the count that encode returns: 16 bytes need 33
// characters and leave 32. Base16 writes upper-case letters, so expected digests are upper case
// too.
std::string Hex(const unsigned char* bytes, int n)
{
    std::string text(static_cast<size_t>(pravik_Base16_encodeGetLength(n)), '\0');
    text.resize(static_cast<size_t>(pravik_Base16_encode(text.data(), bytes, n)));
    return text;
}

TEST_F(PravikUtilityTest, UrlEncodeKeepsUnreservedCharactersOnly)
{
    // A space becomes '+', so a real '+' has to be escaped. Escapes use lower-case digits, '~' is
    // escaped as well, and bytes above 127 are escaped one by one.
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {" &~", "+%26~"},
        {"aZ09-._", "aZ09-._"},
        {"a=b&c", "a%3db%26c"},
        {"/?%+", "%2f%3f%25%2b"},
        {"\xc3\xa9\x01", "%c3%a9%01"},
        {"", ""},
    };
    for (const auto& c : cases) {
        PravikText encoded(pravik_Url_encode(c.text));
        EXPECT_STREQ(encoded.get(), c.encoded) << c.text;
    }
    EXPECT_EQ(pravik_Url_encode(nullptr), nullptr);
}

TEST_F(PravikUtilityTest, UrlDecodeTurnsWellFormedEscapesIntoBytes)
{
    // Escapes are read with digits in either case, and '+' becomes a space: "%41+b" gives 0x41,
    // which is 'A', then a space and 'b'.
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"%41+b", "A b"},
        {"%2Fpkg%2fa.msd", "/pkg/a.msd"},
        {"%c3%A9", "\xc3\xa9"},
        {"a%2", "a%2"},     // short escape kept
        {"%", "%"},
        {"%zz%4", "%zz%4"}, // not hexadecimal: kept
        {"1%002", "1%002"}, // a NUL byte would cut the value: kept
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        PravikText decoded(pravik_Url_decode(c.text));
        EXPECT_STREQ(decoded.get(), c.decoded) << c.text;
    }
    EXPECT_EQ(pravik_Url_decode(nullptr), nullptr);
}

TEST_F(PravikUtilityTest, SprintfGrowsUntilTheTextFits)
{
    // Several arguments, so a second formatting pass needs its own copy of the list.
    const std::string left(245, 'p'), right(246, 'q');
    char* text = nullptr;
    // 245 + 1 + 5 + 1 + 246 + 1 + 1 = 500 characters; the NUL is not counted.
    EXPECT_EQ(pravik_sprintf(&text, "%s|%d|%s|%c", left.c_str(), 12345, right.c_str(), 'z'), 500);
    EXPECT_EQ(std::string(text), left + "|12345|" + right + "|z");
    pravik_free(text);

    // The call overwrites the pointer it is given, so the earlier block had to be freed first.
    EXPECT_EQ(pravik_sprintf(&text, "short %d", 1), 7);
    EXPECT_STREQ(text, "short 1");
    pravik_free(text);
    EXPECT_EQ(pravik_sprintf(nullptr, "x"), 0);
}

TEST_F(PravikUtilityTest, FeedInsertsBetweenGroups)
{
    // The separator goes between groups and not after the last one, so six characters in threes
    // get a single dash, while a seventh starts a group of its own.
    const struct {
        const char* text;
        int n;
        const char* fed;
    } cases[] = {
        {"ABCDEF", 3, "ABC-DEF"},
        {"ABCDEFG", 3, "ABC-DEF-G"},
        {"AB", 5, "AB"},
        {"AB-", 5, "AB"}, // a dash at the very end is removed
        {"", 3, ""},
        {"", 1, ""}, // the block still has room for the NUL (ASan sees an overrun)
    };
    for (const auto& c : cases) {
        const int len = static_cast<int>(std::strlen(c.text));
        PravikText fed(pravik_Str_feed(c.text, len, '-', c.n));
        ASSERT_NE(fed, nullptr);
        EXPECT_STREQ(fed.get(), c.fed) << c.text;
    }
    // A group size of zero cannot split anything and is refused with null.
    EXPECT_EQ(pravik_Str_feed("ABC", 3, '-', 0), nullptr);
}

TEST_F(PravikUtilityTest, KeyValueSplitsAtTheFirstSeparator)
{
    const struct {
        const char* text;
        int result;
        const char* key;
        const char* value;
    } cases[] = {
        {"STS=S\n", 0, "STS", "S\n"},
        {"a=b=c", 0, "a", "b=c"},
        {"=x", 0, "", "x"},
        {"k=", 0, "k", ""},
        {"novalue", -1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        char* key = nullptr;
        char* value = nullptr;
        EXPECT_EQ(pravik_Str_keyValue(c.text, static_cast<int>(std::strlen(c.text)), &key, &value, '='), c.result);
        // Owned before the checks, so both parts are freed whichever branch runs. On failure both
        // are null and nothing is freed.
        PravikText k(key), v(value);
        if (c.key) {
            EXPECT_STREQ(key, c.key);
            EXPECT_STREQ(value, c.value);
        } else {
            EXPECT_EQ(key, nullptr);
            EXPECT_EQ(value, nullptr);
        }
    }
    // In "ab=c" the separator is at index 2, while a len of 2 covers indexes 0 and 1.
    char* key = nullptr;
    char* value = nullptr;
    // The separator must lie within len.
    EXPECT_EQ(pravik_Str_keyValue("ab=c", 2, &key, &value, '='), -1);
}

TEST_F(PravikUtilityTest, ReplaceAndDeleteWorkWithinLen)
{
    // A len of 4 covers "a&b&", so two characters are replaced, which is the return value, and the
    // '&' at index 5 stays.
    char text[] = "a&b&c&d";
    EXPECT_EQ(pravik_Str_replace(text, 4, '&', '\n'), 2);
    EXPECT_STREQ(text, "a\nb\nc&d");

    char doubled[] = "--a--b-";
    EXPECT_EQ(pravik_Str_delete(doubled, 7, '-'), 0);
    EXPECT_STREQ(doubled, "ab");
    // Deleting within "x-" leaves "x" and writes a NUL at index 1; the bytes from index 2 on stay
    // as they were. The comparison gives a length of 5 because that NUL would end an ordinary
    // string compare.
    char partial[] = "x-y-z";
    pravik_Str_delete(partial, 2, '-');
    EXPECT_EQ(std::string(partial, 5), std::string("x\0y-z", 5));
    // With no length to work on, not even a NUL may be written, so the text stays whole.
    for (int len : {0, -1}) {
        char untouched[] = "a-b";
        EXPECT_EQ(pravik_Str_delete(untouched, len, '-'), 0);
        EXPECT_STREQ(untouched, "a-b");
    }
}

TEST_F(PravikUtilityTest, StrBufReadsTokensUpToTheDelimiter)
{
    char data[] = "a\nbbbbbb\n\nc\0hidden";
    // The length includes the NUL inside the data and the word after it, so it is that NUL, not
    // the length, that must end the reading after "c".
    pravik_StrBuf reader{data, static_cast<int>(sizeof(data) - 1), 0, '\n'};
    // Room for 4 characters and the NUL. "bbbbbb\n" therefore comes in two pieces, "bbbb" and
    // "bb\n", and the delimiter stays at the end of its token.
    char token[5];
    std::vector<std::string> tokens;
    while (pravik_StrBuf_gets(&reader, token, sizeof(token)))
        tokens.push_back(token);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a\n", "bbbb", "bb\n", "\n", "c"}));

    // Here the length ends the data in the middle of a token: the remaining "b" is still returned
    // without a delimiter, and the next call gives null.
    pravik_StrBuf bounded{data, 3, 0, '\n'};
    EXPECT_STREQ(pravik_StrBuf_gets(&bounded, token, sizeof(token)), "a\n");
    EXPECT_STREQ(pravik_StrBuf_gets(&bounded, token, sizeof(token)), "b");
    EXPECT_EQ(pravik_StrBuf_gets(&bounded, token, sizeof(token)), nullptr);
}

TEST_F(PravikUtilityTest, FilesAreWrittenAndReadByteForByte)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("data.bin").toStdString();
    EXPECT_EQ(pravik_isExistFile(path.c_str()), 0);
    // A missing file has size 0, so a zero size alone does not show that the file exists.
    EXPECT_EQ(pravik_fileSize(path.c_str()), 0);

    ASSERT_EQ(pravik_writeFile(path.c_str(), "a\nb", 3), 0);
    EXPECT_EQ(pravik_isExistFile(path.c_str()), 1);
    EXPECT_EQ(pravik_fileSize(path.c_str()), 3);
    // Zeroed and one byte larger than the file, so the three bytes read can be compared as a
    // string.
    char back[4] = {};
    EXPECT_EQ(pravik_readFile(path.c_str(), back, 3), 0);
    EXPECT_STREQ(back, "a\nb");
    // Asking for 4 bytes of a 3-byte file gives 18, "Unexpected EOF", and pushes nothing on the
    // stack, unlike the missing file in the next test.
    EXPECT_EQ(pravik_readFile(path.c_str(), back, 4), 18);
    EXPECT_EQ(pravik_ErrorStack_dump(), nullptr);

    EXPECT_EQ(pravik_writeFile(dir.filePath("no/such/folder/f").toUtf8().constData(), "x", 1), 16);
}

TEST_F(PravikUtilityTest, ReadingAMissingFileReplacesTheStack)
{
    // Must be gone afterwards: the failed read clears the stack before it pushes its own error.
    pravik_ErrorStack_easy_push(2, "old", "old.c", 1, "stale");
    char buffer[4];
    EXPECT_EQ(pravik_readFile("/nonexistent/pravik/file", buffer, 4), 16);
    const std::string dump = DumpText();
    EXPECT_EQ(dump.substr(0, dump.find('\t')), "File Not Found: /nonexistent/pravik/file\n");
    // The line number is left out of the match, so edits to the source do not break the test.
    EXPECT_NE(dump.find("\tat pravik_readFile(PravikFile.cpp:"), std::string::npos) << dump;
    EXPECT_EQ(StackElements().size(), 1u);
}

TEST_F(PravikUtilityTest, DigestsOfAbc)
{
    const char* abc = "abc";
    // Large enough for the longest of the three digests (16, 20 and 32 bytes). Each function
    // returns the buffer it was given.
    unsigned char digest[32];
    EXPECT_EQ(pravik_MD5(digest, abc, 3), digest);
    EXPECT_EQ(Hex(digest, 16), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(pravik_SHA1(digest, abc, 3), digest);
    EXPECT_EQ(Hex(digest, 20), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(pravik_SHA256(digest, abc, 3), digest);
    EXPECT_EQ(Hex(digest, 32), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_EQ(pravik_SHA256(nullptr, abc, 3), nullptr);
}

} // namespace
