/*
 * Edits a use choice with an on and an off time, and hands the result to the parent as a new
 * record. OnInitDialog creates the controls once, loads the record into m_strFields and copies
 * those texts into the edit fields. From then on the edit fields and AM/PM lists hold the times
 * and m_bUse the choice, while OnMessage routes the commands. NormaliseField corrects a field on
 * focus loss or a commit message, and OnAccept reads the fields back as seconds. Even field
 * indexes are hours, odd ones minutes, and i / 2 is the row.
 */
#include "KivTimerDlg.h"

#include <tuple>
#include <QEvent>
#include <QPainter>
#include "KivTimerFields.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "guilib/KivFont.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivWindow.h"

namespace {

constexpr COLORREF kBody = RGB(245, 247, 248);
constexpr DWORD kFieldStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_NUMBER | ES_CENTER;
constexpr DWORD kSpinStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | UDS_WRAP | UDS_SETBUDDYINT
                             | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
// The rows of the two times and the left of each column, by clock.
constexpr int kRowY[2] = {139, 180};
// DrawBackground's base moves with these columns: hours shift by 29 between the clocks, just as 65
// and 36 do. Change them together or the colons and unit letters leave their fields.
constexpr int kHoursX[2] = {130, 101}; // [twelve-hour]
constexpr int kMinutesX[2] = {213, 187};

bool IsHourField(int i)
{
    return i % 2 == 0;
}

QFont DialogFont(int size, int weight)
{
    QFont font;
    CKivFont::GetKivFont(font, size, LanguageFileFace(GetLanguageFileName()), weight, CKivFont::AntialiasedQuality, true);
    return font;
}

bool IsThai()
{
    return GetLanguageFileName() == QStringLiteral("Language_Thai.xml");
}

} // namespace

// The record is read in OnInitDialog, so it must live at least until then. CreateFields
// dereferences the spins, so they have to exist before the dialog is initialised.
CKivTimerDlg::CKivTimerDlg(const OnOffTimerInfo* record, QWidget* parent, CKivAppState& state)
    : CKivLayeredDialog(kTemplate, kWidth, kHeight, parent), m_state(state), m_pParent(parent), m_pRecord(record)
{
    // The dialog is made after start-up: its fields and spins lay out live.
    for (auto& spin : m_spins)
        spin = std::make_unique<CKivSpinCtrl>(true);
}

// Defined here because the header only forward-declares CKivWndPainter, and unique_ptr needs the
// complete type to delete it.
CKivTimerDlg::~CKivTimerDlg() = default;

// Read from the application state at each call, whereas the lists and spin ranges are fixed from
// it at creation. The clock setting must therefore stay the same while the dialog lives.
bool CKivTimerDlg::Twelve() const
{
    return !m_state.m_b24HourClock;
}

void CKivTimerDlg::OnInitDialog()
{
    CKivLayeredDialog::OnInitDialog();
    m_pBackground = std::make_unique<CKivWndPainter>(1900, 1902, 1901, CKivWndPainter::CaptionBar);
    // A second initialisation reuses the controls and only reloads their contents. The lists must
    // exist before LoadRecord, which sets AM or PM on them.
    if (!m_bCreated) {
        m_bCreated = true;
        CreateButtons();
        CreateChoices();
        CreateFields();
        if (Twelve())
            CreateLists();
    }
    m_strFields.fill(Twelve() ? QStringLiteral("12") : QStringLiteral("00"));
    if (m_pRecord)
        LoadRecord(*m_pRecord);
    // LoadRecord fills only the strings and lists, so the texts reach the edit controls here.
    for (int i = 0; i < kFields; ++i)
        m_fields[static_cast<std::size_t>(i)].setText(m_strFields[static_cast<std::size_t>(i)]);
    m_bOpenedInUse = m_bUse == 1;
    // SetInUse does not touch the radio buttons, so both are set by hand.
    m_choices[0].SetCheck(!m_bOpenedInUse);
    m_choices[1].SetCheck(m_bOpenedInUse);
    SetInUse(m_bUse);
    PlaceControls();
    m_imgColon.LoadResImage(8046);
    // Raised last, so that the overlay ends up above the controls created and shown before it.
    GetOverlay()->raise();
}

