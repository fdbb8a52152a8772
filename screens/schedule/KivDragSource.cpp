/*
 * Packs a media tile's id into mime data for a Qt drag, or hands that data to the hook when one is
 * set, and reads the id back from the payload on the drop side.
 */
#include "KivDragSource.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>
#include <unistd.h>

namespace {

CKivDragSource::DragHook& Hook()
{
    static CKivDragSource::DragHook hook;
    return hook;
}

} // namespace

QByteArray KivTilePayload(quint64 tileId)
{
    return QByteArray::number(static_cast<qint64>(::getpid())) + ':' + QByteArray::number(tileId);
}

// In process 4711 tile 12 travels as "4711:12"; another process id, a missing part or text that is
// no number gives 0.
quint64 KivTileIdFromPayload(const QByteArray& payload)
{
    const QList<QByteArray> parts = payload.split(':');
    bool pidOk = false;
    bool idOk = false;
    if (parts.size() != 2 || parts[0].toLongLong(&pidOk) != ::getpid() || !pidOk)
        return 0;
    const quint64 id = parts[1].toULongLong(&idOk);
    return idOk ? id : 0;
}

void CKivDragSource::SetDragHook(DragHook hook)
{
    Hook() = std::move(hook);
}

Qt::DropAction CKivDragSource::StartDrag(quint64 tileId, const QRect& startRect, QPoint point, QWidget* source)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QLatin1String(KIV_TILE_MIME_TYPE), KivTilePayload(tileId));
    if (Hook())
        return Hook()(*data);
    QDrag drag(source);
    // QDrag takes ownership of the mime data, hence the release.
    drag.setMimeData(data.release());
    if (source && startRect.isValid())
        drag.setPixmap(source->grab(startRect));
    drag.setHotSpot(point - startRect.topLeft());
    return drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}
