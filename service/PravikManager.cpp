// The manager and the three service requests.
#include "service/PravikInternal.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

struct pravik_Manager {
    char* lmsUrl;
    pravik_HttpOption options;
};

namespace {

// Tells the service that no licence key is given.
constexpr const char* kNoneActKey = "000000-000000-000000-0000";
constexpr int kHttpOk = 200;
constexpr const char* kNoResponse = "No Response from Server";

struct HookFree {
    void operator()(char* text) const { pravik_free(text); }
};
using LibText = std::unique_ptr<char, HookFree>;

pravik_Manager* Get(pravik_Manager** handle)
{
    return handle ? *handle : nullptr;
}

int ReplaceCopy(char*& target, const char* text)
{
    char* copy = nullptr;
    if (text && !(copy = PRAVIK_STRDUP(text)))
        return PRAVIK_E_NOMEM;
    pravik::Release(target);
    target = copy;
    return PRAVIK_OK;
}

// Each value URL-encoded, so that no value can add a field. Empty when out of memory.
struct EncodedValues {
    explicit EncodedValues(std::initializer_list<const char*> values)
    {
        for (const char* value : values) {
            texts.emplace_back(pravik_Url_encode(value ? value : ""));
            complete = complete && texts.back();
        }
    }
    const char* operator[](size_t i) const { return texts[i].get(); }

    std::vector<LibText> texts;
    bool complete = true;
};

// One POST to the manager's service; the reply is decoded when it came with status 200.
class ServiceCall {
public:
    ServiceCall(pravik_Manager* manager, const char* body)
    {
        pravik_PLXRresponse_init(&m_reply);
        char* response = nullptr;
        int length = 0;
        m_result = pravik_Http_request(manager->lmsUrl, body, static_cast<int>(std::strlen(body)), &m_status,
                                       &response, &length, &manager->options);
        LibText text(response);
        if (m_result == PRAVIK_OK && m_status == kHttpOk)
            m_decoded = pravik_PLXRresponse_decode(&m_reply, text.get());
    }
    ~ServiceCall() { pravik_PLXRresponse_clean(&m_reply); }
    ServiceCall(const ServiceCall&) = delete;
    ServiceCall& operator=(const ServiceCall&) = delete;

    int result() const { return m_result; }
    int status() const { return m_status; }
    int decoded() const { return m_decoded; }
    const pravik_PLXRresponse& reply() const { return m_reply; }
    bool succeeded() const { return m_reply.sts && m_reply.sts[0] == 'S'; }
    const char* errorMessage() const { return m_reply.errmsg ? m_reply.errmsg : ""; }

    // The service's error code; 0 would read as success, so a missing code is a failure.
    int serviceError() const
    {
        const long code = m_reply.errcd ? std::strtol(m_reply.errcd, nullptr, 10) : 0;
        return code != 0 ? static_cast<int>(code) : PRAVIK_E_FAILURE;
    }

private:
    int m_result = PRAVIK_OK;
    int m_status = 0;
    int m_decoded = PRAVIK_OK;
    pravik_PLXRresponse m_reply;
};

void SetNull(std::initializer_list<char**> outputs)
{
    for (char** output : outputs) {
        if (output)
            *output = nullptr;
    }
}

// Hands a copy of a non-empty value to the caller's output; false when out of memory.
bool CopyOut(const char* value, LibText& copy)
{
    copy.reset(pravik::CopyNonEmpty(value));
    return copy || !value || !*value;
}

} // namespace

