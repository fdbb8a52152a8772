#pragma once
// Where a sheet program (PNGs for a person to look at) draws and writes.
#include <QDir>
#include <QString>

// Draws offscreen unless a platform was chosen; call before the application is made.
inline void KivSheetOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The folder the PNGs go into, made if missing: the first argument, else fallback.
inline QString KivSheetFolder(int argc, char** argv, const char* fallback)
{
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLocal8Bit(fallback);
    QDir().mkpath(folder);
    return folder;
}
