// Draws the full-screen preview on a 960 x 540 screen into PNGs to look at:
// a landscape content with a clip playing, pictures, text and an input
// source; the same with a clip that cannot play, and with the clip that
// plays after it; a portrait content with
// pictures, an empty picture zone and text. Then the canvas's zone file
// panel for a picture zone (one that may take the video and one that may
// not), a video zone with a clip and an input-source zone under each
// Location, and the background panel with and without a picture.
// Writes into the folder given as the first argument, else KIV_SHEET_DIR.
#include <functional>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include "ControlsTestSupport.h"
#include "KivContentFixture.h"
#include "KivSheetApp.h"
#include "KivTestClips.h"
#include "platform/KivMessageTarget.h"
#include "screens/preview/KivPreviewDlg.h"
#include "screens/template/KivEditBgImage.h"
#include "screens/template/KivEditFile.h"
#include "screens/template/KivEditTemplate.h"

namespace {

using KivContentFixture::Builder;

QString Picture(const QTemporaryDir& dir, const QString& name, int hue, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor::fromHsv(hue, 110, 240));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 170, 140));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 90));
    p.drawEllipse(QPointF(w * 0.7, h * 0.3), h * 0.12, h * 0.12);
    p.setBrush(QColor(40, 90, 60));
    p.drawPolygon(QPolygonF({QPointF(0, h), QPointF(w * 0.35, h * 0.5), QPointF(w * 0.7, h)}));
    p.end();
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

const QString kMarkup = QStringLiteral("<font face=\"Arial\" size=\"60\" color=\"#ffffff\"><p align=\"center\">"
                                       "<b>Opening hours 9 to 5</b></font>");

// Runs the preview of content until ready() holds (at most 10 s), saves what
// it shows as name and closes it.
bool ShotPreview(CKivContent& content, const QDir& out, const QString& name,
                 const std::function<bool(const CPreviewDlg&)>& ready)
{
    QWidget opener;
    CPreviewDlg preview(&opener);
    preview.m_pContent = &content;
    preview.SetScreenSize({960, 540});
    bool ok = false;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!ready(preview) && elapsed.elapsed() < 10000)
            return;
        poll.stop();
        ok = KivSheetShot(preview, out, name);
        PostMessage(&preview, WM_KIV_PREVIEW_END);
    });
    poll.start();
    preview.DoModal();
    return ok;
}

// Ready once the video started and 700 ms of it played.
std::function<bool(const CPreviewDlg&)> AfterVideoStart()
{
    auto started = std::make_shared<QElapsedTimer>();
    return [started](const CPreviewDlg& p) {
        if (p.IsVideoStarted() && !started->isValid())
            started->start();
        return started->isValid() && started->elapsed() > 700;
    };
}

// Ready once a clip failed and the next one played 700 ms.
std::function<bool(const CPreviewDlg&)> AfterTheNextClip()
{
    auto failed = std::make_shared<bool>(false);
    auto next = std::make_shared<QElapsedTimer>();
    return [failed, next](const CPreviewDlg& p) {
        if (p.IsVideoStarted() && p.GetPlayResult() == 0)
            *failed = true;
        if (*failed && p.GetPlayResult() == 1 && !next->isValid())
            next->start();
        return next->isValid() && next->elapsed() > 700;
    };
}

