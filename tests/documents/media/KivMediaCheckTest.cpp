/*
 * Tests the checks that decide whether a picture or clip may be added, which files may be opened
 * for a role, and the texts that go with them. Files are made in a temporary folder, some real and
 * some forged byte by byte, and passed to the checks through small wrappers. A result of 1 means
 * accepted, 0 not a usable file of that kind, and -1 over a limit. Width and height are expected
 * to change only with -1. The last tests cover the log line, the messages and caption shortening.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include "KivTestClips.h"
#include "core/KivAppState.h"
#include "documents/media/KivMediaCheck.h"
#include "guilib/KivFont.h"
#include "platform/KivImageFile.h"

namespace {

// GoogleTest makes a new fixture object for each test, so each starts with an empty folder that is
// deleted afterwards and names can be reused between tests.
class MediaCheckTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }

    // A one-colour picture of that size, saved in the format the name gives.
    QString Picture(const QString& name, int w, int h, const char* format = nullptr)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(0x2080C0);
        // With a null format Qt goes by the file suffix. A given format wins over the suffix,
        // which is how named.jpeg comes to hold PNG data.
        EXPECT_TRUE(image.save(Path(name), format));
        return Path(name);
    }

    QTemporaryDir dir;
};

// The bitwise CRC-32 that PNG uses, low bit first. 0u - (crc & 1u) is a mask: all ones when the
// low bit is set, so the polynomial is applied, and 0 otherwise. Start value and final inversion
// are part of the standard; without them a decoder would reject the chunk.
quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG chunk is length, type, data and CRC, with both numbers big-endian. The length counts the
// data alone, while the CRC covers type and data.
QByteArray Chunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray length(4, 0), crc(4, 0);
    qToBigEndian<quint32>(data.size(), length.data());
    qToBigEndian<quint32>(Crc32(type + data), crc.data());
    return length + type + data + crc;
}

// A PNG whose header claims w x h; its picture data is a stub.
QByteArray PngHeaderOnly(quint32 w, quint32 h)
{
    // IHDR is always 13 bytes. Width and height fill the first eight, and the last three stay 0
    // for the standard compression, the standard filters and no interlacing.
    QByteArray ihdr(13, 0);
    qToBigEndian<quint32>(w, ihdr.data());
    qToBigEndian<quint32>(h, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    // The IDAT holds only the two-byte zlib header, so the size can be read from the file but
    // decoding fails. Lengths are passed explicitly because these are bytes, not text.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", QByteArray("\x78\x9c", 2)) +
           Chunk("IEND", {});
}

// Returns void because the ASSERT macros return from the function they stand in. A failure is
// recorded but ends only this helper, not the test that called it.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Result and sizes of one check, kept together so that a table row can state all three.
struct Checked {
    int result;
    int width;
    int height;
};

// The sizes start at -7, a value no check would report, so a test can tell sizes left untouched
// from sizes that were set.
Checked CheckImage(const QString& path)
{
    Checked c{0, -7, -7};
    c.result = CheckImageFile(path, c.width, c.height);
    return c;
}

Checked CheckVideo(const QString& path)
{
    Checked c{0, -7, -7};
    c.result = CheckVideoFile(path, c.width, c.height);
    return c;
}

TEST_F(MediaCheckTest, ExtensionIsTheTextFromTheLastDot)
{
    // The result is lower case, and the search for the dot covers the whole path rather than the
    // file name, so a dot in a folder name counts when the file has none.
    EXPECT_EQ(MediaExtension("/a/b/Photo.JPG"), ".jpg");
    EXPECT_EQ(MediaExtension("/a/b.d/file"), ".d/file"); // not an extension of a picture
    EXPECT_EQ(MediaExtension("/a/b/file"), "");
}

TEST_F(MediaCheckTest, PicturesByNameAndArea)
{
    struct Case {
        QString name;
        int w, h;
        const char* format;
        Checked expected;
    };
    // The area limit is 4096 x 4096 = 16,777,216 pixels and includes that value. One more column,
    // 4097 x 4096 = 16,781,312, is refused. Sides are not limited by themselves, as 2000 x 8000
    // passes. big.bmp has only 7,290,000 pixels, so its refusal comes from the byte limit. The
    // extension must be a listed one, but the content may be in another format.
    const Case cases[] = {
        {"upper.JPG", 64, 48, "jpg", {1, -7, -7}},
        {"other.jpe", 64, 48, "jpg", {0, -7, -7}},
        {"wide.png", 5000, 3000, "png", {1, -7, -7}}, // 15,000,000 pixels; one side over 4096
        {"tall.png", 2000, 8000, "png", {1, -7, -7}},
        {"limit.png", 4096, 4096, "png", {1, -7, -7}},
        {"small.bmp", 64, 48, "bmp", {1, -7, -7}},
        {"big.bmp", 2700, 2700, "bmp", {-1, 2700, 2700}}, // 21.9 MB: over by file size alone
        {"over.png", 4097, 4096, "png", {-1, 4097, 4096}},
        {"named.jpeg", 32, 32, "png", {1, -7, -7}}, // read by content
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const Checked got = CheckImage(Picture(c.name, c.w, c.h, c.format));
        EXPECT_EQ(got.result, c.expected.result);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

// PngHeaderOnly data never decodes, and at 64 x 64 it gives 0 in the tests below. Getting -1 and
// the sizes here shows that the limit is applied from the header, before any decoding.
TEST_F(MediaCheckTest, HugeHeaderIsTooLargeWithoutDecoding)
{
    Write(Path("huge.png"), PngHeaderOnly(65536, 65536)); // 2^32 pixels: a 32-bit product would be 0
    const Checked got = CheckImage(Path("huge.png"));
    EXPECT_EQ(got.result, -1);
    EXPECT_EQ(got.width, 65536);
    EXPECT_EQ(got.height, 65536);
}

TEST_F(MediaCheckTest, FileSizeLimitIsInclusive)
{
    QFile file(Picture("padded.png", 100, 80));
    // Pads the file to exactly the limit. PNG decoders stop at the IEND chunk, so the zeros after
    // it do not spoil the picture.
    const qint64 pad = kMaxImageFileBytes - file.size();
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(QByteArray(pad, '\0')), pad);
    // Closing flushes the bytes, so that the check sees the full size on disk.
    file.close();
    EXPECT_EQ(CheckImage(file.fileName()).result, 1);

    // A single byte more tips the result to -1, and the reported size is still that of the
    // picture, 100 x 80.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("x", 1);
    file.close();
    const Checked over = CheckImage(file.fileName());
    EXPECT_EQ(over.result, -1);
    EXPECT_EQ(over.width, 100);
    EXPECT_EQ(over.height, 80);
}

TEST_F(MediaCheckTest, WhatIsNoPictureGivesZero)
{
    Write(Path("text.png"), "not a picture at all");
    Write(Path("broken.png"), PngHeaderOnly(64, 64)); // header within the limits, data that does not decode
    // A folder with a picture's extension: the name alone must not be enough.
    QDir(dir.path()).mkdir("folder.png");
    for (const char* name : {"text.png", "broken.png", "folder.png", "missing.png"}) {
        SCOPED_TRACE(name);
        const Checked got = CheckImage(Path(name));
        EXPECT_EQ(got.result, 0);
        EXPECT_EQ(got.width, -7); // untouched
    }
}

TEST_F(MediaCheckTest, APictureDecodesAtTheSizeAskedForAndMustStillDecode)
{
    QSize header;
    // The callback receives the size from the header and returns the size to decode at. It records
    // its argument, so the test sees both ends: 640 x 360 goes in and 128 x 72 must come out.
    const auto fifth = [&](QSize size) {
        header = size;
        return size / 5;
    };
    int w = -7;
    int h = -7;
    for (const char* name : {"p.jpg", "p.png"}) {
        SCOPED_TRACE(name);
        QImage decoded;
        EXPECT_EQ(CheckImageFile(Picture(name, 640, 360), w, h, &decoded, fifth), 1);
        EXPECT_EQ(header, QSize(640, 360));
        EXPECT_EQ(decoded.size(), QSize(128, 72));
    }
    // Asking for a decoded image does not loosen the check: data that fails to decode gives 0 and
    // leaves the image null.
    Write(Path("broken.png"), PngHeaderOnly(64, 64));
    QImage none;
    EXPECT_EQ(CheckImageFile(Path("broken.png"), w, h, &none, fifth), 0);
    EXPECT_TRUE(none.isNull());
}

TEST_F(MediaCheckTest, VideosByNameAndFrameSize)
{
    // FFV1 accepts odd frame sizes such as 1920 x 1081 and 1921 x 720, which the tests need to
    // step over each limit by one.
    const QStringList ffv1{"-c:v", "ffv1"};
    struct Case {
        QString name;
        int w, h;
        Checked expected;
    };
    // Unlike pictures, clips are limited by side, not by area: 1921 x 720 has fewer pixels than
    // 1920 x 1080 and is still refused. The extension is matched whatever its case.
    const Case cases[] = {
        {"full.mkv", 1920, 1080, {1, -7, -7}},
        {"high.mkv", 1920, 1081, {-1, 1920, 1081}},
        {"wide.MKV", 1921, 720, {-1, 1921, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(KivTestClips::MakeSolid(Path(c.name), c.w, c.h, 0.3, ffv1));
        const Checked got = CheckVideo(Path(c.name));
        EXPECT_EQ(got.result, c.expected.result);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
    Write(Path("text.mp4"), "not a video");
    EXPECT_EQ(CheckVideo(Path("text.mp4")).result, 0); // does not probe as a video
    EXPECT_EQ(CheckVideo(Path("full.mkv.txt")).result, 0);
    EXPECT_EQ(CheckVideo(Path("movie.mp4x")).result, 0);
}

TEST_F(MediaCheckTest, OnlyAbsoluteRegularFilesOfTheRoleMayBeOpened)
{
    // One byte of content is enough here: a.jpg is openable although it holds no picture, so this
    // check does not look at the content.
    Write(Path("a.jpg"), "x");
    Write(Path("a.mp4"), "x");
    Write(Path("notes.txt"), "x");
    ASSERT_TRUE(QDir().mkpath(Path("folder.png")));
    // Opening a pipe for reading waits until someone writes to it, so a pipe with a picture's name
    // must be refused without being opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.jpg")).constData(), 0600), 0);
    struct Case {
        QString path;
        KivMediaRole role;
        bool openable;
    };
    // The same file gives different answers for different roles: a.jpg suits Picture and
    // Background but not Clip. Folder, pipe and device show that the path must lead to a regular
    // file.
    const Case cases[] = {
        {Path("a.jpg"), KivMediaRole::Picture, true},
        {Path("a.jpg"), KivMediaRole::Background, true},
        {Path("a.jpg"), KivMediaRole::Clip, false},
        {Path("a.mp4"), KivMediaRole::Clip, true},
        {Path("a.mp4"), KivMediaRole::Picture, false},
        {Path("notes.txt"), KivMediaRole::Picture, false},
        {Path("folder.png"), KivMediaRole::Background, false},
        {Path("pipe.jpg"), KivMediaRole::Picture, false},
        {Path("missing.jpg"), KivMediaRole::Picture, false},
        {"/dev/zero", KivMediaRole::Clip, false},
        {"/etc/passwd", KivMediaRole::Picture, false},
        {"a.jpg", KivMediaRole::Picture, false}, // relative: never against the current folder
        {"../a.jpg", KivMediaRole::Picture, false},
        {"C:\\a.jpg", KivMediaRole::Picture, false},
        {"", KivMediaRole::Picture, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpenableMedia(c.path, c.role), c.openable) << c.path.toStdString() << " " << int(c.role);
}

TEST(MediaCheckLog, LineCutOnCharacters)
{
    EXPECT_EQ(VideoCheckLogLine("/v/a.mp4", false, 0, 0),
              "$++++++++++++++++++++++++++++$ FileName : /v/a.mp4, Loaded : 0, Width : 0, Height 0");
    // 130 two-byte characters: the path is cut to 129 of them (258 bytes), not in half of one.
    const QByteArray line = VideoCheckLogLine(QString(130, QChar(0x00E9)), true, 1920, 1080);
    // Finding ", Loaded : 1" directly after the 129th character proves that the 130th was dropped.
    EXPECT_TRUE(line.contains(QByteArray(" : ") + QString(129, QChar(0x00E9)).toUtf8() + ", Loaded : 1"));
    // A line over 519 bytes ends on a whole character.
    const QByteArray longLine = VideoCheckLogLine(QString(200, QChar(0x4E2D)), true, 1, 1);
    EXPECT_LE(longLine.size(), 519);
    // Half a character would decode to the replacement character and encode back to different
    // bytes, so an unchanged round trip means the cut fell between characters.
    EXPECT_EQ(QString::fromUtf8(longLine).toUtf8(), longLine);
}

// The message functions take no language argument, so the English texts are loaded into an
// application state that is installed for the test. state is declared before install, so it is
// constructed first and destroyed last, and the installed state stays valid throughout.
class MediaCheckTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.m_pLanguage->m_strFileName = KIV_LANGUAGE_DIR "/Language_English.xml";
        state.m_pLanguage->Load();
    }
    CKivAppState state;
    CKivAppStateInstall install{state};
};

// The messages are compared whole, line breaks and spacing included, so a change in the English
// language file or in the order of the numbers fails here.
TEST_F(MediaCheckTexts, MessagesAreExact)
{
    EXPECT_EQ(FormatImageSizeError(), "Images larger than 4096 X 4096 pixels or 20 MB cannot be added.");
    EXPECT_EQ(FormatVideoResolutionError(2560, 1440),
              "The resolution is not supported.\nCurrent Resolution : 2560 X 1440\nAvailable Resolution : 1920 X 1080");
}

TEST(MediaCheckText, TruncateGivesTheLongestPrefix)
{
    QFont font;
    CKivFont::GetKivFont(font, 14, "Malgun Gothic", 400, CKivFont::AntialiasedQuality);
    const QFontMetrics metrics(font);
    QString caption = "A caption of the gallery";
    // Fonts differ between machines, so the caption grows until it measures at least 300 pixels.
    // That makes sure the limit of 164 forces a cut.
    while (metrics.horizontalAdvance(caption) < 300)
        caption += " and more";
    const QString result = TruncateWithEllipsis(caption, 164, metrics);
    ASSERT_TRUE(result.endsWith("..."));
    const QString prefix = result.chopped(3);
    EXPECT_TRUE(caption.startsWith(prefix));
    EXPECT_LE(metrics.horizontalAdvance(result), 164);
    // One character more, with the dots, no longer fits, so the prefix is the longest possible and
    // not merely one that fits.
    EXPECT_GT(metrics.horizontalAdvance(caption.left(prefix.size() + 1) + "..."), 164);
    // When not even the dots fit, they are returned alone, although they are wider than the limit.
    EXPECT_EQ(TruncateWithEllipsis("WWWW", 1, metrics), "...");
}

} // namespace
