/*
 * Runs the update check, the server time and the report calls, and the HTTP request beneath them,
 * against a local service that records what it receives. A test sets a reply, starts the service,
 * points the manager at it and makes the call, then compares the result code, the strings handed
 * out, the error stack and the recorded requests. StartService also makes the library trust the
 * generated certificate, and UseService follows it because it reads the running service's URL. Two
 * tests swap the library-wide allocation hooks and put the defaults back before they end.
 */
#include "PravikTestSupport.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <regex>
#include <set>

#include <curl/curl.h>

#include "tests/peers/updateservice/KivTestCertificate.h"
#include "tests/peers/updateservice/KivTestUpdateService.h"

namespace {

const char* const kContentType = "application/x-www-form-urlencoded; charset=UTF-8";

// A manager pointed at a local service.
class PravikRequestTest : public PravikTest {
protected:
    void SetUp() override
    {
        // Requests must reach the local service directly.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        // The library is initialised before the manager is created, and TearDown undoes the two in
        // the opposite order.
        PravikTest::SetUp();
        ASSERT_EQ(pravik_Manager_init(&m_manager), 0);
    }
    void TearDown() override
    {
        // Takes the address of the pointer so that it can set it to null, which the next line
        // checks.
        pravik_Manager_clean(&m_manager);
        EXPECT_EQ(m_manager, nullptr);
        m_service.Stop();
        // The CA path lies in m_folder, which is deleted with the fixture, so the setting is
        // dropped first.
        pravik_setCaFile(nullptr);
        PravikTest::TearDown();
    }

    // The service over HTTPS with a certificate for 127.0.0.1 that the library trusts.
    void StartService()
    {
        m_certificate = KivTestCertificate::Generate(m_folder.path().toStdString());
        // A failed ASSERT leaves just this helper. The failure is recorded, but the calling test
        // still runs on.
        ASSERT_FALSE(m_certificate.certificatePath.empty());
        ASSERT_TRUE(m_service.StartTls(m_certificate.certificatePath, m_certificate.keyPath));
        ASSERT_EQ(pravik_setCaFile(m_certificate.certificatePath.c_str()), 0);
    }

    void UseService() { ASSERT_EQ(pravik_Manager_setLmsUrl(&m_manager, m_service.Url().c_str()), 0); }

    // Owns the three strings and releases them through pravik_free, so a test that swaps hooks
    // must let a result go before it changes the free hook.
    struct CheckResult {
        int result;
        PravikText version, url, size;
    };
    CheckResult Check(const char* productId = "LMX", const char* productType = "LH55", const char* version = "1000.0")
    {
        // Start at null, so a call that is refused early leaves empty PravikText objects and
        // nothing to free.
        char* newVersion = nullptr;
        char* downloadUrl = nullptr;
        char* fileSize = nullptr;
        const int result = pravik_Manager_checkUpdate_noneActKey(&m_manager, productId, productType, version,
                                                                 &newVersion, &downloadUrl, &fileSize);
        return {result, PravikText(newVersion), PravikText(downloadUrl), PravikText(fileSize)};
    }

    // The cause: the first line of the dump.
    static std::string Cause()
    {
        // The cut is at the start of the first trace line, not at the first newline, because some
        // messages end in a newline of their own: "http request error: 500\n" comes back whole. An
        // empty dump gives an empty string.
        const std::string dump = DumpText();
        return dump.substr(0, dump.find("\n\tat "));
    }

