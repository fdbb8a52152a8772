#include "KivExport.h"

#include <QPainter>
#include "controls/KivStepButtons.h"
#include "core/KivMainFrame.h"
#include "platform/KivWindow.h"

CKivExport::CKivExport(QWidget* parent, CKivMainFrame& frame) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("Export Wnd"));
    KivSetControlId(this, 2010);
    KivCreateHomeButton(m_btnHome, this, IDC_HOME);
}

LRESULT CKivExport::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_HOME)
        m_frame.GoHome();
    return 0;
}

void CKivExport::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(240, 240, 240));
}
