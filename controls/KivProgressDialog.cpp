/*
 * Progress travels from worker threads to the painter through two locked values: SetProgress
 * clamps the percentage, derives the bar's fill, stores both under m_progressLock and queues a
 * repaint, and DrawPicture reads them back through the getters. Stopping runs the other way: the
 * button, Esc and a window close end in Cancel, which raises an atomic flag and greys the button
 * while the dialog stays up. The owner then closes it through OnOwnerClose, which lifts the block
 * on closing before ending the dialog. The skins and the button exist only from OnInitDialog on,
 * so code that may run earlier tests their pointers.
 */
#include "KivProgressDialog.h"

#include <algorithm>
#include <cmath>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include "KivLayeredWindow.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "guilib/KivWndPainter.h"

namespace {

constexpr int kBarWidth = 217;
constexpr int kMinimumFill = 10;
constexpr COLORREF kButtonText = RGB(69, 69, 69);
constexpr int kButtonTextAlign = 37; // centred, one line
constexpr RECT kCancelRect{134, 95, 220, 134};
constexpr RECT kMessageBox{52, 33, 307, 51};
constexpr RECT kPercentBox{280, 68, 318, 86};

} // namespace

KivProgressValue KivProgressFor(double percent, bool keep)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as
    // 0.
    if (!(percent > 0))
        percent = 0;
    else if (percent > 100 && !keep)
        percent = 100;
    // The fill is capped at 100 percent even when keep lets a larger value be stored: 150 gives
    // {150, 217}. 50 percent gives 108.5, cut to 108; 2 percent gives 4, raised to 10; 0.3 percent
    // cuts to 0 and leaves the bar empty.
    int fill = static_cast<int>(std::min(percent, 100.0) * kBarWidth / 100);
    if (fill > 0 && fill < kMinimumFill)
        fill = kMinimumFill;
    return {percent, fill};
}

QString KivProgressText(double percent)
{
    // The cast cuts instead of rounding, so 99.9 still reads 99% and 100% appears only once 100 is
    // reached.
    return QString::asprintf("%d%%", static_cast<int>(percent));
}

CKivProgressDialog::CKivProgressDialog() : CKivLayeredPanel(nullptr) {}

CKivProgressDialog::~CKivProgressDialog() = default;

void CKivProgressDialog::SetProgress(double percent, bool keep)
{
    const KivProgressValue value = KivProgressFor(percent, keep);
    {
        // std::mutex is not recursive: calling GetPercent or GetBarFill inside this block would
        // deadlock. The block ends before the repaint is queued.
        std::lock_guard lock(m_progressLock);
        m_dPercent = value.percent;
        // Kept in panel coordinates, ready to draw: a fill of 108 runs from x = 48 to 156.
        m_barFill = {kBarFrame.left, kBarFrame.top, kBarFrame.left + value.fill, kBarFrame.bottom};
    }
    // update() is safe from any thread: it only queues a paint.
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

double CKivProgressDialog::GetPercent() const
{
    std::lock_guard lock(m_progressLock);
    return m_dPercent;
}

RECT CKivProgressDialog::GetBarFill() const
{
    std::lock_guard lock(m_progressLock);
    return m_barFill;
}

bool CKivProgressDialog::IsCancelEnabled() const
{
    return m_pCancel && m_pCancel->GetEnable();
}

void CKivProgressDialog::OnInitDialog()
{
    // A cancellation left from an earlier run, or set before the dialog opened, is dropped here.
    m_bCancelled = false;
    m_pBackground = std::make_unique<CKivWndPainter>(1640, 1646, 1644, CKivWndPainter::CaptionBar);
    m_pBarFrame = std::make_unique<CKivWndPainter>(275, 276, 277, CKivWndPainter::CaptionBar);
    m_pBarFill = std::make_unique<CKivWndPainter>(278, 279, 280, CKivWndPainter::CaptionBar);
    m_buttons.RemoveAll();
    static const UINT kSkins[9] = {152, 153, 154, 155, 156, 157, 221, 222, 223};
    m_pCancel = new CKivVirtualWindow(this, kSkins, kCancelRect, IDC_CANCEL_BUTTON, CKivVirtualWindow::TypePush, 0, -1);
    m_pCancel->SetTextColor(kButtonText);
    m_pCancel->SetHoverTextColor(kButtonText);
    m_pCancel->SetText(GetLangString(4206), kButtonTextAlign, 0);
    m_buttons.Add(m_pCancel);
    setFixedSize(kWidth, kHeight);
    // Without tracking, Qt delivers moves only while a mouse button is held, and the Cancel button
    // would get no hover state.
    setMouseTracking(true);
    // Works as a one-shot: timerEvent stops it on the first tick.
    m_timers.SetTimer(TIMER_REFRESH, kRefreshMs);
    CKivLayeredPanel::OnInitDialog();
    SetProgress(0);
}

LRESULT CKivProgressDialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_CANCEL_BUTTON) {
        // A refresh tick still pending would set the bar back to 0 after the user has cancelled.
        m_timers.KillTimer(TIMER_REFRESH);
        Cancel();
        return 0;
    }
    return CKivLayeredPanel::OnMessage(msg, wParam, lParam);
}

