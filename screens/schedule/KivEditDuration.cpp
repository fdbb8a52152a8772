/*
 * Holds one hour or minute value of a time block and has the schedule window check an edit. The
 * value lives in m_strText until MakeField creates the time field, and in the field from then on.
 * Gaining the focus saves the text. Leaving the field applies the 12-hour rules to the block first
 * and then asks the schedule window; a refusal puts back the saved text and the block's AM/PM
 * state. Enter moves the focus away and asks as well.
 */
#include "KivEditDuration.h"

#include <QEvent>
#include <QPainter>
#include "KivScheduleServices.h"
#include "KivSchedulerContentObject.h"
#include "KivTimeCtrl.h"
#include "KivTwelveHourClock.h"
#include "controls/KivComboBox.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivWndPainter.h"

namespace {

// Text such as "07:30" gives 7; empty or non-numeric text gives 0.
int TwoCharValue(const QString& text)
{
    return text.left(2).toInt();
}

} // namespace

CKivEditDuration::CKivEditDuration(CKivSchedulerContentObject& block)
    : m_block(block), m_pFacePainter(std::make_unique<CKivWndPainter>(251, 253, 252, CKivWndPainter::CaptionBar)),
      m_pBorderPainter(std::make_unique<CKivWndPainter>(1611, 1612, 1613, CKivWndPainter::CaptionBar))
{
    setFocusPolicy(Qt::ClickFocus);
}

CKivEditDuration::~CKivEditDuration() = default;

void CKivEditDuration::Create(DWORD style, const RECT& rect, UINT id)
{
    m_strText = Format().Render({}, false, false);
    KivCreateChild(this, &m_block, rect, style, id);
}

KivTimeFormat CKivEditDuration::Format() const
{
    // The minute input steps by ten minutes.
    return IsHours() ? KivTimeFormat(QStringLiteral("hh")) : KivTimeFormat(QStringLiteral("mm"), 10);
}

// The field is made when the input is first shown or asked for it: the
// blocks of a daily schedule whose tab is not shown go without it.
void CKivEditDuration::MakeField()
{
    if (m_pField)
        return;
    const bool hours = IsHours();
    const KivTimeFormat format = Format();
    m_pField = std::make_unique<CKivTimeCtrl>(format.Format());
    m_pField->SetStep(format.Step());
    m_pField->Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, {}, this, hours ? IDC_HOURS_FIELD : IDC_MINUTES_FIELD);
    m_pField->setFont(KivApp().m_font12);
    m_pField->setToolTip(hours ? QString() : GetLangString(4128));
    // The value moves from m_strText to the field, which SetValue and FieldText use from now on.
    m_pField->setText(m_strText);
    ApplyTextColour();
    // Resizes before this point found no field to place, so it is placed now; the handler doesn't
    // read its event.
    resizeEvent(nullptr);
}

CKivTimeCtrl* CKivEditDuration::GetField()
{
    MakeField();
    return m_pField.get();
}

QString CKivEditDuration::FieldText() const
{
    return m_pField ? m_pField->text() : m_strText;
}

void CKivEditDuration::SetValue(const QString& text)
{
    const int v = TwoCharValue(text);
    const TimeValue value = IsHours() ? TimeValue{v, 0, 0} : TimeValue{0, v, 0};
    if (m_pField)
        m_pField->UpdateText(value, false, false);
    else
        m_strText = Format().Render(value, false, false);
}

QString CKivEditDuration::GetHours() const
{
    if (!IsHours())
        return QString();
    const QString text = FieldText();
    // An hour field left empty counts as the hours saved when it got the focus.
    return (text.isEmpty() ? m_strSaved : text).left(2);
}

QString CKivEditDuration::GetMinutes() const
{
    return IsHours() ? QString() : FieldText().left(2);
}

LRESULT CKivEditDuration::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_COMMAND && m_pField && LOWORD(wParam) == KivControlId(m_pField.get())) {
        // The text on entry is what Restore returns to and what TwelveHourStep compares with.
        if (HIWORD(wParam) == EN_SETFOCUS)
            m_strSaved = m_pField->text();
        else if (HIWORD(wParam) == EN_KILLFOCUS)
            OnFieldLeft();
        return 0;
    }
    if (msg == WM_KIV_TIME_ENTER) {
        // Taking the focus makes the field lose it, so the edit is finished before the block is
        // validated below.
        if (m_pField->hasFocus())
            setFocus();
        if (ValidateBlock())
            SendMessage(m_block.Services().ScheduleWindow(), WM_KIV_TIMEBAR_CLEAR_SELECTION, 0, 0);
        return 0;
    }
    return 0;
}

bool CKivEditDuration::ValidateBlock()
{
    if (SendMessage(m_block.Services().ScheduleWindow(), WM_KIV_TIME_CHANGED, KivHandle(&m_block), 0) == 0)
        return true;
    Restore();
    return false;
}

