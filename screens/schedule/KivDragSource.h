#pragma once
// Dragging a media tile: the payload names the tile by its registry id and
// the process that made it, so a drop resolves it only while that tile is
// alive in this process. UI thread only.
#include <functional>
#include <QByteArray>
#include <QRect>
#include <QtGlobal>

class QMimeData;
class QWidget;

inline constexpr char KIV_TILE_MIME_TYPE[] = "application/x-kiv-tile";

// The payload's text for a tile id of this process.
QByteArray KivTilePayload(quint64 tileId);
// The tile id a payload names; 0 when it is not one of this process.
quint64 KivTileIdFromPayload(const QByteArray& payload);

class CKivDragSource {
public:
    virtual ~CKivDragSource() = default;
    // Drags the tile with that id from source (copy or move); returns when
    // the drag ends, with the drop's action.
    virtual Qt::DropAction StartDrag(quint64 tileId, const QRect& startRect, QPoint point, QWidget* source);

    // Answers every drag with the hook while it is set (tests); an empty hook restores the drag.
    using DragHook = std::function<Qt::DropAction(const QMimeData& data)>;
    static void SetDragHook(DragHook hook);
};
