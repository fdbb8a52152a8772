// The manager and the three service requests.
#include "service/PravikInternal.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <tuple>

// Asks an update service for a newer package, reports an error to it or reads its time, using the
// address and options kept in the manager. A request turns its values into an encoded form body,
// ServiceCall posts it and decodes the reply, and the outcome becomes a result code plus an entry
// on the error stack. Post does that mapping for the update check and the report; the server time
// request does its own. pravik_Manager_init must come first, and pravik_Manager_setLmsUrl before a
// request, since a null address is refused as not https.
struct pravik_Manager {
    char* lmsUrl;
    pravik_HttpOption options;
};

namespace {

// Tells the service that no licence key is given.
constexpr const char* kNoneActKey = "000000-000000-000000-0000";
constexpr int kHttpOk = 200;
constexpr const char* kNoResponse = "No Response from Server";

// Library text comes from the allocator hooks, so it must go back through them and not through
// delete.
struct HookFree {
    void operator()(char* text) const { pravik_free(text); }
};
using LibText = std::unique_ptr<char, HookFree>;

// A null handle and a handle that holds null, as after pravik_Manager_clean, both count as no
// manager.
pravik_Manager* Get(pravik_Manager** handle)
{
    return handle ? *handle : nullptr;
}

// Copies before releasing, so a failed copy keeps the old value and text may even be the current
// target. Null text clears the target.
int ReplaceCopy(char*& target, const char* text)
{
    char* copy = nullptr;
    if (text && !(copy = PRAVIK_STRDUP(text)))
        return PRAVIK_E_NOMEM;
    pravik::Release(target);
    target = copy;
    return PRAVIK_OK;
}

// The request body: format filled with the values, each URL-encoded in order so that no value can
// add a field. Null when out of memory.
template <std::same_as<const char*>... Values>
LibText RequestBody(const char* format, Values... values)
{
    // A null value is encoded as an empty one, so a null element here can only mean a failed
    // allocation. The value "a&b=c" becomes "a%26b%3dc" and stays inside its field. The format
    // needs one %s per value, in the same order.
    const std::array<LibText, sizeof...(Values)> encoded{LibText(pravik_Url_encode(values ? values : ""))...};
    // Stays null if an encoding failed, and pravik_sprintf leaves it null if formatting fails, so
    // callers have one thing to test.
    char* body = nullptr;
    if (std::all_of(encoded.begin(), encoded.end(), [](const LibText& value) { return value != nullptr; }))
        std::apply([&](const auto&... value) { pravik_sprintf(&body, format, value.get()...); }, encoded);
    return LibText(body);
}

// One POST to the manager's service; the reply is decoded when it came with status 200.
class ServiceCall {
public:
    ServiceCall(pravik_Manager* manager, const char* body)
    {
        // The destructor cleans the reply on every path, so the fields must be null before
        // anything can fail.
        pravik_PLXRresponse_init(&m_reply);
        char* response = nullptr;
        int length = 0;
        m_result = pravik_Http_request(manager->lmsUrl, body, static_cast<int>(std::strlen(body)), &m_status,
                                       &response, &length, &manager->options);
        // Takes ownership of the reply block whatever the status, so it is freed when the
        // constructor ends; the decoded fields are separate copies.
        LibText text(response);
        // For a failed transfer or another status, m_decoded keeps PRAVIK_OK. Users must therefore
        // test result() and status() before they rely on decoded().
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
    // Looks at the first character alone, and it must be a capital S; a missing or empty status is
    // no success.
    bool succeeded() const { return m_reply.sts && m_reply.sts[0] == 'S'; }
    const char* errorMessage() const { return m_reply.errmsg ? m_reply.errmsg : ""; }

    // The service's error code; 0 would read as success, so a missing code is a failure.
    int serviceError() const
    {
        // "19006" gives 19006, which is PRAVIK_SERVICE_UP_TO_DATE; text without leading digits
        // gives 0 and so ends as PRAVIK_E_FAILURE.
        const long code = m_reply.errcd ? std::strtol(m_reply.errcd, nullptr, 10) : 0;
        return code != 0 ? static_cast<int>(code) : PRAVIK_E_FAILURE;
    }

private:
    int m_result = PRAVIK_OK;
    int m_status = 0;
    int m_decoded = PRAVIK_OK;
    pravik_PLXRresponse m_reply;
};

// How a request words a failed transfer: the code it pushes (the transfer's own or the HTTP error)
// and what ends its texts.
struct TransferWording {
    // True pushes the code of pravik_Http_request, false PRAVIK_E_HTTP. The returned code is
    // PRAVIK_E_HTTP either way.
    bool pushTransferResult;
    const char* lineEnd;
};
// If libcurl fails the transfer, an update check pushes 8 and a report pushes 10.
constexpr TransferWording kCheckWording{false, "\n"};
constexpr TransferWording kReportWording{true, ""};

// Posts body (null when out of memory) into call and checks that the reply has a status that tells
// success. A failure is pushed under the caller's function name and its code returned.
int Post(pravik_Manager* manager, const char* function, const TransferWording& wording, const LibText& body,
         std::optional<ServiceCall>& call)
{
    if (!body) {
        PRAVIK_RESET_PUSH_AS(function, PRAVIK_E_NOMEM, "No More Memory");
        return PRAVIK_E_NOMEM;
    }
    // Built inside the caller's optional because a ServiceCall cannot be copied or moved, and the
    // caller may still read the reply after Post returns.
    const ServiceCall& sent = call.emplace(manager, body.get());
    // pravik_Http_request has already pushed an entry that names the refused address, so no second
    // one is added.
    if (sent.result() == PRAVIK_E_NOT_HTTPS)
        return PRAVIK_E_NOT_HTTPS;
    if (sent.result() != PRAVIK_OK) {
        // Pushed without a reset, so the entry with the cause, such as libcurl's error text, stays
        // beneath this one.
        PRAVIK_PUSH_AS(function, wording.pushTransferResult ? sent.result() : PRAVIK_E_HTTP,
                       "http request error: %d%s", sent.status(), wording.lineEnd);
        return PRAVIK_E_HTTP;
    }
    // The transfer itself worked, so there is no deeper cause to keep and the stack is emptied
    // first.
    if (sent.status() != kHttpOk) {
        PRAVIK_RESET_PUSH_AS(function, PRAVIK_E_HTTP, "http request error: %d%s", sent.status(), wording.lineEnd);
        return PRAVIK_E_HTTP;
    }
    // The decoder has pushed its own entry for this failure.
    if (sent.decoded() != PRAVIK_OK)
        return sent.decoded();
    // A 200 reply without an STS key, such as a plain web page, is treated as an HTTP failure and
    // not as an answer of the service.
    if (!sent.reply().sts) {
        PRAVIK_RESET_PUSH_AS(function, PRAVIK_OK, "http error: %s\n", kNoResponse);
        return PRAVIK_E_HTTP;
    }
    if (!sent.succeeded()) {
        // "No newer package" also takes this path: the service's 19006 is pushed and returned like
        // an error code, so callers must tell it apart.
        const int code = sent.serviceError();
        PRAVIK_RESET_PUSH_AS(function, code, "%s", sent.errorMessage());
        return code;
    }
    return PRAVIK_OK;
}

// Each output is optional, so the pointers themselves may be null.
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
    // CopyNonEmpty returns null both for an empty value and for a failed copy; the test below
    // separates the two, so a missing value still counts as success.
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
    // Must come before the timeouts are set, because it zeroes the whole option block.
    pravik_Http_Option_init(&(*out)->options);
    (*out)->options.connectTimeout = 5;
    (*out)->options.timeout = 5;
    return PRAVIK_OK;
}

// Sets the caller's handle to null at the end, so a second call finds no manager and returns.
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

// The scheme is not checked here; an address that is not https is accepted and then refused by the
// request.
int pravik_Manager_setLmsUrl(pravik_Manager** handle, const char* url)
{
    pravik_Manager* manager = Get(handle);
    return manager ? ReplaceCopy(manager->lmsUrl, url) : PRAVIK_E_NULL;
}

// The value goes to libcurl unchecked, and there 0 means no limit on the whole request.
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
    // Comes before the parameter checks, so the outputs are null on those failures too.
    SetNull({newVersion, downloadUrl, fileSize});
    pravik_Manager* manager = Get(handle);
    if (!manager || !productId || !productType || !version) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NULL, "Parameter manager, product id, product type or version is NULL.");
        return PRAVIK_E_NULL;
    }
    std::optional<ServiceCall> call;
    // __func__ is passed so that stack entries name this function and not Post. A result other
    // than 0 includes the up-to-date answer.
    const int failure = Post(manager, __func__, kCheckWording,
                             RequestBody("RQTCMD=CKUP&RQTVSN=1.0&LICKEY=%s&PRODID=%s&VERSION=%s&PROTYP=%s",
                                         kNoneActKey, productId, version, productType),
                             call);
    if (failure != PRAVIK_OK)
        return failure;
    // Post returned PRAVIK_OK, so call holds a value; the reply lives as long as call does.
    const pravik_PLXRresponse& reply = call->reply();
    if (!reply.version || !*reply.version) {
        // The text shows status 200, since Post lets no other status through to this point.
        PRAVIK_RESET_PUSH(PRAVIK_E_HTTP, "http request error: %d", call->status());
        return PRAVIK_E_HTTP;
    }
    // The package is fetched from this address, so it must be there and verified.
    if (!reply.url || !*reply.url) {
        PRAVIK_RESET_PUSH(PRAVIK_E_HTTP, "Update offer without a download address");
        return PRAVIK_E_HTTP;
    }
    if (!pravik::IsHttpsUrl(reply.url)) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NOT_HTTPS, "Only https addresses are allowed: %s", reply.url);
        return PRAVIK_E_NOT_HTTPS;
    }
    // All copies are made before an output is written, so running out of memory halfway hands out
    // nothing and the finished copies free themselves. An absent file size is no failure and
    // leaves null.
    LibText versionCopy, urlCopy, sizeCopy;
    if (!CopyOut(reply.version, versionCopy) || !CopyOut(reply.url, urlCopy) || !CopyOut(reply.fsize, sizeCopy)) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NOMEM, "No More Memory");
        return PRAVIK_E_NOMEM;
    }
    // A copy the caller did not ask for stays with its LibText and is freed on return.
    if (newVersion)
        *newVersion = versionCopy.release();
    if (downloadUrl)
        *downloadUrl = urlCopy.release();
    if (fileSize)
        *fileSize = sizeCopy.release();
    return PRAVIK_OK;
}

