#include <gtest/gtest.h>

#include <csignal>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include "platform/KivDelay.h"

// Sanitizer settings of every test process (read before main runs).
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// Leaks inside system libraries, not in our code.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\nleak:libdbus\n";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A test peer that writes to a connection its client has closed (a TLS
    // peer after a refused handshake) gets EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    QTemporaryDir home(QDir::tempPath() + "/kivtest-XXXXXX");
    const QByteArray path = QFile::encodeName(home.path());
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    qputenv("XDG_RUNTIME_DIR", path + "/.runtime");
    QDir().mkpath(home.path() + "/.runtime");
    QFile::setPermissions(home.path() + "/.runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    KivDelay::SetScale(0);
    return RUN_ALL_TESTS();
}
