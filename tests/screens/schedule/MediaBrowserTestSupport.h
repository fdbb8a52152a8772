#pragma once
// Folders of generated media and the application state of the media browser tests.
#include <functional>
#include <gtest/gtest.h>
#include <QColor>
#include <QStringList>
#include <QTemporaryDir>
#include "core/KivAppState.h"
#include "documents/xml/KivXmlStore.h"

// Runs the event loop until done() holds or the time is up; returns done().
bool WaitUntil(const std::function<bool()>& done, int ms = 60000);

// The file names of the media list, in order.
QStringList ListedNames(const CKivAppState& state);

class MediaFolderTest : public ::testing::Test {
protected:
    void SetUp() override;

    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Picture(const QString& name, int w = 64, int h = 36, QColor colour = QColor(30, 120, 200));
    QString Clip(const QString& name);
    // A content of this player type; with preview its picture beside it.
    QString Content(const QString& name, bool preview, const QString& playerType = QStringLiteral("VESTRAN"));
    // Writes under a temporary name and renames into place, as a copier does.
    void WriteByRename(const QString& name, const QByteArray& bytes);

    CKivXmlStore store;
    CKivXmlTemplatesInstall templatesInstall{store.m_templates};
    CKivAppState state;
    CKivAppStateInstall install{state};
    QTemporaryDir dir;
};
