#include <QApplication>
#include "KivMainWnd.h"
#include "KivStudioApp.h"
#include "guilib/KivSkinImage.h"
#include "platform/KivMemory.h"

int main(int argc, char** argv)
{
    KivTuneAllocator();
    // The home screen's skins decode while the application connects to the display.
    const std::vector<std::jthread> homeSkins = CKivSkinImage::StartPreload(CKivMainWnd::HomeSkins());
    QApplication application(argc, argv);
    // The desktop's window class of the frame.
    QApplication::setApplicationName(QStringLiteral("KivStudio"));
    CKivStudioApp app;
    if (!app.InitInstance())
        return 0;
    application.exec();
    return app.ExitInstance();
}