    pravik_Manager* m_manager = nullptr;
    QTemporaryDir m_folder;
    KivTestCertificate m_certificate;
    KivTestUpdateService m_service;
};

// Makes null visible as "(null)", so that a missing string and an empty one compare differently.
std::string Text(const PravikText& text)
{
    return text ? text.get() : "(null)";
}

TEST_F(PravikRequestTest, RepliesAreDecodedIntoTheCheckResult)
{
    // The reply has 28 characters before the run of 'u', then 5000, then 8 for the size field:
    // 5036 in all, well past the 4095 bytes that are kept.
    const std::string longUrl(5000, 'u');
    const std::string longReply = "STS=S&VERSION=7&URL=https://" + longUrl + "&FSIZE=9";
    // Keys match in either letter case, but the status value does not: "sts=S" is a success and
    // "sts=s" is not. When a key is repeated the last value wins, and line breaks separate fields
    // just as '&' does, without leaving a '\r' in a value.
    const struct {
        const char* name;
        int status;
        std::string body;
        // Zero means an offer was handed out. Each row with another result expects three null
        // strings, so an offer refused for its URL does not leak its version either.
        int result;
        const char* version;
        // Null skips the comparison. The long reply uses this, as its URL is checked after the
        // loop.
        const char* url;
        const char* size;
        const char* cause; // nullptr: the stack stays empty
    } cases[] = {
        {"offer", 200, "STS=S&VERSION=1010.1&URL=https%3A%2F%2Fdl.test%2Fpkg%2Fa.msd&FSIZE=1024", 0, "1010.1",
         "https://dl.test/pkg/a.msd", "1024", nullptr},
        {"offer without size", 200, "STS=S&VERSION=2&URL=https://d/p", 0, "2", "https://d/p", "(null)", nullptr},
        {"offer without url", 200, "STS=S&VERSION=2&FSIZE=5", 8, "(null)", "(null)", "(null)",
         "Update offer without a download address"},
        {"empty url", 200, "STS=S&VERSION=2&URL=&FSIZE=", 8, "(null)", "(null)", "(null)",
         "Update offer without a download address"},
        {"plain url", 200, "STS=S&VERSION=2&URL=http://d/p", 11, "(null)", "(null)", "(null)",
         "Only https addresses are allowed: http://d/p"},
        {"relative url", 200, "STS=S&VERSION=2&URL=%2Fpkg%2Fa.msd", 11, "(null)", "(null)", "(null)",
         "Only https addresses are allowed: /pkg/a.msd"},
        {"lower-case keys", 200, "sts=S&version=2&url=HTTPS://d/p", 0, "2", "HTTPS://d/p", "(null)", nullptr},
        {"repeated key", 200, "STS=S&VERSION=1&FSIZE=5&VERSION=3&URL=https://d/p", 0, "3", "https://d/p", "5",
         nullptr},
        {"line breaks", 200, "RSPCMD=CKUP\r\nSTS=S\r\nVERSION=5\r\nURL=https://d/p\r\nX=1", 0, "5", "https://d/p",
         "(null)", nullptr},
        {"up to date", 200, "STS=F&ERRCD=19006&ERRMSG=Latest+version", 19006, "(null)", "(null)", "(null)",
         "Latest version"},
        {"lower-case status", 200, "sts=s&version=2&errcd=19006", 19006, "(null)", "(null)", "(null)", ""},
        {"failure without code", 200, "STS=F&ERRMSG=bad", 2, "(null)", "(null)", "(null)", "bad"},
        {"no status", 200, "VERSION=3", 8, "(null)", "(null)", "(null)", "http error: No Response from Server\n"},
        {"empty reply", 200, "", 8, "(null)", "(null)", "(null)", "http error: No Response from Server\n"},
        {"no version", 200, "STS=S&URL=x", 8, "(null)", "(null)", "(null)", "http request error: 200"},
        {"server error", 500, "STS=S&VERSION=9", 8, "(null)", "(null)", "(null)", "http request error: 500\n"},
        {"reply over 4095 bytes", 200, longReply, 0, "7", nullptr, "(null)", nullptr},
    };
    StartService();
    UseService();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Success rows expect an empty stack, so errors of the row before must not linger.
        pravik_ErrorStack_reset();
        m_service.SetReply(c.status, c.body);
        const CheckResult check = Check();
        EXPECT_EQ(check.result, c.result);
        EXPECT_EQ(Text(check.version), c.version);
        if (c.url) {
            EXPECT_EQ(Text(check.url), c.url);
        }
        EXPECT_EQ(Text(check.size), c.size);
        if (c.cause) {
            EXPECT_EQ(Cause(), c.cause);
            // A failure read from a reply leaves a single element; a failed connection leaves two,
            // as UnreachableServiceGivesAShortTrace shows.
            EXPECT_EQ(StackElements().size(), 1u);
        } else {
            EXPECT_EQ(pravik_ErrorStack_dump(), nullptr);
        }
    }
    // The long reply: the first 4095 bytes, with the URL in one piece.
    m_service.SetReply(200, longReply);
    // 4095 less the 28 leading characters leaves 4067 of the 'u' characters. "&FSIZE=9" lies
    // beyond the cut, which is why the table expects no size for this reply.
    const CheckResult check = Check();
    EXPECT_EQ(Text(check.url), "https://" + longUrl.substr(0, 4095 - std::string("STS=S&VERSION=7&URL=https://").size()));
}

