#include "KivSoftwareUpdateProgressBar.h"

CKivSoftwareUpdateProgressBar::CKivSoftwareUpdateProgressBar()
{
    Reset();
}

void CKivSoftwareUpdateProgressBar::Reset()
{
    m_cancelled = 0;
    m_totalBytes = 0;
    m_currentBytes = 0;
    m_progress = 0;
}

void CKivSoftwareUpdateProgressBar::SetProgress(double percent)
{
    m_progress = (percent > 100 || percent < 0) ? 100.0 : percent;
}
