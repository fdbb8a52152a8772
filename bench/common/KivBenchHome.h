#pragma once
// The start of a benchmark that makes windows: Qt offscreen unless a
// platform was chosen, and settings and documents in a home of the run's
// own. Made before the QApplication.
#include <QTemporaryDir>
#include "KivBenchFiles.h"

class KivBenchHome {
public:
    KivBenchHome()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        KivBenchUseHome(m_home.path());
    }
    QString Path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
};
