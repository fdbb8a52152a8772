/*
 * Decides whether a picture or a video file can be used, asking the cheapest question first. The
 * extension is matched against one of two tables, and only then is the file touched: by stat, by
 * reading a picture's header, or by probing a video. Limits are tested before a picture is
 * decoded, so an oversized one costs no more than its header. The remaining functions build the
 * log line and the texts that tell a user about a refusal.
 */
#include "KivMediaCheck.h"

#include <algorithm>
#include <array>
#include <QFontMetrics>
#include <QFile>
#include <QImage>
#include <QSize>
#include <sys/stat.h>
#include "core/KivLanguage.h"
#include "core/KivLog.h"
#include "core/KivTextUtil.h"
#include "documents/video/KivVideoProbe.h"
#include "platform/KivImageFile.h"

namespace {

// Entries need their dot and lower case, because HasExtension compares them whole with the
// lower-cased result of MediaExtension; ".3gp" does not cover ".3gpp".
constexpr std::array<const char*, 4> kImageExtensions{".jpg", ".jpeg", ".bmp", ".png"};
constexpr std::array<const char*, 13> kVideoExtensions{".3gpp", ".avi", ".asf", ".mkv", ".mp4", ".ps", ".ts",
                                                       ".vob", ".vro", ".3gp", ".flv", ".mov", ".wmv"};
constexpr int kLogPathBytes = 259;
constexpr int kLogLineBytes = 519;

template <std::size_t N>
bool HasExtension(const QString& path, const std::array<const char*, N>& extensions)
{
    const QString extension = MediaExtension(path);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* e) { return extension == QLatin1String(e); });
}

} // namespace

QString MediaExtension(const QString& path)
{
    // The search covers the whole path, so "/a.b/clip" gives ".b/clip", which matches no table
    // entry.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot).toLower();
}

bool IsOpenableMedia(const QString& path, KivMediaRole role)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    const bool known = role == KivMediaRole::Clip ? HasVideoExtension(path) : HasImageExtension(path);
    struct stat status {};
    // An unknown extension ends the test before stat runs. stat follows symbolic links, so a link
    // to a regular file passes, while a directory named "x.png" does not.
    return known && ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool HasImageExtension(const QString& path)
{
    return HasExtension(path, kImageExtensions);
}

bool HasVideoExtension(const QString& path)
{
    return HasExtension(path, kVideoExtensions);
}

int CheckImageFile(const QString& path, int& width, int& height, QImage* decoded,
                   const std::function<QSize(QSize)>& decodeSize)
{
    if (!HasImageExtension(path))
        return 0;
    CKivImageFileReader reader;
    if (!reader.Open(path))
        return 0;
    const QSize size = reader.HeaderSize();
    if (!size.isValid())
        return 0;
    // Widened before multiplying, as 65536 x 65536 overflows an int. Only the product counts: 8192
    // x 2048 is exactly 16777216 and passes.
    const qint64 area = qint64(size.width()) * size.height();
    if (reader.FileSize() > kMaxImageFileBytes || area > kMaxImagePixels) {
        width = size.width();
        height = size.height();
        return -1;
    }
    // The scaled size has to be set before Read. It cannot rescue an oversized picture, since the
    // limits were tested on the header's size.
    if (decoded && decodeSize) {
        const QSize at = decodeSize(size);
        if (!at.isEmpty())
            reader.SetScaledSize(at);
    }
    // Decodes even when the caller wants no picture, because a good header can precede damaged
    // data.
    QImage picture = reader.Read();
    if (picture.isNull())
        return 0;
    if (decoded)
        *decoded = std::move(picture);
    return 1;
}

QByteArray VideoCheckLogLine(const QString& path, bool loaded, int width, int height)
{
    // Cutting the path first keeps the numbers after it in the line, however long the path is.
    const QByteArray line = "$++++++++++++++++++++++++++++$ FileName : " + Utf8Prefix(path.toUtf8(), kLogPathBytes) +
                            ", Loaded : " + QByteArray::number(loaded ? 1 : 0) + ", Width : " +
                            QByteArray::number(width) + ", Height " + QByteArray::number(height);
    return Utf8Prefix(line, kLogLineBytes);
}

int CheckVideoFile(const QString& path, int& width, int& height)
{
    if (!HasVideoExtension(path))
        return 0;
    QSize size(0, 0);
    quint32 ms = 0;
    const bool loaded = !GetVideoFileInfo(path, &size, &ms).isNull();
    // Logged before the result is tested, so failed probes leave a line too.
    WriteLog(VideoCheckLogLine(path, loaded, size.width(), size.height()));
    if (!loaded)
        return 0;
    // Each side has its own limit, unlike a picture's area: an upright 1080 x 1920 video is
    // refused.
    if (size.width() > kMaxVideoWidth || size.height() > kMaxVideoHeight) {
        width = size.width();
        height = size.height();
        return -1;
    }
    return 1;
}

QString FormatImageSizeError()
{
    // Both numbers restate kMaxImagePixels and kMaxImageFileBytes and must change with them.
    return ReplaceCountPlaceholder(FillPlaceholder(GetLangString(4387), QStringLiteral("4096 X 4096")), 20);
}

QString FormatVideoResolutionError(int width, int height)
{
    return GetLangString(4328) + QLatin1Char('\n') +
           QStringLiteral("%1 : %2 X %3\n%4 %5 X %6")
               .arg(GetLangString(4366), QString::number(width), QString::number(height), GetLangString(4367),
                    QString::number(kMaxVideoWidth), QString::number(kMaxVideoHeight));
}

QString TruncateWithEllipsis(const QString& text, int maxWidth, const QFontMetrics& metrics)
{
    const QString ellipsis = QStringLiteral("...");
    QString shortened = text;
    do {
        // Cuts before the first measurement, so the caller must already have found the text too
        // wide. A surrogate pair goes as a whole, so no half character is left.
        shortened.chop(shortened.size() > 1 && shortened.back().isLowSurrogate() ? 2 : 1);
    } while (!shortened.isEmpty() && metrics.horizontalAdvance(shortened + ellipsis) > maxWidth);
    return shortened + ellipsis;
}
