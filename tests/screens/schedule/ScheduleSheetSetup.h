#pragma once
// What the schedule step's sheets set up before drawing: a home of their own
// for settings and documents, the English texts and the XML templates.
#include <QTemporaryDir>
#include "KivSheetApp.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"

struct SheetHome {
    SheetHome()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    }
    QTemporaryDir home;
};

struct ScheduleSheetSetup {
    ScheduleSheetSetup(int& argc, char** argv) : app(argc, argv, KIV_SHEET_DIR)
    {
        app.LoadLanguage(QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml"));
        store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>");
    }
    SheetHome home; // before the application, which reads the settings
    KivSheetApp app;
    CKivXmlStore store;
    CKivXmlTemplatesInstall templates{store.m_templates};
};
