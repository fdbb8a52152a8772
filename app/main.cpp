#include <QApplication>
#include "KivStudioApp.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The desktop's window class of the frame.
    QApplication::setApplicationName(QStringLiteral("KivStudio"));
    CKivStudioApp app;
    if (!app.InitInstance())
        return 0;
    application.exec();
    return app.ExitInstance();
}
