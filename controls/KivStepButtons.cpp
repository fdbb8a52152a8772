/*
 * Creates the caller's button first and then gives it its skins, background and icon.
 */
#include "KivStepButtons.h"

#include "guilib/KivSkinButton.h"
#include "platform/KivWindow.h"

void KivCreateHomeButton(CKivSkinButton& button, QWidget* parent, UINT id)
{
    // The rectangle holds edges: 77 - 30 = 47 wide, 689 - 650 = 39 high.
    button.Create(QString(), WS_CHILD | WS_VISIBLE, {30, 650, 77, 689}, parent, id);
    button.SetNormalSkin(152, 153, 154);
    button.SetOverSkin(155, 156, 157);
    button.SetSelectedSkin(221, 222, 223);
    button.SetBkgrndColor(RGB(231, 231, 231));
    button.SetIcon(1861, 1861, QPoint(0, 6), CKivSkinButton::Layout0);
    button.SetIconState(1);
}
