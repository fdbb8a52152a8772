/*
 * Builds the window of one time block and carries its times between the input texts and minutes of
 * the day. SetRange and SetBlockTime write a 24-hour time into the inputs; GetRange and
 * GetBlockTime read it back, and on a 12-hour clock both ways also go through the AM/PM lists and
 * m_bEndIs24. Commands arrive in OnMessage and are passed on as messages to the row or the
 * schedule window, which answer whether a change stands. Create has to run before the time, look
 * and button methods, since it makes the painters, inputs and panel they use.
 */
#include "KivSchedulerContentObject.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include "KivEditDuration.h"
#include "KivScheduleContentObjHolder.h"
#include "KivScheduleContentWndHolder.h"
#include "KivSchedulerContentWnd.h"
#include "KivScheduleServices.h"
#include "KivTimeCtrl.h"
#include "KivTwelveHourClock.h"
#include "controls/KivComboBox.h"
#include "controls/KivCustomScrollBarContainer.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "documents/schedule/KivScheduleModel.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivLabelPainter.h"
#include "guilib/KivWndPainter.h"

namespace {

// Compared with QString::size(), so it counts UTF-16 units: a path of exactly 260 passes, one of
// 261 does not.
constexpr int kMaxPath = 260;
// QRect built from two points includes both corners: this one is 210 x 35 and spans both label
// rectangles and the gap between them.
const QRect kHotRect(QPoint(40, 31), QPoint(249, 65));
const QRect kStartLabel(QPoint(40, 31), QPoint(109, 44));
const QRect kEndLabel(QPoint(180, 31), QPoint(249, 44));

// Two digits at least: 5 gives "05", 24 stays "24", and a longer number is not cut.
QString Padded(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Separators and the dot names are refused because they would lead out of the folder the name is
// appended to. An empty name passes; GetContentsPath then gives the folder itself.
bool IsPlainFileName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QStringLiteral(".")
           && name != QStringLiteral("..");
}

} // namespace

QString GetContentsPath(const QString& name, bool* ok)
{
    *ok = false;
    const QString product = GetDocumentsProductFolder();
    // Tested before mkpath, so a refused name creates no Contents folder.
    if (product.isEmpty() || !IsPlainFileName(name))
        return QString();
    const QString contents = product + QStringLiteral("/Contents");
    QDir().mkpath(contents);
    const QString path = name.isEmpty() ? contents : contents + QLatin1Char('/') + name;
    // *ok is still false here; it turns true only once the path has passed every test.
    if (path.size() > kMaxPath)
        return QString();
    *ok = true;
    return path;
}

// The hover callback captures this, which holds because the tracker is a member and ends with the
// block.
CKivSchedulerContentObject::CKivSchedulerContentObject(int index, CKivScheduleServices& services, bool clock24)
    : m_nIndex(index), m_services(services), m_b24HourClock(clock24), m_hover(0, [this] { OnLabelHover(); })
{
    setObjectName(QStringLiteral("Scheduler Content Object"));
    // Without tracking Qt sends moves only while a button is down, and the label tips would not
    // start.
    setMouseTracking(true);
}

// Defined here, not in the header, because the unique_ptr members point to classes the header only
// declares, and deleting them needs the full types.
CKivSchedulerContentObject::~CKivSchedulerContentObject() = default;

