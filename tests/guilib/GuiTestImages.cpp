/*
 * Builds solid-colour pictures, saves them as skins for the painters under test, and examines what
 * those painters drew. WriteStrip chains Strip and WriteImage; AllOf rests on CountOf, so both
 * compare colours exactly.
 */
#include "GuiTestImages.h"

#include <QDir>
#include <QPainter>
#include "KivTestEnv.h"

namespace GuiTest {

QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBack);
    return image;
}

QImage Strip(int w, int frameHeight, const std::vector<QColor>& colours)
{
    // The new image has undefined pixels, but the frames cover it fully: two frames of height 8
    // fill all 16 rows.
    QImage image(w, frameHeight * static_cast<int>(colours.size()), QImage::Format_ARGB32);
    QPainter painter(&image);
    for (size_t i = 0; i < colours.size(); ++i)
        painter.fillRect(QRect(0, static_cast<int>(i) * frameHeight, w, frameHeight), colours[i]);
    return image;
}

QString WriteImage(const QString& name, const QImage& image)
{
    const QString path = QDir(KivTestEnv::Home()).filePath(name);
    image.save(path, "PNG");
    return path;
}

QString WriteStrip(const QString& name, int w, int frameHeight, const std::vector<QColor>& colours)
{
    return WriteImage(name, Strip(w, frameHeight, colours));
}

QColor At(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

bool AllOf(const QImage& image, const QRect& r, const QColor& c)
{
    // An empty rectangle passes, as 0 equals 0.
    return CountOf(image, r, c) == r.width() * r.height();
}

int CountOf(const QImage& image, const QRect& r, const QColor& c)
{
    int count = 0;
    // right() and bottom() are the last pixels inside a QRect, hence <=: top 5 with height 5 means
    // rows 5 to 9.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            count += image.pixelColor(x, y) == c ? 1 : 0;
    }
    return count;
}

} // namespace GuiTest
