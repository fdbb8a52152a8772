#pragma once
// The on/off timer dialog: Use or Don't Use, and an on and an off time as
// hour and minute fields with spins (AM/PM lists with a 12-hour clock). OK
// hands a new record to the parent with WM_KIV_TIMER_RESULT (sent; the
// parent takes the record over when it answers 1); every other way out
// changes nothing. UI thread only.
#include <array>
#include <memory>
#include "controls/KivComboBox.h"
#include "controls/KivEditCtrl.h"
#include "controls/KivLayeredDialog.h"
#include "controls/KivSpinCtrl.h"
#include "documents/schedule/OnOffTimerInfo.h"
#include "guilib/KivCheckBox.h"
#include "guilib/KivSkinButton.h"
#include "guilib/KivSkinImage.h"

class CKivAppState;
class CKivWndPainter;

class CKivTimerDlg : public CKivLayeredDialog {
public:
    enum {
        IDC_OK = 9012,
        IDC_CANCEL = 9013,
        IDC_CLOSE = 9014,
        IDC_ON_HOURS = 9017,
        IDC_ON_MINUTES = 9018,
        IDC_OFF_HOURS = 9019,
        IDC_OFF_MINUTES = 9020,
        IDC_ON_HOURS_SPIN = 9021,
        IDC_ON_MINUTES_SPIN = 9022,
        IDC_OFF_HOURS_SPIN = 9023,
        IDC_OFF_MINUTES_SPIN = 9024,
        IDC_ON_AMPM = 9025,
        IDC_OFF_AMPM = 9026,
        IDC_DONT_USE = 11021,
        IDC_USE = 11022,
        IDC_LAST_CHOICE = 11025,
    };
    static constexpr UINT kTemplate = 1656;
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 289;
    // The four fields in order: on hours, on minutes, off hours, off minutes.
    static constexpr int kFields = 4;

    // record: the schedule window's record, only read; parent gets the result.
    CKivTimerDlg(const OnOffTimerInfo* record, QWidget* parent, CKivAppState& state);
    ~CKivTimerDlg() override;

    // The record's choice and times into the fields (and lists).
    void LoadRecord(const OnOffTimerInfo& record);
    void SetInUse(int use);
    // Corrects field i (0 .. 3) as it is left.
    void NormaliseField(int i);

    int IsInUse() const { return m_bUse; }
    bool OpenedInUse() const { return m_bOpenedInUse; }
    CKivEditCtrl& GetField(int i) { return m_fields[static_cast<std::size_t>(i)]; }
    CKivSpinCtrl& GetSpin(int i) { return *m_spins[static_cast<std::size_t>(i)]; }
    CKivComboBox* GetAmPm(bool on) const { return on ? m_pOnAmPm.get() : m_pOffAmPm.get(); }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DrawBackground(QPainter* graphics) override;

protected:
    void OnInitDialog() override;
    // Enter does nothing; OK is the button's.
    void OnOK() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CreateButtons();
    void CreateChoices();
    void CreateFields();
    void CreateLists();
    void PlaceControls();
    void OnUseChoice(int id);
    void OnAccept();
    int FieldValue(int i) const;
    CKivComboBox* ListOf(int i) const { return i < 2 ? m_pOnAmPm.get() : m_pOffAmPm.get(); }
    bool Twelve() const;

    CKivAppState& m_state;
    CKivSkinButton m_btnCancel;
    CKivSkinButton m_btnOK;
    CKivSkinButton m_btnClose;
    QWidget* m_pParent;
    std::unique_ptr<CKivWndPainter> m_pBackground;
    std::array<CKivCheckBox, 2> m_choices; // [0] Don't Use, [1] Use
    std::array<QString, 2> m_strChoices;
    std::array<std::unique_ptr<CKivSpinCtrl>, kFields> m_spins;
    std::array<CKivEditCtrl, kFields> m_fields;
    int m_bUse = 0;
    std::array<QString, kFields> m_strFields;
    std::unique_ptr<CKivComboBox> m_pOnAmPm;
    std::unique_ptr<CKivComboBox> m_pOffAmPm;
    const OnOffTimerInfo* m_pRecord;
    bool m_bOpenedInUse = false;
    CKivSkinImage m_imgColon;
    bool m_bCreated = false;
};
