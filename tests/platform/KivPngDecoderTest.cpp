#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include "platform/KivPngDecoder.h"

namespace {

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// What Qt's reader gives, alpha premultiplied.
QImage QtDecoded(const QByteArray& bytes)
{
    QImage image = QImage::fromData(bytes, "PNG");
    if (image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

// Every alpha with a spread of colours, over more than one row.
QImage Gradient(QImage::Format format)
{
    QImage image(256, 7, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba((x * 7 + y) & 255, (x * 13) & 255, 255 - x, x));
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(3780);
    return image.convertToFormat(format);
}

} // namespace

TEST(PngDecoder, GivesWhatQtsReaderGivesOrNothing)
{
    const struct {
        const char* name;
        QImage image;
        bool decoded;
    } cases[] = {
        {"rgba", Gradient(QImage::Format_ARGB32), true},
        {"rgb", Gradient(QImage::Format_RGB32), true},
        {"grey", Gradient(QImage::Format_Grayscale8), false},
        {"palette", Gradient(QImage::Format_Indexed8), false},
        {"16-bit", Gradient(QImage::Format_RGBA64), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Png(c.image);
        const QImage ours = KivDecodePng(bytes);
        ASSERT_EQ(!ours.isNull(), c.decoded);
        if (!c.decoded)
            continue;
        const QImage qt = QtDecoded(bytes);
        EXPECT_EQ(ours.format(), qt.format());
        EXPECT_EQ(ours, qt);
        EXPECT_EQ(ours.dotsPerMeterX(), qt.dotsPerMeterX());
        EXPECT_EQ(ours.dotsPerMeterY(), qt.dotsPerMeterY());
    }
}

TEST(PngDecoder, BrokenBytesGiveNothing)
{
    const QByteArray whole = Png(Gradient(QImage::Format_ARGB32));
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not a picture"), whole.left(8), whole.left(60),
                                    whole.left(whole.size() / 2)})
        EXPECT_TRUE(KivDecodePng(bytes).isNull()) << bytes.size();
}
