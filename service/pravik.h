#ifndef PRAVIK_H
#define PRAVIK_H
/*
 * libpravik: client of the update service.
 *
 * A flat C interface. Results are int codes, 0 for success. Every block the
 * library hands to a caller comes from pravik_gMalloc and is released with
 * pravik_gFree (or pravik_free). The library keeps process-wide state (error
 * stack, allocator hooks) without locks: use it from one thread at a time.
 */
#include <stdarg.h>
#include <stddef.h>

#if defined(PRAVIK_BUILD)
#define PRAVIK_EXPORT __attribute__((visibility("default")))
#else
#define PRAVIK_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library frame ---------------------------------------------------- */

/* Error codes of the library itself; the service's codes (such as
   PRAVIK_SERVICE_UP_TO_DATE) pass through the same stack. */
enum {
    PRAVIK_OK = 0,
    PRAVIK_E_NOMEM = 1,
    PRAVIK_E_FAILURE = 2,
    PRAVIK_E_NULL = 3,
    PRAVIK_E_HTTP = 8,
    PRAVIK_E_HTTP_INIT = 9,
    PRAVIK_E_HTTP_REQUEST = 10,
    PRAVIK_E_NOT_HTTPS = 11,
    PRAVIK_E_FILE_OPEN = 16,
    PRAVIK_E_FILE_WRITE = 17,
    PRAVIK_E_FILE_EOF = 18,
    PRAVIK_E_SYSTEM = 19,
    PRAVIK_SERVICE_UP_TO_DATE = 19006
};

typedef void* (*pravik_MallocHook)(size_t size, const char* file, int line);
typedef void (*pravik_FreeHook)(void* ptr, const char* file, int line);
typedef void* (*pravik_ReallocHook)(void* ptr, size_t size, const char* file, int line);
typedef void* (*pravik_CallocHook)(size_t count, size_t size, const char* file, int line);
typedef char* (*pravik_StrdupHook)(const char* str, const char* file, int line);

/* The allocator hooks; file and line name the library code that allocates. */
PRAVIK_EXPORT extern pravik_MallocHook pravik_gMalloc;
PRAVIK_EXPORT extern pravik_FreeHook pravik_gFree;
PRAVIK_EXPORT extern pravik_ReallocHook pravik_gRealloc;
PRAVIK_EXPORT extern pravik_CallocHook pravik_gCalloc;
PRAVIK_EXPORT extern pravik_StrdupHook pravik_gStrdup;

PRAVIK_EXPORT int pravik_init(void);
PRAVIK_EXPORT int pravik_clean(void);
PRAVIK_EXPORT const char* pravik_version(void);

/* Each returns the hook in place before the call; a NULL hook is refused. */
PRAVIK_EXPORT pravik_MallocHook pravik_set_malloc(pravik_MallocHook hook);
PRAVIK_EXPORT pravik_FreeHook pravik_set_free(pravik_FreeHook hook);
PRAVIK_EXPORT pravik_ReallocHook pravik_set_realloc(pravik_ReallocHook hook);
PRAVIK_EXPORT pravik_CallocHook pravik_set_calloc(pravik_CallocHook hook);

PRAVIK_EXPORT void* pravik_default_malloc(size_t size, const char* file, int line);
PRAVIK_EXPORT void pravik_default_free(void* ptr, const char* file, int line);
PRAVIK_EXPORT void* pravik_default_realloc(void* ptr, size_t size, const char* file, int line);
PRAVIK_EXPORT void* pravik_default_calloc(size_t count, size_t size, const char* file, int line);
/* Copies through pravik_gMalloc, so the copy is released with pravik_gFree. */
PRAVIK_EXPORT char* pravik_default_strdup(const char* str, const char* file, int line);

PRAVIK_EXPORT void pravik_free(void* ptr);

typedef struct pravik_ErrorElement {
    int code;
    char* message;                    /* owned */
    const char* function;             /* constant */
    const char* file;                 /* constant */
    int line;
    struct pravik_ErrorElement* next; /* the next older element */
} pravik_ErrorElement;

