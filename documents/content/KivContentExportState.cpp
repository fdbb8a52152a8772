/*
 * Turns the progress reports of single file copies into one percentage for the whole export.
 */
#include "KivContentExportState.h"

bool CKivContentExportState::CopyProgressRoutine(std::int64_t /*total*/, std::int64_t transferred)
{
    if (IsCancelled())
        return false;
    if (transferred == 0) {
        m_nLastTransferred = 0;
        return true;
    }
    if (m_nTotalBytes <= 0)
        return true;
    // Reports are running totals per file, so only the growth counts: 100 and then 250 add 100 and
    // 150.
    m_nCopiedBytes += transferred - m_nLastTransferred;
    m_nLastTransferred = transferred;
    ShowCopied();
    return true;
}

void CKivContentExportState::AddCopiedBytes(std::int64_t bytes)
{
    m_nCopiedBytes += bytes;
    if (m_nTotalBytes > 0)
        ShowCopied();
}

void CKivContentExportState::ShowCopied()
{
    SetProgress(static_cast<float>(m_nCopiedBytes) / static_cast<float>(m_nTotalBytes) * 100.0f);
}
