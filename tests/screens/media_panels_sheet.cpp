// Draws the image and video list panels into PNGs to look at: the image
// panel empty, with three pictures and in crop mode, the video panel with two
// clips (one without a picture) and empty, and a strip in a drag. Writes into
// the folder given as the first argument, else KIV_SHEET_DIR.
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include "ControlsTestSupport.h"
#include "KivSheetApp.h"
#include "KivTestClips.h"
#include "controls/KivMessageBox.h"
#include "documents/content/KivImage.h"
#include "platform/KivDelay.h"
#include "platform/KivWindow.h"
#include "screens/template/KivStackWndImage.h"
#include "screens/template/KivStackWndVideo.h"

namespace {

constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE;

// Press and release fall on the same point, the middle of the slot's picture, so the strip gets a
// click and not the start of a drag.
void ClickSlot(CKivContentListContainer* strip, int slot)
{
    const QPoint p = CKivContentListWnd::PictureRect(slot).ToQRect().center();
    MousePress(strip->List(), p);
    MouseRelease(strip->List(), p);
}

// A picture worth looking at: a sky, a sun and a number.
QString Picture(const QTemporaryDir& dir, int n, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, h);
    // The hue moves on by 40 degrees per picture, so neighbours are easy to tell apart: picture 1
    // has 240 at the top and 200 at the bottom, picture 3 has 320 and 280.
    sky.setColorAt(0, QColor::fromHsv((40 * n + 200) % 360, 120, 240));
    sky.setColorAt(1, QColor::fromHsv((40 * n + 160) % 360, 160, 150));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 220, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.72, h * 0.3), h * 0.12, h * 0.12);
    p.setBrush(QColor(40, 90, 60));
    p.drawPolygon(QPolygonF({QPointF(0, h), QPointF(w * 0.35, h * 0.45), QPointF(w * 0.7, h), QPointF(0, h)}));
    QFont font;
    font.setPixelSize(h / 4);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(image.rect().adjusted(0, 0, -w / 20, -h / 20), Qt::AlignRight | Qt::AlignBottom, QString::number(n));
    // Painting has to be finished before the image is saved.
    p.end();
    const QString path = dir.filePath(QStringLiteral("picture%1.jpg").arg(n));
    image.save(path);
    return path;
}

// A host like the zone file panel on the canvas.
struct Host {
    Host() : zone(&canvas)
    {
        canvas.resize(700, 520);
        zone.setGeometry(20, 20, 330, 480);
        canvas.show();
    }
    // The canvas is the parent of the zone and must be declared first. Members are destroyed in
    // reverse order, so the zone leaves its parent before the canvas goes; the other way round the
    // canvas would delete a child it does not own.
    QWidget canvas;
    QWidget zone;
};

bool Save(QWidget& w, const QDir& out, const char* name)
{
    RunPosted();
    return KivSheetShot(w, out, QString::fromLatin1(name));
}

bool ImagePanel(const QDir& out, const QTemporaryDir& dir)
{
    // Declared before the panel for the same reason: the panel is a child of the zone and has to
    // be destroyed first.
    Host host;
    CKivStackWndImage panel;
    panel.Create(&host.zone, {0, 0, 328, 480}, kStyle, 9000);
    CKivImage element;
    element.SetRect(0, 0, 1920, 1080);
    element.SetDuration(10);
    panel.LoadFromElement(&element);
    bool ok = Save(panel, out, "image_panel_empty.png");
    panel.OnDropFiles({Picture(dir, 1, 1600, 900), Picture(dir, 2, 800, 1000), Picture(dir, 3, 1200, 900)});
    ClickSlot(panel.Strip(), 0);
    // The shot stands to the left of the && so that it is taken even when an earlier one failed.
    ok = Save(panel, out, "image_panel_three.png") && ok;
    ClickSlot(panel.Strip(), 2);
    // The crop command goes straight to the tile, after the click has chosen the third picture.
    SendMessage(&panel.Tile(), WM_COMMAND, CKivMediaObject::CMD_CROP);
    ok = Save(panel, out, "image_panel_crop.png") && ok;
    return ok;
}

bool VideoPanel(const QDir& out, const QTemporaryDir& dir)
{
    const QString clip = dir.filePath("harbour.mp4");
    const QString sound = dir.filePath("voice-over.mp4");
    // The second clip holds a sine tone and no video stream, which gives the panel an entry
    // without a picture. If either clip can't be made, no video panel is drawn and the run counts
    // as failed.
    if (!KivTestClips::MakeRedGreenBlue(clip) ||
        !KivTestClips::Ffmpeg({"-f", "lavfi", "-i", "sine=d=0.5", "-c:a", "aac", sound}))
        return false;
    Host host;
    CKivStackWndVideo panel;
    panel.Create(&host.zone, {0, 0, 328, 480}, kStyle, 9001);
    bool ok = Save(panel, out, "video_panel_empty.png");
    panel.OnDropFiles({clip, sound});
    ok = Save(panel, out, "video_panel_no_preview.png") && ok;
    ClickSlot(panel.Strip(), 0);
    ok = Save(panel, out, "video_panel_two.png") && ok;
    return ok;
}

bool StripInDrag(const QDir& out, const QTemporaryDir& dir)
{
    Host host;
    CKivContentListContainer strip(&host.zone, KIV_STRIP_PHOTO);
    strip.Create(&host.zone, kStyle, 2);
    strip.setGeometry(0, 0, 328, 94);
    CKivContentListWnd* list = strip.List();
    list->ResetItems();
    // Numbering from 10 keeps these files apart from picture1 to picture3, which the image panel
    // wrote into the same folder.
    for (int i = 0; i < 6; ++i)
        list->SetImageItem(i, Picture(dir, 10 + i, 640, 480), i == 2 ? 1 : 0, {});
    strip.SetCurrentItem(1);
    RunPosted();
    const QPoint from = CKivContentListWnd::PictureRect(1).ToQRect().center();
    MousePress(list, from);
    MouseMove(list, from + QPoint(4, 0), Qt::LeftButton);
    // The button is not released before the shot, so the strip is caught in the middle of the
    // drag, 110 pixels to the right of where it began.
    MouseMove(list, from + QPoint(110, 6), Qt::LeftButton);
    return Save(strip, out, "strip_drag.png");
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    // The scale multiplies the program's delays, so zero takes the waiting out of them.
    KivDelay::SetScale(0);
    app.LoadLanguage(QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml"));
    CKivMessageBox::SetTestHook([](const CKivMessageBox&) { return IDOK; });
    QTemporaryDir dir;
    const QDir& out = app.Out();
    // A failed panel stops the chain, and the sheets after it are not drawn.
    return app.Exit(ImagePanel(out, dir) && VideoPanel(out, dir) && StripInDrag(out, dir));
}
