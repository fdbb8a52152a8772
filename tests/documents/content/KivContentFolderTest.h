#pragma once
// The base of tests that read and write content files: the content
// templates installed, a fresh home and log, and a folder of their own.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include "KivTestEnv.h"
#include "core/KivLog.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"

class KivContentFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        KivLog::ResetPath();
        ASSERT_EQ(m_store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>"), S_OK);
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    CKivXmlStore m_store;
    CKivXmlTemplatesInstall m_install{m_store.m_templates};
    QTemporaryDir m_dir;
};
