#pragma once
// The two workers of a display software update, one after the other: the
// version check (under the publish progress dialog in its version-check
// form) and, once accepted, the download and send (under the software
// update dialog). Each runs on a thread of its own and reaches the windows
// only through the handles, the boxes and the calls it is given; both post
// WM_KIV_ENABLE_BUTTONS (1, 1) to the publish window at every end.
#include <atomic>
#include <functional>
#include <QPointer>
#include <QString>
#include <QWidget>
#include "platform/KivMessageTarget.h"

class CKivAgentClient;

struct KivSoftwareUpdateJob {
    CKivAgentClient* client = nullptr;
    // The chosen display: its row (negative: none), name and IP address.
    int row = -1;
    QString name;
    QByteArray ip;
    // The boxes' parent: the main frame, never the disabled publish window.
    QPointer<QWidget> boxParent;
    CKivTargetHandle exportWindow;
    CKivTargetHandle checkDialog; // the version-check progress dialog
    CKivTargetHandle updateDialog;
    // Set while the check dialog asks whether to cancel.
    const std::atomic<int>* confirmOpen = nullptr;
    // Set to 1 when the user chose Download Now.
    std::atomic<int>* updateAccepted = nullptr;
    // The publish window's messages: the situation's box (4298 is situation 2), an agent error's box.
    std::function<void(int situation, int type)> showUpdateMessage;
    std::function<void(int code)> showUpdateError;
    // Copies the package onto the first removable drive, with its own boxes.
    std::function<bool(const QString& source)> copySoftwareToUsb;
};

// The box of a software update situation (1 to 8; 5 and 6 in the tall
// form) with the given parent and box type; its result, or 0 without a box
// for any other situation. Any thread.
int ShowUpdateMessage(QWidget* parent, int situation, int boxType);
// Resets the update dialog's state before the update: total twice the
// service's size, status text 4294, detail text 4312 and the download folder.
void PrepareUpdateDialog(CKivAgentClient& client);

// The package onto the stick whose root is given (empty: none found), with
// the boxes that tell the user: 4197 without a stick, 4155 when copied,
// 4157 when not. Any thread.
bool CopySoftwareToStick(QWidget* boxParent, const QString& stickRoot, const QByteArray& extension,
                         const QByteArray& newVersion, const QString& source);

int CheckForSoftwareUpdateThreadProc(KivSoftwareUpdateJob& job);
int SoftwareUpdateThreadProc(KivSoftwareUpdateJob& job);
