#pragma once
// The program's own modal message box: a message on a skinned,
// per-pixel-alpha frame with up to three buttons chosen by a type number.
//
// The object only holds the settings and may be made on any thread.
// DoModal makes the window on the UI thread (a worker waits for it there)
// and gives IDOK for the first button, IDCANCEL for the second and IDNO for
// the third.
#include <functional>
#include <vector>
#include <QPointer>
#include <QString>
#include "platform/KivTypes.h"

class QWidget;

// One button of a box: command id, text id and place in the box.
struct KivMessageBoxButton {
    int id;
    int textId;
    RECT rect;
};

// The buttons of a type from left to right, for a box of that width and
// frame; type 3 widens the box to 440 (written back to width). A type the
// table does not list is laid out as type 1.
std::vector<KivMessageBoxButton> KivMessageBoxButtons(int type, int& width, bool standardFrame);
// The result of each command id: 9801 IDOK, 9802 IDCANCEL, 9803 IDNO.
int KivMessageBoxResult(int commandId);
// The result of Enter and Esc: IDOK for types 0 and 9805 (whose second
// button would send to USB), IDCANCEL otherwise.
int KivMessageBoxKeyResult(int type);

class CKivMessageBox {
public:
    enum { CMD_BUTTON1 = 9801, CMD_BUTTON2 = 9802, CMD_BUTTON3 = 9803 };
    static constexpr int kTallHeight = 229;

    explicit CKivMessageBox(QWidget* parent);

    // Line 2 and line 3 are set only when given.
    void SetMessage(const QString& message, const QString& subMessage, int type, const QString* line2 = nullptr,
                    const QString* line3 = nullptr);
    int DoModal();

    QString m_strMessage;
    QString m_strLine2;
    QString m_strLine3;
    QString m_strSubMessage; // kept for the caller, not drawn
    int m_nType = 1;
    int m_nWidth = 360;
    int m_nHeight = 121;
    bool m_bStandardFrame = true; // false: the tall frame (height 229)
    bool m_bThreeLines = false; // tall frame: message, line 2 and line 3 on their own lines

    QWidget* GetParent() const { return m_pParent; }

    // Tests answer every box with the hook instead of showing it; the hook
    // runs on the UI thread. An empty hook shows boxes again.
    using TestHook = std::function<int(const CKivMessageBox&)>;
    static void SetTestHook(TestHook hook);

private:
    QPointer<QWidget> m_pParent;
};
