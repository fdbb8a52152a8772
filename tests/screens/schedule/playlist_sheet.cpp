// Draws the playlists of the schedule step into PNGs to look at: blocks
// with a picture, a video, a content and a browser item, an input source,
// a hovered slot, the empty add areas, and the media browser open over a
// full folder and an empty one. Writes into the folder given as the first
// argument, else KIV_SHEET_DIR.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEnterEvent>
#include <QTemporaryDir>
#include "ControlsTestSupport.h"
#include "KivContentFixture.h"
#include "KivSheetApp.h"
#include "ScheduleSheetSetup.h"
#include "ScheduleTestSupport.h"
#include "screens/schedule/KivScheduleContentWndHolder.h"
#include "screens/schedule/KivScheduleTemplateWnd.h"
#include "screens/schedule/KivSchedulerContentWnd.h"
#include "screens/schedule/KivTemplateWnd.h"

namespace {

// Handling one event can post others, such as a layout change that asks for a repaint, so the
// queue is run three times. The fixed count also ends when a timer keeps posting.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Settles before grabbing, so callers can change a widget and shoot it at once.
bool Shot(QWidget& w, const QDir& out, const char* name, int zoom = 1)
{
    Settle();
    return KivSheetShot(w, out, QString::fromLatin1(name), zoom);
}

// Adds a file the way a drop does, by sending the playlist a message with the carrier's address.
// The carrier lives on this stack frame, so its address is good only until Add returns.
void Add(CKivScheduleContentWndHolder& panel, const QString& path, int kind)
{
    CKivScheduleTemplateObject carrier(path, kind);
    SendMessage(&panel, WM_KIV_ADD_CONTENT, reinterpret_cast<WPARAM>(&carrier), 0);
    Settle();
}

// Keeps events running for the scan, for 60 seconds at most, and then settles so that the tiles it
// brought are laid out.
void WaitForScan(CKivTemplateWnd& browser)
{
    QDeadlineTimer deadline(60000);
    while (!browser.Strip()->IsScanDone() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Settle();
}

} // namespace

int main(int argc, char** argv)
{
    ScheduleSheetSetup setup(argc, argv);
    KivSheetApp& app = setup.app;
    const QDir& out = app.Out();
    CKivAppState& state = app.State();

    // Declared ahead of the window, so the files are still there when the window is destroyed.
    QTemporaryDir media;
    const QString folder = media.path();
    KivContentFixture::MakePicture(folder + "/beach at sunrise.jpg", 1280, 720, QColor(230, 150, 60));
    KivContentFixture::MakeClip(folder + "/opening clip.mp4", QColor(60, 130, 220));
    auto content = KivContentFixture::Builder(1920, 1080).Color(QColor(40, 160, 110)).Build();
    KivContentFixture::Write(*content, folder + "/Lobby welcome.lfd");
    // Named after the content's full file name plus .png and filled with the content's own colour.
    KivContentFixture::MakePicture(folder + "/Lobby welcome.lfd.png", 320, 180, QColor(40, 160, 110));

    // The window is given a reference to the frame, so the frame comes first and is destroyed
    // last.
    FakeFrame frame;
    CKivSchedule schedule(nullptr, frame, state);
    schedule.setGeometry(0, 0, 1024, 701);
    schedule.show();
    Settle();
    bool ok = Shot(schedule, out, "empty_areas.png");

    CKivScheduleContentObjHolder& row = *schedule.CurrentRow();
    CKivScheduleContentWndHolder& first = *row.GetBlock(0)->GetPlaylist();
    Add(first, folder + "/beach at sunrise.jpg", CKivSchedulerContentWnd::Picture);
    // With &= the shot is taken even when ok is already false, so one failure does not cost the
    // remaining pictures.
    ok &= Shot(*row.GetBlock(0), out, "one_picture.png", 2);
    Add(first, folder + "/opening clip.mp4", CKivSchedulerContentWnd::Video);
    Add(first, folder + "/Lobby welcome.lfd", CKivSchedulerContentWnd::Content);
    // An input source has no file, so this carrier is made without path or kind. It goes to the
    // second block, which lets slot_kinds.png show it beside the files of the first.
    CKivScheduleTemplateObject input;
    SendMessage(row.GetBlock(1)->GetPlaylist(), WM_KIV_ADD_INPUT_SOURCE, reinterpret_cast<WPARAM>(&input), 0);
    Settle();
    ok &= Shot(schedule, out, "slot_kinds.png");
    ok &= Shot(*row.GetBlock(1), out, "input_source.png", 2);

    CKivSchedulerContentWnd* hovered = first.GetSlot(2);
    // Sent directly, so the hover look does not depend on where the real pointer is. sendEvent
    // does not take ownership, which is why the event may live on the stack.
    QEnterEvent enter(QPointF(150, 10), QPointF(150, 10), QPointF(150, 10));
    QCoreApplication::sendEvent(hovered, &enter);
    ok &= Shot(*row.GetBlock(0), out, "hovered_slot.png", 2);

    // Opens the browser first, then gives it a folder; each folder needs its own wait before the
    // shot.
    SendMessage(schedule.GetExpander(), WM_COMMAND, CKivExpanderWnd::IDC_TOGGLE, 0);
    schedule.SetMediaFolder(folder);
    WaitForScan(*schedule.GetBrowser());
    ok &= Shot(schedule, out, "browser_full.png");
    QTemporaryDir empty;
    schedule.SetMediaFolder(empty.path());
    WaitForScan(*schedule.GetBrowser());
    ok &= Shot(schedule, out, "browser_empty.png");
    return ok ? 0 : 1;
}
