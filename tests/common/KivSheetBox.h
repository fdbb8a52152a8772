#pragma once
// A message box drawn by a sheet program: shown modally and saved once it is up.
#include <QApplication>
#include <QTimer>
#include "KivSheetApp.h"
#include "controls/KivMessageBox.h"

// Shows box, saves its picture as name in out and closes it; false when the
// picture could not be written.
inline bool KivSheetBoxShot(CKivMessageBox& box, const QDir& out, const QString& name)
{
    bool saved = false;
    QTimer::singleShot(50, [&saved, &out, name] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown)
            return;
        saved = KivSheetShot(*shown, out, name);
        shown->close();
    });
    box.DoModal();
    return saved;
}