extern "C" {

int pravik_Manager_init(pravik_Manager** out)
{
    if (!out)
        return PRAVIK_E_NULL;
    *out = static_cast<pravik_Manager*>(PRAVIK_CALLOC(1, sizeof(pravik_Manager)));
    if (!*out)
        return PRAVIK_E_NOMEM;
    pravik_Http_Option_init(&(*out)->options);
    (*out)->options.connectTimeout = 5;
    (*out)->options.timeout = 5;
    return PRAVIK_OK;
}

void pravik_Manager_clean(pravik_Manager** handle)
{
    pravik_Manager* manager = Get(handle);
    if (!manager)
        return;
    pravik::Release(manager->lmsUrl);
    pravik::Release(manager->options.proxyUrl);
    PRAVIK_FREE(manager);
    *handle = nullptr;
}

int pravik_Manager_setLmsUrl(pravik_Manager** handle, const char* url)
{
    pravik_Manager* manager = Get(handle);
    return manager ? ReplaceCopy(manager->lmsUrl, url) : PRAVIK_E_NULL;
}

void pravik_Manager_setTimeout(pravik_Manager** handle, int seconds)
{
    if (pravik_Manager* manager = Get(handle))
        manager->options.timeout = seconds;
}

void pravik_Manager_setConnectionTimeout(pravik_Manager** handle, int seconds)
{
    if (pravik_Manager* manager = Get(handle))
        manager->options.connectTimeout = seconds;
}

int pravik_Manager_setProxyUrl(pravik_Manager** handle, const char* url)
{
    pravik_Manager* manager = Get(handle);
    return manager ? ReplaceCopy(manager->options.proxyUrl, url) : PRAVIK_E_NULL;
}

int pravik_Manager_checkUpdate_noneActKey(pravik_Manager** handle, const char* productId, const char* productType,
                                          const char* version, char** newVersion, char** downloadUrl,
                                          char** fileSize)
{
    SetNull({newVersion, downloadUrl, fileSize});
    pravik_Manager* manager = Get(handle);
    if (!manager || !productId || !productType || !version) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NULL, "Parameter manager, product id, product type or version is NULL.");
        return PRAVIK_E_NULL;
    }
    const EncodedValues values{kNoneActKey, productId, version, productType};
    char* bodyText = nullptr;
    if (values.complete)
        pravik_sprintf(&bodyText, "RQTCMD=CKUP&RQTVSN=1.0&LICKEY=%s&PRODID=%s&VERSION=%s&PROTYP=%s", values[0],
                       values[1], values[2], values[3]);
    const LibText body(bodyText);
    if (!body) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NOMEM, "No More Memory");
        return PRAVIK_E_NOMEM;
    }

    const ServiceCall call(manager, body.get());
    if (call.result() != PRAVIK_OK) {
        PRAVIK_PUSH(PRAVIK_E_HTTP, "http request error: %d\n", call.status());
        return PRAVIK_E_HTTP;
    }
    if (call.status() != kHttpOk) {
        PRAVIK_RESET_PUSH(PRAVIK_E_HTTP, "http request error: %d\n", call.status());
        return PRAVIK_E_HTTP;
    }
    if (call.decoded() != PRAVIK_OK)
        return call.decoded();
    const pravik_PLXRresponse& reply = call.reply();
    if (!reply.sts) {
        PRAVIK_RESET_PUSH(PRAVIK_OK, "http error: %s\n", kNoResponse);
        return PRAVIK_E_HTTP;
    }
    if (!call.succeeded()) {
        const int code = call.serviceError();
        PRAVIK_RESET_PUSH(code, "%s", call.errorMessage());
        return code;
    }
    if (!reply.version || !*reply.version) {
        PRAVIK_RESET_PUSH(PRAVIK_E_HTTP, "http request error: %d", call.status());
        return PRAVIK_E_HTTP;
    }
    LibText versionCopy, urlCopy, sizeCopy;
    if (!CopyOut(reply.version, versionCopy) || !CopyOut(reply.url, urlCopy) || !CopyOut(reply.fsize, sizeCopy)) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NOMEM, "No More Memory");
        return PRAVIK_E_NOMEM;
    }
    if (newVersion)
        *newVersion = versionCopy.release();
    if (downloadUrl)
        *downloadUrl = urlCopy.release();
    if (fileSize)
        *fileSize = sizeCopy.release();
    return PRAVIK_OK;
}

int pravik_Manager_report(pravik_Manager** handle, const char* productId, const char* version, const char* message)
{
    pravik_Manager* manager = Get(handle);
    if (!manager || !productId || !version) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NULL, "Parameter product id or version is NULL.");
        return PRAVIK_E_NULL;
    }
    const EncodedValues values{productId, version, message};
    char* bodyText = nullptr;
    if (values.complete)
        pravik_sprintf(&bodyText, "RQTCMD=ULER&RQTVSN=1.0&PRODID=%s&VERSION=%s&ERRMSG=%s", values[0], values[1],
                       values[2]);
    const LibText body(bodyText);
    if (!body) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NOMEM, "No More Memory");
        return PRAVIK_E_NOMEM;
    }

    const ServiceCall call(manager, body.get());
    if (call.result() != PRAVIK_OK) {
        PRAVIK_PUSH(call.result(), "http request error: %d", call.status());
        return PRAVIK_E_HTTP;
    }
    if (call.status() != kHttpOk) {
        PRAVIK_RESET_PUSH(PRAVIK_E_HTTP, "http request error: %d", call.status());
        return PRAVIK_E_HTTP;
    }
    if (call.decoded() != PRAVIK_OK)
        return call.decoded();
    if (!call.reply().sts) {
        PRAVIK_RESET_PUSH(PRAVIK_OK, "http error: %s\n", kNoResponse);
        return PRAVIK_E_HTTP;
    }
    if (!call.succeeded()) {
        const int code = call.serviceError();
        PRAVIK_RESET_PUSH(code, "%s", call.errorMessage());
        return code;
    }
    return PRAVIK_OK;
}

int pravik_Manager_serverTime(pravik_Manager** handle, char** time)
{
    SetNull({time});
    pravik_Manager* manager = Get(handle);
    if (!manager) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NULL, "Parameter manager is NULL.");
        return PRAVIK_E_NULL;
    }
    const ServiceCall call(manager, "RQTCMD=GSTM&RQTVSN=1.0&");
    if (call.result() != PRAVIK_OK) {
        PRAVIK_PUSH(call.result(), "http response code: %ld", static_cast<long>(call.status()));
        return PRAVIK_E_HTTP;
    }
    if (call.status() != kHttpOk) {
        PRAVIK_RESET_PUSH(PRAVIK_E_HTTP, "http response code: %ld", static_cast<long>(call.status()));
        return PRAVIK_E_HTTP;
    }
    if (call.decoded() != PRAVIK_OK)
        return call.decoded();
    if (!call.succeeded()) {
        PRAVIK_RESET_PUSH(PRAVIK_E_FAILURE, "Failed to get response of server time request");
        return PRAVIK_E_FAILURE;
    }
    const char* stm = call.reply().stm;
    LibText timeCopy(stm ? PRAVIK_STRDUP(stm) : nullptr);
    if (stm && !timeCopy) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NOMEM, "No More Memory");
        return PRAVIK_E_NOMEM;
    }
    if (time)
        *time = timeCopy.release();
    return PRAVIK_OK;
}

} // extern "C"
