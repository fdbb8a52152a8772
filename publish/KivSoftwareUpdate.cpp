/*
 * Asks the update service whether a newer display package exists and lays a package out on a USB
 * stick, with helpers for the names and addresses these steps use. CheckLatestSoftware takes its
 * address from CKivUpdateServerAddress and reaches the library through the function table it is
 * given. WriteSoftwareToStick checks both names before it touches the stick, then writes info.txt
 * and copies the package last.
 */
#include "KivSoftwareUpdate.h"

#include <cstring>
#include <strings.h>
#include <QDir>
#include <QFile>
#include "core/KivLog.h"
#include "core/KivSettings.h"
#include "platform/KivFileCopy.h"
#include "platform/KivShellFolders.h"

namespace {

constexpr char kTestTag[] = "_TEST";
constexpr size_t kTestTagLength = sizeof kTestTag - 1;

void RemoveFirstTestTag(char* text, size_t limit)
{
    const size_t length = strnlen(text, limit);
    for (size_t i = 0; i + kTestTagLength <= length; ++i) {
        if (strncasecmp(text + i, kTestTag, kTestTagLength) == 0) {
            // The + 1 moves the terminator along with the tail: in ab_TESTcd, with length 9 and i
            // 2, three bytes move and abcd remains.
            std::memmove(text + i, text + i + kTestTagLength, length - i - kTestTagLength + 1);
            return;
        }
    }
}

} // namespace

void RemoveTestTag(char* text)
{
    RemoveFirstTestTag(text, 49);
}

void RemoveTestTagFromName(char* name)
{
    RemoveFirstTestTag(name, 259);
}

bool IsSafePathPart(const QByteArray& part)
{
    if (part.isEmpty() || part == "." || part == "..")
        return false;
    // Explicit ASCII ranges keep the result independent of the locale and refuse slashes, blanks
    // and line breaks.
    for (const char c : part) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}

QByteArray UrlFileName(const QByteArray& url)
{
    QByteArray path = url;
    // The cut comes before the search for the last slash because a query may hold slashes too:
    // /a/b.zip?p=c/d gives b.zip, not d.
    const qsizetype end = path.indexOf('?') >= 0 ? path.indexOf('?') : path.indexOf('#');
    if (end >= 0)
        path.truncate(end);
    const qsizetype hostStart = path.indexOf("://");
    // The search starts behind the host marker, so a URL with a host but no path gives an empty
    // name instead of the host.
    const qsizetype pathStart = path.indexOf('/', hostStart < 0 ? 0 : hostStart + 3);
    if (pathStart < 0)
        return {};
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray CKivUpdateServerAddress::Current()
{
    if (!m_url) {
        QString builtIn = QString::fromLatin1(kBuiltIn);
        ReadSettingString(QStringLiteral("LmsUrl"), builtIn);
        m_url = builtIn.toUtf8();
    }
    // The file is read again on every call, so an edit counts from the next check; when it cannot
    // be opened, the last address stays.
    QFile file(KivShellFolders::InstallFolder() + QStringLiteral("/Config_lms.dat"));
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.size() > kMaxServerUrl)
            WriteLog("Config_lms.dat: the address is cut to 519 characters.");
        m_url = line.left(kMaxServerUrl);
    }
    return *m_url;
}

// Result 0 gives true with *available set, kServiceUpToDate gives true with it clear, and any
// other number gives false. The text pointers are not reset here, so the caller passes them in as
// null.
bool CheckLatestSoftware(const KivUpdateService& service, CKivUpdateServerAddress& address, const char* productId,
                         const char* extension, const char* version, char** newVersion, char** downloadUrl,
                         char** fileSize, char** errorText, bool* available)
{
    bool ok = false;
    *available = false;
    pravik_Manager* manager = nullptr;
    service.managerInit(&manager);
    const QByteArray url = address.Current();
    service.setLmsUrl(&manager, url.constData());
    const char* sentVersion = (version && *version) ? version : "0000";
    const int result = service.checkUpdate(&manager, productId, extension, sentVersion, newVersion, downloadUrl, fileSize);
    if (result == 0) {
        ok = true;
        *available = true;
    } else if (result == kServiceUpToDate) {
        ok = true;
    } else {
        *errorText = service.errorStackDump();
    }
    service.managerClean(&manager);
    return ok;
}

QByteArray SoftwareInfoLine(const QByteArray& extension, const QByteArray& newVersion)
{
    const QByteArray version = newVersion.compare("9999.0", Qt::CaseInsensitive) == 0 ? QByteArray("0000.0") : newVersion;
    return extension + ' ' + version + "\r\n";
}

bool WriteSoftwareToStick(const QString& stickRoot, const QByteArray& extension, const QByteArray& newVersion,
                          const QString& package)
{
    // The check also keeps blanks and line breaks out of info.txt, where a blank separates the two
    // fields.
    if (!IsSafePathPart(extension) || !IsSafePathPart(newVersion)) {
        WriteLog("The package's extension or version cannot name a folder on the USB drive.");
        return false;
    }
    const QString folder = stickRoot + QLatin1Char('/') + QString::fromLatin1(extension);
    const QString image = folder + QStringLiteral("/image");
    if (!QDir().mkpath(image))
        return false;
    QFile info(folder + QStringLiteral("/info.txt"));
    const QByteArray line = SoftwareInfoLine(extension, newVersion);
    // The flush brings out a write error that buffering could hide until close, which reports
    // nothing.
    if (!info.open(QIODevice::WriteOnly | QIODevice::Truncate) || info.write(line) != line.size() || !info.flush())
        return false;
    info.close();
    const QString target = image + QStringLiteral("/Upgrade.msd");
    QFile::remove(target);
    // False does not undo the earlier steps: after a failed copy, info.txt already names the new
    // version.
    return KivCopyFile(package, target) == 0;
}
