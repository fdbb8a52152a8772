#include "KivTestClips.h"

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

} // namespace KivTestClips
