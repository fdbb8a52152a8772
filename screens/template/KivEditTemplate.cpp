#include "KivEditTemplate.h"

#include "platform/KivWindow.h"

CKivEditTemplate::CKivEditTemplate(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Edit Template Wnd"));
    KivSetControlId(this, 5006);
}