void CKivTimerDlg::CreateButtons()
{
    for (auto [button, id, textId] :
         {std::tuple{&m_btnOK, IDC_OK, 4125}, std::tuple{&m_btnCancel, IDC_CANCEL, 4206}}) {
        button->Create(GetLangString(textId), WS_CHILD | WS_VISIBLE, {}, this, id);
        button->SetBkgrndColor(kBody);
        button->SetNormalSkin(152, 153, 154);
        button->SetOverSkin(155, 156, 157);
        button->SetSelectedSkin(221, 222, 223);
        button->SetTextColor(RGB(69, 69, 69), RGB(69, 69, 69), RGB(69, 69, 69), RGB(172, 168, 153));
        button->SetBtnFont(&m_state.m_font12);
    }
    m_btnClose.Create(QString(), WS_CHILD | WS_VISIBLE, {}, this, IDC_CLOSE);
    m_btnClose.SetNormalSkin(1903, 0, 0);
    m_btnClose.SetSelectedSkin(1905, 0, 0);
    m_btnClose.SetOverSkin(1904, 0, 0);
    m_btnClose.SetBkgrndColor(kBody);
}

void CKivTimerDlg::CreateChoices()
{
    // Same order as m_choices, Don't Use first, although the text ids run the other way. The
    // control ids are IDC_DONT_USE + i and must stay consecutive.
    m_strChoices = {GetLangString(4271), GetLangString(4270)};
    for (int i = 0; i < 2; ++i) {
        CKivCheckBox& box = m_choices[static_cast<std::size_t>(i)];
        box.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, {}, this, static_cast<UINT>(IDC_DONT_USE + i));
        box.SetCheckboxProperties(194, 193, m_strChoices[static_cast<std::size_t>(i)], 0, 0, 3);
        box.SetRadioBtn(false);
        box.SetBkgrndColor(kBody);
        box.SetFont(&m_state.m_font12);
        box.SetCheck(false);
    }
}

void CKivTimerDlg::CreateFields()
{
    static constexpr UINT kFieldIds[kFields] = {IDC_ON_HOURS, IDC_ON_MINUTES, IDC_OFF_HOURS, IDC_OFF_MINUTES};
    static constexpr UINT kSpinIds[kFields] = {IDC_ON_HOURS_SPIN, IDC_ON_MINUTES_SPIN, IDC_OFF_HOURS_SPIN,
                                               IDC_OFF_MINUTES_SPIN};
    for (int i = 0; i < kFields; ++i) {
        CKivEditCtrl& field = m_fields[static_cast<std::size_t>(i)];
        field.m_rcBorder = {0, 0, 33, 28};
        field.m_bLiveLayout = 1;
        field.Create(kFieldStyle, {}, this, kFieldIds[i]);
        field.SetLimitText(2);
        field.m_bNumberOnly = 1;
        field.InitSkin();
        field.SetReadOnly(false);
        // Lets eventFilter see the field lose focus and correct what was typed.
        field.installEventFilter(this);
        CKivSpinCtrl& spin = *m_spins[static_cast<std::size_t>(i)];
        spin.Create(kSpinStyle, {}, this, kSpinIds[i]);
        spin.LoadSkinImages();
        // The range also serves as the correction limits, which NormaliseField reads back from the
        // spin.
        if (IsHourField(i))
            spin.SetRange(Twelve() ? 1 : 0, Twelve() ? 12 : 23);
        else
            spin.SetRange(0, 59);
        spin.SetBuddy(&field);
    }
}

void CKivTimerDlg::CreateLists()
{
    // The strings are added in the order of KivTimerFields::List, so a selection index can be
    // passed to ToSeconds as it is. The lists start hidden; PlaceControls shows them.
    for (auto [list, id] : {std::pair{&m_pOnAmPm, IDC_ON_AMPM}, std::pair{&m_pOffAmPm, IDC_OFF_AMPM}}) {
        *list = std::make_unique<CKivComboBox>(false);
        (*list)->Create(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, {}, this, id);
        (*list)->InitDropList(46, false, false, false, false);
        (*list)->AddString(QStringLiteral("AM"));
        (*list)->AddString(QStringLiteral("PM"));
        (*list)->SetCurSel(KivTimerFields::AM);
    }
}

