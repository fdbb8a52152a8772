// The process-wide error stack and the texts of the library's error codes.
#include "service/PravikInternal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// A singly linked list between two empty sentinels: head, then newest to oldest, then tail, which
// points to itself. Null before pravik_ErrorStack_init and after
// pravik_ErrorStack_cleanOnExitThread.
pravik_ErrorStack* g_stack = nullptr;

// False also between pravik_ErrorStack_clean and the next init, when the struct exists but its
// sentinels are gone.
bool StackReady()
{
    return g_stack && g_stack->head && g_stack->tail;
}

struct ErrorText {
    int code;
    const char* text;
};

// Looked up in this order; the row with code -1 ends the table.
const ErrorText kErrorTexts[] = {
    {0, "No error"},
    {2, "Failure"},
    {3, "Null pointer"},
    {8, "Error during HTTP communication"},
    {9, "Error to initialize HTTP client"},
    {10, "Error to request HTTP"},
    {11, "Address is not https"},
    {1, "No more memory in system"},
    {16, "Failed to open a file"},
    {17, "Failed to write a file"},
    {18, "Unexpected EOF"},
    {19, "System error"},
    {-1, ""},
};

// Returns a pointer into path, splitting at both separators: src/a.cpp gives a.cpp, and a path
// ending in a separator gives an empty name.
const char* BaseName(const char* path)
{
    if (!path)
        return "";
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}

// The dump's text buffer, grown by 512 bytes whenever a line does not fit.
class DumpBuffer {
public:
    DumpBuffer() : m_data(static_cast<char*>(PRAVIK_MALLOC(kInitialSize))), m_capacity(kInitialSize) {}
    ~DumpBuffer() { pravik::Release(m_data); }

    bool Valid() const { return m_data != nullptr; }

    __attribute__((format(printf, 2, 3))) bool Append(const char* format, ...)
    {
        while (m_data) {
            // vsnprintf uses up the argument list, so each attempt starts a new one.
            va_list args;
            va_start(args, format);
            const int needed = std::vsnprintf(m_data + m_used, m_capacity - m_used, format, args);
            va_end(args);
            if (needed < 0) {
                pravik::Release(m_data);
                break;
            }
            // needed leaves out the terminator, hence the strict comparison. On a retry m_used has
            // not moved, so the cut-off text is overwritten.
            if (static_cast<size_t>(needed) < m_capacity - m_used) {
                m_used += static_cast<size_t>(needed);
                return true;
            }
            // The loop relies on m_data being null after a failed Grow.
            Grow();
        }
        return false;
    }

    // Hands the text over to the caller; the destructor no longer sees it.
    char* Take()
    {
        char* data = m_data;
        m_data = nullptr;
        return data;
    }

private:
    static constexpr size_t kInitialSize = 1024;
    static constexpr size_t kGrowStep = 512;

    void Grow()
    {
        // A failed realloc keeps the old block, so the result goes into its own pointer and the
        // old block can still be released.
        char* grown = static_cast<char*>(PRAVIK_REALLOC(m_data, m_capacity + kGrowStep));
        if (!grown) {
            pravik::Release(m_data);
            return;
        }
        m_data = grown;
        m_capacity += kGrowStep;
    }

    char* m_data;
    size_t m_capacity;
    size_t m_used = 0;
};

} // namespace

