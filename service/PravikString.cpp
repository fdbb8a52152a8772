// Token reading, splitting, heap formatting and URL encoding.
#include "service/PravikInternal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Provides the text work behind requests and replies: reading tokens, splitting pairs, formatting
// into heap blocks, and URL encoding and decoding. The functions keep no state between calls,
// except that a pravik_StrBuf carries its read position from one token to the next. New strings
// come from the allocator hooks and belong to the caller, who frees them through the hooks.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char* CopyRange(const char* text, size_t length)
{
    char* copy = static_cast<char*>(PRAVIK_MALLOC(length + 1));
    if (copy) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

} // namespace

extern "C" {

// Returns the next token with its delimiter still attached: "A=1\nB=2" gives "A=1\n", then "B=2",
// then null. A token longer than dst comes in pieces over several calls.
char* pravik_StrBuf_gets(pravik_StrBuf* reader, char* dst, int dstSize)
{
    // Room for at least one character, so every call that returns a token moves on.
    if (!reader || !reader->data || !dst || dstSize < 2)
        return nullptr;
    if (reader->position < 0 || reader->position >= reader->size || reader->data[reader->position] == '\0')
        return nullptr;
    int count = 0;
    while (count < dstSize - 1 && reader->position < reader->size) {
        const char c = reader->data[reader->position];
        if (c == '\0')
            break;
        dst[count++] = c;
        ++reader->position;
        if (c == reader->delimiter)
            break;
    }
    dst[count] = '\0';
    return dst;
}

// Works on exactly len bytes and does not stop at a NUL.
int pravik_Str_replace(char* buf, int len, char from, char to)
{
    if (!buf)
        return 0;
    int count = 0;
    for (int i = 0; i < len; ++i) {
        if (buf[i] == from) {
            buf[i] = to;
            ++count;
        }
    }
    return count;
}

int pravik_Str_keyValue(const char* text, int len, char** key, char** value, char separator)
{
    if (!key || !value)
        return -1;
    *key = nullptr;
    *value = nullptr;
    if (!text || len <= 0)
        return -1;
    // Limits the search to len bytes or the first NUL, whichever comes first. "URL=a=b" splits at
    // the first "=" into "URL" and "a=b".
    const size_t length = strnlen(text, static_cast<size_t>(len));
    const char* split = static_cast<const char*>(std::memchr(text, separator, length));
    if (!split)
        return -1;
    const size_t keyLength = static_cast<size_t>(split - text);
    *key = CopyRange(text, keyLength);
    *value = CopyRange(split + 1, length - keyLength - 1);
    // The caller gets both strings or neither.
    if (!*key || !*value) {
        pravik::Release(*key);
        pravik::Release(*value);
        return PRAVIK_E_NOMEM;
    }
    return PRAVIK_OK;
}

int pravik_Str_delete(char* buf, int len, char c)
{
    if (!buf || len <= 0)
        return 0;
    int kept = 0;
    for (int i = 0; i < len; ++i) {
        if (buf[i] != c)
            buf[kept++] = buf[i];
    }
    // Zeroes the freed tail: "a-b-c" without "-" becomes "abc" and two NULs. If nothing was
    // removed, no NUL is added.
    std::memset(buf + kept, 0, static_cast<size_t>(len - kept));
    return 0;
}

char* pravik_Str_feed(const char* text, int len, char c, int n)
{
    if (!text || len < 0 || n <= 0)
        return nullptr;
    // One separator between each n characters, none after the last, then the NUL.
    const int separators = len > 0 ? (len - 1) / n : 0;
    // For 7 characters in groups of 3, separators is (7 - 1) / 3 = 2, so "abcdefg" becomes
    // "abc-def-g" in 10 bytes.
    char* out = static_cast<char*>(PRAVIK_MALLOC(static_cast<size_t>(len + separators + 1)));
    if (!out)
        return nullptr;
    int used = 0;
    for (int i = 0; i < len; ++i) {
        if (i > 0 && i % n == 0)
            out[used++] = c;
        out[used++] = text[i];
    }
    if (used > 0 && out[used - 1] == c)
        --used;
    out[used] = '\0';
    return out;
}

int pravik_vsprintf(char** out, const char* format, va_list args)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!format)
        return -1;
    size_t size = 128;
    char* text = static_cast<char*>(PRAVIK_MALLOC(size));
    if (!text)
        return -1;
    for (;;) {
        // vsnprintf uses up its argument list, and a second pass may be needed, so each attempt
        // works on a copy.
        va_list attempt;
        va_copy(attempt, args);
        const int needed = std::vsnprintf(text, size, format, attempt);
        va_end(attempt);
        if (needed < 0)
            break;
        // The NUL needs a byte too, so 128 characters do not fit in 128 bytes; size then becomes
        // 129 and the loop formats again.
        if (static_cast<size_t>(needed) < size) {
            *out = text;
            return needed;
        }
        size = static_cast<size_t>(needed) + 1;
        // Kept apart from text, so that a failed resize still leaves the old block to be freed
        // below.
        char* grown = static_cast<char*>(PRAVIK_REALLOC(text, size));
        if (!grown)
            break;
        text = grown;
    }
    PRAVIK_FREE(text);
    return -1;
}

int pravik_sprintf(char** out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = pravik_vsprintf(out, format, args);
    va_end(args);
    return length;
}

char* pravik_Url_encode(const char* text)
{
    if (!text)
        return nullptr;
    static const char kHex[] = "0123456789abcdef";
    // In the worst case each byte becomes three, as in "%26", plus the NUL.
    char* out = static_cast<char*>(PRAVIK_MALLOC(3 * std::strlen(text) + 1));
    if (!out)
        return nullptr;
    char* w = out;
    // Read as unsigned, because a negative char would give a negative index into kHex. The bytes
    // C3 A9 become "%c3%a9".
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (IsUnreserved(*p)) {
            *w++ = static_cast<char>(*p);
        } else if (*p == ' ') {
            *w++ = '+';
        } else {
            *w++ = '%';
            *w++ = kHex[*p >> 4];
            *w++ = kHex[*p & 0x0F];
        }
    }
    *w = '\0';
    return out;
}

char* pravik_Url_decode(const char* text)
{
    if (!text)
        return nullptr;
    // Decoding never lengthens the text, so the input's size is enough.
    char* out = static_cast<char*>(PRAVIK_MALLOC(std::strlen(text) + 1));
    if (!out)
        return nullptr;
    char* w = out;
    for (const char* p = text; *p; ++p) {
        if (*p == '+') {
            *w++ = ' ';
            continue;
        }
        if (*p == '%') {
            // A well-formed escape of a byte other than NUL; anything else stays as written.
            const int high = HexValue(p[1]);
            // p[2] is read only after p[1] proved to be a hex digit, so a "%" at the end does not
            // read past the NUL.
            const int low = high < 0 ? -1 : HexValue(p[2]);
            // "%41" becomes "A". "%00" stays as written, since a NUL would cut the string short.
            if (low >= 0 && (high | low) != 0) {
                *w++ = static_cast<char>(high * 16 + low);
                // With the loop's own step this passes the whole escape, so decoded bytes are not
                // decoded again: "%2541" gives "%41".
                p += 2;
                continue;
            }
        }
        *w++ = *p;
    }
    *w = '\0';
    return out;
}

} // extern "C"