void CKivEditDuration::Restore()
{
    SetValue(m_strSaved);
}

// The 12-hour step has to run before the question, because it passes the new hour to the block
// that is then checked. A refusal therefore has more to undo than the text.
void CKivEditDuration::OnFieldLeft()
{
    if (m_bSuspended)
        return;
    if (IsHours() && !m_block.Is24HourClock())
        TwelveHourStep();
    if (SendMessage(m_block.Services().ScheduleWindow(), WM_KIV_TIME_CHANGED, KivHandle(&m_block), 0) == 0) {
        SendMessage(m_block.Services().ScheduleWindow(), WM_KIV_TIMEBAR_CLEAR_SELECTION, 0, 0);
        return;
    }
    // A block of zero or negative length gets its own message; the time blocks state is 1 only
    // while the box is open.
    if (m_block.m_nLength <= 0) {
        m_block.Services().SetTimeBlocksState(1);
        CKivMessageBox box(this);
        box.SetMessage(GetLangString(4353), QString(), 0);
        box.m_nHeight = CKivMessageBox::kTallHeight;
        box.m_bStandardFrame = false;
        box.DoModal();
        m_block.Services().SetTimeBlocksState(0);
    }
    Restore();
    if (!IsHours() || m_block.Is24HourClock())
        return;
    // Undoes the AM/PM list that TwelveHourStep switched. The flags belong to this edit, since
    // that method clears them at its start.
    if (m_bStartListSwitched)
        m_block.ToggleListSelection(m_block.m_pStartAmPm);
    else if (m_bEndListSwitched)
        m_block.ToggleListSelection(m_block.m_pEndAmPm);
    if (m_bEndSetTo24 && m_block.m_bEndIs24)
        m_block.m_bEndIs24 = 0;
}

void CKivEditDuration::TwelveHourStep()
{
    m_bStartListSwitched = m_bEndListSwitched = m_bEndSetTo24 = 0;
    m_strCurrent = GetHours();
    // An unchanged hour leaves the flags at 0, so a later refusal finds no switch to undo.
    if (m_strCurrent == m_strSaved)
        return;
    QString text = m_strCurrent;
    const int h = text.toInt();
    if (m_strLabel == QStringLiteral("Start")) {
        // 12 AM is hour 0 of the day.
        if (m_block.m_pStartAmPm->GetCurSel() == KivTwelveHourClock::AM && h == 12)
            text = QStringLiteral("0");
        m_bStartListSwitched = m_block.SetBlockTime(text, m_block.m_pStartMinutes->GetMinutes(), true, false);
        return;
    }
    const QString endMinutes = m_block.m_pEndMinutes->GetMinutes();
    // 12 AM as an end means midnight at the end of the day. From 8:00 to 12:00 AM the hour becomes
    // 24 and m_bEndSetTo24 is set. From 12:10 to 12:30 the hour stays 12 unless m_bEndIs24 is
    // already set. The minutes are compared as text, so the order holds only while both have two
    // digits.
    if (m_block.m_pEndAmPm->GetCurSel() == KivTwelveHourClock::AM && h == 12) {
        const bool morningNoonHour = m_block.m_pStartHours->GetHours().toInt() == 12
                                     && m_block.m_pStartMinutes->GetMinutes() < endMinutes;
        if (m_block.m_bEndIs24 || !morningNoonHour)
            text = QStringLiteral("24");
        if (!morningNoonHour)
            m_bEndSetTo24 = 1;
    } else if (h == 24) {
        text = QStringLiteral("24");
        m_bEndSetTo24 = 1;
    }
    m_bEndListSwitched = m_block.SetBlockTime(text, endMinutes, false, false);
}

void CKivEditDuration::showEvent(QShowEvent* e)
{
    MakeField();
    QWidget::showEvent(e);
}

void CKivEditDuration::resizeEvent(QResizeEvent*)
{
    if (m_pField)
        m_pField->setGeometry(m_block.Is24HourClock() ? 14 : 7, 4, 21, 17);
}

void CKivEditDuration::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange && m_pField)
        ApplyTextColour();
    QWidget::changeEvent(e);
}

void CKivEditDuration::ApplyTextColour()
{
    QPalette palette = m_pField->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, isEnabled() ? QColor(Qt::black) : QColor(147, 147, 147));
    // setColor without a group writes all groups, so the disabled grey has to be set after it.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(147, 147, 147));
    m_pField->setPalette(palette);
}

void CKivEditDuration::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), Qt::white);
    const RECT r = KivClientRect(this);
    m_pBorderPainter->Draw(&dc, r, 0);
    m_pFacePainter->Draw(&dc, r, 0);
}
