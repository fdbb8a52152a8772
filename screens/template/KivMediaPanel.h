#pragma once
// What the picture and video list panels share: the add road under the
// panel's spinner, file drops on the panel and the hint under the strip.
#include <QWidget>
#include "controls/KivCircularProgress.h"
#include "platform/KivMessageTarget.h"
#include "screens/common/KivAddRoad.h"

class QPainter;

// Text 4039 from (12, y), 300 wide, in the language file's face and a half-transparent grey.
void KivPaintAddHint(QPainter& dc, int y);

// The base of both list panels: the owner it reports to, file drops on the
// panel, and the add road under the panel's spinner, centred on the panel's
// grandparent (the canvas).
class CKivMediaListPanel : public QWidget, public CKivMessageTarget, public CKivMediaAddTarget {
public:
    virtual void OnDropFiles(const QStringList& files) = 0;
    CKivCircularProgress& Spinner() { return m_spinner; }

    QWidget* m_pOwner = nullptr;

protected:
    void SendToOwner(UINT msg, WPARAM wParam, LPARAM lParam);
    void RunAddRoad(const KivAddRoad& road);
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    CKivCircularProgress m_spinner;
};
