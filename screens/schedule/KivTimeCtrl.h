#pragma once
// One numeric time field: renders and parses its value through its format,
// takes digits in overwrite mode, steps the unit under the caret with Up and
// Down, tidies its text when left and sends WM_KIV_TIME_ENTER to its parent
// on Enter. Focus changes reach the parent as WM_COMMAND (id, EN_SETFOCUS /
// EN_KILLFOCUS). UI thread only.
#include <QLineEdit>
#include "KivTimeText.h"
#include "platform/KivTypes.h"

class CKivTimeCtrl : public QLineEdit {
public:
    explicit CKivTimeCtrl(const QString& format);

    void Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    void SetFormat(const QString& format);
    void SetStep(int step) { m_format.SetStep(step); }
    int GetStep() const { return m_format.Step(); }
    TimeValue GetTime() const { return m_format.Parse(text()); }
    // Renders value, keeping the caret.
    void UpdateText(const TimeValue& value, bool allowWide, bool unpadded);
    const QString& GetPrevText() const { return m_strPrevText; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void SetTextKeepingCaret(const QString& text, int caret);

    KivTimeFormat m_format;
    QString m_strPrevText;
};