/* head and tail are sentinels; the newest element follows head. */
typedef struct pravik_ErrorStack {
    pravik_ErrorElement* head;
    pravik_ErrorElement* tail;
} pravik_ErrorStack;

PRAVIK_EXPORT int pravik_ErrorElement_init(pravik_ErrorElement* element);
PRAVIK_EXPORT void pravik_ErrorElement_clean(pravik_ErrorElement* element);

PRAVIK_EXPORT void pravik_ErrorStack_init(void);
/* Takes ownership of a heap element allocated through pravik_gMalloc. */
PRAVIK_EXPORT void pravik_ErrorStack_push(pravik_ErrorElement* element);
PRAVIK_EXPORT void pravik_ErrorStack_easy_push(int code, const char* function, const char* file, int line,
                                               const char* format, ...)
    __attribute__((format(printf, 5, 6)));
/* The newest element, now the caller's: pravik_ErrorElement_clean, then pravik_gFree. */
PRAVIK_EXPORT pravik_ErrorElement* pravik_ErrorStack_pop(void);
PRAVIK_EXPORT void pravik_ErrorStack_reset(void);
PRAVIK_EXPORT void pravik_ErrorStack_clean(void);
PRAVIK_EXPORT void pravik_ErrorStack_cleanOnExitThread(void);
/* The cause and a trace line per element; NULL when empty. */
PRAVIK_EXPORT char* pravik_ErrorStack_dump(void);
PRAVIK_EXPORT pravik_ErrorStack* pravik_getErrorStack(void);
PRAVIK_EXPORT const char* pravik_Error_msg(int code);

/* ---- Update-check request and reply ------------------------------------ */

typedef struct pravik_HttpOption {
    int connectTimeout; /* seconds */
    int timeout;        /* seconds for the whole request */
    char* proxyUrl;     /* owned by the manager; used when not NULL */
    int reserved;
    char verbose;       /* 'Y' prints each response */
} pravik_HttpOption;

typedef struct pravik_Manager pravik_Manager;

/* Decoded reply; every field is owned, NULL when the key was absent. */
typedef struct pravik_PLXRresponse {
    char* sts;
    char* errcd;
    char* errmsg;
    char* version;
    char* url;
    char* fsize;
    char* stm;
    char* rspcmd;
} pravik_PLXRresponse;

PRAVIK_EXPORT int pravik_Manager_init(pravik_Manager** out);
PRAVIK_EXPORT void pravik_Manager_clean(pravik_Manager** handle);
PRAVIK_EXPORT int pravik_Manager_setLmsUrl(pravik_Manager** handle, const char* url);
PRAVIK_EXPORT void pravik_Manager_setTimeout(pravik_Manager** handle, int seconds);
PRAVIK_EXPORT void pravik_Manager_setConnectionTimeout(pravik_Manager** handle, int seconds);
PRAVIK_EXPORT int pravik_Manager_setProxyUrl(pravik_Manager** handle, const char* url);

PRAVIK_EXPORT pravik_HttpOption* pravik_Http_Option_init(pravik_HttpOption* options);
/* The certificates (PEM) that requests trust instead of the system's store;
   NULL returns to the system's store. Process-wide; 0, or 1 when out of memory. */
PRAVIK_EXPORT int pravik_setCaFile(const char* path);
/* One POST. Only https:// addresses are taken (PRAVIK_E_NOT_HTTPS otherwise);
   the server's certificate and host name are verified. */
PRAVIK_EXPORT int pravik_Http_request(const char* url, const char* body, int bodyLength, int* status, char** response,
                                      int* responseLength, pravik_HttpOption* options);

/* 0: a newer package: newVersion and downloadUrl are set, downloadUrl is an
   https:// address, fileSize may be NULL. PRAVIK_SERVICE_UP_TO_DATE: no newer
   package. PRAVIK_E_NOT_HTTPS: the service address or the offer's download
   address is not https://. 8: HTTP failure, or an offer without a version or
   without a download address. Else a code of the service. On every result
   but 0 the three outputs are NULL. */
