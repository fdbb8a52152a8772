#pragma once
// A skinned IP address control: four octet fields of digits (three at most,
// 255 at most) on a light blue fill over a PNG background. '.' or a third
// digit moves to the next field, Backspace in an empty field to the one
// before. Addresses are MAKEIPADDRESS values; the IPM_ messages arrive in
// OnMessage. Enter is swallowed. UI thread only.
#include <array>
#include <QWidget>
#include "guilib/KivGuiExport.h"
#include "guilib/KivSkinImage.h"
#include "platform/KivMessageTarget.h"

class QLineEdit;
class CIPEditCtrl;

class KIVGUI_EXPORT CKivIPAddressCtrl : public QWidget, public CKivMessageTarget {
    Q_OBJECT
public:
    explicit CKivIPAddressCtrl(QWidget* parent = nullptr);
    ~CKivIPAddressCtrl() override;

    void Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    void SetBackGroundImage(int png);

    void ClearAddress();
    void SetAddress(DWORD address);
    void SetAddress(int b1, int b2, int b3, int b4);
    // Blank fields count as 0; returns the number of fields that are not blank.
    int GetAddress(DWORD& address) const;
    bool IsBlank() const;
    // The octet fields, 0 to 3; nullptr for another index.
    QLineEdit* GetField(int index) const;
    // Moves the keyboard focus to a field: at its start, at its end, or with all selected.
    enum FieldEntry { AtStart, AtEnd, SelectAll };
    void FocusField(int index, FieldEntry entry);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CKivSkinImage m_background;
    std::array<CIPEditCtrl*, 4> m_fields;
};
