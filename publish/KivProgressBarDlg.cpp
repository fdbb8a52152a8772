/*
 * Shows a running publish or version check and lets the user cancel it. The dialog polls the
 * shared CKivProgressBar: a wheel timer repaints it on each tick and notices when the run is
 * marked finished, upon which a second timer swaps Cancel for OK. In the other direction it only
 * raises flags there, such as m_cancelled, which the publish code polls. The form flags of the
 * progress object have to be set before the dialog opens, because the background and button
 * positions are chosen once at the start.
 */
#include "KivProgressBarDlg.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include "KivProgressBar.h"
#include "controls/KivLayeredWindow.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "core/KivLog.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivDelay.h"

namespace {

constexpr COLORREF kButtonText = RGB(69, 69, 69);
constexpr int kButtonTextAlign = 37; // centred, one line
// The distance between the two edges, 295 - 25 = 270, has to equal CKivProgressBar::kBarWidth, or
// a full bar would not fill its track.
constexpr int kBarLeft = 25;
constexpr int kBarRight = 295;
constexpr QPoint kWheel(25, 20);

// The rows of a form: bars, buttons and percentages.
struct Form {
    int upperTop;
    int buttonTop;
    int upperPercentTop;
};
constexpr Form kSingle{74, 96, 68};
constexpr Form kMulti{95, 156, 89};
constexpr int kVersionCheckButtonTop = 105;
constexpr int kLowerTop = 134;
constexpr int kLowerPercentTop = 128;
constexpr int kBarHeight = 9;

QRect Box(int x, int y)
{
    return QRect(x, y, 255, 18);
}

// At 50 percent the fill is 135 pixels wide and runs from x 25 to 160.
RECT Fill(int top, double percent)
{
    return {kBarLeft, top, kBarLeft + CKivProgressBar::FillWidth(percent), top + kBarHeight};
}

} // namespace

// The progress object is held by reference, so it has to outlive the dialog.
CKivProgressBarDlg::CKivProgressBarDlg(CKivProgressBar& progress, QWidget* parent)
    : CKivLayeredPanel(parent), m_progress(progress)
{
}

CKivProgressBarDlg::~CKivProgressBarDlg() = default;

bool CKivProgressBarDlg::ConfirmCancel(QWidget* parent)
{
    CKivMessageBox box(parent);
    box.SetMessage(GetLangString(4303), QString(), 4);
    return box.DoModal() == IDOK;
}

RECT CKivProgressBarDlg::GetUpperFill() const
{
    return Fill(m_progress.m_multiDevice ? kMulti.upperTop : kSingle.upperTop, m_progress.m_totalPercent);
}

RECT CKivProgressBarDlg::GetLowerFill() const
{
    return Fill(kLowerTop, m_progress.m_currentPercent);
}

// The button starts with an empty rectangle; LayoutControls gives it its place and visibility.
CKivVirtualWindow* CKivProgressBarDlg::MakeButton(int id, int textId)
{
    static const UINT kSkins[9] = {152, 153, 154, 155, 156, 157, 221, 222, 223};
    auto* button = new CKivVirtualWindow(this, kSkins, RECT{}, id, CKivVirtualWindow::TypePush, 0, -1);
    button->SetTextColor(kButtonText);
    button->SetHoverTextColor(kButtonText);
    button->SetText(GetLangString(textId), kButtonTextAlign, 0);
    m_buttons.Add(button);
    return button;
}

