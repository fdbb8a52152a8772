/*
 * Shows a running software update and lets the user break it off. The worker writes the shared
 * state, whose posted message reaches OnMessage on the UI thread and leads to Refresh; a timer
 * leads there as well. Refresh requests the repaint and swaps Cancel for OK, and DrawPicture reads
 * the state afresh for each paint. The ways to leave meet in End, which stops the timer and the
 * tooltip before the dialog is done.
 */
#include "KivSoftwareUpdateDialog.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QToolTip>
#include "KivSoftwareUpdateProgressBar.h"
#include "controls/KivLayeredWindow.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "core/KivLog.h"
#include "guilib/KivWndPainter.h"

namespace {

constexpr COLORREF kButtonText = 0x454545;
constexpr int kButtonTextAlign = 37; // centred, one line
constexpr RECT kCloseMark{387, 12, 402, 27};
constexpr RECT kButtonRect{142, 222, 276, 261};
constexpr RECT kStatusBox{40, 141, 390, 159};
constexpr RECT kPercentBox{370, 193, 408, 211};
constexpr int kHoverMs = 50;
constexpr QPoint kTooltipOffset(10, 10);
const QColor kTextColour(0, 0, 0, 254);

// A station label and the box it is centred in.
struct Label {
    int textId;
    QRect box;
};
// The third box is twice as high to hold two wrapped lines, yet shares its centre line with the
// others: 91 + 16 and 99 + 8 are both 107.
const Label kLabels[3] = {{4320, QRect(75, 99, 60, 16)}, {4323, QRect(162, 99, 64, 16)}, {4164, QRect(270, 91, 78, 32)}};

constexpr int kPictureTop = 45;

} // namespace

QString KivTruncateWithEllipsis(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    QString cut = text;
    // Drops one character at a time, measuring with the dots included. With letters 10 pixels
    // wide, dots 4 and a width of 50, ABCDEF (60) shrinks past ABCD... (52) to ABC... (42). If
    // nothing fits, the dots are returned alone.
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut + dots) > width)
        cut.chop(1);
    return cut + dots;
}

CKivSoftwareUpdateDialog::CKivSoftwareUpdateDialog(CKivSoftwareUpdateProgressBar& state, QWidget* parent)
    : CKivLayeredPanel(parent), m_state(state), m_hover(kHoverMs, [this] { ShowDetailTooltip(m_hover.Point()); })
{
    for (int i = 0; i < 3; ++i)
        m_labels[i] = GetLangString(kLabels[i].textId);
}

CKivSoftwareUpdateDialog::~CKivSoftwareUpdateDialog()
{
    // The state outlives the dialog and must not post to it any more. SetView takes the lock under
    // which NotifyView posts, so once it returns no worker is still posting through the old
    // handle.
    m_state.SetView({});
}

