/*
 * Sets a process up once for many fuzz runs and hands each run its files. Initialize must come
 * first, since it builds the application and templates the readers use; InputFile then rewrites
 * the same file for each input.
 */
#include "KivFuzzSupport.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"

namespace KivFuzz {

namespace {

// The process id keeps parallel workers apart: process 42 gets kivfuzz-42-input.
QString ScratchPath(const char* name)
{
    return QDir::tempPath() + QStringLiteral("/kivfuzz-%1-").arg(QCoreApplication::applicationPid()) +
           QString::fromLatin1(name);
}

} // namespace

void Initialize()
{
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "kivfuzz";
    static char* argv[] = {name, nullptr};
    // Logs and folders go to a home of the run's own.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kivfuzz-home-XXXXXX"));
    // The variables are set before the application is built, because its constructor reads the
    // platform choice.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    static CKivXmlStore store;
    static CKivXmlTemplatesInstall install(store.m_templates);
    store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)),
                        LoadKivResource(FindKivResource(QStringLiteral("XML"), 1512)));
}

QString InputFile(const std::uint8_t* data, std::size_t size)
{
    static const QString path = ScratchPath("input");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

QString OutputFile()
{
    static const QString path = ScratchPath("output");
    return path;
}

} // namespace KivFuzz
