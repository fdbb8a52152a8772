/*
 * Paints the panel face on each paint event: a near-white background, a bordered rounded box over
 * it, and a caption strip 44 pixels high on top.
 */
#include "KivSidePanel.h"

#include <QPainter>
#include "guilib/KivWndPainter.h"

CKivSidePanel::CKivSidePanel(QWidget* parent)
    : QWidget(parent), m_pTitlePainter(std::make_unique<CKivWndPainter>(237, 239, 238, CKivWndPainter::CaptionBar))
{
}

CKivSidePanel::~CKivSidePanel() = default;

void CKivSidePanel::PaintFace(QPainter& dc)
{
    const QRect client = rect();
    dc.fillRect(client, QColor(252, 252, 252));
    dc.setPen(QColor(207, 213, 219));
    dc.setBrush(QColor(240, 240, 240));
    // The half-pixel inset centres the one-pixel border on the outermost pixels, so none of it is
    // clipped.
    dc.drawRoundedRect(QRectF(client).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    m_pTitlePainter->Draw(&dc, {0, 0, client.width(), 44}, 0);
}

void CKivSidePanel::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    PaintFace(dc);
}
