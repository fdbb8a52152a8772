#include "KivEditFile.h"

#include "platform/KivWindow.h"

CKivEditFile::CKivEditFile(QWidget* parent) : CKivSidePanel(parent)
{
    setWindowTitle(QStringLiteral("Edit File"));
    KivSetControlId(this, 7003);
}

void CKivEditFile::SetElement(CKivElement* element, bool portrait)
{
    if (!element)
        return;
    m_pElement = element;
    m_bPortrait = portrait;
}
