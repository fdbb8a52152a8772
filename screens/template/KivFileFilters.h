#pragma once
// The filters of the step's open and save dialogs, as "Name (patterns)|patterns||".
#include <QString>

inline const QString kImageFileFilter =
    QStringLiteral("Image Files (*.jpg;*.bmp;*.jpeg;*.png)|*.jpg;*.bmp;*.jpeg;*.png||");
inline const QString kVideoFileFilter = QStringLiteral(
    "Video Files (*.3gpp;*.avi;*.asf;*.mkv;*.mp4;*.ps;*.ts;*.vob;*.vro;*.3gp;*.flv;*.mov;*.wmv)|"
    "*.3gpp;*.avi;*.asf;*.mkv;*.mp4;*.ps;*.ts;*.vob;*.vro;*.3gp;*.flv;*.mov;*.wmv||");
inline const QString kContentFileFilter = QStringLiteral("LFD Files (*.lfd)|*.lfd||");
inline const QString kTemplateFileFilter = QStringLiteral("Template Files (*.lfd)|*.lfd||");
