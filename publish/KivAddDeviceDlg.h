#pragma once
// The small dialog in which the user types the IPv4 address of a display
// that did not announce itself. A valid address goes to the publish window
// (WM_KIV_ADD_DEVICE_REQUEST 1, posted), and the dialog hides and shows the
// "Searching..." spinner until the add worker closes it; closing without an
// address sends WM_KIV_ADD_DEVICE_REQUEST 0. Made once and shown again as
// needed; parentless, since the publish window is disabled while it shows.
// The address fields are real child widgets and show their own caret.
// UI thread only (BusyHandle is for workers).
#include <memory>
#include <QPointer>
#include <QString>
#include "controls/KivCircularProgress.h"
#include "controls/KivLayeredDialog.h"
#include "guilib/KivIPAddressCtrl.h"
#include "guilib/KivSkinButton.h"
#include "platform/KivMessageTarget.h"

class CKivWndPainter;

// Four dot-separated parts of digits (a run of dots is one separator), each
// 0 to 255; the first not 0 and below 224; the last not 0; not 127.0.0.1.
bool IsValidHostAddress(const QString& text);
// No part at all, or four parts of digits that are all 0.
bool IsZeroAddress(const QString& text);

class CKivAddDeviceDlg : public CKivLayeredDialog {
public:
    enum { IDC_ADDRESS = 1002, IDC_ADD = 9012, IDC_CANCEL = 9013, IDC_HIDE = 9014 };
    static constexpr int kWidth = 385;
    static constexpr int kHeight = 165;

    // owner: the publish window, which gets the requests and centres the dialog.
    explicit CKivAddDeviceDlg(QWidget* owner);
    ~CKivAddDeviceDlg() override;

    // Clears the address, centres the dialog over the owner, shows it and
    // focuses the address.
    void ShowDialog();
    // The last valid address entered; empty while none.
    QString GetAddress() const { return m_address; }
    // The address as typed: the four fields joined by '.', empty when all are blank.
    QString AddressText() const;
    CKivCircularProgress& Busy() { return m_busy; }
    CKivTargetHandle BusyHandle() const { return m_busyHandle; }
    CKivIPAddressCtrl& AddressControl() { return m_addressCtrl; }

    void OnAdd();
    void OnCancel() override;
    void OnAddressChanged();

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DrawBackground(QPainter* graphics) override;

protected:
    void OnOK() override { OnAdd(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateButton(CKivSkinButton& button, int textId, int id, const RECT& rect);

    CKivCircularProgress m_busy;
    CKivTargetHandle m_busyHandle{&m_busy};
    CKivSkinButton m_btnCancel;
    CKivSkinButton m_btnAdd;
    QString m_address;
    CKivIPAddressCtrl m_addressCtrl;
    QPointer<QWidget> m_pOwner;
    std::unique_ptr<CKivWndPainter> m_pBackground;
};
