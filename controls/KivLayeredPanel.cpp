#include "KivLayeredPanel.h"

#include <QKeyEvent>
#include <QPainter>
#include "KivCircularProgress.h"
#include "KivLayeredWindow.h"

CKivLayeredPanel::CKivLayeredPanel(QWidget* parent) : QDialog(parent), m_bAlphaMask(!KivHasCompositor())
{
    KivMakeLayered(this);
    setModal(true);
}

void CKivLayeredPanel::OnInitDialog()
{
    m_bCloseAllowed = false;
    KivCentreOn(this, m_pCentreOn ? m_pCentreOn.data() : parentWidget());
}

int CKivLayeredPanel::DoModal()
{
    OnInitDialog();
    if (m_bClosePending.exchange(false)) {
        const WPARAM wParam = m_closeWParam.load();
        QMetaObject::invokeMethod(this, [this, wParam] { OnOwnerClose(wParam); }, Qt::QueuedConnection);
    }
    m_bRunning = true;
    const int result = exec();
    m_bRunning = false;
    return result;
}

bool CKivLayeredPanel::EndIfAllowed(int result)
{
    if (!m_bCloseAllowed)
        return false;
    m_bCloseAllowed = false;
    done(result);
    return true;
}

LRESULT CKivLayeredPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg != WM_CLOSE)
        return 0;
    if (m_bRunning) {
        OnOwnerClose(wParam);
    } else {
        m_closeWParam = wParam;
        m_bClosePending = true;
    }
    return 0;
}

void CKivLayeredPanel::paintEvent(QPaintEvent*)
{
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter dc(&picture);
        DrawPicture(dc);
    }
    KivPaintLayered(this, picture, m_bAlphaMask);
}

void CKivLayeredPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        CKivCircularProgress::OnHelpInfo();
    else
        QDialog::keyPressEvent(event);
}
