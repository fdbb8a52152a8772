#pragma once
// The checks every place that accepts a picture or a video asks: is the file
// of a kind the displays play, and within their limits. Both checks run on
// the UI thread and on the add-files workers; they share no state.
#include <functional>
#include <QSize>
#include <QString>

class QFontMetrics;
class QImage;

// Limits of the displays.
constexpr qint64 kMaxImageFileBytes = 20971520; // 20 MiB, the limit itself allowed
constexpr qint64 kMaxImagePixels = 16777216; // 4096 x 4096, the product compared
constexpr int kMaxVideoWidth = 1920;
constexpr int kMaxVideoHeight = 1080;

// The text from the last "." of the path to its end, lower-cased; empty without a ".".
QString MediaExtension(const QString& path);
// Whether the extension is one of the pictures or videos the displays play.
bool HasImageExtension(const QString& path);
bool HasVideoExtension(const QString& path);

// What a media path of a content is used as; a background takes the picture extensions.
enum class KivMediaRole { Picture, Clip, Background };
// True when a content may open path as media of this role: an absolute path
// with one of the role's extensions that stat finds to be a regular file.
// The open itself checks the file again (KivOpenRegularFile).
bool IsOpenableMedia(const QString& path, KivMediaRole role);

// 1 accepted; 0 not a picture (extension, or it does not decode); -1 too
// large by file size or area, with the picture's size written to width and
// height (only then). The size comes from the header, so a picture over the
// limits is not decoded; one within them must decode fully, and an accepted
// picture is handed out through decoded when given: at the size that
// decodeSize gives for the header's size when that is given and not empty
// (a JPEG decodes straight to it), else at its own.
int CheckImageFile(const QString& path, int& width, int& height, QImage* decoded = nullptr,
                   const std::function<QSize(QSize)>& decodeSize = {});

// 1 accepted; 0 not a video extension, or the file does not probe as a
// video; -1 the frame is wider than 1920 or higher than 1080, with its
// size written to width and height (only then). Logs one line per probe.
int CheckVideoFile(const QString& path, int& width, int& height);

// The log line of a video check: the path cut to 259 UTF-8 bytes and the line
// to 519, each on a character boundary.
QByteArray VideoCheckLogLine(const QString& path, bool loaded, int width, int height);

// Text 4387 with the area limit, then the size limit in MiB.
QString FormatImageSizeError();
// Texts 4328, 4366 and 4367 with the video's size and the limits, on three lines.
QString FormatVideoResolutionError(int width, int height);

// For a text wider than maxWidth: the longest prefix that, followed by
// "...", measures at most maxWidth (just "..." when none does).
QString TruncateWithEllipsis(const QString& text, int maxWidth, const QFontMetrics& metrics);
