/*
 * Records the most recently constructed state in an atomic pointer for KivApp to hand out, and
 * changes the media folder items only under their own mutex.
 */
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
    // Only the state still recorded clears the pointer, so destroying an older one leaves a newer
    // one current.
    g_current.compare_exchange_strong(self, nullptr);
}

CKivAppState& KivApp()
{
    if (CKivAppState* current = g_current.load())
        return *current;
    static CKivAppState fallback;
    return fallback;
}

void CKivAppState::ClearMediaFolderItems()
{
    std::lock_guard lock(m_mediaFolderLock);
    m_mediaFolderItems.clear();
}

void CKivAppState::DeleteMediaFolderItem(const MediaFolderItem* item)
{
    std::lock_guard lock(m_mediaFolderLock);
    std::erase_if(m_mediaFolderItems, [item](const auto& entry) { return entry.get() == item; });
}
