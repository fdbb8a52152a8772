#pragma once
// The template gallery pane of the content-creation step.
#include <vector>
#include <QWidget>

class CKivAppState;

class CKivSelectTemplate : public QWidget {
public:
    CKivSelectTemplate(QWidget* parent, CKivAppState& state);

    // Shows entry index of the gallery list; an index past the list (left
    // over from a stopped scan) is ignored.
    void AddGalleryItem(int index);
    const std::vector<int>& ShownItems() const { return m_shownItems; }

private:
    CKivAppState& m_state;
    std::vector<int> m_shownItems;
};
