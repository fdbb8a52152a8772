#pragma once
// The pieces of a display software update that stand on their own: the
// test tag of package names, the update service's address and its check for
// a newer package, and the package's layout on a USB stick.
#include <optional>
#include <QByteArray>
#include <QString>

struct pravik_Manager;

// The update-service library calls a check makes, in the library's own
// signatures; the program passes the library's functions.
struct KivUpdateService {
    int (*managerInit)(pravik_Manager**) = nullptr;
    int (*setLmsUrl)(pravik_Manager**, const char*) = nullptr;
    int (*checkUpdate)(pravik_Manager**, const char* productId, const char* productType, const char* version,
                       char** newVersion, char** downloadUrl, char** fileSize) = nullptr;
    char* (*errorStackDump)() = nullptr;
    void (*managerClean)(pravik_Manager**) = nullptr;
    // Releases every text the library hands out: (pointer, source file name, line).
    void (*free)(void*, const char*, int) = nullptr;
    // The certificates requests trust instead of the system's store; NULL: the store.
    int (*setCaFile)(const char*) = nullptr;
};

constexpr int kServiceUpToDate = 19006;
constexpr int kMaxServerUrl = 519;

// Removes the first "_TEST" of text, ignoring case; text holds at most 49
// characters (a name at most 259).
void RemoveTestTag(char* text);
void RemoveTestTagFromName(char* name);

// A name that may stand in a path: letters, digits, '.', '_' and '-' only,
// not empty, "." or "..".
bool IsSafePathPart(const QByteArray& part);
// The last segment of the URL's path (no query, no fragment).
QByteArray UrlFileName(const QByteArray& url);

// The update service's address: the built-in one (the setting "LmsUrl",
// whose default is the maker's service) until Config_lms.dat beside the
// program names another, which then stays for the rest of the run.
class CKivUpdateServerAddress {
public:
    static constexpr char kBuiltIn[] = "https://lms.quorvex.com/lms/ag/SVCGW";

    // Reads the first line of Config_lms.dat when the file exists (at most
    // kMaxServerUrl bytes are kept), then gives the address.
    QByteArray Current();

private:
    std::optional<QByteArray> m_url;
};

// The update-check call: true when the service answered, with *available
// telling whether a newer package exists (then the three texts are set).
// When it did not answer, *errorText gets the library's error stack (or
// stays null). An empty version is sent as "0000". The texts are the
// library's, released through service.free.
bool CheckLatestSoftware(const KivUpdateService& service, CKivUpdateServerAddress& address, const char* productId,
                         const char* extension, const char* version, char** newVersion, char** downloadUrl,
                         char** fileSize, char** errorText, bool* available);

// The line of info.txt: extension, a blank, the version ("9999.0" in any
// case is written "0000.0"), CR LF as the displays read it.
QByteArray SoftwareInfoLine(const QByteArray& extension, const QByteArray& newVersion);
// Lays the package out under the stick's root: <extension>/info.txt and
// <extension>/image/Upgrade.msd (replaced). False when the extension or the
// version cannot be a path part, or a folder or file cannot be written.
bool WriteSoftwareToStick(const QString& stickRoot, const QByteArray& extension, const QByteArray& newVersion,
                          const QString& package);
