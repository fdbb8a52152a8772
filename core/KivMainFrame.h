#pragma once
// What the step windows and dialogs ask of the main frame. The main frame
// implements it and hands itself to the windows it makes.
class CKivMainFrame {
public:
    virtual ~CKivMainFrame() = default;

    // Hides the step windows and shows the home screen.
    virtual void GoHome() = 0;
    // The schedule step's Back when it was entered from content creation:
    // the content-creation window shows again as it was.
    virtual void BackToContentStep() = 0;
    // Enables or disables the publish window and the title buttons, and
    // lets the frame be moved (or not) accordingly.
    virtual void EnableTitleButtons(bool enable) = 0;
    // Shows the tutorial page for what is on screen.
    virtual void ShowHelp() = 0;
    // The close request: asks first when a step window shows.
    virtual void OnClose() = 0;

    bool m_bMovable = true; // false keeps the frame where it is
};
