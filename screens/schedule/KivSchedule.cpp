#include "KivSchedule.h"

#include <QPainter>
#include "controls/KivStepButtons.h"
#include "core/KivMainFrame.h"
#include "platform/KivWindow.h"

CKivSchedule::CKivSchedule(QWidget* parent, CKivMainFrame& frame) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("Schedule Wnd"));
    KivSetControlId(this, 2007);
    KivCreateHomeButton(m_btnHome, this, IDC_HOME);
}

void CKivSchedule::SaveScrollArrowState(int)
{
    // The daily-schedule strip and its arrows come with the schedule step.
}

void CKivSchedule::SetMediaFolder(const QString& folder)
{
    if (!folder.isEmpty())
        m_strMediaFolder = folder;
}

LRESULT CKivSchedule::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_HOME)
        m_frame.GoHome();
    return 0;
}

void CKivSchedule::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(231, 231, 231));
}
