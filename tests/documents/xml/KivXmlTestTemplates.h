#pragma once
// A test fixture with the small fixture templates loaded into an XML store.
#include <gtest/gtest.h>

#include <QFile>
#include "KivTestEnv.h"
#include "app/KivAppState.h"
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
        m_state.m_strContentTemplateXml = ReadFixture(QStringLiteral("content-template.xml"));
        m_state.m_strScheduleTemplateXml = ReadFixture(QStringLiteral("schedule-template.xml"));
        ASSERT_EQ(m_store.LoadTemplates(), S_OK);
    }

    // A writer's step: clone the prototype, drop its "T".
    int CloneTemplate(CKivXmlDoc& doc, const QString& name, const QString& t)
    {
        const int id = doc.CloneNode(FindTemplateNode(name, t));
        if (CKivXmlNode* node = doc.GetNode(id))
            node->RemoveAttribute(QStringLiteral("T"));
        return id;
    }

    CKivAppState m_state;
    CKivXmlStore m_store;
};