void CKivProgressDialog::OnOwnerClose(WPARAM wParam)
{
    if (wParam != 1) {
        RequestProgramClose();
        return;
    }
    m_timers.KillTimer(TIMER_REFRESH);
    // Must come before OnCancel, which asks EndIfAllowed: a refusal there would turn the owner's
    // close into a mere cancellation.
    AllowClose();
    OnCancel();
}

void CKivProgressDialog::OnCancel()
{
    if (!EndIfAllowed(IDCANCEL))
        Cancel();
}

void CKivProgressDialog::Cancel()
{
    m_bCancelled = true;
    // The button is missing until OnInitDialog; the flag is set either way.
    if (m_pCancel)
        m_pCancel->SetEnable(false);
    update();
}

void CKivProgressDialog::RequestProgramClose()
{
    Cancel();
    // The main window asks once this dialog has ended.
    PostMessage(KivApp().m_pMainWnd, WM_CLOSE);
}

void CKivProgressDialog::closeEvent(QCloseEvent* event)
{
    // Qt would hide the window on an accepted close; ignoring the event leaves the ending to the
    // owner.
    event->ignore();
    RequestProgramClose();
}

void CKivProgressDialog::timerEvent(QTimerEvent* event)
{
    if (m_timers.IdOf(event) != TIMER_REFRESH)
        return CKivLayeredPanel::timerEvent(event);
    SetProgress(0);
    m_timers.KillTimer(TIMER_REFRESH);
}

void CKivProgressDialog::mousePressEvent(QMouseEvent* event)
{
    m_buttons.OnLButtonDown(0, event->position().toPoint());
}

void CKivProgressDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_buttons.OnLButtonUp(0, event->position().toPoint());
}

void CKivProgressDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_buttons.OnMouseMove(0, event->position().toPoint());
}

void CKivProgressDialog::leaveEvent(QEvent*)
{
    m_buttons.OnMouseLeave();
}

// The frame's skin is taller than the dialog: its top half is drawn from the
// top, its bottom half from the bottom, so the whole outline shows.
void CKivProgressDialog::DrawBackground(QPainter& dc)
{
    // At the height of 164 the split is at 82. The lower clip takes height() - middle, so an odd
    // height loses no row.
    const int middle = height() / 2;
    dc.save();
    dc.setClipRect(0, 0, width(), middle);
    m_pBackground->SetMode(CKivWndPainter::CaptionBar);
    m_pBackground->Draw(&dc, RECT::FromQRect(rect()), 0);
    dc.setClipRect(0, middle, width(), height() - middle);
    // Both passes draw into the whole dialog rectangle; the clip picks the half and the mode picks
    // the end of the skin. The painter object is shared, so the mode is set before each pass.
    m_pBackground->SetMode(CKivWndPainter::StatusBar);
    m_pBackground->Draw(&dc, RECT::FromQRect(rect()), 0);
    dc.restore();
}

void CKivProgressDialog::DrawPicture(QPainter& dc)
{
    // A paint can arrive before OnInitDialog. That method creates all three painters together, so
    // testing one covers the others.
    if (!m_pBackground)
        return;
    DrawBackground(dc);
    const RECT fill = GetBarFill();
    const double percent = GetPercent();
    m_pBarFrame->Draw(&dc, kBarFrame, 0);
    if (fill.Width() > 0)
        m_pBarFill->Draw(&dc, fill, 0);
    dc.setFont(KivPanelFont());
    dc.setPen(QColor(0, 0, 0, 254));
    dc.drawText(kMessageBox.ToQRect(), Qt::AlignCenter, m_strMessage);
    dc.drawText(kPercentBox.ToQRect(), Qt::AlignCenter, KivProgressText(percent));
    m_buttons.DrawButtons(&dc);
}
