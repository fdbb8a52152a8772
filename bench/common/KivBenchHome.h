#pragma once
// The start of a benchmark that makes windows: Qt offscreen unless a
// platform was chosen, and settings and documents in a home of the run's
// own. Made before the QApplication.
#include <QTemporaryDir>

class KivBenchHome {
public:
    KivBenchHome()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/.local/share").toLocal8Bit());
    }
    QString Path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
};
