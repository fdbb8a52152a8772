// Runs the test display by hand on a loopback address until interrupted.
//   kiv_test_display [--address A] [--root DIR] [--data-port N] [--control-port N]
//                    [--name TEXT] [--type TEXT] [--announce]
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <QByteArray>
#include <QString>
#include "KivTestDisplay.h"

// Reads the options, starts one display and keeps it running until SIGINT or SIGTERM arrives. The
// stop signals are blocked before the display starts, and the loop at the end both paces the
// announcements and waits for a signal. The exit code is 2 for a bad command line, 1 when the
// ports cannot be opened and 0 after a normal stop.
int main(int argc, char** argv)
{
    QByteArray address = "127.0.0.1";
    QString root = QStringLiteral("display-store");
    int dataPort = 48484;
    int controlPort = 58585;
    QByteArray name = "Test Display";
    QByteArray type = "0x01";
    bool announce = false;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but comes last matches no branch, so "--root" alone ends in
        // the usage text.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--address") && hasValue)
            address = argv[++i];
        else if (!std::strcmp(argv[i], "--root") && hasValue)
            root = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--data-port") && hasValue)
            dataPort = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--control-port") && hasValue)
            controlPort = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--name") && hasValue)
            name = argv[++i];
        else if (!std::strcmp(argv[i], "--type") && hasValue)
            type = argv[++i];
        else if (!std::strcmp(argv[i], "--announce"))
            announce = true;
        else {
            std::fprintf(stderr, "usage: %s [--address A] [--root DIR] [--data-port N] [--control-port N] [--name TEXT] "
                                 "[--type TEXT] [--announce]\n", argv[0]);
            return 2;
        }
    }

    // The stop signals are taken by sigtimedwait below, on this thread only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the signal mask, so this must come before Start. A thread with these
    // signals unblocked could take one, and its default action would end the process without Stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CKivTestDisplay display(root);
    display.Change([&](CKivTestDisplay::Behaviour& b) {
        b.name = name;
        b.type = type;
    });
    if (!display.Start(dataPort, controlPort, address.constData())) {
        std::fprintf(stderr, "cannot listen on %s:%d and :%d\n", address.constData(), dataPort, controlPort);
        return 1;
    }
    std::printf("display on %s, data port %d, control port %d, files in %s\n", address.constData(), display.DataPort(),
                display.ControlPort(), root.toLocal8Bit().constData());
    // Into a pipe or file stdout is fully buffered, so without the flush a waiting script would
    // not see the ports.
    std::fflush(stdout);
    // Announce every 3 s while running, when asked.
    const timespec interval{3, 0};
    for (;;) {
        if (announce && !CKivTestDisplay::Announce(name, type, "1", 58581, address.constData()))
            std::fprintf(stderr, "announcement not sent\n");
        // A timeout gives -1 and the loop goes round; a stop signal gives its positive number. The
        // first announcement therefore goes out at once, the next after 3 s.
        if (sigtimedwait(&stopSignals, nullptr, &interval) > 0)
            break;
    }
    display.Stop();
    return 0;
}
