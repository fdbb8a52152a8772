#pragma once
// The face of the combo box and the drop-down list: "Arial" for the Kazakh
// and Ukrainian language files, else "Malgun Gothic" (these lists have no
// Thai face).
#include <QString>

QString KivListFace(const QString& languageFileName);
