/*
 * Shows and edits one unit of a play duration and tells the notify window when the user is done
 * with it. Create makes the inner time field by m_strMode, so it has to come before SetTime and
 * GetFieldText, which need that field. Text becomes a TimeValue through ValueOf, for the field as
 * well as for the static FieldText.
 */
#include "KivEditTimeControl.h"

#include <QPainter>
#include "KivTimeCtrl.h"
#include "core/KivAppState.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivWndPainter.h"

CKivEditTimeControl::CKivEditTimeControl(QObject* notifyWnd)
    : m_pNotifyWnd(notifyWnd),
      m_pBorderPainter(std::make_unique<CKivWndPainter>(159, 160, 161, CKivWndPainter::CaptionBar))
{
    setFocusPolicy(Qt::ClickFocus);
}

CKivEditTimeControl::~CKivEditTimeControl() = default;

void CKivEditTimeControl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    KivCreateChild(this, parent, rect, style, id);
    m_pField = std::make_unique<CKivTimeCtrl>(m_strMode);
    m_pField->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, {}, this,
                     m_strMode == QStringLiteral("mm") ? IDC_MINUTES_FIELD : IDC_OTHER_FIELD);
    m_pField->setFont(KivApp().m_font12);
    // A grey state set before Create was only stored; it is applied here.
    SetGreyText(m_bGreyText);
    resizeEvent(nullptr);
}

QString CKivEditTimeControl::FieldText(const QString& mode, const QString& text, bool allowWide)
{
    return KivTimeFormat(mode).Render(ValueOf(mode, text), allowWide, false);
}

// Only the unit of the mode is set: "05:20" with "mm" gives minutes 5 and leaves the other units
// at their defaults. A mode other than "hh" and "mm" counts as seconds.
TimeValue CKivEditTimeControl::ValueOf(const QString& mode, const QString& text)
{
    const int v = text.left(2).toInt();
    TimeValue value;
    if (mode == QStringLiteral("hh"))
        value.hours = v;
    else if (mode == QStringLiteral("mm"))
        value.minutes = v;
    else
        value.seconds = v;
    return value;
}

void CKivEditTimeControl::SetTime(const QString& text, bool allowWide)
{
    m_pField->UpdateText(ValueOf(m_strMode, text), allowWide, false);
}

QString CKivEditTimeControl::GetFieldText() const
{
    return m_pField->text();
}

void CKivEditTimeControl::SetGreyText(bool grey)
{
    m_bGreyText = grey;
    if (!m_pField)
        return;
    QPalette palette = m_pField->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, grey ? QColor(147, 147, 147) : QColor(Qt::black));
    m_pField->setPalette(palette);
}

LRESULT CKivEditTimeControl::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) {
        if (m_pNotifyWnd)
            SendMessage(m_pNotifyWnd, WM_KIV_TIME_CHANGED, 0, 0);
        return 0;
    }
    if (msg == WM_KIV_TIME_ENTER) {
        // Without a notify window Enter is answered with 1, and the focus stays in the field.
        if (!m_pNotifyWnd)
            return 1;
        // The frame takes the focus so that the field is left; the notice below goes out whether
        // the field had the focus or not.
        if (m_pField->hasFocus())
            setFocus();
        SendMessage(m_pNotifyWnd, WM_KIV_TIME_CHANGED, 0, 0);
        return 0;
    }
    return 0;
}

void CKivEditTimeControl::resizeEvent(QResizeEvent*)
{
    if (m_pField)
        m_pField->setGeometry(6, 6, 21, 20);
}

void CKivEditTimeControl::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), Qt::white);
    m_pBorderPainter->Draw(&dc, KivClientRect(this), 0);
}