void CKivTimerDlg::PlaceControls()
{
    m_choices[0].setGeometry(31, 69, 148, 21);
    m_choices[1].setGeometry(31, 101, 148, 21);
    const int twelve = Twelve() ? 1 : 0;
    for (int i = 0; i < kFields; ++i) {
        const int x = IsHourField(i) ? kHoursX[twelve] : kMinutesX[twelve];
        const int y = kRowY[i / 2];
        m_fields[static_cast<std::size_t>(i)].setGeometry(x, y, 33, 28);
        m_spins[static_cast<std::size_t>(i)]->setGeometry(x + 33, y, 23, 28);
    }
    // Both lists are made together, so testing one is enough; with a 24-hour clock neither exists.
    if (m_pOnAmPm) {
        m_pOnAmPm->setGeometry(268, kRowY[0], 56, 28);
        m_pOffAmPm->setGeometry(268, kRowY[1], 56, 28);
        m_pOnAmPm->show();
        m_pOffAmPm->show();
    }
    // Our skins fill their whole rectangle, so the two buttons are 130 wide with a gap between them.
    m_btnOK.setGeometry(47, 234, 130, 39);
    m_btnCancel.setGeometry(181, 234, 130, 39);
    m_btnClose.setGeometry(327, 16, 15, 15);
}

void CKivTimerDlg::LoadRecord(const OnOffTimerInfo& record)
{
    m_bUse = record.m_bUse;
    const std::int64_t times[2] = {record.m_nOnTime, record.m_nOffTime};
    for (int t = 0; t < 2; ++t) {
        // On a 12-hour clock 47100 seconds gives "01", "05" and PM. Index 2 * t is the hour field
        // of time t, and 2 * t + 1 its minutes.
        const KivTimerFields::Shown shown = KivTimerFields::FromSeconds(times[t], Twelve());
        m_strFields[static_cast<std::size_t>(2 * t)] = KivTimerFields::TwoDigits(shown.hours);
        m_strFields[static_cast<std::size_t>(2 * t + 1)] = KivTimerFields::TwoDigits(shown.minutes);
        if (CKivComboBox* list = ListOf(2 * t))
            list->SetCurSel(shown.list);
    }
}

// Any value other than 1 disables the fields, spins and lists but keeps their contents. The caller
// updates the radio buttons and repaints.
void CKivTimerDlg::SetInUse(int use)
{
    m_bUse = use;
    for (int i = 0; i < kFields; ++i) {
        m_fields[static_cast<std::size_t>(i)].setEnabled(use == 1);
        m_spins[static_cast<std::size_t>(i)]->setEnabled(use == 1);
    }
    for (CKivComboBox* list : {m_pOnAmPm.get(), m_pOffAmPm.get()})
        if (list)
            list->setEnabled(use == 1);
}

void CKivTimerDlg::NormaliseField(int i)
{
    CKivEditCtrl& field = m_fields[static_cast<std::size_t>(i)];
    const CKivSpinCtrl& spin = *m_spins[static_cast<std::size_t>(i)];
    const KivTimerFields::Corrected corrected =
        KivTimerFields::Normalise(field.text(), spin.GetLower(), spin.GetUpper(), IsHourField(i), Twelve());
    // Only an hour on a 12-hour clock can change the list: typing 15 leaves "01" and selects PM.
    if (corrected.list != KivTimerFields::Unchanged)
        if (CKivComboBox* list = ListOf(i))
            list->SetCurSel(corrected.list);
    field.setText(KivTimerFields::TwoDigits(corrected.value));
    field.deselect();
    field.end(false);
}

// An empty text reads as 0, since toInt returns 0 when it cannot convert.
int CKivTimerDlg::FieldValue(int i) const
{
    return m_fields[static_cast<std::size_t>(i)].text().toInt();
}

void CKivTimerDlg::OnAccept()
{
    std::int64_t times[2];
    for (int t = 0; t < 2; ++t) {
        const CKivComboBox* list = ListOf(2 * t);
        times[t] = KivTimerFields::ToSeconds(FieldValue(2 * t), FieldValue(2 * t + 1),
                                             list ? list->GetCurSel() : KivTimerFields::AM, Twelve());
    }
    // Compared as seconds, so 8:00 AM and 8:00 PM count as different (28800 and 72000). Equal
    // times are refused only while the timer is in use, and the dialog then stays open.
    if (m_bUse == 1 && times[0] == times[1]) {
        CKivMessageBox box(this);
        box.SetMessage(GetLangString(4286), QString(), 0);
        box.DoModal();
        return;
    }
    // The message carries a bare pointer while unique_ptr keeps ownership. On an answer of 1 it is
    // released to the parent; on any other answer it is deleted when this method returns.
    auto record = std::make_unique<OnOffTimerInfo>();
    record->m_nOnTime = times[0];
    record->m_nOffTime = times[1];
    record->m_bUse = m_bUse;
    // The parent answers 1 when it has taken the record over.
    if (SendMessage(m_pParent, WM_KIV_TIMER_RESULT, reinterpret_cast<WPARAM>(record.get()), 0) == 1)
        static_cast<void>(record.release());
    // Calls the base directly, because this class's own OnOK is empty and would leave the dialog
    // open.
    CKivLayeredDialog::OnOK();
}

