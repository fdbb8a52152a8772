/*
 * Turns the byte and display counters into the percentages and pixel widths that the progress
 * dialog paints. UpdateProgress reads the counters and stores whole percentages through the
 * setters, which cap them at 100. The counters are separate atomics, whereas the texts are copied
 * as one set under the lock.
 */
#include "KivProgressBar.h"

#include <algorithm>

CKivProgressBar::CKivProgressBar()
{
    Reset();
}

// m_multiDevice and m_versionCheck keep their values, so the chosen form of the dialog survives a
// reset.
void CKivProgressBar::Reset()
{
    m_cancelled = 0;
    m_confirmOpen = 0;
    m_completed = 0;
    m_packageSize = 0;
    m_bytesSent = 0;
    m_deviceCount = 0;
    m_devicesDone = 0;
    m_totalPercent = 0;
    m_currentPercent = 0;
    SetTexts({});
}

void CKivProgressBar::UpdateProgress()
{
    const std::int64_t package = m_packageSize;
    if (package <= 0)
        return;
    const std::int64_t sent = m_bytesSent;
    const std::int64_t current = sent * 100 / package;
    // Every display counts as one package; without a display count the
    // upper bar follows the current display.
    const std::int64_t all = static_cast<std::int64_t>(m_deviceCount) * package;
    // With a package of 200, 50 sent and 1 of 4 displays done, current is 25 and total is 250 *
    // 100 / 800 = 31, rounded down.
    const std::int64_t total = all > 0 ? (m_devicesDone * package + sent) * 100 / all : current;
    SetTotalPercent(static_cast<double>(total));
    SetCurrentPercent(static_cast<double>(current));
}

void CKivProgressBar::SetTotalPercent(double percent)
{
    m_totalPercent = std::min(percent, 100.0);
}

void CKivProgressBar::SetCurrentPercent(double percent)
{
    m_currentPercent = std::min(percent, 100.0);
}

void CKivProgressBar::Finish()
{
    SetTotalPercent(100);
    SetCurrentPercent(100);
    m_completed = 1;
}

void CKivProgressBar::SetTexts(const Texts& texts)
{
    std::lock_guard lock(m_textLock);
    m_texts = texts;
}

void CKivProgressBar::SetTotalCaption(const QString& caption)
{
    std::lock_guard lock(m_textLock);
    m_texts.totalCaption = caption;
}

CKivProgressBar::Texts CKivProgressBar::GetTexts() const
{
    std::lock_guard lock(m_textLock);
    return m_texts;
}

int CKivProgressBar::FillWidth(double percent)
{
    const int width = static_cast<int>(std::clamp(percent, 0.0, 100.0) * kBarWidth / 100);
    // 1 percent is 2 pixels and becomes 10, 50 percent is 135, and 0 stays empty.
    return width > 0 && width < 10 ? 10 : width;
}
