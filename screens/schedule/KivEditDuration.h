#pragma once
// One time input of a time block: an hour or a minute field ("hh" / "mm")
// in a skinned frame. Leaving the field or pressing Enter asks the schedule
// window to validate the block and restores the field when the change is
// refused; in 12-hour mode the hour input applies the AM/PM rules with the
// block's lists. The parent is the block. UI thread only.
#include <memory>
#include <QWidget>
#include "KivTimeText.h"
#include "platform/KivMessageTarget.h"

class CKivSchedulerContentObject;
class CKivTimeCtrl;
class CKivWndPainter;

class CKivEditDuration : public QWidget, public CKivMessageTarget {
public:
    enum { IDC_HOURS_FIELD = 8001, IDC_MINUTES_FIELD = 8002 };

    // block gives the clock, the lists and the schedule window.
    explicit CKivEditDuration(CKivSchedulerContentObject& block);
    ~CKivEditDuration() override;

    // m_strMode is set before.
    void Create(DWORD style, const RECT& rect, UINT id);
    // The value of text's first two characters, as hours or minutes by the mode.
    void SetValue(const QString& text);
    QString GetHours() const;
    QString GetMinutes() const;
    void SetLabel(const QString& label) { m_strLabel = label; }
    const QString& GetLabel() const { return m_strLabel; }
    // The field, made when missing.
    CKivTimeCtrl* GetField();
    CKivWndPainter* GetBorderPainter() const { return m_pBorderPainter.get(); }

    QString m_strMode = QStringLiteral("hh");
    QString m_strSaved;
    int m_bSuspended = 0;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool IsHours() const { return m_strMode == QStringLiteral("hh"); }
    KivTimeFormat Format() const;
    void MakeField();
    // The field's text, also before it is made.
    QString FieldText() const;
    void OnFieldLeft();
    void TwelveHourStep();
    // Sends WM_KIV_TIME_CHANGED; on a refusal the field goes back to m_strSaved.
    bool ValidateBlock();
    void Restore();
    void ApplyTextColour();

    CKivSchedulerContentObject& m_block;
    std::unique_ptr<CKivWndPainter> m_pFacePainter;
    std::unique_ptr<CKivWndPainter> m_pBorderPainter;
    std::unique_ptr<CKivTimeCtrl> m_pField;
    QString m_strText; // the field's text until it is made
    QString m_strLabel;
    QString m_strCurrent;
    int m_bStartListSwitched = 0;
    int m_bEndListSwitched = 0;
    int m_bEndSetTo24 = 0;
};
