/*
 * Shows a running operation's text and wheel, and reads both from state that a worker may change
 * meanwhile: the text sits behind a mutex, the two layout flags are atomics. A timer steps the
 * picture index and asks for the repaint, and OnOwnerClose stops it before the window ends.
 */
#include "KivCircularProgress.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimerEvent>
#include "KivLayeredWindow.h"
#include "core/KivAppState.h"
#include "guilib/KivWndPainter.h"

RECT KivSpinnerTextBox(bool noWheel, bool wideText)
{
    if (wideText)
        return {10, 25, 380, 61};
    // Without the wheel the box moves 30 pixels right and keeps its width: 345 - 90 = 315 - 60 =
    // 255.
    return noWheel ? RECT{90, 34, 345, 52} : RECT{60, 34, 315, 52};
}

CKivCircularProgress::CKivCircularProgress() : CKivLayeredPanel(nullptr) {}

CKivCircularProgress::~CKivCircularProgress() = default;

void CKivCircularProgress::SetMessage(const QString& text, int noWheel, int wideText)
{
    {
        std::lock_guard lock(m_messageLock);
        m_strMessage = text;
    }
    // No repaint is asked for here; while the wheel turns, its next tick shows the text.
    m_bNoWheel = noWheel;
    m_bWideText = wideText;
}

QString CKivCircularProgress::GetMessage() const
{
    std::lock_guard lock(m_messageLock);
    return m_strMessage;
}

bool CKivCircularProgress::OnHelpInfo()
{
    SendMessage(KivApp().m_pMainWnd, WM_HELP);
    return true;
}

void CKivCircularProgress::OnInitDialog()
{
    setFixedSize(kWidth, kHeight);
    m_pBackground = std::make_unique<CKivWndPainter>(269, 271, 270, CKivWndPainter::CaptionBar);
    for (int i = 0; i < kFrames; ++i)
        m_frames[i].LoadResImage(281 + i);
    m_nFrame = 0;
    CKivLayeredPanel::OnInitDialog();
    if (!m_bNoWheel)
        m_timers.SetTimer(TIMER_WHEEL, kWheelMs);
}

void CKivCircularProgress::OnOwnerClose(WPARAM)
{
    m_timers.KillTimer(TIMER_WHEEL);
    // Must precede OnOK, which ends the window through EndIfAllowed.
    AllowClose();
    OnOK();
}

void CKivCircularProgress::closeEvent(QCloseEvent* event)
{
    // Only the owner ends a running operation's spinner.
    event->ignore();
}

void CKivCircularProgress::timerEvent(QTimerEvent* event)
{
    if (m_timers.IdOf(event) != TIMER_WHEEL)
        return CKivLayeredPanel::timerEvent(event);
    m_nFrame = (m_nFrame + 1) % kFrames;
    update();
}

void CKivCircularProgress::DrawPicture(QPainter& dc)
{
    if (m_pBackground)
        m_pBackground->Draw(&dc, RECT::FromQRect(rect()), 0);
    // Read once, so wheel and text box agree within one paint.
    const bool noWheel = m_bNoWheel;
    if (!noWheel)
        m_frames[m_nFrame].DrawImage(&dc, 25, 20, 45, 45);
    dc.setFont(KivPanelFont());
    dc.setPen(QColor(0, 0, 0, 254));
    dc.drawText(KivSpinnerTextBox(noWheel, m_bWideText).ToQRect(), Qt::AlignCenter, GetMessage());
}
