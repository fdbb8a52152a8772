// Draws the schedule step's media browser into PNGs to look at: full with
// contents, pictures and clips, scrolled, with only the videos shown, with a
// tile being dragged, collapsed, and empty. Writes into the folder given as
// the first argument, else KIV_SHEET_DIR.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QTemporaryDir>
#include "ControlsTestSupport.h"
#include "KivContentFixture.h"
#include "KivSheetApp.h"
#include "ScheduleSheetSetup.h"
#include "core/KivSettings.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"
#include "platform/KivWindow.h"
#include "screens/schedule/KivDragSource.h"
#include "screens/schedule/KivScheduleTemplateWnd.h"
#include "screens/schedule/KivTemplateWnd.h"

namespace {

// A picture worth looking at: a sky, hills and a number.
void Picture(const QString& path, int n, int w, int h)
{
    // RGB32 has no alpha, so the sky has to cover the whole image before anything else is drawn.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, h);
    // The remainder keeps the hue within the 0 to 359 that fromHsv accepts and gives neighbouring
    // numbers different skies: n = 1 starts at 240, while n = 4 gives 390 and so wraps to 30.
    sky.setColorAt(0, QColor::fromHsv((50 * n + 190) % 360, 110, 245));
    sky.setColorAt(1, QColor::fromHsv((50 * n + 150) % 360, 150, 160));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 100, 70));
    p.drawPolygon(QPolygonF({QPointF(0, h), QPointF(w * 0.4, h * 0.5), QPointF(w * 0.8, h)}));
    QFont font;
    font.setPixelSize(h / 3);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    // Painting is ended here, while the image is still alive and before it is written to disk.
    p.end();
    image.save(path);
}

// Runs the event loop until the strip reports its scan done, then delivers what the scan posted.
// After 60 seconds it returns anyway, so a stuck scan cannot hang the program.
void WaitForScan(CKivTemplateWnd& panel)
{
    QDeadlineTimer deadline(60000);
    while (!panel.Strip()->IsScanDone() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    RunPosted();
}

// Mixes wide and tall shapes, long and short names and all three kinds of media, twelve files in
// all, so that the tiles differ and each filter has something to hide.
void FillFolder(const QString& folder)
{
    auto content = KivContentFixture::Builder(1920, 1080).Color(QColor(40, 110, 190)).Build();
    KivContentFixture::Write(*content, folder + "/Lobby welcome.lfd");
    auto portrait = KivContentFixture::Builder(1080, 1920).Color(QColor(190, 80, 40)).Build();
    KivContentFixture::Write(*portrait, folder + "/menu board.lfd");
    Picture(folder + "/beach.jpg", 1, 1920, 1080);
    Picture(folder + "/city at night from the hotel roof.jpg", 2, 1280, 720);
    Picture(folder + "/tall banner.png", 3, 600, 1500);
    KivContentFixture::MakeClip(folder + "/opening clip.mp4", QColor(230, 170, 40));
    KivContentFixture::MakeClip(folder + "/weather.mkv", QColor(60, 180, 120));
    // Continues after the numbers 1 to 3 used above, so no two pictures show the same number.
    for (int i = 4; i < 9; ++i)
        Picture(folder + QString("/photo %1.jpg").arg(i), i, 800, 600);
}

} // namespace

int main(int argc, char** argv)
{
    ScheduleSheetSetup setup(argc, argv);
    KivSheetApp& app = setup.app;
    QTemporaryDir full;
    QTemporaryDir empty;
    FillFolder(full.path());
    // Must be written before the panel is created: no folder is set on the panel before the first
    // shot, so this setting is what leads it to the full folder.
    WriteSettingString(QStringLiteral("LastOpenTemplateFile"), full.path());

    QWidget expander;
    expander.resize(1024, 143);
    // Declared after its parent, so it is destroyed first and takes itself out of the expander
    // before that goes.
    CKivTemplateWnd panel(app.State(), &expander);
    panel.Create({0, 0, 1024, 143});
    expander.show();
    WaitForScan(panel);
    const QDir& out = app.Out();
    bool ok = KivSheetShot(expander, out, "browser_full.png");

    panel.Strip()->ScrollHelper().OnHScroll(SB_THUMBTRACK, 400);
    RunPosted();
    // The shot stands before the && so that it is still taken when an earlier one has failed.
    ok = KivSheetShot(expander, out, "browser_scrolled.png") && ok;
    panel.Strip()->ScrollHelper().OnHScroll(SB_THUMBTRACK, 0);

    // The hook is called while the press below is being handled, the one moment at which the tile
    // counts as dragged, so the shot is taken inside it.
    CKivDragSource::SetDragHook([&](const QMimeData&) {
        ok = KivSheetShot(expander, out, "browser_tile_dragged.png", 2) && ok;
        return Qt::MoveAction;
    });
    MousePress(panel.Strip()->Tile(2), {40, 30});
    // Removes the hook, which refers to local variables of main.
    CKivDragSource::SetDragHook({});

    // Switches off contents and pictures, which leaves the videos.
    for (int id : {CKivTemplateWnd::IDC_FILTER_TEMPLATES, CKivTemplateWnd::IDC_FILTER_IMAGES})
        MouseClick(static_cast<QWidget*>(KivFindControl(&panel, id)), {5, 10});
    ok = KivSheetShot(expander, out, "browser_videos_only.png") && ok;

    panel.ShowFilterControls(true);
    ok = KivSheetShot(expander, out, "browser_collapsed.png") && ok;
    panel.ShowFilterControls(false);

    // A new folder means a new scan, so the wait is needed again before the shot.
    panel.SetFolder(empty.path());
    WaitForScan(panel);
    ok = KivSheetShot(expander, out, "browser_empty.png") && ok;
    return app.Exit(ok);
}
