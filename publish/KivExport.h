#pragma once
// The window of the publish step. Made once, hidden, by the main frame.
// UI thread only.
#include <QWidget>
#include "guilib/KivSkinButton.h"
#include "platform/KivMessageTarget.h"

class CKivMainFrame;

class CKivExport : public QWidget, public CKivMessageTarget {
public:
    enum { IDC_HOME = 8005 };

    CKivExport(QWidget* parent, CKivMainFrame& frame);

    // The add-display dialog shows; the main frame does not move meanwhile.
    bool IsAddDeviceDialogVisible() const { return false; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CKivMainFrame& m_frame;
    CKivSkinButton m_btnHome;
};
