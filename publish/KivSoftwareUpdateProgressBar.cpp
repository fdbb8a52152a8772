/*
 * Holds the update's progress for two threads: the worker stores values, and the dialog reads them
 * when it paints. The setters store first and post to the view afterwards, so the dialog finds the
 * new value when the message arrives. One lock guards the texts and the view and is not recursive,
 * so it must be released before NotifyView is called.
 */
#include "KivSoftwareUpdateProgressBar.h"

namespace {

constexpr int kMinimumFill = 10;

} // namespace

CKivSoftwareUpdateProgressBar::CKivSoftwareUpdateProgressBar()
{
    Reset();
}

void CKivSoftwareUpdateProgressBar::Reset()
{
    {
        std::lock_guard lock(m_lock);
        m_statusText.clear();
        m_detailText.clear();
    }
    m_cancelled = 0;
    m_completed = 0;
    m_totalBytes = 0;
    m_currentBytes = 0;
    m_progress = 0;
    m_filledWidth = 0;
    m_downloadState = 0;
    m_transferState = 0;
    NotifyView();
}

void CKivSoftwareUpdateProgressBar::SetProgress(double percent)
{
    const double stored = (percent > 100 || percent < 0) ? 100.0 : percent;
    int width = static_cast<int>(stored * kBarWidth / 100);
    // At 2 percent the width is 6 and becomes 10; at 0.2 percent it is cut to 0 and stays 0.
    if (width > 0 && width < kMinimumFill)
        width = kMinimumFill;
    const bool changed = m_progress.exchange(stored) != stored;
    // The exchange must stand first: behind changed, the short circuit would skip storing the
    // width.
    if (m_filledWidth.exchange(width) != width || changed)
        NotifyView();
}

void CKivSoftwareUpdateProgressBar::SetDownloadProgress()
{
    // One read serves both the test and the division, so a Reset in between cannot cause a
    // division by zero.
    const std::int64_t total = m_totalBytes;
    if (total > 0)
        SetProgress(static_cast<double>(m_currentBytes * 100 / total));
}

void CKivSoftwareUpdateProgressBar::SetStatusText(const QString& text)
{
    {
        std::lock_guard lock(m_lock);
        m_statusText = text;
    }
    NotifyView();
}

void CKivSoftwareUpdateProgressBar::SetDetailText(const QString& text)
{
    {
        std::lock_guard lock(m_lock);
        m_detailText = text;
    }
    NotifyView();
}

QString CKivSoftwareUpdateProgressBar::GetStatusText() const
{
    std::lock_guard lock(m_lock);
    return m_statusText;
}

QString CKivSoftwareUpdateProgressBar::GetDetailText() const
{
    std::lock_guard lock(m_lock);
    return m_detailText;
}

void CKivSoftwareUpdateProgressBar::SetCompleted()
{
    // The flag is set first, so a message posted by SetProgress finds it already set.
    m_completed = 1;
    SetProgress(100);
}

RECT CKivSoftwareUpdateProgressBar::GetFilledRect() const
{
    return {kBar.left, kBar.top, kBar.left + m_filledWidth, kBar.bottom};
}

void CKivSoftwareUpdateProgressBar::SetView(const CKivTargetHandle& view)
{
    std::lock_guard lock(m_lock);
    m_view = view;
}

void CKivSoftwareUpdateProgressBar::NotifyView() const
{
    std::lock_guard lock(m_lock);
    m_view.Post(WM_KIV_UPDATE_PROGRESS_CHANGED);
}