// The order matters: CreateLists and CreateButtons hand out the colour painters, SetBlockTime
// reads the lists, and the final placing needs the inputs and the scroller.
bool CKivSchedulerContentObject::Create(QWidget* row, const RECT& rect, UINT id)
{
    KivCreateChild(this, row, rect, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, id);
    m_pColourFrame = std::make_unique<CKivWndPainter>(1611, 1612, 1613, CKivWndPainter::CaptionBar);
    m_pColourFill = std::make_unique<CKivWndPainter>(1613, 1613, 1613, CKivWndPainter::CaptionBar);
    m_pLabelPainter = std::make_unique<CKivLabelPainter>(158, QPoint(0, 0), QPoint(0, 0), 13, 23);
    m_pEdgePainter = std::make_unique<CKivWndPainter>(260, 263, CKivWndPainter::LeftRightEdge);
    m_pCaptionPainter = std::make_unique<CKivWndPainter>(259, 262, 265, CKivWndPainter::CaptionBar);
    m_pStatusPainter = std::make_unique<CKivWndPainter>(261, 264, 266, CKivWndPainter::StatusBar);
    m_pBackPainter = std::make_unique<CKivWndPainter>(8098, 8098, 8098, CKivWndPainter::CaptionBar);

    m_pPlaylist = new CKivScheduleContentWndHolder(this);
    m_pPlaylist->setObjectName(QStringLiteral("Schedule Content Wnd Holder"));
    KivCreateChild(m_pPlaylist, this, {7, 88, 285, 312}, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, IDC_PLAYLIST);
    // The container takes the panel's place in the block and owns it.
    m_pScroller = new CKivCustomScrollBarContainer();
    m_pScroller->AttachWindow(m_pPlaylist);
    m_pScroller->SetBarColor(RGB(247, 247, 247));
    // A first size only; the resizeEvent call at the end of Create makes the height 220.
    m_pScroller->setGeometry(7, 88, 278, 224);

    m_pLabelPainter->SetTextColor(RGB(255, 255, 255), RGB(172, 168, 153));
    m_colon.LoadResImage(8046);
    m_range.LoadResImage(8047);
    CreateInputs();
    // On a 24-hour clock both list pointers stay null, so code that walks over them has to test
    // for it.
    if (!m_b24HourClock)
        CreateLists();
    // The start goes first, here and in SetRange, because converting the end also looks at the
    // start inputs.
    SetBlockTime(QStringLiteral("00"), QStringLiteral("00"), true, true);
    SetBlockTime(QStringLiteral("00"), QStringLiteral("00"), false, true);
    CreateButtons();
    // Called by hand because a resize that came before the inputs existed placed nothing. The
    // event argument is not used, so null will do.
    resizeEvent(nullptr);
    return true;
}

void CKivSchedulerContentObject::CreateInputs()
{
    // Each row holds the address of a member pointer, so the loop can store the new input in the
    // right member.
    const struct {
        CKivEditDuration** input;
        const char* mode;
        UINT id;
    } inputs[] = {{&m_pStartHours, "hh", IDC_START_HOURS},
                  {&m_pStartMinutes, "mm", IDC_START_MINUTES},
                  {&m_pEndHours, "hh", IDC_END_HOURS},
                  {&m_pEndMinutes, "mm", IDC_END_MINUTES}};
    for (const auto& i : inputs) {
        auto* input = new CKivEditDuration(*this);
        input->setObjectName(QStringLiteral("EditControl"));
        input->m_strMode = QString::fromLatin1(i.mode);
        if (i.input == &m_pStartHours)
            input->SetLabel(QStringLiteral("Start"));
        input->Create(WS_CHILD | WS_VISIBLE, {}, i.id);
        // Only a first value: Create writes 00:00 over it through SetBlockTime.
        input->SetValue(input->m_strMode == QStringLiteral("hh") ? QStringLiteral("01") : QStringLiteral("00"));
        input->GetBorderPainter()->SetPainterImages(1613, 1613, 1613);
        // A new block is empty, so its inputs stay disabled until EnableTimeInputs.
        input->setEnabled(false);
        *i.input = input;
    }
    m_pEndHours->SetLabel(QStringLiteral("Stop"));
}

void CKivSchedulerContentObject::CreateLists()
{
    for (auto [list, id] : {std::pair{&m_pStartAmPm, IDC_START_AMPM}, std::pair{&m_pEndAmPm, IDC_END_AMPM}}) {
        auto* combo = new CKivComboBox(true);
        // Created without WS_VISIBLE, so the list stays hidden until it is filled and show() is
        // called.
        combo->Create(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, {0, 0, 49, 23}, this, id);
        combo->InitDropList(70, false, false, true, false);
        combo->ResetContent();
        // The order fixes the indexes: 0 is AM and 1 is PM. ToggleListSelection and OnAmPmChanged
        // swap between these two numbers.
        combo->AddString(QStringLiteral("AM"));
        combo->AddString(QStringLiteral("PM"));
        combo->SetCurSel(KivTwelveHourClock::AM);
        // The list gets a plain pointer to the block's painter. ApplyLook changes that painter's
        // images in place, so the list need not be given a new one.
        combo->SetBackPainter(m_pColourFill.get(), {0, 0, 0, 0});
        combo->setEnabled(false);
        combo->show();
        *list = combo;
    }
}

