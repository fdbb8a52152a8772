/*
 * Builds a content for the canvas tests from typed elements with rectangles, whose ownership
 * passes from the helper that makes them into the local page.
 */
#pragma once
// Contents made in the canvas tests: zones from read elements, all mutable.
#include <memory>
#include <vector>
#include "documents/content/KivContent.h"

template <class T> std::unique_ptr<CKivElement> Element(int type, RECT r)
{
    auto element = std::make_unique<T>();
    element->SetType(type);
    element->SetRect(r);
    return element;
}

inline std::unique_ptr<CKivContent> MakeContent(int width, int height, std::vector<std::unique_ptr<CKivElement>> elements)
{
    auto content = std::make_unique<CKivContent>();
    content->m_nDisplayWidth = width;
    content->m_nDisplayHeight = height;
    for (auto& element : elements)
        content->GetLocalPage().AddReadElement(std::move(element));
    // Zones are built from the elements added above, so this follows the adding and precedes the
    // loop that marks each zone.
    content->GetLocalPage().BuildZones();
    for (std::size_t i = 0; i < content->GetLocalPage().GetZoneCount(); ++i)
        content->GetLocalPage().GetZone(i)->m_bIsMutable = 1;
    content->GetGlobalPage().m_bgColor = {10, 200, 30};
    return content;
}
