#include "KivEditTemplate.h"

#include "platform/KivControlId.h"

CKivEditTemplate::CKivEditTemplate(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Edit Template Wnd"));
    KivSetControlId(this, 5006);
}
