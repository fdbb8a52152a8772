#include "KivSelectTemplate.h"

#include <mutex>
#include "app/KivAppState.h"
#include "platform/KivWindow.h"

CKivSelectTemplate::CKivSelectTemplate(QWidget* parent, CKivAppState& state) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("Select Template Wnd"));
    KivSetControlId(this, 5007);
}

void CKivSelectTemplate::AddGalleryItem(int index)
{
    {
        std::lock_guard lock(m_state.m_galleryLock);
        if (index < 0 || static_cast<std::size_t>(index) >= m_state.m_galleryItems.size())
            return;
    }
    m_shownItems.push_back(index);
    update();
}