// A null message is allowed and sent as an empty ERRMSG field. The reply serves just to derive the
// result code.
int pravik_Manager_report(pravik_Manager** handle, const char* productId, const char* version, const char* message)
{
    pravik_Manager* manager = Get(handle);
    if (!manager || !productId || !version) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NULL, "Parameter product id or version is NULL.");
        return PRAVIK_E_NULL;
    }
    std::optional<ServiceCall> call;
    return Post(manager, __func__, kReportWording,
                RequestBody("RQTCMD=ULER&RQTVSN=1.0&PRODID=%s&VERSION=%s&ERRMSG=%s", productId, version, message),
                call);
}

int pravik_Manager_serverTime(pravik_Manager** handle, char** time)
{
    SetNull({time});
    pravik_Manager* manager = Get(handle);
    if (!manager) {
        PRAVIK_RESET_PUSH(PRAVIK_E_NULL, "Parameter manager is NULL.");
        return PRAVIK_E_NULL;
    }
    // The body is fixed and holds no values, so nothing has to be encoded.
    const ServiceCall call(manager, "RQTCMD=GSTM&RQTVSN=1.0&");
    if (call.result() == PRAVIK_E_NOT_HTTPS)
        return PRAVIK_E_NOT_HTTPS;
    if (call.result() != PRAVIK_OK) {
        // Added on top of the entry pushed by pravik_Http_request, which keeps the cause; the
        // caller gets PRAVIK_E_HTTP whatever code is pushed.
        PRAVIK_PUSH(call.result(), "http response code: %ld", static_cast<long>(call.status()));
        return PRAVIK_E_HTTP;
    }
    if (call.status() != kHttpOk) {
        PRAVIK_RESET_PUSH(PRAVIK_E_HTTP, "http response code: %ld", static_cast<long>(call.status()));
        return PRAVIK_E_HTTP;
    }
    if (call.decoded() != PRAVIK_OK)
        return call.decoded();
    // A reply that tells no success ends as PRAVIK_E_FAILURE; the service's own error code is not
    // passed on here.
    if (!call.succeeded()) {
        PRAVIK_RESET_PUSH(PRAVIK_E_FAILURE, "Failed to get response of server time request");
        return PRAVIK_E_FAILURE;
    }
    const char* stm = call.reply().stm;
    // A successful reply without STM gives PRAVIK_OK and a null time, so callers must test the
    // output. An empty STM gives an empty string.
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
