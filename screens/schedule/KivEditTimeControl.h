#pragma once
// One field of a content slot's play duration ("hh", "mm" or "ss") in a
// skinned frame; tells its notify window (the playlist panel) WM_KIV_TIME_CHANGED
// when the field is left or Enter is pressed. UI thread only.
#include <memory>
#include <QWidget>
#include "KivTimeText.h"
#include "platform/KivMessageTarget.h"

class CKivTimeCtrl;
class CKivWndPainter;

class CKivEditTimeControl : public QWidget, public CKivMessageTarget {
public:
    enum { IDC_MINUTES_FIELD = 4020, IDC_OTHER_FIELD = 4021 };

    explicit CKivEditTimeControl(QObject* notifyWnd);
    ~CKivEditTimeControl() override;

    // m_strMode is set before.
    void Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    // The value of text's first two characters in the control's unit.
    void SetTime(const QString& text, bool allowWide);
    // The text SetTime shows for text in a field of that mode.
    static QString FieldText(const QString& mode, const QString& text, bool allowWide);
    QString GetFieldText() const;
    CKivTimeCtrl* GetField() const { return m_pField.get(); }
    void SetGreyText(bool grey);

    QString m_strMode = QStringLiteral("mm");

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    static TimeValue ValueOf(const QString& mode, const QString& text);

    QObject* m_pNotifyWnd;
    std::unique_ptr<CKivWndPainter> m_pBorderPainter;
    std::unique_ptr<CKivTimeCtrl> m_pField;
    bool m_bGreyText = false;
};
