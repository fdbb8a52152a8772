/*
 * Builds test clips by running ffmpeg as a child process, and reads back what such clips hold.
 * Colour yields input arguments, which the makers join with filters and a codec before handing the
 * whole list to Ffmpeg. MakeCountedTone and FrameNumber are two halves of one code: the first
 * paints a frame's number as light and dark columns, the second samples those columns, so the
 * layout must change in both together.
 */
#include "KivTestClips.h"

#include <cstring>
#include <QProcess>

namespace KivTestClips {

bool Ffmpeg(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-y", "-v", "error"} + arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList Colour(const QString& colour, const QString& size, double seconds, int rate)
{
    return {"-f", "lavfi", "-i", QStringLiteral("color=c=%1:s=%2:r=%3:d=%4").arg(colour, size).arg(rate).arg(seconds)};
}

bool MakeSolid(const QString& path, int width, int height, double seconds, const QStringList& codec)
{
    // Odd sides are rounded up and then cropped: 1921 x 1080 is drawn at 1922 x 1080. The crop
    // runs in yuv444p because subsampled chroma would not let it end at an odd pixel.
    const QString source = QStringLiteral("%1x%2").arg(width + width % 2).arg(height + height % 2);
    const QString crop = QStringLiteral("format=yuv444p,crop=%1:%2:0:0").arg(width).arg(height);
    return Ffmpeg(Colour("0x2040C0", source, seconds) + QStringList{"-vf", crop} + codec + QStringList{path});
}

bool MakeRedGreenBlue(const QString& path)
{
    return Ffmpeg(Colour("0xFF0000", "64x48", 1) + Colour("0x00FF00", "64x48", 1) + Colour("0x0000FF", "64x48", 1) +
                  QStringList{"-filter_complex", "[0][1][2]concat=n=3:v=1:a=0", "-c:v", "libx264", "-pix_fmt",
                              "yuv420p", path});
}

bool MakeCountedTone(const QString& path, double videoSeconds, double toneSeconds)
{
    // Column c (8 pixels wide) is light when bit c of the frame number is set.
    const QString counter =
        QStringLiteral("nullsrc=s=64x16:r=%1:d=%2,format=gray,geq=lum='if(mod(floor(N/pow(2\\,floor(X/8)))\\,2)\\,235\\,16)'")
            .arg(kCountedRate)
            .arg(videoSeconds);
    QStringList arguments{"-f", "lavfi", "-i", counter};
    if (toneSeconds > 0)
        arguments << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(toneSeconds);
    arguments << "-c:v" << "libx264" << "-pix_fmt" << "yuv420p";
    if (toneSeconds > 0)
        arguments << "-c:a" << "pcm_s16le";
    return Ffmpeg(arguments << path);
}

// Samples the middle of each column, scaled to the frame's width: at 64 wide, bit 2 is read at x =
// 20. Frame 5 has columns 0 and 2 light, giving 1 + 4. A grey from 97 to 159 is neither light nor
// dark and gives -1. Eight columns can tell the numbers 0 to 255 apart.
int FrameNumber(const QImage& frame)
{
    if (frame.isNull())
        return -1;
    int number = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const QRgb p = frame.pixel((bit * 8 + 4) * frame.width() / 64, frame.height() / 2);
        const int light = qGray(p);
        if (light > 96 && light < 160)
            return -1;
        number |= (light >= 160 ? 1 : 0) << bit;
    }
    return number;
}

std::vector<std::int16_t> DecodedTone(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-i", path, "-vn", "-f", "s16le", "-ac", "1",
                                             "-ar", "48000", "pipe:1"});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    const QByteArray bytes = process.readAllStandardOutput();
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

} // namespace KivTestClips