void CKivProgressBarDlg::OnInitDialog()
{
    // Clears what a previous run left behind, since a cancel flag still set would stop the next
    // publish at its first check.
    m_progress.m_cancelled = 0;
    m_progress.m_confirmOpen = 0;
    m_completedShown = false;
    m_frameIndex = 0;
    for (int i = 0; i < kFrames; ++i)
        m_frames[i].LoadResImage(281 + i);
    const bool multi = m_progress.m_multiDevice;
    m_pBackground = multi ? std::make_unique<CKivWndPainter>(1513, 1515, 1514, CKivWndPainter::CaptionBar)
                          : std::make_unique<CKivWndPainter>(1640, 1646, 1644, CKivWndPainter::CaptionBar);
    m_pTrack = std::make_unique<CKivWndPainter>(275, 276, 277, CKivWndPainter::CaptionBar);
    m_pFill = std::make_unique<CKivWndPainter>(278, 279, 280, CKivWndPainter::CaptionBar);
    // Without this, opening the dialog again would add a second pair of buttons to the first.
    m_buttons.RemoveAll();
    m_pOk = MakeButton(IDC_OK_BUTTON, 4125);
    m_pCancel = MakeButton(IDC_CANCEL_BUTTON, 4206);
    LayoutControls();
    // Qt otherwise reports moves only while a button is held, and the hover look depends on
    // mouseMoveEvent.
    setMouseTracking(true);
    CKivLayeredPanel::OnInitDialog();
}

void CKivProgressBarDlg::LayoutControls()
{
    setFixedSize(kWidth, kHeight);
    // The version check comes first, so it takes its own row (105) even if m_multiDevice is set;
    // otherwise the row is 156 for two bars and 96 for one.
    const int top = m_progress.m_versionCheck ? kVersionCheckButtonTop
                    : m_progress.m_multiDevice ? kMulti.buttonTop
                                               : kSingle.buttonTop;
    // OK and Cancel share one rectangle, so just one of them may be visible at a time.
    const RECT rect{120, top, 220, top + 39};
    m_pOk->SetRect(rect);
    m_pCancel->SetRect(rect);
    m_pOk->SetVisible(false);
    m_pCancel->SetVisible(true);
    m_timers.SetTimer(TIMER_WHEEL, kWheelMs);
}

LRESULT CKivProgressBarDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_CANCEL_BUTTON) {
        Cancel(true);
        return 0;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_OK_BUTTON) {
        End(IDOK);
        return 0;
    }
    return CKivLayeredPanel::OnMessage(msg, wParam, lParam);
}

// Common exit for OK, Cancel and a close by the program. Both timers stop first, so that no late
// tick switches an ended dialog to its finished state.
void CKivProgressBarDlg::End(int result)
{
    m_timers.KillTimer(TIMER_WHEEL);
    m_timers.KillTimer(TIMER_FINISHED);
    AllowClose();
    EndIfAllowed(result);
}

// Only the version check asks before cancelling; a publish is cancelled at once. The worker is not
// waited for: it sees m_cancelled at its next poll.
void CKivProgressBarDlg::Cancel(bool logIt)
{
    // The question runs modally and messages still arrive meanwhile, so this flag keeps a second
    // cancel from opening another box.
    if (m_progress.m_confirmOpen)
        return;
    m_progress.m_confirmOpen = 1;
    if (m_progress.m_versionCheck && !ConfirmCancel(this)) {
        m_progress.m_confirmOpen = 0;
        return;
    }
    End(IDCANCEL);
    m_progress.m_cancelled = 1;
    if (logIt)
        WriteLog("Publish Canceled!!");
    m_progress.m_confirmOpen = 0;
}

void CKivProgressBarDlg::OnOwnerClose(WPARAM wParam)
{
    // 1 is what ClosePublishDialog posts: the run is over or has failed, so nothing is marked as
    // cancelled. Other values count as the user closing the window, which is passed on to the main
    // window.
    if (wParam == 1) {
        End(IDCANCEL);
        return;
    }
    Cancel(true);
    PostMessage(KivApp().m_pMainWnd, WM_CLOSE);
}

void CKivProgressBarDlg::closeEvent(QCloseEvent* event)
{
    // Qt must not close the widget by itself; the dialog ends through End, which also stops the
    // timers.
    event->ignore();
    OnOwnerClose(0);
}

void CKivProgressBarDlg::timerEvent(QTimerEvent* event)
{
    const UINT id = m_timers.IdOf(event);
    if (id == TIMER_FINISHED) {
        // The timer would repeat, so it is stopped on its first tick.
        m_timers.KillTimer(TIMER_FINISHED);
        ShowFinished();
    } else if (id == TIMER_WHEEL) {
        m_frameIndex = (m_frameIndex + 1) % kFrames;
        // The finished state shows after a pause, so the full bar is seen.
        if (m_progress.m_completed && !m_completedShown && !m_timers.IsActive(TIMER_FINISHED))
            m_timers.SetTimer(TIMER_FINISHED, static_cast<int>(kFinishedPauseMs * KivDelay::Scale()));
        update();
    } else {
        CKivLayeredPanel::timerEvent(event);
    }
}

