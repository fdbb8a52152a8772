#include <QApplication>
#include "KivStudioApp.h"
#include "platform/KivMemory.h"

int main(int argc, char** argv)
{
    KivTuneAllocator();
    QApplication application(argc, argv);
    // The desktop's window class of the frame.
    QApplication::setApplicationName(QStringLiteral("KivStudio"));
    CKivStudioApp app;
    if (!app.InitInstance())
        return 0;
    application.exec();
    return app.ExitInstance();
}
