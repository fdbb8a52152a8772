#include <QApplication>
#include "KivStudioApp.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CKivStudioApp app;
    if (!app.InitInstance())
        return 0;
    application.exec();
    return app.ExitInstance();
}
