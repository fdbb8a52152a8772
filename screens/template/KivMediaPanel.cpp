/*
 * Links a list panel to its surroundings: notices go to m_pOwner, add roads run with the panel as
 * their target, and dropped files are handed to the derived panel's OnDropFiles.
 */
#include "KivMediaPanel.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include "core/KivLanguage.h"

void KivPaintAddHint(QPainter& dc, int y)
{
    const QString file = GetLanguageFileName();
    QFont font(LanguageFileFace(file));
    font.setPixelSize(IsThaiLanguageFile(file) ? 14 : 12);
    dc.setFont(font);
    dc.setPen(QColor(69, 69, 69, 127));
    const QString text = GetLangString(4039);
    // The box runs down as far as the panel goes.
    const int height = y + 3 * dc.fontMetrics().height();
    dc.drawText(QRect(12, y, 300, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

void CKivMediaListPanel::SendToOwner(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Without an owner the notice is dropped.
    if (m_pOwner)
        SendMessage(m_pOwner, msg, wParam, lParam);
}

void CKivMediaListPanel::RunAddRoad(const KivAddRoad& road)
{
    // A panel without a parent passes null as the canvas.
    KivRunAddRoad(*this, road, m_spinner, this, parentWidget() ? parentWidget()->parentWidget() : nullptr);
}

void CKivMediaListPanel::dragEnterEvent(QDragEnterEvent* e)
{
    // Qt sends no drop for a drag refused here, so dropEvent makes no test of its own.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CKivMediaListPanel::dropEvent(QDropEvent* e)
{
    e->acceptProposedAction();
    OnDropFiles(KivDroppedFiles(e->mimeData()));
}