void CKivTimerDlg::OnUseChoice(int id)
{
    if (id == IDC_DONT_USE || id == IDC_USE) {
        const int use = id == IDC_USE ? 1 : 0;
        SetInUse(use);
        m_choices[0].SetCheck(use == 0);
        m_choices[1].SetCheck(use == 1);
    }
    // Needed because DrawBackground greys the labels by m_bUse. Ids above IDC_USE in the accepted
    // range change nothing and just repaint.
    RenderLayered();
}

LRESULT CKivTimerDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A commit does not say which field it came from here, so all four are corrected; a field
    // already in range keeps its value.
    if (msg == WM_KIV_EDIT_COMMIT) {
        for (int i = 0; i < kFields; ++i)
            NormaliseField(i);
        return 1;
    }
    if (msg != WM_COMMAND)
        return CKivLayeredDialog::OnMessage(msg, wParam, lParam);
    // Only the id in the low word is used. Commands with other ids end here with 0 and do not
    // reach the base class.
    const int id = LOWORD(wParam);
    if (id == IDC_OK)
        OnAccept();
    else if (id == IDC_CANCEL || id == IDC_CLOSE)
        OnCancel();
    else if (id >= IDC_DONT_USE && id <= IDC_LAST_CHOICE)
        OnUseChoice(id);
    return 0;
}

// Corrects the field being left but does not consume the event, which still goes on to the base
// filter.
bool CKivTimerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        for (int i = 0; i < kFields; ++i)
            if (watched == &m_fields[static_cast<std::size_t>(i)])
                NormaliseField(i);
    return CKivLayeredDialog::eventFilter(watched, event);
}

void CKivTimerDlg::mousePressEvent(QMouseEvent* event)
{
    // Takes the focus away from a field being edited, so that its FocusOut corrects the text.
    m_btnOK.setFocus(Qt::MouseFocusReason);
    CKivLayeredDialog::mousePressEvent(event);
}

void CKivTimerDlg::DrawBackground(QPainter* graphics)
{
    // The painter is made in OnInitDialog, so a paint before that draws nothing.
    if (!m_pBackground)
        return;
    m_pBackground->Draw(graphics, RECT::FromQRect(rect()), 0);
    graphics->setPen(QColor(204, 204, 204, 255));
    graphics->drawLine(25, 41, 333, 41);
    graphics->setFont(DialogFont(16, 700));
    graphics->setPen(QColor(0, 0, 0, 254));
    graphics->drawText(QRect(27, 15, 290, 20), Qt::AlignTop | Qt::AlignLeft, GetLangString(4269));

    graphics->setFont(DialogFont(IsThai() ? 14 : 12, 400));
    graphics->setPen(m_bUse == 1 ? QColor(0, 0, 0, 254) : QColor(147, 147, 147, 254));
    const int base = Twelve() ? 36 : 65;
    // The Thai shift moves only the dot and the label; colons and unit letters hang on base and
    // stay beside the fields.
    const int x = IsThai() ? base - 5 : base;
    const int textY[2] = {145, 186};
    const int textIds[2] = {4272, 4273};
    for (int t = 0; t < 2; ++t) {
        graphics->drawText(QRect(x - 8, kRowY[t] + 3, 5, 18), Qt::AlignTop | Qt::AlignLeft, QStringLiteral("."));
        graphics->drawText(QRect(x, textY[t], 70, 32), Qt::AlignTop | Qt::AlignLeft, GetLangString(textIds[t]));
        m_imgColon.DrawImage(graphics, base + 59, kRowY[t] + 3);
        m_imgColon.DrawImage(graphics, base + 140, kRowY[t] + 3);
        // Drawing at a point takes the baseline, so the ascent is added to line the letter's top
        // up with textY.
        graphics->drawText(QPoint(base + 126, textY[t] + graphics->fontMetrics().ascent()), QStringLiteral("h"));
        graphics->drawText(QPoint(base + 214, textY[t] + graphics->fontMetrics().ascent()), QStringLiteral("m"));
    }
}
