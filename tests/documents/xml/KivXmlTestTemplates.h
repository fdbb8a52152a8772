#pragma once
// A test fixture with the small fixture templates loaded into an XML store.
#include <gtest/gtest.h>

#include <QFile>
#include "KivTestEnv.h"
#include "documents/xml/KivXmlStore.h"

inline QByteArray ReadFixture(const QString& name)
{
    QFile file(KivTestEnv::DataPath(QStringLiteral("xml/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class KivXmlTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_store.LoadTemplates(ReadFixture(QStringLiteral("content-template.xml")),
                                        ReadFixture(QStringLiteral("schedule-template.xml"))),
                  S_OK);
    }

    // A writer's step: clone the prototype, drop its "T".
    int CloneTemplate(CKivXmlDoc& doc, const QString& name, const QString& t)
    {
        const int id = doc.CloneNode(FindTemplateNode(name, t));
        if (CKivXmlNode* node = doc.GetNode(id))
            node->RemoveAttribute(QStringLiteral("T"));
        return id;
    }

    CKivXmlStore m_store;
    CKivXmlTemplatesInstall m_install{m_store.m_templates};
};
