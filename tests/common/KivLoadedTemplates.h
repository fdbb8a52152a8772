#pragma once
// The two built-in XML templates loaded into a store and installed for the
// life of the object, as the program has them once it has started.
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"

struct KivLoadedTemplates {
    CKivXmlStore store;
    CKivXmlTemplatesInstall install{store.m_templates};
    HRESULT loaded = store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)),
                                         LoadKivResource(FindKivResource(QStringLiteral("XML"), 1512)));
};
