#pragma once
// Base of the program's modal per-pixel-alpha windows (busy spinner,
// progress dialog, layered dialogs): a frameless translucent dialog that
// paints one picture, centred on a chosen window, with F1 going to the help
// of the main window.
//
// Owners end it with WM_CLOSE (PostMessage from a worker, SendMessage on the
// UI thread). Each DoModal is one run; a close whose lParam is the run's
// token (BeginRun) ends that run only, and is kept when it comes before the
// run shows. A close with lParam 0 ends the run on screen, if any. Every
// other close is dropped. UI thread only, except PostMessage.
#include <QDialog>
#include <QPoint>
#include <QPointer>
#include "platform/KivMessageTarget.h"

class QPainter;

class CKivLayeredPanel : public QDialog, public CKivMessageTarget {
public:
    explicit CKivLayeredPanel(QWidget* parent);

    // The window to centre on; the parent's window when none is set.
    void SetCentreOn(QWidget* window) { m_pCentreOn = window; }
    // Starts the next run before its worker starts; the token its closes carry.
    LPARAM BeginRun();
    // The token of the run begun or on screen; a finished run's token ends nothing.
    LPARAM CurrentRun() const { return m_run; }
    // Runs the dialog (the run begun, else a new one).
    int DoModal();
    // Takes the running dialog out of sight and back without ending its loop:
    // see-through, and off the screens where the desktop ignores see-through.
    void SetOutOfSight(bool out);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // Prepares the window before it shows (each DoModal).
    virtual void OnInitDialog();
    // WM_CLOSE from the owner (or kept from before the dialog ran).
    virtual void OnOwnerClose(WPARAM wParam) = 0;
    // Draws the picture onto a transparent image of the window's size.
    virtual void DrawPicture(QPainter& dc) = 0;
    // Enter and Esc (and QDialog's accept and reject).
    virtual void OnOK() = 0;
    virtual void OnCancel() = 0;
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    // Lets the next OnOK or OnCancel end the dialog; they call EndIfAllowed.
    void AllowClose() { m_bCloseAllowed = true; }
    // Ends the dialog with result when a close was allowed (and uses the allowance up).
    bool EndIfAllowed(int result);

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QWidget> m_pCentreOn;
    LPARAM m_run = 0;
    bool m_bRunBegun = false;
    bool m_bClosePending = false;
    WPARAM m_closeWParam = 0;
    bool m_bRunning = false;
    bool m_bOutOfSight = false;
    QPoint m_inSight;
    bool m_bCloseAllowed = false;
    const bool m_bAlphaMask;
};
