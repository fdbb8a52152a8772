#include "KivAppState.h"

#include <atomic>

namespace {
std::atomic<CKivAppState*> g_current{nullptr};
}

CKivAppState::CKivAppState()
    : m_pLanguage(std::make_unique<CKivLanguage>())
{
    g_current = this;
}

CKivAppState::~CKivAppState()
{
    CKivAppState* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

CKivAppState& KivApp()
{
    if (CKivAppState* current = g_current.load())
        return *current;
    static CKivAppState fallback;
    return fallback;
}
