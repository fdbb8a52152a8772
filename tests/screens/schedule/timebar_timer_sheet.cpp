// Writes PNGs of the on/off timer dialog (each choice, 24- and 12-hour
// clock) and of the time-bar selection (shown after a click, a block being
// moved, a new range growing leftwards), for a person to look at. The
// folder is the first argument, else KIV_SHEET_DIR.
#include <QTimer>
#include "ControlsTestSupport.h"
#include "KivSheetApp.h"
#include "ScheduleTestSupport.h"
#include "platform/KivWindow.h"
#include "screens/schedule/KivTimerDlg.h"

namespace {

constexpr int kBarY = 160;

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The time bar and the tabs above it, twice enlarged.
bool BarShot(QWidget& w, const QDir& out, const QString& name)
{
    Settle();
    QImage image = w.grab(QRect(0, 86, 1024, 100)).toImage();
    image = image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QString path = out.filePath(name);
    const bool saved = image.save(path, "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// Opens the timer dialog of the window, shows it with each choice and closes it.
bool TimerShots(CKivSchedule& window, const QDir& out, const QString& clock)
{
    bool ok = true;
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<CKivTimerDlg*>();
        while (dialog->GetAlpha() < 255)
            QCoreApplication::processEvents();
        Settle();
        ok &= KivSheetShot(*dialog, out, QStringLiteral("timer_dont_use_%1.png").arg(clock));
        MouseClick(qobject_cast<QWidget*>(KivFindControl(dialog, CKivTimerDlg::IDC_USE)), QPoint(5, 5));
        dialog->GetField(0).setFocus();
        Settle();
        ok &= KivSheetShot(*dialog, out, QStringLiteral("timer_use_%1.png").arg(clock));
        MouseClick(qobject_cast<QWidget*>(KivFindControl(dialog, CKivTimerDlg::IDC_CANCEL)), QPoint(5, 5));
    });
    SendMessage(&window, WM_COMMAND, CKivSchedule::IDC_TIMER, 0);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    const QDir& out = app.Out();
    app.LoadLanguage(QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml"));
    CKivAppState& state = app.State();
    bool ok = true;
    for (const int clock24 : {1, 0}) {
        state.m_b24HourClock = clock24;
        FakeFrame frame;
        CKivSchedule window(nullptr, frame, state);
        window.setGeometry(0, 0, 1024, 701);
        window.show();
        Settle();
        ok &= TimerShots(window, out, clock24 ? QStringLiteral("24h") : QStringLiteral("12h"));
        if (!clock24)
            continue;
        GiveRange(window, {600, 660});
        GiveRange(window, {780, 900});
        // Shown: a click on the first block.
        MouseClick(&window, {450, kBarY});
        ok &= BarShot(window, out, QStringLiteral("bar_selection_shown.png"));
        // Moved: the first block dragged an hour and a half later, not yet released.
        MousePress(&window, {450, kBarY});
        MouseMove(&window, {510, kBarY}, Qt::LeftButton);
        ok &= BarShot(window, out, QStringLiteral("bar_selection_moved.png"));
        MouseRelease(&window, {510, kBarY});
        Settle();
        ok &= BarShot(window, out, QStringLiteral("bar_after_move.png"));
        // Growing leftwards from 18:00 on a free part.
        MousePress(&window, {756, kBarY});
        MouseMove(&window, {690, kBarY}, Qt::LeftButton);
        ok &= BarShot(window, out, QStringLiteral("bar_new_range_leftwards.png"));
        MouseRelease(&window, {690, kBarY});
        ok &= BarShot(window, out, QStringLiteral("bar_after_new_range.png"));
        ok &= KivSheetShot(window, out, QStringLiteral("schedule_after_gestures.png"));
    }
    return ok ? 0 : 1;
}
