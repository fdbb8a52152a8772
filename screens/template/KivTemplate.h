#pragma once
// The window of the "Create Content" step: the template gallery or the
// customisation canvas, one of them visible. Made once, hidden, by the
// main frame. UI thread only.
#include <QWidget>
#include "guilib/KivSkinButton.h"
#include "platform/KivMessageTarget.h"

class CKivAppState;
class CKivEditTemplate;
class CKivMainFrame;
class CKivSelectTemplate;

class CKivTemplate : public QWidget, public CKivMessageTarget {
public:
    enum { IDC_HOME = 5004 };

    CKivTemplate(QWidget* parent, CKivMainFrame& frame, CKivAppState& state);

    // Shows the gallery page.
    void ShowSelectTemplatePage();
    LRESULT OnThumbnailReady(int index);

    CKivSelectTemplate* GetGalleryPane() const { return m_pGallery; }
    CKivEditTemplate* GetCanvasPane() const { return m_pCanvas; }
    bool IsGalleryMode() const { return m_bGalleryMode; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnHome();

    CKivMainFrame& m_frame;
    CKivSkinButton m_btnHome;
    CKivEditTemplate* m_pCanvas;
    CKivSelectTemplate* m_pGallery;
    bool m_bGalleryMode = true;
};