TEST_F(PravikRequestTest, FreshFailureReplacesAnEarlierOne)
{
    StartService();
    UseService();
    // The dump takes its cause from the oldest element. If the check pushed on top of this entry
    // instead of clearing it, the old message would be reported as the reason for the new failure.
    pravik_ErrorStack_easy_push(2, "earlier", "earlier.c", 1, "from an earlier check");
    m_service.SetReply(500, {});
    EXPECT_EQ(Check().result, 8);
    EXPECT_EQ(Cause(), "http request error: 500\n");
    EXPECT_EQ(StackElements().size(), 1u);

    pravik_ErrorStack_easy_push(2, "earlier", "earlier.c", 1, "from an earlier check");
    // The second way to fail: status 200 and a success reply, but no version in it.
    m_service.SetReply(200, "STS=S");
    EXPECT_EQ(Check().result, 8);
    EXPECT_EQ(Cause(), "http request error: 200");
    EXPECT_EQ(StackElements().size(), 1u);
}

TEST_F(PravikRequestTest, CheckPostsEncodedFormWithBothHeaders)
{
    m_service.SetReply(200, "STS=S&VERSION=2&URL=https://d/p");
    StartService();
    UseService();
    // Each value holds a character with a meaning in form data. Sent raw, "LMX&VERSION=0" would
    // add a second VERSION field, and the '+' in "1.0+beta" would arrive as a space.
    EXPECT_EQ(Check("LMX&VERSION=0", "LH 55", "1.0+beta").result, 0);

    const auto requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const KivTestServiceRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/lms/ag/SVCGW");
    EXPECT_EQ(request.headers.at("content-type"), kContentType);
    EXPECT_EQ(request.headers.at("user-agent"), "QNT C SDK");
    EXPECT_EQ(request.headers.at("content-length"), std::to_string(request.body.size()));
    // The map below loses the order of the fields, so the start of the raw body is checked here.
    EXPECT_EQ(request.body.rfind("RQTCMD=CKUP&RQTVSN=1.0&LICKEY=", 0), 0u) << request.body;
    // LICKEY is compared with itself because its digits are not known to the test; the pattern
    // below checks its form of 6, 6, 6 and 4 digits. A missing field would make at() throw.
    EXPECT_EQ(request.fields, (std::map<std::string, std::string>{{"RQTCMD", "CKUP"},
                                                                  {"RQTVSN", "1.0"},
                                                                  {"LICKEY", request.fields.at("LICKEY")},
                                                                  {"PRODID", "LMX&VERSION=0"},
                                                                  {"VERSION", "1.0+beta"},
                                                                  {"PROTYP", "LH 55"}}));
    EXPECT_TRUE(std::regex_match(request.fields.at("LICKEY"), std::regex("[0-9]{6}-[0-9]{6}-[0-9]{6}-[0-9]{4}")));
}

