#pragma once
// Clips made with the ffmpeg command for the probe tests, the screenshot
// sheet and the benchmark.
#include <QString>
#include <QStringList>

namespace KivTestClips {
// Runs ffmpeg with these arguments (after -y -v error); true when it succeeds.
bool Ffmpeg(const QStringList& arguments);
// A lavfi colour source: colour (0xRRGGBB), size WxH, seconds, rate.
QStringList Colour(const QString& colour, const QString& size, double seconds, int rate = 10);
// One colour at any size (odd sides cropped from the even ones the colour
// source makes), coded with the codec arguments into path.
bool MakeSolid(const QString& path, int width, int height, double seconds, const QStringList& codec);
// 64 x 48, one second each of red, green and blue, H.264 in MP4.
bool MakeRedGreenBlue(const QString& path);
} // namespace KivTestClips
