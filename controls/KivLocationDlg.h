#pragma once
// The choice of the location, the region code (0, 1 or 2) that decides
// which input sources the program offers. OK and Enter store the choice in
// the application state and in the setting "Location"; Cancel and Esc store
// nothing. UI thread only.
#include <array>
#include <memory>
#include <QString>
#include "KivLayeredDialog.h"
#include "guilib/KivCheckBox.h"
#include "guilib/KivSkinButton.h"

class CKivAppState;
class CKivWndPainter;

// The radio button choice of a location value: 0, 1, else 2.
int KivLocationChoice(int location);
// The label of a choice; choice 1 joins three texts with "/".
QString KivLocationLabel(int choice);

class CKivLocationDlg : public CKivLayeredDialog {
public:
    enum { IDC_OK = 9012, IDC_CANCEL = 9013, IDC_RADIO_FIRST = 11021, IDC_RADIO_LAST = 11025 };
    static constexpr UINT kTemplate = 1659;
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 215;

    CKivLocationDlg(QWidget* parent, CKivAppState& state);
    ~CKivLocationDlg() override;

    int GetChoice() const { return m_nChoice; }
    CKivCheckBox& GetRadio(int choice) { return m_radios[choice]; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DrawBackground(QPainter* graphics) override;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnRadioClicked(int id);

    CKivAppState& m_state;
    CKivSkinButton m_btnCancel;
    CKivSkinButton m_btnOK;
    std::array<CKivCheckBox, 3> m_radios;
    std::array<QString, 3> m_strRadios;
    std::unique_ptr<CKivWndPainter> m_pTitle;
    int m_nChoice = 0;
    bool m_bCreated = false;
};