TEST_F(PravikRequestTest, LongValuesAreSentWhole)
{
    m_service.SetReply(200, "STS=S&VERSION=2&URL=https://d/p");
    StartService();
    UseService();
    // Long enough that a small fixed buffer on the way would cut it; the service must read back
    // all 300 characters.
    const std::string productType(300, 't');
    EXPECT_EQ(Check("LMX", productType.c_str()).result, 0);
    ASSERT_EQ(m_service.Requests().size(), 1u);
    EXPECT_EQ(m_service.Requests()[0].fields.at("PROTYP"), productType);
}

TEST_F(PravikRequestTest, MissingArgumentsAreRefusedWithoutARequest)
{
    StartService();
    UseService();
    // Result 3 is the code whose text is "Null pointer". The defaults of Check fill the other
    // arguments, so each line tests one null.
    EXPECT_EQ(Check(nullptr).result, 3);
    EXPECT_EQ(Check("LMX", nullptr).result, 3);
    EXPECT_EQ(Check("LMX", "LH55", nullptr).result, 3);
    // The manager address is null here as well as the three out pointers, and the call still has
    // to return 3.
    EXPECT_EQ(pravik_Manager_checkUpdate_noneActKey(nullptr, "a", "b", "c", nullptr, nullptr, nullptr), 3);
    EXPECT_EQ(pravik_Manager_report(&m_manager, nullptr, "1", "m"), 3);
    EXPECT_EQ(Cause(), "Parameter product id or version is NULL.");
    EXPECT_TRUE(m_service.Requests().empty());
}

TEST_F(PravikRequestTest, UnreachableServiceGivesAShortTrace)
{
    StartService();
    // Read while the service is running. After Stop nothing listens at that port, so the
    // connection is refused.
    const std::string url = m_service.Url();
    m_service.Stop();
    pravik_Manager_setLmsUrl(&m_manager, url.c_str());

    EXPECT_EQ(Check().result, 8);
    EXPECT_EQ(Cause(), curl_easy_strerror(CURLE_COULDNT_CONNECT));
    const auto elements = StackElements();
    // The transport failure is pushed first, by pravik_Http_request with code 10 and curl's text,
    // and so becomes the cause. The manager adds code 8 on top, with status 0 because no HTTP
    // response arrived.
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0]->code, 8);
    EXPECT_STREQ(elements[0]->message, "http request error: 0\n");
    EXPECT_STREQ(elements[0]->function, "pravik_Manager_checkUpdate_noneActKey");
    EXPECT_EQ(elements[1]->code, 10);
    EXPECT_STREQ(elements[1]->function, "pravik_Http_request");
}

TEST_F(PravikRequestTest, OnlyHttpsServiceAddressesAreUsed)
{
    m_service.SetReply(200, "STS=S&VERSION=2&URL=https://d/p");
    // The service really runs, so the empty request list at the end shows that the library held
    // back, not that it failed to connect.
    ASSERT_TRUE(m_service.Start()); // plain HTTP
    const std::string plain = m_service.Url();
    // The empty string stands for a null URL, which std::string cannot hold. "https:/x" is refused
    // too: a scheme without both slashes is not enough.
    for (const std::string& url : {plain, std::string("file:///etc/hostname"), std::string("https:/x"), std::string()}) {
        SCOPED_TRACE(url);
        pravik_Manager_setLmsUrl(&m_manager, url.empty() ? nullptr : url.c_str());
        const std::string cause = "Only https addresses are allowed: " + (url.empty() ? "(null)" : url);
        EXPECT_EQ(Check().result, PRAVIK_E_NOT_HTTPS);
        EXPECT_EQ(Cause(), cause);
        EXPECT_EQ(StackElements().size(), 1u);
        char* time = nullptr;
        // The same refusal applies to the server time and the report, and time stays without a
        // block to free.
        EXPECT_EQ(pravik_Manager_serverTime(&m_manager, &time), PRAVIK_E_NOT_HTTPS);
        EXPECT_EQ(pravik_Manager_report(&m_manager, "LMX", "1.0", "m"), PRAVIK_E_NOT_HTTPS);
        EXPECT_EQ(Cause(), cause);
    }
    EXPECT_TRUE(m_service.Requests().empty());
}

