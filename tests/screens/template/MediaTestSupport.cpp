/*
 * Supplies the media panel tests with picture files, scripted message box answers and mouse drags
 * with modifier keys.
 */
#include "MediaTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include "controls/KivMessageBox.h"

QString MakePicture(const QTemporaryDir& dir, const QString& name, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

MessageBoxScript::MessageBoxScript(int answer) : answer(answer)
{
    // The hook captures this, so the destructor has to remove it.
    CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
        texts << box.m_strMessage;
        return this->answer;
    });
}

MessageBoxScript::~MessageBoxScript()
{
    CKivMessageBox::SetTestHook({});
}

void MouseDragWithKeys(QWidget* w, QPoint p, Qt::KeyboardModifiers keys)
{
    // A move has no causing button; the held left button belongs in the buttons state.
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton, keys);
    QApplication::sendEvent(w, &e);
}