PRAVIK_EXPORT int pravik_Manager_checkUpdate_noneActKey(pravik_Manager** handle, const char* productId,
                                                        const char* productType, const char* version,
                                                        char** newVersion, char** downloadUrl, char** fileSize);
PRAVIK_EXPORT int pravik_Manager_report(pravik_Manager** handle, const char* productId, const char* version,
                                        const char* message);
PRAVIK_EXPORT int pravik_Manager_serverTime(pravik_Manager** handle, char** time);

PRAVIK_EXPORT void pravik_PLXRresponse_init(pravik_PLXRresponse* record);
PRAVIK_EXPORT int pravik_PLXRresponse_decode(pravik_PLXRresponse* record, const char* text);
PRAVIK_EXPORT void pravik_PLXRresponse_clean(pravik_PLXRresponse* record);

/* ---- Utilities ---------------------------------------------------------- */

typedef struct pravik_StrBuf {
    char* data; /* not owned */
    int size;   /* bytes of data to read */
    int position;
    char delimiter;
} pravik_StrBuf;

PRAVIK_EXPORT char* pravik_StrBuf_gets(pravik_StrBuf* reader, char* dst, int dstSize);
PRAVIK_EXPORT int pravik_Str_replace(char* buf, int len, char from, char to);
PRAVIK_EXPORT int pravik_Str_keyValue(const char* text, int len, char** key, char** value, char separator);
PRAVIK_EXPORT int pravik_Str_delete(char* buf, int len, char c);
PRAVIK_EXPORT char* pravik_Str_feed(const char* text, int len, char c, int n);
PRAVIK_EXPORT int pravik_sprintf(char** out, const char* format, ...) __attribute__((format(printf, 2, 3)));
PRAVIK_EXPORT int pravik_vsprintf(char** out, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
PRAVIK_EXPORT char* pravik_Url_encode(const char* text);
PRAVIK_EXPORT char* pravik_Url_decode(const char* text);

PRAVIK_EXPORT int pravik_Base16_validate(const char* text, int len);
PRAVIK_EXPORT int pravik_Base32_validate(const char* text, int len);
PRAVIK_EXPORT int pravik_Base64_validate(const char* text, int len);
PRAVIK_EXPORT int pravik_Base16_encodeGetLength(int n);
PRAVIK_EXPORT int pravik_Base32_encodeGetLength(int n);
PRAVIK_EXPORT int pravik_Base64_encodeGetLength(int n);
PRAVIK_EXPORT int pravik_Base32_decodeGetLength(int len);
PRAVIK_EXPORT int pravik_Base64_decodeGetLength(int len);
PRAVIK_EXPORT int pravik_Base16_encode(char* out, const unsigned char* data, int n);
PRAVIK_EXPORT int pravik_Base32_encode(char* out, const unsigned char* data, int n);
PRAVIK_EXPORT int pravik_Base64_encode(char* out, const unsigned char* data, int n);
PRAVIK_EXPORT int pravik_Base16_decode(unsigned char* out, const char* text, int len);
PRAVIK_EXPORT int pravik_Base32_decode(unsigned char* out, const char* text, int len);
PRAVIK_EXPORT int pravik_Base64_decode(unsigned char* out, const char* text, int len);

PRAVIK_EXPORT int pravik_fileSize(const char* path);
PRAVIK_EXPORT int pravik_isExistFile(const char* path);
PRAVIK_EXPORT int pravik_writeFile(const char* path, const void* data, int len);
PRAVIK_EXPORT int pravik_readFile(const char* path, void* buf, int len);

/* One-shot digests into out (16, 20 or 32 bytes); NULL when none could be made. */
PRAVIK_EXPORT unsigned char* pravik_MD5(unsigned char* out, const void* data, int len);
PRAVIK_EXPORT unsigned char* pravik_SHA1(unsigned char* out, const void* data, int len);
PRAVIK_EXPORT unsigned char* pravik_SHA256(unsigned char* out, const void* data, int len);

#ifdef __cplusplus
}
#endif

#endif
