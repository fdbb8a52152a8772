#include "KivTemplate.h"

#include <QPainter>
#include "KivEditTemplate.h"
#include "KivSelectTemplate.h"
#include "app/KivMainFrame.h"
#include "controls/KivStepButtons.h"
#include "platform/KivWindow.h"

namespace {
const QRect kPaneRect(0, 124, 1024, 434);
}

CKivTemplate::CKivTemplate(QWidget* parent, CKivMainFrame& frame, CKivAppState& state)
    : QWidget(parent), m_frame(frame), m_pCanvas(new CKivEditTemplate(this)), m_pGallery(new CKivSelectTemplate(this, state))
{
    setObjectName(QStringLiteral("Template Wnd"));
    KivSetControlId(this, 2008);
    m_pCanvas->setGeometry(kPaneRect);
    m_pCanvas->hide();
    m_pGallery->setGeometry(kPaneRect);
    KivCreateHomeButton(m_btnHome, this, IDC_HOME);
}

void CKivTemplate::ShowSelectTemplatePage()
{
    m_bGalleryMode = true;
    m_pCanvas->hide();
    m_pGallery->show();
    update();
}

LRESULT CKivTemplate::OnThumbnailReady(int index)
{
    m_pGallery->AddGalleryItem(index);
    return 0;
}

LRESULT CKivTemplate::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_HOME)
            OnHome();
        return 0;
    case WM_KIV_THUMBNAIL_READY:
        return OnThumbnailReady(static_cast<int>(wParam));
    default:
        return 0;
    }
}

void CKivTemplate::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(240, 238, 237));
}

void CKivTemplate::OnHome()
{
    m_frame.GoHome();
}
