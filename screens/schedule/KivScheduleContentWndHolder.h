#pragma once
// The playlist panel of a time block, inside the block's scroll container.
// It keeps the block's content slots under the keys 6501, 6502, ... The
// slots themselves come with the playlists; until then the panel is empty.
// UI thread only.
#include <QScrollArea>
#include "platform/KivMessageTarget.h"

class CKivScheduleContentWndHolder : public QScrollArea, public CKivMessageTarget {
public:
    static constexpr int kFirstSlotKey = 6501;

    explicit CKivScheduleContentWndHolder(QObject* block) : m_pBlock(block)
    {
        setFrameShape(QFrame::NoFrame);
        viewport()->setAutoFillBackground(true);
        QPalette palette = viewport()->palette();
        palette.setColor(QPalette::Window, QColor(247, 247, 247));
        viewport()->setPalette(palette);
    }

    int GetSlotCount() const { return 0; }
    // The slot with key 6501 + i, else null.
    QWidget* GetSlot(int) const { return nullptr; }
    // True when every slot came from the media browser (also when there is none).
    bool HasOnlyBrowserItems() const { return true; }
    void RemoveAllSlots() {}
    void RedrawAll() { viewport()->update(); }
    QObject* GetBlock() const { return m_pBlock; }

    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }

private:
    QObject* m_pBlock;
};
