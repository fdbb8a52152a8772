#include "KivEditBgImage.h"

#include "platform/KivWindow.h"

CKivEditBgImage::CKivEditBgImage(QWidget* parent) : CKivSidePanel(parent)
{
    setWindowTitle(QStringLiteral("Edit BgImage"));
    KivSetControlId(this, 7001);
}

void CKivEditBgImage::SetBackground(const QString& path, bool portrait)
{
    m_strPath = path;
    m_bPortrait = portrait;
}
