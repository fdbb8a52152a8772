#pragma once
// Generated pictures and clips and the owner window of the media panel tests.
#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include "../../controls/ControlsTestSupport.h"

// A w x h picture file of one colour in dir; the name's ending picks the format.
QString MakePicture(const QTemporaryDir& dir, const QString& name, int w, int h, QColor colour = QColor(200, 60, 40));

// Answers every message box with answer and counts the texts asked.
struct MessageBoxScript {
    explicit MessageBoxScript(int answer = IDOK);
    ~MessageBoxScript();
    QStringList texts;
    int answer;
};

// A mouse move with the left button held and these keys down.
void MouseDragWithKeys(QWidget* w, QPoint p, Qt::KeyboardModifiers keys);
