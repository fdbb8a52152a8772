/*
 * Exercises the error stack, the table of error texts and the replaceable allocation hooks. Errors
 * are pushed as formatted calls or as an element built by the caller, then read back as dump text
 * or element by element. A dump begins with the message of the oldest element, the cause, followed
 * by trace lines from the newest element to the oldest. Stack and hooks are library-wide state, so
 * the fixture cleans the stack after each test and the hook test has to put the defaults back
 * itself.
 */
#include "PravikTestSupport.h"

#include <cstring>

namespace {

using PravikFrameTest = PravikTest;

TEST_F(PravikFrameTest, ErrorTextsFollowTheTableOrder)
{
    // Codes without a table entry, such as 4, -1 and 19006, give an empty text, not null, so the
    // result can be printed directly.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "No error"},
        {1, "No more memory in system"},
        {2, "Failure"},
        {3, "Null pointer"},
        {8, "Error during HTTP communication"},
        {9, "Error to initialize HTTP client"},
        {10, "Error to request HTTP"},
        {16, "Failed to open a file"},
        {17, "Failed to write a file"},
        {18, "Unexpected EOF"},
        {19, "System error"},
        {19006, ""},
        {4, ""},
        {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(pravik_Error_msg(c.code), c.text) << c.code;
    EXPECT_STREQ(pravik_version(), "1.7.0");
}

TEST_F(PravikFrameTest, DumpGivesTheCauseThenOneTraceLinePerElement)
{
    // The first push is the innermost failure and becomes the cause; the messages "outer" and "5"
    // of the later pushes do not show in the dump. Paths lose their folders at either kind of
    // slash, and a null function leaves just the place in brackets.
    pravik_ErrorStack_easy_push(10, "pravik_Http_request", "/src/service/PravikHttp.cpp", 40, "Timeout %s", "here");
    pravik_ErrorStack_easy_push(8, "check", "C:\\build\\src\\Manager.c", 7, "outer");
    pravik_ErrorStack_easy_push(2, nullptr, "plain.c", 3, "%d", 5);

    EXPECT_EQ(DumpText(), "Timeout here\n"
                          "\tat (plain.c:3)\n"
                          "\tat check(Manager.c:7)\n"
                          "\tat pravik_Http_request(PravikHttp.cpp:40)\n");
    const auto elements = StackElements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0]->code, 2);
    EXPECT_EQ(elements[2]->code, 10);
    EXPECT_EQ(elements[2]->line, 40);
}

TEST_F(PravikFrameTest, DumpGrowsForLongMessagesAndManyLines)
{
    // The dump comes to 5508 characters: 2001 for the cause and its newline, 17 for the first
    // trace line and 3490 for the other 200.
    const std::string cause(2000, 'x');
    pravik_ErrorStack_easy_push(1, "first", "a.c", 1, "%s", cause.c_str());
    std::string expectedTrace = "\tat first(a.c:1)\n";
    for (int i = 0; i < 200; ++i) {
        pravik_ErrorStack_easy_push(2, "next", "dir/b.c", i, "m");
        // Put in front, because the newest element is traced first.
        expectedTrace = "\tat next(b.c:" + std::to_string(i) + ")\n" + expectedTrace;
    }
    EXPECT_EQ(DumpText(), cause + "\n" + expectedTrace);
}

TEST_F(PravikFrameTest, PopAndResetEmptyTheStack)
{
    // An empty stack gives null for both calls, not an empty string.
    EXPECT_EQ(pravik_ErrorStack_pop(), nullptr);
    EXPECT_EQ(pravik_ErrorStack_dump(), nullptr);

    pravik_ErrorStack_easy_push(1, "f", "f.c", 1, "older");
    pravik_ErrorStack_easy_push(2, "f", "f.c", 2, "newer");
    pravik_ErrorElement* popped = pravik_ErrorStack_pop();
    ASSERT_NE(popped, nullptr);
    EXPECT_STREQ(popped->message, "newer");
    // The popped element is unlinked and belongs to the caller. Cleaning it leaves message null
    // but does not release the element itself, hence the separate pravik_free.
    EXPECT_EQ(popped->next, nullptr);
    pravik_ErrorElement_clean(popped);
    EXPECT_EQ(popped->message, nullptr);
    pravik_free(popped);
    EXPECT_EQ(DumpText(), "older\n\tat f(f.c:1)\n");

    // Unlike pravik_clean, a reset leaves a stack that takes new errors at once.
    pravik_ErrorStack_reset();
    EXPECT_EQ(pravik_ErrorStack_dump(), nullptr);
    pravik_ErrorStack_easy_push(3, "g", "g.c", 9, "again");
    EXPECT_EQ(DumpText(), "again\n\tat g(g.c:9)\n");
}

