// Draws sheets of the zone elements for a person to look at: the previews of
// the input sources, a picture in image zones at each rotation and with a
// drawn clip, frames probed from clips made with ffmpeg, and the placeholder.
// Writes PNGs into the folder given as the first argument, else KIV_SHEET_DIR.
#include <cstdio>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include "KivSheet.h"
#include "KivTestClips.h"
#include "core/KivResourceBitmap.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivVideo.h"
#include "platform/KivImageFile.h"

namespace {

using Sheet = KivSheet;

// A 400 x 300 picture whose orientation shows: four coloured quarters, an
// arrow pointing up and a mark in the top-left corner.
QImage OrientedPicture()
{
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 200, 150, QColor(220, 60, 60));
    p.fillRect(200, 0, 200, 150, QColor(60, 160, 80));
    p.fillRect(0, 150, 200, 150, QColor(60, 100, 210));
    p.fillRect(200, 150, 200, 150, QColor(230, 190, 50));
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // The triangle and the shaft below it share the centre line x = 200: the head spans 150 to 250
    // and the shaft 185 to 215, starting at y = 120 where the head ends.
    p.drawPolygon(QPolygon({QPoint(200, 40), QPoint(250, 120), QPoint(150, 120)}));
    p.drawRect(185, 120, 30, 130);
    p.setBrush(Qt::black);
    // Centre (30, 30) with radius 18 keeps the mark between 12 and 48, well inside the red
    // quarter, so a turn of the picture moves it to another corner.
    p.drawEllipse(QPoint(30, 30), 18, 18);
    return image;
}

void InputSources(const QString& out)
{
    Sheet sheet(4, 2, 180);
    // Eight entries fill the 4 x 2 sheet exactly. The codes are not consecutive, and code 5 is
    // there to show the case that has no preview.
    const std::pair<int, const char*> sources[] = {{1, "1 Component"}, {2, "2 AV"},  {3, "3 PC"},
                                                   {4, "4 DVI"},       {7, "7 HDMI"}, {14, "14 Display Port"},
                                                   {18, "18 TV"},      {5, "5 (no icon: no preview)"}};
    for (const auto& [code, name] : sources) {
        // A new element for each code, so no preview can carry over from the source before it.
        CKivInSrc source;
        source.m_nSourceType = code;
        source.SetRect(0, 0, 320, 180);
        sheet.Add(source.GetPreviewBitmap(), QString::fromLatin1(name));
    }
    sheet.Save(out + "/input_sources.png");
}

// The sheet holds eight cells: the untouched picture for comparison, four rotations, a portrait
// zone, a clipped zone and a zone of the picture's own proportions.
void PictureZones(const QString& folder, const QString& out)
{
    const QString path = folder + "/oriented.png";
    // The zones read the picture by path, so it has to be saved before the first call of the
    // lambda.
    KivSavePng(OrientedPicture(), path);
    Sheet sheet(4, 2, 320);
    sheet.Add(OrientedPicture(), "the picture, 400 x 300");
    // Builds a fresh element for each cell, so rotation and clip do not leak from one to the next.
    // Rectangle, angle and clip are all set before the file is given, and the bitmap is asked for
    // last.
    const auto zone = [&](RECT r, float angle, RECT clip, const QString& caption) {
        CKivXImage picture;
        picture.SetRect(r);
        picture.SetRotation(angle, false);
        picture.SetClipRect(clip, false);
        picture.SetFile(path, 0, false);
        sheet.Add(picture.GetZoneBitmap(), caption);
    };
    for (float angle : {0.0f, 90.0f, 180.0f, 270.0f})
        zone({0, 0, 320, 180}, angle, {}, QStringLiteral("320 x 180 zone, %1 degrees").arg(angle));
    zone({0, 0, 180, 320}, 0.0f, {}, "180 x 320 zone, 0 degrees");
    // The clip of 200 x 150 matches the red quarter of the 400 x 300 picture, so no other
    // quarter's colour should show.
    zone({0, 0, 320, 180}, 0.0f, {0, 0, 200, 150}, "drawn clip: top-left quarter");
    // 320 x 240 is 4:3 like the 400 x 300 picture, a plain scale of 0.8, so nothing has to be
    // cropped or stretched to fill the zone.
    zone({0, 0, 320, 240}, 0.0f, {}, "320 x 240 zone: whole picture");
    sheet.Save(out + "/picture_zones.png");
}

void ProbedFrames(const QString& folder, const QString& out)
{
    using KivTestClips::Ffmpeg;
    const QString testSource = folder + "/pattern.mp4";
    const QString rgb = folder + "/rgb.mp4";
    const QString uhd = folder + "/uhd.mp4";
    const QString audio = folder + "/audio.m4a";
    // Lavfi generates the pattern, so no media file has to be kept with the tests. Six seconds
    // leave the frame at 2 s well inside the clip.
    Ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25:d=6", "-c:v", "libx264", "-preset", "veryfast",
            "-pix_fmt", "yuv420p", testSource});
    KivTestClips::MakeRedGreenBlue(rgb);
    // One second at 10 frames a second is only ten frames, which with the ultrafast preset keeps
    // encoding at this size short.
    Ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=3840x2160:r=10:d=1", "-c:v", "libx264", "-preset", "ultrafast",
            "-pix_fmt", "yuv420p", uhd});
    // A file with sound but no video stream, so there is no frame to probe.
    Ffmpeg({"-f", "lavfi", "-i", "sine=d=2", "-c:a", "aac", audio});

    Sheet sheet(3, 2, 200);
    const std::pair<QString, QString> clips[] = {
        {testSource, "1280 x 720, 6 s: frame at 2 s"},
        {rgb, "red, green, blue 1 s each: green"},
        {uhd, "3840 x 2160: E_ABORT, frame kept"},
        {audio, "audio only: clip shows placeholder"},
    };
    for (const auto& [clipPath, caption] : clips) {
        // Declared inside the loop so that a probe that sets nothing shows an empty frame and 0 s,
        // not the values of the clip before.
        QImage frame;
        int width = 0;
        int height = 0;
        quint32 seconds = 0;
        const HRESULT hr = ProbeVideo(clipPath, &frame, &width, &height, &seconds);
        CKivXVideo clip;
        clip.SetFile(clipPath, 0, false);
        // E_ABORT still comes with a usable frame, as the 3840 x 2160 clip shows. After any other
        // failure the cell shows the element's own thumbnail instead.
        const QImage shown = hr == S_OK || hr == E_ABORT ? frame : clip.GetThumbnail();
        sheet.Add(shown, QStringLiteral("%1 (%2 s)").arg(caption).arg(seconds));
    }
    // The fifth of six cells, next to the audio clip's picture so that the two can be compared.
    // The last cell stays empty.
    sheet.Add(LoadPngResource(8053), "placeholder 8053, 328 x 241");
    sheet.Save(out + "/probed_frames.png");
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetOffscreen();
    QGuiApplication app(argc, argv);
    const QString out = KivSheetFolder(argc, argv, KIV_SHEET_DIR);
    QTemporaryDir work;
    // Both folders are checked before anything is drawn, since the later steps save into them.
    if (!QDir(out).exists() || !work.isValid()) {
        std::fprintf(stderr, "elements_sheet: cannot make %s\n", qPrintable(out));
        return 1;
    }
    InputSources(out);
    PictureZones(work.path(), out);
    ProbedFrames(work.path(), out);
    // Saved once more on its own, outside the sheet's grid.
    KivSavePng(LoadPngResource(8053), out + "/placeholder.png");
    std::printf("elements_sheet: PNGs written to %s\n", qPrintable(out));
    return 0;
}
