// kiv_test_update_service: the local update service to run by hand.
//
//   kiv_test_update_service <folder> <package file> [version] [port]
//
// Makes a certificate for 127.0.0.1 in folder (certificate.pem, key.pem),
// listens on https://127.0.0.1:<port> (a free port when none is given) and
// offers the package as version (default 9999.0) to every check. Prints the
// service address for Config_lms.dat and the certificate to trust, then
// serves until it is interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/peers/updateservice/KivTestCertificate.h"
#include "tests/peers/updateservice/KivTestUpdateService.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <package file> [version] [port]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string packagePath = argv[2];
    const std::string version = argc > 3 ? argv[3] : "9999.0";
    const int port = argc > 4 ? std::atoi(argv[4]) : 0;
    struct stat status {};
    if (stat(packagePath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fprintf(stderr, "no package file %s\n", packagePath.c_str());
        return 1;
    }
    const KivTestCertificate certificate = KivTestCertificate::Generate(folder);
    KivTestUpdateService service;
    if (certificate.certificatePath.empty() || !service.StartTls(certificate.certificatePath, certificate.keyPath, port)) {
        std::fprintf(stderr, "cannot start the service in %s\n", folder.c_str());
        return 1;
    }
    const std::string packageUrl = "/packages/" + FileName(packagePath);
    KivTestPackage package;
    package.filePath = packagePath;
    service.AddPackage(packageUrl, package);
    const std::string reply = KivTestUpdateService::EncodeReply({{"STS", "S"},
                                                                 {"VERSION", version},
                                                                 {"URL", service.AddressOf(packageUrl)},
                                                                 {"FSIZE", std::to_string(status.st_size)}});
    service.SetReply(200, reply);
    std::printf("service address: %s\ncertificate: %s\n", service.Url().c_str(), certificate.certificatePath.c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop)
        pause();
    service.Stop();
    return 0;
}