void CKivSchedulerContentObject::CreateButtons()
{
    m_btnDelete.Create(QString(), WS_CHILD | WS_VISIBLE, {}, this, IDC_DELETE);
    m_btnDelete.SetSkin(322, 341, 340, 0, 0);
    m_btnCopy.Create(QString(), WS_CHILD | WS_VISIBLE, {}, this, IDC_COPY);
    m_btnCopy.SetNormalSkin(6516, 6516, 6516);
    m_btnCopy.SetSelectedSkin(6518, 6518, 6518);
    m_btnCopy.SetOverSkin(6517, 6517, 6517);
    for (CKivSkinButton* button : {&m_btnDelete, &m_btnCopy}) {
        button->SekBkgrndPainter(m_pColourFrame.get(), {-10, -6, 0, 0}, nullptr, {});
        // The tip is looked up by control id, so this comes after the button's Create.
        button->SetToolTipText(ToolTipText(KivControlId(button)));
        button->hide();
    }
}

QString CKivSchedulerContentObject::ToolTipText(int id) const
{
    switch (id) {
    case IDC_DELETE: return GetLangString(4143);
    case IDC_COPY: return GetLangString(4142);
    default: return QString();
    }
}

std::array<CKivEditDuration*, 4> CKivSchedulerContentObject::Inputs() const
{
    return {m_pStartHours, m_pStartMinutes, m_pEndHours, m_pEndMinutes};
}

// -1 stands for no list, as on a 24-hour clock.
int CKivSchedulerContentObject::ListSelection(const CKivComboBox* list) const
{
    return list ? list->GetCurSel() : -1;
}

// On a 24-hour clock the input texts are the result. On a 12-hour clock the hour is converted with
// the list's selection, and a converted hour has no leading zero: 9 comes back as "9", not "09".
void CKivSchedulerContentObject::GetBlockTime(QString& hours, QString& minutes, bool start) const
{
    hours = (start ? m_pStartHours : m_pEndHours)->GetHours();
    minutes = (start ? m_pStartMinutes : m_pEndMinutes)->GetMinutes();
    if (m_b24HourClock)
        return;
    // A 12-hour text cannot tell 24:00 from 00:00, so the flag SetBlockTime stored is handed back
    // here.
    const KivTwelveHourClock::Hour24 h24 =
        KivTwelveHourClock::To24(hours.toInt(), ListSelection(start ? m_pStartAmPm : m_pEndAmPm), start, m_bEndIs24,
                                 m_pEndHours->isEnabled(), minutes.toInt());
    if (h24.converted)
        hours = QString::number(h24.hour);
}

// The return value tells of an AM/PM switch, so on a 24-hour clock it is always 0.
int CKivSchedulerContentObject::SetBlockTime(const QString& hours, const QString& minutes, bool start, bool allowAm)
{
    CKivEditDuration* hourInput = start ? m_pStartHours : m_pEndHours;
    CKivEditDuration* minuteInput = start ? m_pStartMinutes : m_pEndMinutes;
    int switched = 0;
    if (m_b24HourClock) {
        hourInput->SetValue(hours);
    } else {
        CKivComboBox* list = start ? m_pStartAmPm : m_pEndAmPm;
        // The conversion takes the start inputs as they stand now, so a caller changing both ends
        // has to write the start first. Hours and minutes are cut to two characters for it.
        const KivTwelveHourClock::Shown shown = KivTwelveHourClock::From24(
            hours.left(2), start, allowAm, list->GetCurSel(), m_bEndIs24,
            {m_pStartHours->GetHours(), m_pStartMinutes->GetMinutes(), minutes.left(2), m_nLength});
        hourInput->SetValue(shown.hourText);
        // The list is set and repainted only when its selection really changes.
        if (shown.list != list->GetCurSel()) {
            list->SetCurSel(shown.list);
            list->update();
        }
        m_bEndIs24 = shown.endIs24;
        switched = shown.switched ? 1 : 0;
    }
    minuteInput->SetValue(minutes);
    return switched;
}

