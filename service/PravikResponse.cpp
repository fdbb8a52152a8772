// Decoder of the service's key=value replies.
#include "service/PravikInternal.h"

#include <cstring>
#include <strings.h>

namespace {

// Turns a reply such as "STS=S&VERSION=1.2" into the owned strings of a pravik_PLXRresponse.
// Decoding cuts a copy of the text into tokens, splits each at its first "=", URL-decodes the
// value and stores it by key. One table drives both storing and cleaning. A record must be
// initialised before its first decode or clean, because both free what its fields hold.
struct ReplyField {
    const char* key;
    char* pravik_PLXRresponse::*field;
};

// A field without a row here would be neither filled nor freed.
const ReplyField kReplyFields[] = {
    {"STS", &pravik_PLXRresponse::sts},         {"ERRCD", &pravik_PLXRresponse::errcd},
    {"ERRMSG", &pravik_PLXRresponse::errmsg},   {"VERSION", &pravik_PLXRresponse::version},
    {"URL", &pravik_PLXRresponse::url},         {"FSIZE", &pravik_PLXRresponse::fsize},
    {"STM", &pravik_PLXRresponse::stm},         {"RSPCMD", &pravik_PLXRresponse::rspcmd},
};

// Removes one line feed, then one carriage return: "1.2\r\n" becomes "1.2".
void DropLineBreak(char* value)
{
    size_t length = std::strlen(value);
    if (length > 0 && value[length - 1] == '\n')
        value[--length] = '\0';
    if (length > 0 && value[length - 1] == '\r')
        value[--length] = '\0';
}

// Stores the value under its key, or frees it for a key the record has no field for.
void Store(pravik_PLXRresponse* record, const char* key, char* value)
{
    for (const ReplyField& known : kReplyFields) {
        if (strcasecmp(key, known.key) == 0) {
            // Keys match in any case, and for a repeated key the last value wins.
            pravik::Release(record->*known.field);
            record->*known.field = value;
            return;
        }
    }
    PRAVIK_FREE(value);
}

// One "key=value" line; 0, or PRAVIK_E_NOMEM.
int DecodeToken(pravik_PLXRresponse* record, const char* token)
{
    char* key = nullptr;
    char* raw = nullptr;
    const int split = pravik_Str_keyValue(token, static_cast<int>(std::strlen(token)), &key, &raw, '=');
    // A negative result means a token without "=", which is skipped; a positive one means out of
    // memory.
    if (split < 0)
        return PRAVIK_OK;
    if (split != PRAVIK_OK)
        return PRAVIK_E_NOMEM;
    // Done before URL decoding, so a line break the service encoded as %0A stays in the value.
    DropLineBreak(raw);
    char* value = pravik_Url_decode(raw);
    PRAVIK_FREE(raw);
    if (value)
        Store(record, key, value);
    PRAVIK_FREE(key);
    return value ? PRAVIK_OK : PRAVIK_E_NOMEM;
}

} // namespace

extern "C" {

void pravik_PLXRresponse_init(pravik_PLXRresponse* record)
{
    if (record)
        std::memset(record, 0, sizeof(*record));
}

void pravik_PLXRresponse_clean(pravik_PLXRresponse* record)
{
    if (!record)
        return;
    for (const ReplyField& known : kReplyFields)
        pravik::Release(record->*known.field);
}

int pravik_PLXRresponse_decode(pravik_PLXRresponse* record, const char* text)
{
    if (!record)
        return PRAVIK_E_NULL;
    if (!text)
        return PRAVIK_OK;
    const size_t length = std::strlen(text);
    char* lines = PRAVIK_STRDUP(text);
    // The token buffer holds the whole reply, so no value is ever split.
    char* token = static_cast<char*>(PRAVIK_MALLOC(length + 1));
    int result = (lines && token) ? PRAVIK_OK : PRAVIK_E_NOMEM;
    if (result == PRAVIK_OK) {
        // Now "&" and real line breaks both end a token.
        pravik_Str_replace(lines, static_cast<int>(length), '&', '\n');
        pravik_StrBuf reader{lines, static_cast<int>(length), 0, '\n'};
        while (result == PRAVIK_OK && pravik_StrBuf_gets(&reader, token, static_cast<int>(length) + 1))
            result = DecodeToken(record, token);
    }
    pravik::Release(lines);
    pravik::Release(token);
    if (result != PRAVIK_OK)
        PRAVIK_RESET_PUSH(PRAVIK_E_NOMEM, "No More Memory");
    // On failure, fields stored so far stay in the record until it is cleaned.
    return result;
}

} // extern "C"
