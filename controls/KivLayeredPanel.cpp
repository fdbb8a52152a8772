/*
 * Runs a modal panel painted through a transparent picture and lets its owner close it by message.
 * Each run has a number from BeginRun, which the owner may call before DoModal; WM_CLOSE carries
 * that number, so a late close cannot hit the next run.
 */
#include "KivLayeredPanel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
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
    SetOutOfSight(false);
    KivCentreOn(this, m_pCentreOn ? m_pCentreOn.data() : parentWidget());
}

LPARAM CKivLayeredPanel::BeginRun()
{
    m_bRunBegun = true;
    m_bClosePending = false;
    return ++m_run;
}

int CKivLayeredPanel::DoModal()
{
    if (!m_bRunBegun)
        BeginRun();
    OnInitDialog();
    if (m_bClosePending) {
        const WPARAM wParam = m_closeWParam;
        // Queued so that it runs inside exec's event loop; ending the dialog before exec starts
        // would not stop it.
        QMetaObject::invokeMethod(this, [this, wParam] { OnOwnerClose(wParam); }, Qt::QueuedConnection);
    }
    m_bRunning = true;
    const int result = exec();
    m_bRunning = false;
    m_bRunBegun = false;
    m_bClosePending = false;
    return result;
}

void CKivLayeredPanel::SetOutOfSight(bool out)
{
    // A repeated call must do nothing, or m_inSight would be overwritten with the off-screen
    // position.
    if (out == m_bOutOfSight)
        return;
    m_bOutOfSight = out;
    setWindowOpacity(out ? 0.0 : 1.0);
    if (!out) {
        move(m_inSight);
        return;
    }
    m_inSight = pos();
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    // On a single 1920 by 1080 screen a 400 by 300 panel goes to 2319, 1379, since QRect::right()
    // is 1919.
    move(desktop.right() + width(), desktop.bottom() + height());
}

bool CKivLayeredPanel::EndIfAllowed(int result)
{
    if (!m_bCloseAllowed)
        return false;
    // The permission is used up by one close.
    m_bCloseAllowed = false;
    done(result);
    return true;
}

LRESULT CKivLayeredPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_CLOSE)
        return 0;
    // An lParam of 0 closes whichever run is active. A close for a begun run that is not yet
    // executing is remembered for DoModal; others are dropped.
    const bool thisRun = lParam == m_run && m_bRunBegun;
    if (m_bRunning && (lParam == 0 || thisRun)) {
        OnOwnerClose(wParam);
    } else if (!m_bRunning && thisRun) {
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