// Minutes since midnight: "09" and "30" give 570. toInt gives 0 for a text that is no number, so
// an empty input counts as 0.
TimeRange CKivSchedulerContentObject::GetRange() const
{
    QString sh, sm, eh, em;
    GetBlockTime(sh, sm, true);
    GetBlockTime(eh, em, false);
    return {60 * sh.toInt() + sm.toInt(), 60 * eh.toInt() + em.toInt()};
}

// Splits minutes into two-digit texts: 570 becomes "09" and "30", 1440 becomes "24" and "00".
void CKivSchedulerContentObject::SetRange(const TimeRange& range)
{
    SetBlockTime(Padded(range.start / 60), Padded(range.start % 60), true, true);
    SetBlockTime(Padded(range.end / 60), Padded(range.end % 60), false, true);
}

// Setting m_nColor alone shows nothing; the new colour appears with this call.
void CKivSchedulerContentObject::ApplyColour()
{
    ApplyLook(m_nColor);
}

void CKivSchedulerContentObject::ApplyNeutralLook()
{
    ApplyLook(kNeutralLook);
}

// The frame, fill and input borders in a colour's images or the neutral
// ones; nothing to do when they show them already.
void CKivSchedulerContentObject::ApplyLook(int look)
{
    // m_nLook starts at -2, which is not the neutral look either, so the first neutral call still
    // sets the images.
    if (look == m_nLook)
        return;
    m_nLook = look;
    // Each look has three images in a row, the third being the fill, and colours are 10 apart:
    // colour 0 uses 1621 to 1623, colour 2 uses 1641 to 1643, neutral 1611 to 1613.
    const UINT frame = look == kNeutralLook ? 1611 : 1621 + 10 * static_cast<UINT>(look);
    const UINT fill = frame + 2;
    // The lists and buttons hold these same painter objects; replacing the objects instead of
    // their images would leave them with dead pointers.
    m_pColourFrame->SetPainterImages(frame, frame + 1, fill);
    m_pColourFill->SetPainterImages(fill, fill, fill);
    for (CKivEditDuration* input : Inputs()) {
        input->GetBorderPainter()->SetPainterImages(fill, fill, fill);
        input->update();
    }
    update();
}

void CKivSchedulerContentObject::EnableTimeInputs(bool enable)
{
    for (CKivEditDuration* input : Inputs())
        input->setEnabled(enable);
    for (CKivComboBox* list : {m_pStartAmPm, m_pEndAmPm})
        if (list)
            list->setEnabled(enable);
}

void CKivSchedulerContentObject::ShowButtons(bool show)
{
    m_btnDelete.setVisible(show);
    m_btnCopy.setVisible(show);
}

void CKivSchedulerContentObject::RefreshControls()
{
    // The two lists are null on a 24-hour clock, hence the test in the loop.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pStartHours, m_pStartMinutes, m_pEndHours, m_pEndMinutes,
                                                      m_pStartAmPm, m_pEndAmPm, &m_btnDelete, &m_btnCopy})
        if (w)
            w->update();
    m_pPlaylist->RedrawAll();
    m_pScroller->update();
    update();
}

void CKivSchedulerContentObject::ToggleListSelection(CKivComboBox* list)
{
    // Whatever is not AM becomes AM, so a list with no selection (-1) goes to AM too.
    list->SetCurSel(list->GetCurSel() == 0 ? 1 : 0);
    list->update();
}

// m_nColor is left alone, so a later ApplyColour brings the block's colour back. m_nLength returns
// to the -1 it has in a new block.
void CKivSchedulerContentObject::MakeEmpty()
{
    SetRange({0, 0});
    ApplyNeutralLook();
    EnableTimeInputs(false);
    m_nLength = -1;
    ShowButtons(false);
    m_pPlaylist->RemoveAllSlots();
    m_pPlaylist->RedrawAll();
    m_pScroller->update();
}

