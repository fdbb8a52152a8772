#pragma once
// Drops on a content slot: a live media tile or one local file replaces the
// slot's content (WM_KIV_REPLACE_CONTENT). Ctrl copies, else a tile moves;
// files always copy, so the file manager never removes them. UI thread only.
#include <Qt>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;

class CKivDropTarget {
public:
    // Copy while Ctrl is held, else move.
    static Qt::DropAction DropEffect(Qt::KeyboardModifiers modifiers);
    // Tiles and local files are taken; anything else is refused.
    static bool CanTake(const QMimeData* data);
    static void OnDragEnter(QDragMoveEvent* e);
    static void OnDragOver(QDragMoveEvent* e);
    // True when a tile was dropped.
    static bool OnDrop(QWidget* slot, QDropEvent* e);
};
