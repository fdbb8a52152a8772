// One form POST over libcurl.
#include "service/PravikInternal.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <curl/curl.h>

namespace {

// Sends one form body as a POST to an https address through libcurl and returns the HTTP status
// and a reply of bounded size. pravik_Http_request checks the address, gathers a handle, headers,
// secure options and a reply block, then runs the transfer, during which libcurl hands the reply
// to ReceiveResponse piece by piece. The path kept by pravik_setCaFile is shared by the whole
// process and read for each request, so it must be set before the request it is meant for.
constexpr size_t kResponseCapacity = 4096;

// Set by pravik_setCaFile; none: the system's store.
std::optional<std::string> g_caFile;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;
using HeaderListPtr = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Keeps the first kResponseCapacity - 1 bytes of the reply; the rest is dropped.
struct ResponseBuffer {
    // A zeroed block from the malloc hook. As used stops at 4095, at least one NUL follows the
    // bytes and the block can be read as a C string.
    char* data = nullptr;
    size_t used = 0;
};

// libcurl may call this several times per transfer; each call appends at used. With 4000 bytes
// held, room is 95, so a piece of 200 bytes keeps 95.
size_t ReceiveResponse(char* bytes, size_t size, size_t count, void* userData)
{
    auto* buffer = static_cast<ResponseBuffer*>(userData);
    const size_t received = size * count;
    const size_t room = kResponseCapacity - 1 - buffer->used;
    const size_t kept = received < room ? received : room;
    std::memcpy(buffer->data + buffer->used, bytes, kept);
    buffer->used += kept;
    // The full size is returned even when bytes were dropped: a smaller number would make libcurl
    // abort the transfer with a write error.
    return received;
}

HeaderListPtr MakeHeaders()
{
    HeaderListPtr list(curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=UTF-8"));
    if (!list)
        return list;
    // Appending to a non-empty list returns the same head, so list stays the owner; on failure the
    // first entry still exists and reset frees it.
    curl_slist* extended = curl_slist_append(list.get(), "User-Agent: QNT C SDK");
    if (!extended)
        list.reset();
    return list;
}

// The options that keep a request on a verified https connection; false when
// one of them cannot be set.
bool SetSecureOptions(CURL* curl)
{
    // The chain stops at the first option that is refused, and the request then fails before
    // anything is sent. VERIFYHOST 2 demands that the certificate names the host.
    return curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK
        && (!g_caFile || curl_easy_setopt(curl, CURLOPT_CAINFO, g_caFile->c_str()) == CURLE_OK);
}

} // namespace

extern "C" {

int pravik_setCaFile(const char* path)
{
    try {
        // The new string is built before g_caFile is touched, so running out of memory leaves the
        // earlier setting in place.
        g_caFile = path ? std::optional<std::string>(path) : std::nullopt;
    } catch (const std::bad_alloc&) {
        return PRAVIK_E_NOMEM;
    }
    return PRAVIK_OK;
}

pravik_HttpOption* pravik_Http_Option_init(pravik_HttpOption* options)
{
    if (options) {
        // Overwrites proxyUrl without freeing it, so options that already own a proxy address must
        // release it first.
        std::memset(options, 0, sizeof(*options));
        options->verbose = 'N';
    }
    return options;
}

int pravik_Http_request(const char* url, const char* body, int bodyLength, int* status, char** response,
                        int* responseLength, pravik_HttpOption* options)
{
    // The outputs are cleared before the first check, so an early return leaves no stale values in
    // them.
    if (status)
        *status = 0;
    if (response)
        *response = nullptr;
    if (responseLength)
        *responseLength = 0;
    // Anything else would let a forged reply on the way offer a package.
    if (!pravik::IsHttpsUrl(url)) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NOT_HTTPS, "Only https addresses are allowed: %s", url ? url : "(null)");
        return PRAVIK_E_NOT_HTTPS;
    }

    CurlPtr curl(curl_easy_init());
    HeaderListPtr headers = MakeHeaders();
    ResponseBuffer buffer;
    // The caller releases the reply through the free hook, so it comes from the malloc hook.
    if (curl && headers && SetSecureOptions(curl.get())
        && (buffer.data = static_cast<char*>(PRAVIK_MALLOC(kResponseCapacity))))
        std::memset(buffer.data, 0, kResponseCapacity);
    // data is still null if the handle, the headers, an option or the block failed, so this one
    // test covers them all.
    if (!buffer.data) {
        PRAVIK_RESET_PUSH(PRAVIK_E_HTTP_INIT, "Failed to init HTTP client");
        return PRAVIK_E_HTTP_INIT;
    }

    // An empty string, not null, goes to POSTFIELDS; with null, libcurl would ask its read
    // callback for the body.
    if (!body) {
        body = "";
        bodyLength = 0;
    } else if (bodyLength < 0) {
        // A negative length means a NUL-terminated body; one with NUL bytes inside needs its real
        // length.
        bodyLength = static_cast<int>(std::strlen(body));
    }
    if (options) {
        curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, static_cast<long>(options->connectTimeout));
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, static_cast<long>(options->timeout));
        if (options->proxyUrl)
            curl_easy_setopt(curl.get(), CURLOPT_PROXY, options->proxyUrl);
    }
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, ReceiveResponse);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &buffer);
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_URL, url);
    // libcurl keeps this pointer and does not copy the bytes, so body must stay valid until the
    // transfer ends.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body);
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(bodyLength));

    const CURLcode performed = curl_easy_perform(curl.get());
    long responseCode = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &responseCode);
    // Stored before the result is tested, so a failed transfer also reports a status; it is 0 when
    // no response line arrived.
    if (status)
        *status = static_cast<int>(responseCode);
    if (performed != CURLE_OK) {
        pravik::Release(buffer.data);
        PRAVIK_RESET_PUSH(PRAVIK_E_HTTP_REQUEST, "%s", curl_easy_strerror(performed));
        return PRAVIK_E_HTTP_REQUEST;
    }
    if (options && options->verbose == 'Y')
        std::printf("response:->%.*s<-\n", static_cast<int>(buffer.used), buffer.data);
    if (responseLength)
        *responseLength = static_cast<int>(buffer.used);
    // Ownership passes to the caller here; without an output the block is freed at once.
    if (response)
        *response = buffer.data;
    else
        pravik::Release(buffer.data);
    return PRAVIK_OK;
}

} // extern "C"
