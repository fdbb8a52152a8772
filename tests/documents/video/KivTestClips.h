#pragma once
// Clips made with the ffmpeg command for the probe tests, the screenshot
// sheet and the benchmark.
#include <cstdint>
#include <vector>
#include <QImage>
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
// The colours of MakeRedGreenBlue as decoded, and where to look for them.
inline bool Reddish(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
inline bool Greenish(QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }
inline bool Bluish(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }
inline QRgb Centre(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }
// 64 x 16 at 25 frames a second, each frame showing its number
// (FrameNumber reads it), for videoSeconds; with a 440 Hz tone at 48 kHz,
// mono 16-bit PCM, for toneSeconds when that is above 0. Matroska.
bool MakeCountedTone(const QString& path, double videoSeconds, double toneSeconds);
inline constexpr int kCountedRate = 25;
// The number a frame of MakeCountedTone shows, at any size; -1 when it is
// no such frame.
int FrameNumber(const QImage& frame);
// The clip's sound as ffmpeg decodes it, mono 16-bit at 48 kHz.
std::vector<std::int16_t> DecodedTone(const QString& path);
} // namespace KivTestClips
