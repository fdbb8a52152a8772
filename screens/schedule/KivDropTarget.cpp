/*
 * Decides whether a slot takes a drag, shows the matching drop action and turns the drop into a
 * WM_KIV_REPLACE_CONTENT message that carries a template object. A tile is sent as the live object
 * found from its payload, a file as a temporary object made here.
 */
#include "KivDropTarget.h"

#include <QDropEvent>
#include <QMimeData>
#include "KivDragSource.h"
#include "KivScheduleTemplateWnd.h"
#include "KivSchedulerContentWnd.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "platform/KivMessageTarget.h"
#include "screens/common/KivAddRoad.h"

Qt::DropAction CKivDropTarget::DropEffect(Qt::KeyboardModifiers modifiers)
{
    return modifiers & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction;
}

bool CKivDropTarget::CanTake(const QMimeData* data)
{
    // For a tile only the format is checked here, so one that has since died passes and is refused
    // in OnDrop.
    return data && (data->hasFormat(QLatin1String(KIV_TILE_MIME_TYPE)) || !KivDroppedFiles(data).isEmpty());
}

void CKivDropTarget::OnDragEnter(QDragMoveEvent* e)
{
    if (!CanTake(e->mimeData())) {
        e->ignore();
        return;
    }
    e->setDropAction(e->mimeData()->hasUrls() ? Qt::CopyAction : DropEffect(e->modifiers()));
    e->accept();
}

void CKivDropTarget::OnDragOver(QDragMoveEvent* e)
{
    OnDragEnter(e);
}

bool CKivDropTarget::OnDrop(QWidget* slot, QDropEvent* e)
{
    const QMimeData* data = e->mimeData();
    if (data->hasFormat(QLatin1String(KIV_TILE_MIME_TYPE))) {
        CKivScheduleTemplateObject* tile = CKivScheduleTemplateObject::FromDragData(data);
        if (!tile) {
            e->ignore();
            return false;
        }
        e->setDropAction(DropEffect(e->modifiers()));
        e->accept();
        SendMessage(slot, WM_KIV_REPLACE_CONTENT, reinterpret_cast<WPARAM>(tile), 0);
        return true;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    const QStringList files = KivDroppedFiles(data);
    if (files.size() > 1) {
        CKivMessageBox box(slot);
        box.SetMessage(GetLangString(4135), QString(), 0);
        box.DoModal();
        return false;
    }
    // With no file, or one that KivSlotKindOf gives kind 0, the slot keeps its content.
    const int kind = files.isEmpty() ? 0 : KivSlotKindOf(files.first());
    if (kind != 0) {
        // The carrier is gone after this block, so the slot has to take what it needs while
        // SendMessage runs.
        CKivScheduleTemplateObject carrier(files.first(), kind);
        SendMessage(slot, WM_KIV_REPLACE_CONTENT, reinterpret_cast<WPARAM>(&carrier), 0);
    }
    return false;
}
