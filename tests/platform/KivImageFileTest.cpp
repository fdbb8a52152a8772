#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <sys/stat.h>
#include "platform/KivImageFile.h"

namespace {

class ImageFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

QImage TwoByOne()
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    return image;
}

} // namespace

TEST_F(ImageFileTest, SavedPngLoadsBackAndReplacesTheOldFile)
{
    ASSERT_EQ(KivSavePng(QImage(5, 5, QImage::Format_RGB32), Path("a.png")), 1);
    ASSERT_EQ(KivSavePng(TwoByOne(), Path("a.png")), 1);
    const QImage loaded = KivLoadImage(Path("a.png"));
    ASSERT_EQ(loaded.size(), QSize(2, 1));
    EXPECT_EQ(loaded.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.png"});
}

TEST_F(ImageFileTest, FailedSaveReportsZeroAndLeavesNothing)
{
    EXPECT_EQ(KivSavePng(TwoByOne(), Path("missing/a.png")), 0);
    EXPECT_EQ(KivSavePng(QImage(), Path("null.png")), 0);
    EXPECT_EQ(KivSavePng(TwoByOne(), QString()), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ImageFileTest, DecodesByContentNotByName)
{
    ASSERT_EQ(KivSavePng(TwoByOne(), Path("picture.jpg")), 1);
    EXPECT_EQ(KivLoadImage(Path("picture.jpg")).size(), QSize(2, 1));
    QFile text(Path("text.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture\n");
    text.close();
    EXPECT_TRUE(KivLoadImage(Path("text.jpg")).isNull());
}

TEST_F(ImageFileTest, OrientationTagIsNotApplied)
{
    // A JPEG with an Exif segment saying "turn 90 degrees" (orientation 6).
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(TwoByOne().save(&buffer, "jpeg"));
    const QByteArray tiff = QByteArray("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    const int length = exif.size() + 2;
    jpeg.insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + exif);
    QFile file(Path("turned.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();
    QImageReader tagged(Path("turned.jpg"));
    ASSERT_EQ(tagged.transformation(), QImageIOHandler::TransformationRotate90);
    EXPECT_EQ(KivLoadImage(Path("turned.jpg")).size(), QSize(2, 1));
}

TEST_F(ImageFileTest, OnlyRegularFilesAreRead)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe.png")).constData(), 0600), 0);
    EXPECT_TRUE(KivLoadImage(Path("pipe.png")).isNull()); // returns at once, no writer needed
    EXPECT_TRUE(KivLoadImage(dir.path()).isNull());
    EXPECT_TRUE(KivLoadImage(Path("missing.png")).isNull());
    EXPECT_TRUE(KivLoadImage(QString()).isNull());
}

// A palette picture read at a smaller size keeps its colour; the decoder
// alone would dither it.
TEST_F(ImageFileTest, APalettePictureReadSmallerKeepsItsColour)
{
    QImage orange(192, 108, QImage::Format_Indexed8);
    orange.setColorTable({qRgb(255, 165, 0)});
    orange.fill(0);
    ASSERT_EQ(KivSavePng(orange.convertToFormat(QImage::Format_Mono, orange.colorTable()), Path("p.png")), 1);
    ASSERT_TRUE(QImageReader(Path("p.png")).imageFormat() == QImage::Format_Mono ||
                QImageReader(Path("p.png")).imageFormat() == QImage::Format_Indexed8);
    CKivImageFileReader reader;
    ASSERT_TRUE(reader.Open(Path("p.png")));
    reader.SetScaledSize(QSize(62, 35));
    const QImage small = reader.Read();
    ASSERT_EQ(small.size(), QSize(62, 35));
    for (const QPoint at : {QPoint(0, 0), QPoint(31, 17), QPoint(61, 34)})
        EXPECT_EQ(small.pixel(at), qRgb(255, 165, 0)) << at.x() << "," << at.y();
}
