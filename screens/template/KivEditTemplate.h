#pragma once
// The customisation canvas pane of the content-creation step.
#include <QWidget>

class CKivEditTemplate : public QWidget {
public:
    explicit CKivEditTemplate(QWidget* parent);
};