TEST_F(PravikFrameTest, PushTakesACallerElement)
{
    // The stack takes over the element, so the element and its message come from the library's
    // hooks, and the test frees neither after the push.
    auto* element = static_cast<pravik_ErrorElement*>(pravik_gMalloc(sizeof(pravik_ErrorElement), __FILE__, __LINE__));
    pravik_ErrorElement_init(element);
    element->code = 19006;
    element->message = pravik_gStrdup("from caller", __FILE__, __LINE__);
    element->function = "caller";
    element->file = "x/y.cpp";
    element->line = 4;
    pravik_ErrorStack_push(element);
    EXPECT_EQ(DumpText(), "from caller\n\tat caller(y.cpp:4)\n");
}

// These are compared by their addresses. One left installed would make later library allocations
// fail.
void* FailingMalloc(size_t, const char*, int) { return nullptr; }
void FailingFree(void*, const char*, int) {}
void* FailingRealloc(void*, size_t, const char*, int) { return nullptr; }
void* FailingCalloc(size_t, size_t, const char*, int) { return nullptr; }

TEST_F(PravikFrameTest, SettersReturnThePreviousHookAndRefuseNull)
{
    // The lines build on each other: each setter returns the hook that was in place, and a null
    // argument returns the current hook without replacing it.
    EXPECT_EQ(pravik_set_malloc(FailingMalloc), pravik_default_malloc);
    EXPECT_EQ(pravik_set_malloc(nullptr), FailingMalloc);
    EXPECT_EQ(pravik_gMalloc, FailingMalloc);
    EXPECT_EQ(pravik_set_malloc(pravik_default_malloc), FailingMalloc);

    EXPECT_EQ(pravik_set_free(FailingFree), pravik_default_free);
    EXPECT_EQ(pravik_set_free(nullptr), FailingFree);
    EXPECT_EQ(pravik_set_free(pravik_default_free), FailingFree);

    EXPECT_EQ(pravik_set_realloc(FailingRealloc), pravik_default_realloc);
    EXPECT_EQ(pravik_set_realloc(nullptr), FailingRealloc);
    EXPECT_EQ(pravik_set_realloc(pravik_default_realloc), FailingRealloc);

    EXPECT_EQ(pravik_set_calloc(FailingCalloc), pravik_default_calloc);
    EXPECT_EQ(pravik_set_calloc(nullptr), FailingCalloc);
    EXPECT_EQ(pravik_set_calloc(pravik_default_calloc), FailingCalloc);

    EXPECT_EQ(pravik_gFree, pravik_default_free);
    EXPECT_EQ(pravik_gRealloc, pravik_default_realloc);
    EXPECT_EQ(pravik_gCalloc, pravik_default_calloc);
}

TEST_F(PravikFrameTest, StackCallsAfterCleanDoNothing)
{
    pravik_ErrorStack_easy_push(1, "f", "f.c", 1, "kept until clean");
    pravik_clean();
    // With no stack left, StackElements must not be used here, as it reads through this pointer.
    EXPECT_EQ(pravik_getErrorStack(), nullptr);
    pravik_ErrorStack_easy_push(1, "f", "f.c", 1, "dropped");
    EXPECT_EQ(pravik_ErrorStack_dump(), nullptr);
    EXPECT_EQ(pravik_ErrorStack_pop(), nullptr);
    pravik_ErrorStack_reset();

    // A second init starts with an empty stack: neither the error from before the clean nor the
    // one pushed after it comes back.
    ASSERT_EQ(pravik_init(), 0);
    EXPECT_EQ(pravik_ErrorStack_dump(), nullptr);
}

} // namespace