bool PreviewPages(const QDir& out)
{
    QTemporaryDir dir;
    const QStringList pictures = {Picture(dir, "a.jpg", 200, 800, 450), Picture(dir, "b.jpg", 20, 800, 450)};
    const QString clip = dir.filePath("clip.mp4");
    KivTestClips::Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=3", "-c:v", "libx264",
                          "-pix_fmt", "yuv420p", clip});
    const QString broken = dir.filePath("broken.mp4");
    QFile file(broken);
    if (file.open(QIODevice::WriteOnly))
        file.write("not a clip");
    file.close();
    const QString global = Picture(dir, "global.jpg", 210, 1920, 1080);
    const QString local = Picture(dir, "local.png", 0, 1920, 1080);

    bool ok = true;
    const struct {
        const char* name;
        QStringList clips;
        std::function<bool(const CPreviewDlg&)> ready;
    } shots[] = {
        {"preview_landscape_video.png", {clip}, AfterVideoStart()},
        {"preview_landscape_clip_failed.png", {broken}, AfterVideoStart()},
        {"preview_landscape_clip_after_failed.png", {broken, clip}, AfterTheNextClip()},
    };
    for (const auto& [name, clips, ready] : shots) {
        auto content = Builder(1920, 1080)
                           .Backgrounds(global, QString())
                           .Clips({80, 80, 1040, 620}, clips)
                           .Pictures({1120, 80, 1840, 485}, pictures)
                           .Input({1120, 540, 1840, 945}, 7)
                           .Text({80, 700, 1040, 1000}, kMarkup)
                           .Build();
        ok = ShotPreview(*content, out, QString::fromLatin1(name), ready) && ok;
    }

    const QString tall = Picture(dir, "tall.jpg", 280, 1080, 1920);
    auto portrait = Builder(1080, 1920)
                        .Backgrounds(global, tall)
                        .Color(QColor(40, 44, 52))
                        .Pictures({60, 80, 1020, 800}, pictures)
                        .Text({60, 900, 1020, 1300}, kMarkup)
                        .Pictures({60, 1400, 1020, 1840}, {QString()})
                        .Build();
    return ShotPreview(*portrait, out, QStringLiteral("preview_portrait.png"), [](const CPreviewDlg&) { return true; })
           && ok;
}

bool PanelPages(const QDir& out, CKivAppState& state)
{
    QTemporaryDir dir;
    const QStringList pictures = {Picture(dir, "a.jpg", 200, 800, 450), Picture(dir, "b.jpg", 20, 800, 450),
                                  Picture(dir, "c.jpg", 100, 800, 450)};
    const QString clip = dir.filePath("clip.mp4");
    KivTestClips::Ffmpeg(KivTestClips::Colour("0x2060C0", "320x180", 1.0) +
                         QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", clip});
    // A 16:9 picture zone that may take the page's video, one that may not, and a line of text.
    auto content = Builder(1920, 1080)
                       .Backgrounds(QString(), Picture(dir, "bg.jpg", 210, 1920, 1080))
                       .Color(QColor(236, 240, 246))
                       .Pictures({80, 80, 1040, 620}, pictures)
                       .Pictures({1120, 80, 1840, 620}, {pictures.last()})
                       .Text({80, 700, 1840, 1000}, kMarkup)
                       .Build();
    CKivPage& page = content->GetLocalPage();
    for (std::size_t i = 0; i < page.GetZoneCount(); ++i)
        page.GetZone(i)->m_bIsMutable = 1;
    page.GetZone(0)->m_bVideoAllowed = 1;

    QWidget frame;
    frame.resize(1024, 560);
    auto* canvas = new CKivEditTemplate(&frame);
    canvas->setGeometry(0, 0, 1024, 560);
    frame.show();
    canvas->SetTemplate(std::move(content));
    CKivEditFile& panel = *canvas->GetFilePanel();
    const auto select = [canvas](int zone) { MouseClick(canvas, canvas->GetZoneRects().at(zone).ToQRect().center()); };
    const auto chooseType = [&panel](int type) { MouseClick(&panel.TypeButton(type), {10, 10}); };

    bool ok = KivSheetShot(frame, out, "file_panel_picture.png");
    select(1);
    ok = KivSheetShot(frame, out, "file_panel_picture_no_video.png") && ok;
    select(0);
    chooseType(KIV_ELEMENT_VIDEO);
    panel.VideoPanel().OnDropFiles({clip});
    ok = KivSheetShot(frame, out, "file_panel_video.png") && ok;
    chooseType(KIV_ELEMENT_INPUTSOURCE);
    for (int location = 0; location < 3; ++location) {
        state.m_nLocation = location;
        select(1);
        select(0);
        ok = KivSheetShot(frame, out, QStringLiteral("file_panel_input_location%1.png").arg(location)) && ok;
    }

    QWidget host;
    host.resize(700, 560);
    host.setPalette(QColor(252, 252, 252));
    host.setAutoFillBackground(true);
    CKivEditBgImage empty(&host);
    empty.setGeometry(10, 17, 330, 517);
    CKivEditBgImage filled(&host);
    filled.setGeometry(360, 17, 330, 517);
    filled.SetBackground(pictures[0], false);
    host.show();
    return KivSheetShot(host, out, "background_panel.png") && ok;
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    const bool previews = PreviewPages(app.Out());
    return app.Exit(PanelPages(app.Out(), app.State()) && previews);
}