LRESULT CKivSchedulerContentObject::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg != WM_COMMAND)
        return 0;
    // For WM_COMMAND the low word holds the control id and the high word the notification code.
    switch (LOWORD(wParam)) {
    case IDC_DELETE: OnDelete(); break;
    case IDC_COPY: OnCopy(); break;
    case IDC_START_AMPM:
    case IDC_END_AMPM:
        // Other notifications of the lists are ignored; only a changed selection is a new time.
        if (HIWORD(wParam) == CBN_SELCHANGE)
            OnAmPmChanged(LOWORD(wParam) == IDC_START_AMPM ? m_pStartAmPm : m_pEndAmPm);
        break;
    default: break;
    }
    return 0;
}

void CKivSchedulerContentObject::ShowMessage(int textId)
{
    CKivMessageBox box(this);
    box.SetMessage(GetLangString(textId), QString(), 0);
    box.DoModal();
}

void CKivSchedulerContentObject::OnDelete()
{
    CKivMessageBox box(this);
    box.SetMessage(GetLangString(4139), QString(), 4);
    if (box.DoModal() != IDOK)
        return;
    // The slots go from last to first, so removing one does not shift those still to be visited.
    const int n = m_pPlaylist->GetSlotCount();
    for (int i = n - 1; i >= 0; --i)
        if (QWidget* slot = m_pPlaylist->GetSlot(i))
            SendMessage(m_pPlaylist, WM_KIV_DELETE_CONTENT, reinterpret_cast<WPARAM>(slot), n);
    // The last step: nothing after it, here or in OnMessage, uses the block's members.
    SendMessage(parent(), WM_KIV_DELETE_BLOCK, reinterpret_cast<WPARAM>(this), 0);
}

// The tests run from the block limit through the row's total time to the end of the day, and the
// first that fails shows its message and stops the copy.
void CKivSchedulerContentObject::OnCopy()
{
    if (m_services.CountTimeBlocks(true) >= TimeBlockRules::kMaxBlocks) {
        m_services.ShowTimeBlockLimit();
        return;
    }
    // When the parent is not such a row, the cast gives null and the test of the total time is
    // left out.
    const auto* row = dynamic_cast<const CKivScheduleContentObjHolder*>(parent());
    if (row && row->GetTotalDuration() >= TimeBlockRules::kDayEnd) {
        ShowMessage(4268);
        return;
    }
    if (m_bEndIs24 || SendMessage(m_services.ScheduleWindow(), WM_KIV_DAY_FULL_QUERY, 0, 0) != 0) {
        ShowMessage(4223);
        return;
    }
    // Batch mode stays on through the request and its message; a return put in between would leave
    // it on.
    m_services.SetBatchAdd(true);
    const LRESULT result = SendMessage(parent(), WM_KIV_DUPLICATE_BLOCK, reinterpret_cast<WPARAM>(this), 0);
    // Results 0 and 3 end quietly; any other result shows the message.
    if (result != 0 && result != 3)
        ShowMessage(4223);
    m_services.SetBatchAdd(false);
}

// The list already shows the new choice when this runs, so GetRange gives the new time while the
// schedule window decides. An answer of 1 refuses it, and since there are two items the old choice
// is simply the other one.
void CKivSchedulerContentObject::OnAmPmChanged(CKivComboBox* list)
{
    if (list->GetCurSel() < 0)
        return;
    if (SendMessage(m_services.ScheduleWindow(), WM_KIV_TIME_CHANGED, KivHandle(this), 0) == 1)
        list->SetCurSel(list->GetCurSel() == 1 ? 0 : 1);
    SendMessage(m_services.ScheduleWindow(), WM_KIV_TIMEBAR_CLEAR_SELECTION, 0, 0);
    update();
}

// Rectangle edges count as inside: x 109 at y 40 is still the start label, while x 120 lies
// between the labels and gives an empty text.
std::optional<QString> CKivSchedulerContentObject::LabelTipAt(QPoint p) const
{
    if (!kHotRect.contains(p))
        return std::nullopt;
    if (kStartLabel.contains(p))
        return GetLangString(4126);
    if (kEndLabel.contains(p))
        return GetLangString(4127);
    return QString();
}

void CKivSchedulerContentObject::mouseMoveEvent(QMouseEvent* e)
{
    m_hover.Moved(e->position().toPoint());
    QWidget::mouseMoveEvent(e);
}