TEST_F(PravikRequestTest, SilentServiceTimesOut)
{
    m_service.SetSilent(true);
    StartService();
    UseService();
    pravik_Manager_setTimeout(&m_manager, 1);
    pravik_Manager_setConnectionTimeout(&m_manager, 1);

    EXPECT_EQ(Check().result, 8);
    EXPECT_EQ(Cause(), curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
    // The request did arrive, so the time ran out while waiting for the answer and not while
    // connecting.
    EXPECT_EQ(m_service.Requests().size(), 1u);
}

TEST_F(PravikRequestTest, UntrustedCertificateOrWrongHostIsRefused)
{
    m_service.SetReply(200, "STS=S&VERSION=2&URL=https://d/p");
    StartService();
    UseService();
    // This success shows that service and certificate work, so the refusals below come from the
    // one thing changed each time.
    EXPECT_EQ(Check().result, 0);

    // A certificate the library does not trust (the system's store).
    pravik_setCaFile(nullptr);
    EXPECT_EQ(Check().result, 8);
    EXPECT_EQ(Cause(), curl_easy_strerror(CURLE_PEER_FAILED_VERIFICATION));

    // A trusted certificate, but for another host: it names 127.0.0.1 only.
    pravik_setCaFile(m_certificate.certificatePath.c_str());
    // Same port and path as before; just the host name differs from the one in the certificate.
    const std::string wrongHost = "https://localhost:" + std::to_string(m_service.Port()) + "/lms/ag/SVCGW";
    pravik_Manager_setLmsUrl(&m_manager, wrongHost.c_str());
    EXPECT_EQ(Check().result, 8);
    EXPECT_EQ(Cause(), curl_easy_strerror(CURLE_PEER_FAILED_VERIFICATION));
    // The one request is that of the first check. Both refusals happen in the TLS handshake,
    // before any form data is sent.
    EXPECT_EQ(m_service.Requests().size(), 1u);
}

TEST_F(PravikRequestTest, ReportAndServerTime)
{
    // Three different calls share one service here, so the reply is chosen from the fields of each
    // request.
    m_service.SetHandler([](const KivTestServiceRequest& request) {
        const std::string command = request.fields.count("RQTCMD") ? request.fields.at("RQTCMD") : "";
        if (command == "GSTM")
            return KivTestServiceReply{200, "STS=S&STM=20240102+030405"};
        if (request.fields.count("ERRMSG") && request.fields.at("ERRMSG") == "fail")
            return KivTestServiceReply{200, "STS=F&ERRMSG=rejected"};
        return KivTestServiceReply{200, "STS=S"};
    });
    StartService();
    UseService();

    char* time = nullptr;
    EXPECT_EQ(pravik_Manager_serverTime(&m_manager, &time), 0);
    // The '+' in the reply is decoded to a space, as in the update check's values.
    EXPECT_STREQ(time, "20240102 030405");
    // The string belongs to the caller and goes back through the library's free hook.
    pravik_gFree(time, __FILE__, __LINE__);

    EXPECT_EQ(pravik_Manager_report(&m_manager, "LMX", "1.0", "disk full & more"), 0);
    // The reply has a failure status but no code, which gives the general 2, as in the "failure
    // without code" row above.
    EXPECT_EQ(pravik_Manager_report(&m_manager, "LMX", "1.0", "fail"), 2);
    EXPECT_EQ(Cause(), "rejected");

    const auto requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // Compared as raw text, so the '&' after the last field is part of what is expected.
    EXPECT_EQ(requests[0].body, "RQTCMD=GSTM&RQTVSN=1.0&");
    EXPECT_EQ(requests[1].fields, (std::map<std::string, std::string>{
                                      {"RQTCMD", "ULER"}, {"RQTVSN", "1.0"}, {"PRODID", "LMX"},
                                      {"VERSION", "1.0"}, {"ERRMSG", "disk full & more"}}));

    // A time that is present but empty is handed out as it came.
    m_service.SetReply(200, "STS=S&STM=");
    EXPECT_EQ(pravik_Manager_serverTime(&m_manager, &time), 0);
    EXPECT_STREQ(time, "");
    pravik_free(time);

    m_service.SetReply(404, {});
    // At this point time still holds the pointer freed above. A failed call has to overwrite it
    // with null, or a caller that frees it afterwards would free it twice.
    EXPECT_EQ(pravik_Manager_serverTime(&m_manager, &time), 8);
    EXPECT_EQ(time, nullptr);
    EXPECT_EQ(Cause(), "http response code: 404");
}

// Blocks handed out by the malloc hook, which stays the default one underneath.
struct MallocRecord {
    // A hook receives no context argument, so the record has to be static; the test clears it
    // before use.
    static inline std::set<void*> blocks;
    static void* Malloc(size_t size, const char* file, int line)
    {
        void* block = pravik_default_malloc(size, file, line);
        // Blocks are not taken out again when freed, so a match says that the hook handed out this
        // address at some time, not that it is still allocated.
        blocks.insert(block);
        return block;
    }
};

TEST_F(PravikRequestTest, RequestHandsOutTheReplyFromTheMallocHook)
{
    m_service.SetReply(200, "STS=S&VERSION=2");
    StartService();
    pravik_HttpOption options;
    pravik_Http_Option_init(&options);
    EXPECT_EQ(options.verbose, 'N');
    options.connectTimeout = 5;
    options.timeout = 5;
    // 'Y' makes the request print the reply to standard output, which is captured below.
    options.verbose = 'Y';
    MallocRecord::blocks.clear();
    // Installed just before the request, so the record does not fill with blocks from the set-up
    // above.
    pravik_set_malloc(MallocRecord::Malloc);

    int status = 0;
    char* response = nullptr;
    int length = 0;
    testing::internal::CaptureStdout();
    // 11 is the length of "RQTCMD=GSTM" without the NUL. The length that comes back is counted the
    // same way: 15 for "STS=S&VERSION=2".
    const int result = pravik_Http_request(m_service.Url().c_str(), "RQTCMD=GSTM", 11, &status, &response, &length,
                                           &options);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Restored before the first ASSERT that follows, so a failed check cannot leave the recording
    // hook installed. The reply may still be freed by the default hook, because the recorded
    // blocks come from the default malloc.
    pravik_set_malloc(pravik_default_malloc);
    const PravikText reply(response);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(length, 15);
    EXPECT_STREQ(response, "STS=S&VERSION=2");
    // The response itself must be a block from the hook, so that a caller may release it with
    // pravik_free.
    EXPECT_EQ(MallocRecord::blocks.count(response), 1u);
    EXPECT_EQ(printed, "response:->STS=S&VERSION=2<-\n");
    ASSERT_EQ(m_service.Requests().size(), 1u);
    EXPECT_EQ(m_service.Requests()[0].body, "RQTCMD=GSTM");
}

// Counting hooks that keep a header before each block, so a block released
// past the hooks (or a foreign block handed to them) shows up under ASan.
struct HookLedger {
    // Blocks start 16 bytes into the real allocation, so the address the library sees is not one
    // that std::free accepts. On common 64-bit platforms 16 also keeps the alignment malloc gives.
    static constexpr size_t kHeader = 16;
    static inline std::set<void*> live;
    static inline int foreign = 0;
    static inline int allocations = 0;

    // Takes the start of the real allocation and returns the address after the header. A failed
    // allocation stays null and is neither counted nor recorded.
    static void* Track(void* base)
    {
        if (!base)
            return nullptr;
        void* block = static_cast<char*>(base) + kHeader;
        live.insert(block);
        ++allocations;
        return block;
    }
    static void* Base(void* block) { return static_cast<char*>(block) - kHeader; }
    // Drops a block from the live set. False means these hooks did not hand it out or it was
    // already released; the caller must then leave it alone, because stepping back 16 bytes from
    // it would reach memory that is not a header.
    static bool Forget(void* block)
    {
        if (live.erase(block))
            return true;
        ++foreign;
        return false;
    }

    static void* Malloc(size_t size, const char*, int) { return Track(std::malloc(size + kHeader)); }
    // The header is added once to the whole product, so calloc is asked for a single element: 4
    // items of 8 bytes become one of 48, all zeroed.
    static void* Calloc(size_t count, size_t size, const char*, int) { return Track(std::calloc(1, count * size + kHeader)); }
    static void Free(void* block, const char*, int)
    {
        // Freeing null is allowed and does not count as foreign.
        if (block && Forget(block))
            std::free(Base(block));
    }
    static void* Realloc(void* block, size_t size, const char* file, int line)
    {
        if (!block)
            return Malloc(size, file, line);
        // The old address is dropped from the live set before the real realloc, since the block
        // may move and its address then no longer counts.
        if (!Forget(block))
            return nullptr;
        // The header moves along with the data, so the contents stay 16 bytes from the new start.
        return Track(std::realloc(Base(block), size + kHeader));
    }
};

TEST_F(PravikRequestTest, HooksSeeEveryBlock)
{
    // Manager and stack were allocated by the default hooks. They must be gone before the swap, or
    // the counting Free would be given blocks it does not know.
    pravik_Manager_clean(&m_manager);
    pravik_clean();
    pravik_set_malloc(HookLedger::Malloc);
    pravik_set_calloc(HookLedger::Calloc);
    pravik_set_realloc(HookLedger::Realloc);
    pravik_set_free(HookLedger::Free);
    pravik_init();

    m_service.SetReply(200, "STS=S&VERSION=1010.1&URL=https%3A%2F%2Fd%2Fa.msd&FSIZE=1024&OTHER=1");
    StartService();
    ASSERT_EQ(pravik_Manager_init(&m_manager), 0);
    UseService();
    {
        // The inner scope releases the three strings while the counting Free is installed;
        // otherwise they would still be live at the final check.
        const CheckResult check = Check();
        EXPECT_EQ(check.result, 0);
        for (const PravikText* text : {&check.version, &check.url, &check.size})
            EXPECT_EQ(HookLedger::live.count(text->get()), 1u);
    }
    m_service.SetReply(500, {});
    EXPECT_EQ(Check().result, 8);
    PravikText dump(pravik_ErrorStack_dump());
    EXPECT_EQ(HookLedger::live.count(dump.get()), 1u);
    dump.reset();
    const std::string longText(300, 'x');
    char* formatted = nullptr;
    pravik_sprintf(&formatted, "%s", longText.c_str());
    PravikText owned(formatted);
    PravikText copied(pravik_gStrdup("copy", __FILE__, __LINE__));
    PravikText encoded(pravik_Url_encode("a b"));
    for (const PravikText* text : {&owned, &copied, &encoded})
        EXPECT_EQ(HookLedger::live.count(text->get()), 1u);
    // Released by hand: at the end of the function the default free is back, and it would be given
    // addresses 16 bytes inside their real blocks.
    owned.reset();
    copied.reset();
    encoded.reset();

    pravik_Manager_clean(&m_manager);
    pravik_clean();
    // Nothing live means each tracked block came back through the hooks, and zero foreign means no
    // other block was passed to them. This has to be checked before the defaults return.
    EXPECT_TRUE(HookLedger::live.empty());
    EXPECT_EQ(HookLedger::foreign, 0);
    // Guards the two checks above, which would also hold if the hooks had not been called at all.
    EXPECT_GT(HookLedger::allocations, 10);

    pravik_set_malloc(pravik_default_malloc);
    pravik_set_calloc(pravik_default_calloc);
    pravik_set_realloc(pravik_default_realloc);
    pravik_set_free(pravik_default_free);
    // TearDown expects an initialised library and a manager, now both allocated by the default
    // hooks that will free them.
    pravik_init();
    pravik_Manager_init(&m_manager);
}

} // namespace