void CKivProgressBarDlg::ShowFinished()
{
    // Also keeps the wheel timer, which goes on running, from starting the pause again.
    m_completedShown = true;
    m_pCancel->SetVisible(false);
    m_pOk->SetVisible(true);
    update();
}

void CKivProgressBarDlg::mousePressEvent(QMouseEvent* event)
{
    m_buttons.OnLButtonDown(0, event->position().toPoint());
    update();
}

void CKivProgressBarDlg::mouseReleaseEvent(QMouseEvent* event)
{
    m_buttons.OnLButtonUp(0, event->position().toPoint());
    update();
}

void CKivProgressBarDlg::mouseMoveEvent(QMouseEvent* event)
{
    m_buttons.OnMouseMove(0, event->position().toPoint());
    update();
}

void CKivProgressBarDlg::leaveEvent(QEvent*)
{
    m_buttons.OnMouseLeave();
    update();
}

void CKivProgressBarDlg::DrawPicture(QPainter& dc)
{
    // The painters do not exist until OnInitDialog has run.
    if (!m_pBackground)
        return;
    m_pBackground->Draw(&dc, RECT::FromQRect(rect()), 0);
    dc.setFont(KivPanelFont());
    dc.setPen(QColor(0, 0, 0, 254));
    if (m_progress.m_versionCheck)
        DrawVersionCheck(dc);
    else
        DrawBars(dc);
    m_buttons.DrawButtons(&dc);
}

// This form has no bars; the total caption serves as its second text line.
void CKivProgressBarDlg::DrawVersionCheck(QPainter& dc)
{
    const CKivProgressBar::Texts texts = m_progress.GetTexts();
    m_frames[m_frameIndex].DrawImage(&dc, kWheel.x(), kWheel.y());
    dc.drawText(Box(40, 35), Qt::AlignCenter, texts.status);
    dc.drawText(Box(40, 75), Qt::AlignCenter, texts.totalCaption);
}

void CKivProgressBarDlg::DrawBars(QPainter& dc)
{
    const bool multi = m_progress.m_multiDevice;
    const Form& form = multi ? kMulti : kSingle;
    const CKivProgressBar::Texts texts = m_progress.GetTexts();
    const double total = m_progress.m_totalPercent;
    const double current = m_progress.m_currentPercent;
    m_pTrack->Draw(&dc, RECT{kBarLeft, form.upperTop, kBarRight, form.upperTop + kBarHeight}, 0);
    if (multi)
        m_pTrack->Draw(&dc, RECT{kBarLeft, kLowerTop, kBarRight, kLowerTop + kBarHeight}, 0);
    const RECT upper = GetUpperFill();
    // At 0 percent the width is 0 and the fill is skipped, leaving just the track.
    if (upper.Width() > 0)
        m_pFill->Draw(&dc, upper, 0);
    const RECT lower = GetLowerFill();
    if (multi && lower.Width() > 0)
        m_pFill->Draw(&dc, lower, 0);
    const int near = Qt::AlignLeft | Qt::AlignVCenter;
    if (m_completedShown) {
        dc.drawText(Box(30, 35), near, texts.done);
    } else {
        m_frames[m_frameIndex].DrawImage(&dc, kWheel.x(), kWheel.y());
        dc.drawText(Box(80, 35), near, texts.status);
    }
    if (multi) {
        dc.drawText(Box(30, 75), near, texts.totalCaption);
        dc.drawText(Box(30, 114), near, texts.currentCaption);
        // The cast drops fractions, so 99.6 would read 99% and 100% appears only once it is
        // reached.
        dc.drawText(QRect(300, kLowerPercentTop, 38, 18), near, QString::asprintf("%d%%", static_cast<int>(current)));
    }
    dc.drawText(QRect(300, form.upperPercentTop, 38, 18), near, QString::asprintf("%d%%", static_cast<int>(total)));
}
