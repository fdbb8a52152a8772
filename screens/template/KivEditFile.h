#pragma once
// The side panel of the canvas for the selected picture, video or
// input-source zone. UI thread only.
#include "KivSidePanel.h"

class CKivElement;

class CKivEditFile : public CKivSidePanel {
public:
    explicit CKivEditFile(QWidget* parent);

    void ResetPanels() {}
    // The zone the panel edits; the element stays the canvas's. Null does nothing.
    void SetElement(CKivElement* element, bool portrait);
    CKivElement* GetElement() const { return m_pElement; }
    bool IsPortrait() const { return m_bPortrait; }

private:
    CKivElement* m_pElement = nullptr;
    bool m_bPortrait = false;
};