void CKivSoftwareUpdateDialog::OnInitDialog()
{
    // Clears a cancel left over from an earlier run with the same state.
    m_state.m_cancelled = 0;
    // The three arrow images have consecutive ids, so the index into m_arrows equals the leg's
    // state: 0 idle, 1 running, 2 done.
    for (int i = 0; i < 3; ++i)
        m_arrows[i].LoadResImage(0x749 + i);
    m_computer.LoadResImage(0x74D);
    m_display.LoadResImage(0x74E);
    m_server.LoadResImage(0x74C);
    m_pBackground = std::make_unique<CKivWndPainter>(0x746, 0x747, 0x748, CKivWndPainter::CaptionBar);
    m_pBarBack = std::make_unique<CKivWndPainter>(0x113, 0x114, 0x115, CKivWndPainter::CaptionBar);
    m_pBarFill = std::make_unique<CKivWndPainter>(0x116, 0x117, 0x118, CKivWndPainter::CaptionBar);
    m_buttons.RemoveAll();
    static const UINT kSkins[9] = {0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0xDD, 0xDE, 0xDF};
    // The text number also decides the command: 4125 makes the OK button, any other text a Cancel
    // button. Both use the same rectangle, so only one of them may be visible at a time.
    const auto makeButton = [this](int textId) {
        auto* button = new CKivVirtualWindow(this, kSkins, kButtonRect, textId == 4125 ? IDC_OK : IDC_CANCEL,
                                             CKivVirtualWindow::TypePush, 0, -1);
        button->SetText(GetLangString(textId), kButtonTextAlign, 0);
        button->SetTextColor(kButtonText);
        button->SetHoverTextColor(kButtonText);
        return button;
    };
    m_pOk = makeButton(4125);
    // The close mark sends the same command as Cancel and therefore asks the same question.
    m_buttons.Add(new CKivVirtualWindow(this, 0x76F, 0x771, 0x770, kCloseMark, IDC_CANCEL,
                                        CKivVirtualWindow::TypePush, 0));
    m_pCancel = makeButton(4206);
    m_buttons.Add(m_pCancel);
    m_buttons.Add(m_pOk);
    // Needs m_pOk to exist, because it hides that button.
    LayoutControls();
    m_state.SetView(CKivTargetHandle(this));
    CKivLayeredPanel::OnInitDialog();
    // Catches changes made before SetView, for which no message was posted here; a run that has
    // already completed shows OK at once.
    Refresh();
}

void CKivSoftwareUpdateDialog::LayoutControls()
{
    setFixedSize(kWidth, kHeight);
    // Without tracking, Qt delivers move events only while a mouse button is held, and neither
    // button hover nor the tooltip would work.
    setMouseTracking(true);
    m_pOk->SetVisible(false);
    m_timers.SetTimer(TIMER_REFRESH, kRefreshMs);
}

LRESULT CKivSoftwareUpdateDialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_KIV_UPDATE_PROGRESS_CHANGED) {
        Refresh();
        return 0;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_OK) {
        End(IDOK);
        return 0;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDC_CANCEL || LOWORD(wParam) == IDC_CANCEL_ALT)) {
        ConfirmCancel();
        return 0;
    }
    return CKivLayeredPanel::OnMessage(msg, wParam, lParam);
}

void CKivSoftwareUpdateDialog::Refresh()
{
    update();
    if (m_state.m_progress >= 100)
        m_timers.KillTimer(TIMER_REFRESH);
    // The flag decides, not the percentage: a bar at 100 with m_completed still 0 keeps Cancel.
    if (m_pOk && m_state.m_completed) {
        m_pCancel->SetVisible(false);
        m_pOk->SetVisible(true);
    }
}

void CKivSoftwareUpdateDialog::End(int result)
{
    m_timers.KillTimer(TIMER_REFRESH);
    HideDetailTooltip();
    done(result);
}

// The box reports Yes as IDOK; any other answer leaves the dialog and the run as they were. Yes
// only raises the flag in the state, so stopping the work is up to the worker that reads it.
void CKivSoftwareUpdateDialog::ConfirmCancel()
{
    CKivMessageBox box(this);
    box.SetMessage(GetLangString(4303), {}, 4);
    if (box.DoModal() != IDOK)
        return;
    End(IDCANCEL);
    WriteLog("Software Update Canceled!!");
    m_state.m_cancelled = 1;
}

void CKivSoftwareUpdateDialog::OnClose()
{
    if (m_state.m_completed)
        End(IDOK);
    else
        ConfirmCancel();
}

void CKivSoftwareUpdateDialog::OnOwnerClose(WPARAM wParam)
{
    // The worker's close ends the dialog without asking.
    if (wParam == 1)
        End(m_state.m_completed ? IDOK : IDCANCEL);
    else
        OnClose();
}

void CKivSoftwareUpdateDialog::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from closing the window by itself; it goes away only if OnClose
    // reaches End.
    event->ignore();
    OnClose();
}

void CKivSoftwareUpdateDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter goes through OnOK to OnClose, so it asks about cancelling during the run and gives
    // IDOK after completion.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OnOK();
    else
        CKivLayeredPanel::keyPressEvent(event);
}

