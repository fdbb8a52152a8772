#pragma once
// The Home button that every step window has in its footer.
#include "platform/KivTypes.h"

class CKivSkinButton;
class QWidget;

// Creates button as parent's Home button with that id at (30, 650, 47, 39).
void KivCreateHomeButton(CKivSkinButton& button, QWidget* parent, UINT id);