void CKivSchedulerContentObject::leaveEvent(QEvent* e)
{
    // Stops a pending hover, which could otherwise show a tip after the mouse has left.
    m_hover.Stop();
    QToolTip::hideText();
    QWidget::leaveEvent(e);
}

void CKivSchedulerContentObject::OnLabelHover()
{
    const QPoint p = m_hover.Point();
    const std::optional<QString> tip = LabelTipAt(p);
    // No tip and an empty tip are treated alike: an old tip is taken down.
    if (!tip || tip->isEmpty()) {
        QToolTip::hideText();
        update(kHotRect);
        return;
    }
    m_strTip = *tip;
    // showText wants screen coordinates; the tip is placed 10 pixels right of and below the point.
    QToolTip::showText(mapToGlobal(p + QPoint(10, 10)), m_strTip, this);
}

void CKivSchedulerContentObject::resizeEvent(QResizeEvent*)
{
    // Qt may send a resize before Create has made the inputs, when there is nothing to place.
    if (!m_pStartHours)
        return;
    struct Place {
        QWidget* w;
        QRect at24;
        QRect at12;
    };
    const Place places[] = {
        {m_pStartHours, {29, 54, 45, 28}, {15, 54, 31, 23}}, {m_pStartMinutes, {82, 54, 45, 28}, {54, 54, 31, 23}},
        {m_pEndHours, {170, 54, 45, 28}, {156, 54, 31, 23}}, {m_pEndMinutes, {223, 54, 45, 28}, {195, 54, 31, 23}},
        {m_pStartAmPm, {}, {91, 54, 49, 23}},                {m_pEndAmPm, {}, {232, 54, 49, 23}},
    };
    // The lists have no 24-hour place and do not exist on that clock, so skipping the null
    // rectangle also avoids their null pointers.
    for (const Place& p : places)
        if (!(m_b24HourClock && p.at24.isNull()))
            p.w->setGeometry(m_b24HourClock ? p.at24 : p.at12);
    m_pScroller->setGeometry(7, 88, 278, 220);
    m_btnCopy.setGeometry(248, 8, 15, 15);
    m_btnDelete.setGeometry(268, 8, 15, 15);
}

// Painted from back to front: background, side edges, caption and status bars, then the colour
// frame with the labels and signs on it.
void CKivSchedulerContentObject::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const RECT c = KivClientRect(this);
    m_pBackPainter->Draw(&dc, c, 0);
    const int h = m_pCaptionPainter->GetHeight();
    // The edges run between the caption and status bars, using the caption's height for both: with
    // a height of 30 in a 320 pixel block they go from 32 to 292.
    const RECT edges{c.left + 2, c.top + h + 2, c.right + 2, c.bottom - h - 2 + 4};
    m_pEdgePainter->DrawLeftRightEdge(&dc, edges, 0);
    const RECT shifted{c.left + 2, c.top, c.right + 2, c.bottom};
    m_pCaptionPainter->Draw(&dc, shifted, 0);
    m_pStatusPainter->Draw(&dc, shifted, 0);
    // The frame ends at y 88, where the playlist's scroller begins.
    m_pColourFrame->Draw(&dc, {7, 6, 289, 88}, 0);
    m_pLabelPainter->SetTextColor(RGB(39, 39, 39), RGB(172, 168, 153));
    m_pLabelPainter->SetLabelFont(&KivApp().m_font14Bold);
    m_pLabelPainter->DrawTextW(&dc, GetLangString(4126), 10, 31, 144, 51, true, false, 0);
    m_pLabelPainter->DrawTextW(&dc, GetLangString(4127), 151, 31, 285, 51, true, false, 0);
    m_range.DrawImage(&dc, 145, 54);
    // Each colon stands 2 pixels after its hour input: 29 + 45 + 2 is 76 on a 24-hour clock, 15 +
    // 31 + 2 is 48 on a 12-hour one. These numbers have to follow the places in resizeEvent.
    const int colonX[2] = {m_b24HourClock ? 76 : 48, m_b24HourClock ? 217 : 189};
    for (int x : colonX)
        m_colon.DrawImage(&dc, x, 54);
}