extern "C" {

int pravik_ErrorElement_init(pravik_ErrorElement* element)
{
    if (element)
        std::memset(element, 0, sizeof(*element));
    return PRAVIK_OK;
}

// Frees the message but not the element itself.
void pravik_ErrorElement_clean(pravik_ErrorElement* element)
{
    if (element)
        pravik::Release(element->message);
}

// May be called again: it keeps a ready stack and rebuilds the sentinels after
// pravik_ErrorStack_clean. If memory runs out the stack stays unready and later pushes are
// dropped.
void pravik_ErrorStack_init(void)
{
    if (!g_stack) {
        g_stack = static_cast<pravik_ErrorStack*>(PRAVIK_CALLOC(1, sizeof(pravik_ErrorStack)));
        if (!g_stack)
            return;
    }
    if (StackReady())
        return;
    auto* head = static_cast<pravik_ErrorElement*>(PRAVIK_CALLOC(1, sizeof(pravik_ErrorElement)));
    auto* tail = static_cast<pravik_ErrorElement*>(PRAVIK_CALLOC(1, sizeof(pravik_ErrorElement)));
    if (!head || !tail) {
        pravik_free(head);
        pravik_free(tail);
        return;
    }
    head->next = tail;
    tail->next = tail;
    g_stack->head = head;
    g_stack->tail = tail;
}

// Takes ownership, so the element and its message must come from the library's allocator.
void pravik_ErrorStack_push(pravik_ErrorElement* element)
{
    if (!element)
        return;
    if (!StackReady()) {
        // Nowhere to keep it: the stack owns pushed elements, so drop it.
        pravik_ErrorElement_clean(element);
        PRAVIK_FREE(element);
        return;
    }
    element->next = g_stack->head->next;
    g_stack->head->next = element;
}

void pravik_ErrorStack_easy_push(int code, const char* function, const char* file, int line, const char* format, ...)
{
    if (!StackReady())
        return;
    auto* element = static_cast<pravik_ErrorElement*>(PRAVIK_MALLOC(sizeof(pravik_ErrorElement)));
    if (!element)
        return;
    pravik_ErrorElement_init(element);
    va_list args;
    va_start(args, format);
    const int length = pravik_vsprintf(&element->message, format ? format : "", args);
    va_end(args);
    if (length < 0) {
        PRAVIK_FREE(element);
        return;
    }
    element->code = code;
    // Borrowed pointers, which have to outlive the element; string literals do.
    element->function = function;
    element->file = file;
    element->line = line;
    pravik_ErrorStack_push(element);
}

// The caller owns the result and has to clean and free it, as pravik_ErrorStack_reset does.
pravik_ErrorElement* pravik_ErrorStack_pop(void)
{
    if (!StackReady() || g_stack->head->next == g_stack->tail)
        return nullptr;
    pravik_ErrorElement* newest = g_stack->head->next;
    g_stack->head->next = newest->next;
    newest->next = nullptr;
    return newest;
}

void pravik_ErrorStack_reset(void)
{
    while (pravik_ErrorElement* element = pravik_ErrorStack_pop()) {
        pravik_ErrorElement_clean(element);
        PRAVIK_FREE(element);
    }
}

void pravik_ErrorStack_clean(void)
{
    if (!g_stack)
        return;
    // Has to come first: popping needs the sentinels.
    pravik_ErrorStack_reset();
    pravik_free(g_stack->head);
    pravik_free(g_stack->tail);
    g_stack->head = nullptr;
    g_stack->tail = nullptr;
}

// Frees just the struct, so pravik_ErrorStack_clean has to run before it or the elements and
// sentinels are lost.
void pravik_ErrorStack_cleanOnExitThread(void)
{
    pravik_free(g_stack);
    g_stack = nullptr;
}

// The first line is the oldest element's message, the rest are locations from newest to oldest:
// after pushing A, B and C it prints A's message, then C, B, A. The stack stays as it is, and the
// caller frees the text with pravik_free.
char* pravik_ErrorStack_dump(void)
{
    if (!StackReady() || g_stack->head->next == g_stack->tail)
        return nullptr;
    const pravik_ErrorElement* oldest = g_stack->head->next;
    while (oldest->next != g_stack->tail)
        oldest = oldest->next;

    DumpBuffer dump;
    if (!dump.Valid() || !dump.Append("%s\n", oldest->message ? oldest->message : ""))
        return nullptr;
    for (const pravik_ErrorElement* e = g_stack->head->next; e != g_stack->tail; e = e->next) {
        if (!dump.Append("\tat %s(%s:%d)\n", e->function ? e->function : "", BaseName(e->file), e->line))
            return nullptr;
    }
    return dump.Take();
}

pravik_ErrorStack* pravik_getErrorStack(void)
{
    return g_stack;
}

// An unknown code ends at the last row and gives an empty text, not null.
const char* pravik_Error_msg(int code)
{
    const ErrorText* row = kErrorTexts;
    while (row->code != -1 && row->code != code)
        ++row;
    return row->text;
}

} // extern "C"
