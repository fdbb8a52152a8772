/*
 * Runs the fade-in, the overlay and the closing keys of a layered modal dialog. The first show
 * takes one fade step at once and starts a timer for the rest; the timer stops at full opacity or
 * when the dialog ends. Body and overlay are separate widgets, so a repaint has to ask for both.
 */
#include "KivLayeredDialog.h"

#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {

// The top child that draws the dialog's overlay; every click goes through it.
class CKivLayeredOverlay : public QWidget {
public:
    explicit CKivLayeredOverlay(CKivLayeredDialog* dialog) : QWidget(dialog), m_dialog(*dialog)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter dc(this);
        // The skinned IP address control draws its own dots.
        m_dialog.DrawOverlay(&dc);
    }

private:
    CKivLayeredDialog& m_dialog;
};

} // namespace

std::vector<int> KivFadeSteps()
{
    std::vector<int> steps;
    // Gives 30, 60 and so on to 240, then 255 instead of 270: nine steps. The first comes with the
    // show, the other eight at 20 ms intervals, about 160 ms in all.
    for (int alpha = 0; alpha < 255;) {
        alpha = std::min(alpha + CKivLayeredDialog::kFadeStep, 255);
        steps.push_back(alpha);
    }
    return steps;
}

CKivLayeredDialog::CKivLayeredDialog(UINT templateId, int width, int height, QWidget* parent)
    : CKivLayeredPanel(parent), m_nWidth(width), m_nHeight(height), m_pOverlay(new CKivLayeredOverlay(this)),
      m_nTemplateId(templateId)
{
}

CKivLayeredDialog::~CKivLayeredDialog() = default;

void CKivLayeredDialog::DrawBackground(QPainter*) {}

void CKivLayeredDialog::DrawOverlay(QPainter*) {}

void CKivLayeredDialog::RenderLayered()
{
    update();
    m_pOverlay->update();
}

void CKivLayeredDialog::OnInitDialog()
{
    setFixedSize(m_nWidth, m_nHeight);
    m_pOverlay->setGeometry(rect());
    // The fade runs once per object; a second DoModal shows the alpha reached.
    setWindowOpacity(m_nAlpha / 255.0);
    CKivLayeredPanel::OnInitDialog();
}

void CKivLayeredDialog::OnOK()
{
    StopFade();
    done(IDOK);
}

void CKivLayeredDialog::OnCancel()
{
    StopFade();
    done(IDCANCEL);
}

void CKivLayeredDialog::showEvent(QShowEvent* event)
{
    CKivLayeredPanel::showEvent(event);
    // The overlay is created in the constructor, so controls a subclass adds later would be
    // stacked above it without this.
    m_pOverlay->raise();
    if (m_bFadeStarted)
        return;
    m_bFadeStarted = true;
    FadeStep();
    m_timers.SetTimer(TIMER_FADE, kFadeMs);
}

void CKivLayeredDialog::FadeStep()
{
    m_nAlpha = std::min(m_nAlpha + kFadeStep, 255);
    setWindowOpacity(m_nAlpha / 255.0);
    RenderLayered();
    if (m_nAlpha >= 255)
        StopFade();
}

void CKivLayeredDialog::StopFade()
{
    m_timers.KillTimer(TIMER_FADE);
}

void CKivLayeredDialog::timerEvent(QTimerEvent* event)
{
    // Timers other than the fade's belong to the base class and must be passed on.
    if (m_timers.IdOf(event) != TIMER_FADE)
        return CKivLayeredPanel::timerEvent(event);
    FadeStep();
}

void CKivLayeredDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    // Enter is handled here rather than by QDialog, so it runs OnOK instead of pressing a default
    // button.
    case Qt::Key_Enter: OnOK(); break;
    case Qt::Key_Escape: OnCancel(); break;
    default: CKivLayeredPanel::keyPressEvent(event);
    }
}

void CKivLayeredDialog::mousePressEvent(QMouseEvent* event)
{
    // Only the press looks at m_bDragMove; later moves and the release go to m_drag in any case.
    if (m_bDragMove)
        m_drag.Press(this, event);
}

void CKivLayeredDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.Move(this, event);
}

void CKivLayeredDialog::mouseReleaseEvent(QMouseEvent*)
{
    m_drag.Release();
}