// Picks up values written straight into the state's public members, such as m_downloadState, which
// post no message of their own.
void CKivSoftwareUpdateDialog::timerEvent(QTimerEvent* event)
{
    if (m_timers.IdOf(event) != TIMER_REFRESH)
        return CKivLayeredPanel::timerEvent(event);
    m_state.SetProgress(m_state.m_progress);
    Refresh();
}

void CKivSoftwareUpdateDialog::mousePressEvent(QMouseEvent* event)
{
    m_buttons.OnLButtonDown(0, event->position().toPoint());
}

void CKivSoftwareUpdateDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_buttons.OnLButtonUp(0, event->position().toPoint());
}

void CKivSoftwareUpdateDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_buttons.OnMouseMove(0, event->position().toPoint());
    m_hover.Moved(event->position().toPoint());
}

void CKivSoftwareUpdateDialog::leaveEvent(QEvent*)
{
    m_buttons.OnMouseLeave();
    // Stops a pending hover, which could otherwise open the tooltip after the pointer has left.
    m_hover.Stop();
    HideDetailTooltip();
}

void CKivSoftwareUpdateDialog::ShowDetailTooltip(QPoint point)
{
    // This also holds once the download is done (state 2), until the transfer leaves state 0.
    const bool downloading = m_state.m_downloadState != 0 && m_state.m_transferState == 0;
    if (!kDetailArea.ToQRect().contains(point) || !downloading) {
        update(kDetailArea.ToQRect());
        HideDetailTooltip();
        return;
    }
    // The tooltip takes the whole text, while the drawn line is cut to 330 pixels.
    m_tooltip = m_state.GetDetailText();
    QToolTip::showText(mapToGlobal(point) + kTooltipOffset, m_tooltip, this);
}

void CKivSoftwareUpdateDialog::HideDetailTooltip()
{
    m_tooltip.clear();
    QToolTip::hideText();
}

QString CKivSoftwareUpdateDialog::DrawnDetailText() const
{
    return KivTruncateWithEllipsis(m_state.GetDetailText(), KivPanelFont(), kDetailWidth);
}

void CKivSoftwareUpdateDialog::DrawPicture(QPainter& dc)
{
    // The painters are created in OnInitDialog, so a paint before that has nothing to draw with.
    if (!m_pBackground)
        return;
    m_pBackground->Draw(&dc, RECT::FromQRect(rect()), 0);
    m_pBarBack->Draw(&dc, CKivSoftwareUpdateProgressBar::kBar, 0);
    const RECT fill = m_state.GetFilledRect();
    if (fill.Width() > 0)
        m_pBarFill->Draw(&dc, fill, 0);
    // The clamp keeps an unexpected state inside the array: -1 draws the idle arrow and 5 the done
    // arrow.
    const auto arrow = [this](int state) { return &m_arrows[std::clamp(state, 0, 2)]; };
    m_server.DrawImage(&dc, 75, kPictureTop);
    arrow(m_state.m_downloadState)->DrawImage(&dc, 123, kPictureTop);
    m_computer.DrawImage(&dc, 166, kPictureTop);
    arrow(m_state.m_transferState)->DrawImage(&dc, 230, kPictureTop);
    m_display.DrawImage(&dc, 273, kPictureTop);
    dc.setFont(KivPanelFont());
    dc.setPen(kTextColour);
    for (int i = 0; i < 3; ++i)
        dc.drawText(kLabels[i].box, Qt::AlignCenter | Qt::TextWordWrap, m_labels[i]);
    const int top = Qt::AlignLeft | Qt::AlignTop;
    dc.drawText(kStatusBox.ToQRect(), top, m_state.GetStatusText());
    dc.drawText(kDetailArea.ToQRect(), top, DrawnDetailText());
    // The cast drops the fraction, so 99.9 shows as 99% and 100% appears only for a full bar.
    dc.drawText(kPercentBox.ToQRect(), top, QString::asprintf("%d%%", static_cast<int>(m_state.m_progress)));
    m_buttons.DrawButtons(&dc);
}
