// Draws the pictures of the shipped templates into <output>/<folder>/:
// the backgrounds of <word>_01, <word>_tv_01 and <word>_01_portrait (and
// general_video_01 in E_Common) at display size, and the sample pictures
// <word>_photo_1 and <word>_photo_2; then each template's gallery picture
// (<name>.lfd.png) from the template with its pictures.
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include "tools/templategen/TemplateArt.h"
#include "tools/templategen/TemplateThumbnails.h"

namespace {

bool Save(const QImage& image, const QDir& dir, const QString& name)
{
    if (image.save(dir.filePath(name), "PNG", 80))
        return true;
    std::fprintf(stderr, "kivtemplategen: cannot write %s\n", qPrintable(dir.filePath(name)));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kivtemplategen <output folder> <content XML template>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // texts are drawn without a display
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const TemplateScheme& scheme : TemplateSchemes()) {
        const QDir dir(out.filePath(scheme.folder));
        if (!QDir().mkpath(dir.path())) {
            std::fprintf(stderr, "kivtemplategen: cannot create %s\n", qPrintable(dir.path()));
            return 1;
        }
        const QImage landscape = DrawBackground(scheme, 1920, 1080);
        bool ok = Save(landscape, dir, scheme.word + "_01_bg.png") && Save(landscape, dir, scheme.word + "_tv_01_bg.png")
                  && Save(DrawBackground(scheme, 1080, 1920), dir, scheme.word + "_01_portrait_bg.png")
                  && Save(DrawScenePicture(scheme), dir, scheme.word + "_photo_1.png")
                  && Save(DrawShapesPicture(scheme), dir, scheme.word + "_photo_2.png");
        if (ok && scheme.word == QLatin1String("general"))
            ok = Save(landscape, dir, "general_video_01_bg.png");
        if (!ok)
            return 1;
    }
    QFile xml(QString::fromLocal8Bit(argv[2]));
    if (!xml.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kivtemplategen: cannot read %s\n", argv[2]);
        return 1;
    }
    return WriteTemplateThumbnails(out.path(), xml.readAll()) ? 0 : 1;
}
