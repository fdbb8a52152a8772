/*
 * Finds the state in use and changes the media folder list under its lock.
 */
#include "KivAppState.h"

CKivAppState::CKivAppState()
    : m_pLanguage(std::make_unique<CKivLanguage>())
{
}

CKivAppState::~CKivAppState() = default;

CKivAppState& KivApp()
{
    if (CKivAppState* installed = CKivAppStateInstall::Current())
        return *installed;
    // Made on the first call that finds nothing installed.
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
    // Compares addresses only and never reads through item.
    std::erase_if(m_mediaFolderItems, [item](const auto& entry) { return entry.get() == item; });
}
