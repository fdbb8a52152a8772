// Draws the pictures of the shipped templates into <output>/<folder>/:
// the backgrounds of <word>_01, <word>_tv_01 and <word>_01_portrait (and
// general_video_01 in E_Common) at display size, and the sample pictures
// <word>_photo_1 and <word>_photo_2.
#include <cstdio>
#include <QDir>
#include "tools/templategen/TemplateArt.h"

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
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivtemplategen <output folder>\n");
        return 2;
    }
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
    return 0;
}
