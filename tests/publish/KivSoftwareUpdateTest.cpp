// The software update's own pieces: the update-service check over HTTPS, the
// package download and its sending to the test display, the USB layout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include "controls/KivMessageBox.h"
#include "core/KivFolders.h"
#include "core/KivLog.h"
#include "core/KivSettings.h"
#include "platform/KivDelay.h"
#include "platform/KivProfile.h"
#include "platform/KivShellFolders.h"
#include "publish/KivAgentClient.h"
#include "publish/KivSoftwareUpdateWorkers.h"
#include "service/pravik.h"
#include "tests/peers/updateservice/KivTestCertificate.h"
#include "tests/peers/updateservice/KivTestUpdateService.h"
#include "ControlsTestSupport.h"
#include "KivTestDisplay.h"
#include "KivTestEnv.h"

namespace {

using Behaviour = CKivTestDisplay::Behaviour;

// Takes an update through its stages against a local HTTPS service and a test display.
// UpdateFirmware with true asks the display for its version and the service for a newer one, and
// leaves version, address and size in the client. DownloadSoftware works from those three and
// leaves the path of the file, which UpdateFirmware with false then sends. The worker tests run
// the same stages on a second thread while the test thread handles events, and check boxes, window
// messages and progress. Both halves share m_updateProgress, whose total is twice the package
// size.
KivUpdateService PravikService()
{
    return {pravik_Manager_init, pravik_Manager_setLmsUrl, pravik_Manager_checkUpdate_noneActKey,
            pravik_ErrorStack_dump, pravik_Manager_clean, pravik_gFree, pravik_setCaFile};
}

// Makes bytes that depend on their position and are the same in every run, so a lost, doubled or
// misplaced piece shows up in a comparison. Byte 0 is 0; for byte 1 the product shifted by 13 is
// 324027, whose low eight bits are 0xBB.
std::string Package(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    return bytes;
}

// A file that cannot be opened gives the text <missing>, so it is not mistaken for an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the whole content. The file is closed on return, so the code under test sees every
// byte. A failed ASSERT leaves this helper alone, not the test that called it.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(SoftwareUpdateText, RemoveTestTagTakesTheFirstInAnyCase)
{
    // One tag is removed for each call: A_TeStB_TEST loses the first and keeps the second. A tag
    // that is not complete, such as _TES, stays.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"T-KTM_TEST", "T-KTM"},
        {"T-KTM_test", "T-KTM"},
        {"A_TeStB_TEST", "AB_TEST"},
        {"_TEST", ""},
        {"T-KTM", "T-KTM"},
        {"_TES", "_TES"},
    };
    for (const auto& c : cases) {
        // Both functions shorten the text in place, so each gets a fresh copy in a buffer of its
        // own size.
        char text[50];
        qstrcpy(text, c.text);
        RemoveTestTag(text);
        EXPECT_STREQ(text, c.expected) << c.text;
        char name[260];
        qstrcpy(name, c.text);
        RemoveTestTagFromName(name);
        EXPECT_STREQ(name, c.expected) << c.text;
    }
}

TEST(SoftwareUpdateText, InfoLineAndPathParts)
{
    EXPECT_EQ(SoftwareInfoLine("T-KTM", "1203.5"), QByteArray("T-KTM 1203.5\r\n"));
    // Version 9999.0 is written as 0000.0. The next line ends in the letter O, not in a zero, and
    // so stays as it is.
    EXPECT_EQ(SoftwareInfoLine("T-KTM", "9999.0"), QByteArray("T-KTM 0000.0\r\n"));
    EXPECT_EQ(SoftwareInfoLine("T-KTM", "9999.O"), QByteArray("T-KTM 9999.O\r\n"));

    // Three dots are an ordinary name, unlike one or two, which mean a directory.
    for (const char* safe : {"T-KTM", "1203.5", "a_b.msd", "..."})
        EXPECT_TRUE(IsSafePathPart(safe)) << safe;
    // Empty names, both kinds of slash, blanks, line breaks and bytes beyond ASCII are refused.
    // The last entry is one accented letter in UTF-8.
    for (const char* unsafe : {"", ".", "..", "../x", "a/b", "a\\b", "a b", "a\nb", "\xC3\xA9"})
        EXPECT_FALSE(IsSafePathPart(unsafe)) << unsafe;

    EXPECT_EQ(UrlFileName("https://h/pkg/a.msd"), QByteArray("a.msd"));
    // The query has to be cut off before the last slash is looked for, or the name would be 2. The
    // same goes for the part after # in the next line.
    EXPECT_EQ(UrlFileName("https://h/pkg/a.msd?sig=1/2"), QByteArray("a.msd"));
    EXPECT_EQ(UrlFileName("https://h/pkg/a.msd#x/y"), QByteArray("a.msd"));
    EXPECT_EQ(UrlFileName("https://h/pkg/"), QByteArray());
    // Without a path there is no name; the host must not be taken for one.
    EXPECT_EQ(UrlFileName("https://h"), QByteArray());
}

TEST(SoftwareUpdateText, ProfileValues)
{
    KivTestEnv::ResetHome();
    const QString path = KivTestEnv::Home() + "/a.ini";
    // The file mixes what the reader must cope with: a comment, a Version in another section,
    // blanks around section and key, both line endings and a quoted value. Version must come out
    // as 1.5 and not as the 9 of [Other].
    WriteFile(path, "; comment\n[Other]\nVersion=9\n[ general ]\r\n version = 1.5 \r\nExtension=\"Q-X\"\n");
    EXPECT_EQ(KivGetProfileString(path, "General", "Version", "d"), QByteArray("1.5"));
    EXPECT_EQ(KivGetProfileString(path, "General", "extension", "d"), QByteArray("Q-X"));
    // A missing key gives the default, and so does a missing file in the next line.
    EXPECT_EQ(KivGetProfileString(path, "General", "ProductId", "d"), QByteArray("d"));
    EXPECT_EQ(KivGetProfileString(path + "x", "General", "Version", "d"), QByteArray("d"));
}

TEST(SoftwareUpdateStick, PackageLayout)
{
    KivTestEnv::ResetHome();
    const QString stick = KivTestEnv::Home() + "/stick";
    const QString package = KivTestEnv::Home() + "/pkg.msd";
    WriteFile(package, "package bytes");
    ASSERT_TRUE(QDir().mkpath(stick + "/T-KTM/image"));
    // The old package is longer than the new one, so a write that did not cut the file would leave
    // its tail behind.
    WriteFile(stick + "/T-KTM/image/Upgrade.msd", "old and longer package");

    EXPECT_TRUE(WriteSoftwareToStick(stick, "T-KTM", "9999.0", package));
    EXPECT_EQ(ReadAll(stick + "/T-KTM/info.txt"), QByteArray("T-KTM 0000.0\r\n"));
    EXPECT_EQ(ReadAll(stick + "/T-KTM/image/Upgrade.msd"), QByteArray("package bytes"));

    // Product and version become parts of paths and texts on the stick, so values that lead out of
    // a folder are refused.
    EXPECT_FALSE(WriteSoftwareToStick(stick, "..", "1.0", package));
    EXPECT_FALSE(WriteSoftwareToStick(stick, "T-KTM", "1.0/../../x", package));
    EXPECT_FALSE(WriteSoftwareToStick(stick + "/missing-file", "T-KTM", "1.0", stick + "/none.msd"));
    // With .. as the product name the text file would have landed here, one level above the stick.
    EXPECT_FALSE(QFile::exists(KivTestEnv::Home() + "/info.txt"));
}

// The client against the test display and the local HTTPS update service,
// whose generated certificate the client trusts.
class SoftwareUpdateTest : public ::testing::Test {
protected:
    // The order follows what each step needs. The service must run before its address can be
    // written to the config file, and the client is made last, when install folder, config file,
    // service and display are ready.
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        KivLog::ResetPath();
        ASSERT_EQ(pravik_init(), 0);
        m_install = KivTestEnv::Home() + "/install";
        ASSERT_TRUE(QDir().mkpath(m_install));
        KivShellFolders::SetInstallFolder(m_install);
        m_certificate = KivTestCertificate::Generate(KivTestEnv::Home().toStdString());
        ASSERT_TRUE(m_service.StartTls(m_certificate.certificatePath, m_certificate.keyPath));
        ASSERT_TRUE(m_display.Start());
        // The address is the first line; the second is there to show that it is not taken into the
        // address.
        WriteFile(m_install + "/Config_lms.dat", QByteArray::fromStdString(m_service.Url()) + "\r\nsecond line\n");
        m_client = std::make_unique<CKivAgentClient>();
        m_client->SetPorts(m_display.DataPort(), m_display.ControlPort());
        m_client->SetReceiveTimeout(2000);
        m_client->SetUpdateService(PravikService());
        m_client->SetTrustedCaFile(QString::fromStdString(m_certificate.certificatePath));
    }

    // The client goes first, while display and service are still there. Install folder and
    // certificate setting belong to the whole process, so they are put back for the tests that
    // follow, and pravik_clean pairs with the pravik_init of SetUp.
    void TearDown() override
    {
        m_client.reset();
        m_display.Stop();
        m_service.Stop();
        KivShellFolders::SetInstallFolder({});
        pravik_setCaFile(nullptr);
        pravik_clean();
    }

    // Sets the service's answer to an offer. The size is a text, so a test can offer a wrong one
    // or an empty one.
    void Offer(const std::string& version, const std::string& url, const std::string& size)
    {
        m_service.SetReply(200, KivTestUpdateService::EncodeReply(
                                    {{"STS", "S"}, {"VERSION", version}, {"URL", url}, {"FSIZE", size}}));
    }

    // A version check that found the package served at path.
    void CheckWithOffer(const std::string& package, const std::string& path = "/pkg/Upgrade_TEST.msd",
                        std::int64_t size = -1)
    {
        m_service.AddPackage(path, {package});
        // A size below zero, the default, stands for the real size of the package.
        Offer("1300.1", m_service.AddressOf(path),
              std::to_string(size < 0 ? static_cast<std::int64_t>(package.size()) : size));
        int serviceFailed = 0;
        // An ASSERT returns from this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_EQ(m_client->UpdateFirmware(&serviceFailed, "127.0.0.1", true), 1);
        ASSERT_TRUE(m_client->m_updateAvailable);
        m_client->m_updateProgress.Reset();
        // The total counts the package twice, once for the download and once for the send, so a
        // finished download stands at 50 %.
        m_client->m_updateProgress.m_totalBytes = 2 * static_cast<std::int64_t>(package.size());
    }

    // Version checks reach the service as POST requests and package downloads do not, so the two
    // can be counted apart.
    std::vector<KivTestServiceRequest> Posts() const
    {
        std::vector<KivTestServiceRequest> posts;
        for (const auto& request : m_service.Requests())
            if (request.method == "POST")
                posts.push_back(request);
        return posts;
    }

    size_t Gets() const { return m_service.Requests().size() - Posts().size(); }

    QString TempFile(const QString& name) const { return GetDocumentsTempFolder() + "/" + name; }

    QString m_install;
    KivTestCertificate m_certificate;
    KivTestUpdateService m_service;
    CKivTestDisplay m_display{KivTestEnv::Home() + "/display"};
    // Held by pointer so that it can be made at the end of SetUp and dropped at the start of
    // TearDown.
    std::unique_ptr<CKivAgentClient> m_client;
};

TEST_F(SoftwareUpdateTest, VersionCheckAsksTheServiceNamedInTheConfigFile)
{
    Offer("1300.1", "https://127.0.0.1/pkg/a.msd", "1024");
    // Starts at 1, so the 0 below shows that the call itself has written it.
    int serviceFailed = 1;
    EXPECT_EQ(m_client->UpdateFirmware(&serviceFailed, "127.0.0.1", true), 1);
    EXPECT_EQ(serviceFailed, 0);
    EXPECT_TRUE(m_client->m_updateAvailable);
    EXPECT_STREQ(m_client->m_newVersion, "1300.1");
    EXPECT_STREQ(m_client->m_downloadUrl, "https://127.0.0.1/pkg/a.msd");
    EXPECT_STREQ(m_client->m_fileSize, "1024");
    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].fields.at("PRODID"), "PRODID");
    // Type and version come from what the test display reports about itself, not from the offer.
    EXPECT_EQ(posts[0].fields.at("PROTYP"), "T-TEST");
    EXPECT_EQ(posts[0].fields.at("VERSION"), "1200.5");

    // Up to date: success without an offer.
    m_service.SetReply(200, "STS=F&ERRCD=19006&ERRMSG=Latest");
    // The earlier offer must not survive this answer: the flag is cleared and the stored version
    // is null again.
    EXPECT_EQ(m_client->UpdateFirmware(&serviceFailed, "127.0.0.1", true), 1);
    EXPECT_FALSE(m_client->m_updateAvailable);
    EXPECT_EQ(m_client->m_newVersion, nullptr);
    EXPECT_EQ(m_client->m_mode, -1);
}

TEST_F(SoftwareUpdateTest, WhatTheDisplayAndTheOverrideFileReport)
{
    m_service.SetReply(200, "STS=F&ERRCD=19006");
    // The part after the last >>>> is split at semicolons. Its first field is cut at the last
    // dash, so Q-A-1.2 gives type Q-A and version 1.2, and the third field is the product id.
    // Without a dash the version is 0000, and an empty product id becomes 042QMB. Keys in the
    // override file replace these values one by one; a missing key leaves the display's value,
    // while an empty Version gives 0000.
    const struct {
        const char* name;
        QByteArray info;
        QByteArray ini; // empty: no file
        const char* productId;
        const char* extension;
        const char* version;
    } cases[] = {
        {"empty product id", "M>>>>N>>>>Q-A-1.2;x;;y", {}, "042QMB", "Q-A", "1.2"},
        {"no dash in the version", "M>>>>N>>>>NODASH;x;P1;y", {}, "P1", "NODASH", "0000"},
        {"override with only Version", "M>>>>N>>>>Q-A-1.2;x;P1;y", "[General]\nVersion=7.7\n", "P1", "Q-A", "7.7"},
        {"override of all three", "M>>>>N>>>>Q-A-1.2;x;P1;y",
         "[General]\nProductId=P2\nExtension=Q-B\nVersion=\n", "P2", "Q-B", "0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the override of the case before, which would otherwise also apply to a row
        // without a file.
        QFile::remove(m_install + "/DRAV_UPSW_08.ini");
        if (!c.ini.isEmpty())
            WriteFile(m_install + "/DRAV_UPSW_08.ini", c.ini);
        m_display.Change([&](Behaviour& b) { b.firmwareInfoBody = c.info; });
        // Requests add up over the cases, so each one must add exactly one check.
        const size_t before = Posts().size();
        int serviceFailed = 0;
        EXPECT_EQ(m_client->UpdateFirmware(&serviceFailed, "127.0.0.1", true), 1);
        const auto posts = Posts();
        ASSERT_EQ(posts.size(), before + 1);
        EXPECT_EQ(posts.back().fields.at("PRODID"), c.productId);
        EXPECT_EQ(posts.back().fields.at("PROTYP"), c.extension);
        EXPECT_EQ(posts.back().fields.at("VERSION"), c.version);
    }
}

TEST_F(SoftwareUpdateTest, PlaceholderModelCodeIsNotLookedUp)
{
    // The placeholder is recognised whatever the case of its letters; the worker test further down
    // uses capitals alone.
    m_display.Change([](Behaviour& b) { b.firmwareInfoBody = "M>>>>N>>>>Q-A-1.2;x;xxXXxx;y"; });
    int serviceFailed = 0;
    EXPECT_EQ(m_client->UpdateFirmware(&serviceFailed, "127.0.0.1", true), 0);
    // It is the display's answer that fails here, so the service is not reported as failed and the
    // reason stands in m_errorCode.
    EXPECT_EQ(serviceFailed, 0);
    EXPECT_EQ(m_client->m_errorCode, AGENT_ERR_MODEL_CODE);
    EXPECT_TRUE(m_service.Requests().empty());
}

TEST_F(SoftwareUpdateTest, ServiceThatCannotBeAskedFailsTheServiceCall)
{
    Offer("1300.1", "https://127.0.0.1/pkg/a.msd", "1024");
    // Runs without TLS. Its request list shows whether the client would speak to an http address.
    KivTestUpdateService plain;
    ASSERT_TRUE(plain.Start());
    const struct {
        const char* name;
        QByteArray config;
        bool trusted;
    } cases[] = {
        {"empty Config_lms.dat", "", true},
        {"http address", QByteArray::fromStdString(plain.Url()), true},
        {"untrusted certificate", QByteArray::fromStdString(m_service.Url()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(m_install + "/Config_lms.dat", c.config);
        m_client->SetTrustedCaFile(c.trusted ? QString::fromStdString(m_certificate.certificatePath) : QString());
        int serviceFailed = 0;
        EXPECT_EQ(m_client->UpdateFirmware(&serviceFailed, "127.0.0.1", true), 0);
        // This flag is how a caller tells trouble with the service from trouble with the display.
        EXPECT_EQ(serviceFailed, 1);
        EXPECT_FALSE(m_client->m_updateAvailable);
    }
    EXPECT_TRUE(plain.Requests().empty());
    // The certificate is refused during the handshake, so no request gets as far as being
    // recorded.
    EXPECT_TRUE(m_service.Requests().empty());
}

TEST(SoftwareUpdateAddress, BuiltInUnlessTheConfigFileNamesOne)
{
    KivTestEnv::ResetHome();
    const QString install = KivTestEnv::Home() + "/install";
    ASSERT_TRUE(QDir().mkpath(install));
    KivShellFolders::SetInstallFolder(install);
    CKivUpdateServerAddress address;
    EXPECT_EQ(address.Current(), QByteArray(CKivUpdateServerAddress::kBuiltIn));
    EXPECT_TRUE(address.Current().startsWith("https://"));
    EXPECT_TRUE(address.Current().endsWith("/lms/ag/SVCGW"));

    // The setting replaces the built-in address; the file replaces both and stays.
    ASSERT_TRUE(WriteSettingString("LmsUrl", "https://other.test/lms/ag/SVCGW"));
    // A new object, made after the setting has been written.
    CKivUpdateServerAddress configured;
    EXPECT_EQ(configured.Current(), QByteArray("https://other.test/lms/ag/SVCGW"));
    WriteFile(install + "/Config_lms.dat", QByteArray(600, 'h'));
    // Of the 600 characters in the file 519 are kept.
    EXPECT_EQ(configured.Current(), QByteArray(519, 'h'));
    QFile::remove(install + "/Config_lms.dat");
    EXPECT_EQ(configured.Current(), QByteArray(519, 'h'));
    KivShellFolders::SetInstallFolder({});
}

TEST_F(SoftwareUpdateTest, DownloadFillsTheFirstHalfAndIsReusedLater)
{
    // The five extra bytes leave a short last piece, which must not be lost.
    const std::string package = Package(2 * 1024 * 1024 + 5);
    ASSERT_NO_FATAL_FAILURE(CheckWithOffer(package));
    EXPECT_EQ(m_client->DownloadSoftware(), 1);
    // The name is put together from the type T-TEST, the version 1300.1 and the file name in the
    // address. The _TEST tag is still part of it at this stage.
    const QString path = TempFile("T-TEST1300.1Upgrade_TEST.msd");
    EXPECT_EQ(m_client->GetDownloadedFile(), path);
    EXPECT_EQ(ReadAll(path), QByteArray::fromStdString(package));
    // The download goes through temp.msd, which must not be left behind next to the finished file.
    EXPECT_FALSE(QFile::exists(TempFile("temp.msd")));
    // The whole package against a total of twice its size.
    EXPECT_EQ(m_client->m_updateProgress.m_progress, 50.0);
    EXPECT_EQ(m_client->m_updateProgress.GetDetailText(), "Download to :" + path);
    EXPECT_EQ(Gets(), 1u);

    // Already there: not fetched again, the bar at one half.
    m_client->m_updateProgress.Reset();
    m_client->m_updateProgress.m_totalBytes = 2 * static_cast<std::int64_t>(package.size());
    EXPECT_EQ(m_client->DownloadSoftware(), 1);
    EXPECT_EQ(Gets(), 1u);
    EXPECT_EQ(m_client->m_updateProgress.m_progress, 50.0);

    // A cached file of another size is fetched again.
    WriteFile(path, "short");
    EXPECT_EQ(m_client->DownloadSoftware(), 1);
    EXPECT_EQ(Gets(), 2u);
    EXPECT_EQ(ReadAll(path).size(), static_cast<qsizetype>(package.size()));
}

TEST_F(SoftwareUpdateTest, CancelledDownloadStops)
{
    // The service stops sending after 1 MiB, far within the wait for bytes.
    m_client->SetReceiveTimeout(20000);
    const std::string package = Package(6 * 1024 * 1024);
    ASSERT_NO_FATAL_FAILURE(CheckWithOffer(package));
    m_service.AddPackage("/pkg/Upgrade_TEST.msd", {.bytes = package, .stallAfter = 1024 * 1024});
    const auto start = std::chrono::steady_clock::now();
    // Waits for the first bytes, so that the cancel falls into a running transfer and not before
    // it.
    std::thread canceller([this] {
        while (m_client->m_updateProgress.m_currentBytes == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_client->m_updateProgress.m_cancelled = 1;
    });
    EXPECT_EQ(m_client->DownloadSoftware(), 0);
    canceller.join();
    // The wait for bytes is 20 seconds here, so ending within 10 shows that the cancel ended the
    // download and not the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(QFile::exists(TempFile("T-TEST1300.1Upgrade_TEST.msd")));
    EXPECT_FALSE(QFile::exists(TempFile("temp.msd")));
}

TEST_F(SoftwareUpdateTest, DownloadsThatMustFail)
{
    const std::string package = Package(300 * 1024);
    const auto size = static_cast<std::int64_t>(package.size());
    ASSERT_NO_FATAL_FAILURE(CheckWithOffer(package, "/pkg/a.msd"));
    KivTestUpdateService plain;
    ASSERT_TRUE(plain.Start());
    plain.AddPackage("/pkg/a.msd", {package});
    // Each row breaks one thing: the size, the body, the protocol or the file name. The two with a
    // bad name serve a correct package, so it is the name that makes them fail.
    const struct {
        const char* name;
        KivTestPackage served;
        std::string url; // empty: the package's own address
        std::string fileSize;
    } cases[] = {
        {"wrong size", {.bytes = package}, {}, std::to_string(size + 10)},
        {"no size", {.bytes = package}, {}, ""},
        {"cut body", {.bytes = package, .cutAfter = 1000}, {}, std::to_string(size)},
        {"stalls mid-body", {.bytes = package, .stallAfter = 1000}, {}, std::to_string(size)},
        {"http address", {.bytes = package}, plain.AddressOf("/pkg/a.msd"), std::to_string(size)},
        {"redirect to http", {.redirectTo = plain.AddressOf("/pkg/a.msd")}, {}, std::to_string(size)},
        {"name outside the folder", {.bytes = package}, m_service.AddressOf("/pkg/..%2F.."), std::to_string(size)},
        {"dot-dot name", {.bytes = package}, m_service.AddressOf("/pkg/.."), std::to_string(size)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_service.AddPackage("/pkg/a.msd", c.served);
        // Frees the strings of the round before, which the next lines replace. The new ones come
        // from the library's own strdup because the client releases them as it would a real
        // answer.
        m_client->FreeUpdateCheckResult();
        m_client->m_newVersion = pravik_default_strdup("1300.1", __FILE__, __LINE__);
        m_client->m_downloadUrl = pravik_default_strdup(
            (c.url.empty() ? m_service.AddressOf("/pkg/a.msd") : c.url).c_str(), __FILE__, __LINE__);
        m_client->m_fileSize = c.fileSize.empty() ? nullptr : pravik_default_strdup(c.fileSize.c_str(), __FILE__, __LINE__);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(m_client->DownloadSoftware(), 0);
        // The stalled body has to run into the 2 second receive timeout; the limit leaves room for
        // that and catches a download that hangs.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
        // The pattern covers both temp.msd and a finished package, so a failed download leaves
        // neither.
        EXPECT_TRUE(QDir(GetDocumentsTempFolder()).entryList({"*.msd"}).isEmpty());
    }
    // Neither the http address nor the redirect to it may lead to a request.
    EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(SoftwareUpdateTest, SentPackageArrivesWholeWithoutTheTestTag)
{
    const std::string package = Package(700 * 1024 + 1);
    ASSERT_NO_FATAL_FAILURE(CheckWithOffer(package));
    ASSERT_EQ(m_client->DownloadSoftware(), 1);
    // T-TEST stays as it is, since the tag begins with an underscore. The tag that disappears
    // below is the one in the file name.
    RemoveTestTag(m_client->m_extension);
    int serviceFailed = 0;
    EXPECT_EQ(m_client->UpdateFirmware(&serviceFailed, "127.0.0.1", false), 1);
    EXPECT_EQ(ReadAll(m_display.Root() + "/Firmware/T-TEST1300.1Upgrade.msd"), QByteArray::fromStdString(package));
    // The send fills the second half of the bar.
    EXPECT_EQ(m_client->m_updateProgress.m_progress, 100.0);

    // A display that drops in the middle fails the send (of a package
    // larger than what the sockets' buffers take).
    const QString large = KivTestEnv::Home() + "/large.msd";
    WriteFile(large, QByteArray::fromStdString(Package(32 * 1024 * 1024)));
    // Set directly, so that the send can be tried with a file that was never downloaded.
    m_client->m_downloadedFile = large;
    m_display.Change([](Behaviour& b) { b.dropAfterBytes = 100 * 1024; });
    m_client->m_updateProgress.Reset();
    EXPECT_NE(m_client->UpdateFirmware(&serviceFailed, "127.0.0.1", false), 1);
    // A lost display is no failure of the service.
    EXPECT_EQ(serviceFailed, 0);
}

// The two workers with scripted boxes and spy windows in place of the
// publish window and the two dialogs.
class SoftwareUpdateWorkersTest : public SoftwareUpdateTest {
protected:
    // Keeps copies of what a box would have shown, since the box itself is handed to the hook just
    // for the call.
    struct Box {
        QString message;
        QString line2;
        QString line3;
        int type;
    };

    void SetUp() override
    {
        // The base comes first because it makes the client that the job points to.
        SoftwareUpdateTest::SetUp();
        CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
            m_boxes.push_back({box.m_strMessage, box.m_strLine2, box.m_strLine3, box.m_nType});
            return m_answer;
        });
        m_job.client = m_client.get();
        m_job.row = 0;
        m_job.name = "Lobby";
        m_job.ip = "127.0.0.1";
        // The workers reach their windows through these handles. With spies behind them, close
        // messages and the enabling of buttons can be counted.
        m_job.exportWindow = CKivTargetHandle(&m_export);
        m_job.checkDialog = CKivTargetHandle(&m_checkDialog);
        m_job.updateDialog = CKivTargetHandle(&m_updateDialog);
        m_job.updateAccepted = &m_accepted;
        m_job.showUpdateMessage = [this](int situation, int) { m_messages.push_back(situation); };
        m_job.showUpdateError = [this](int code) { m_errors.push_back(code); };
        // Does the real copy, but into m_stick. Stick, type and version are read when the worker
        // calls it, so a test can still change them, for instance empty the stick.
        m_job.copySoftwareToUsb = [this](const QString& source) {
            m_copied = source;
            return CopySoftwareToStick(nullptr, m_stick, m_client->m_extension, m_client->m_newVersion, source);
        };
    }
    // The hook refers to this fixture and is taken away before the base ends the client.
    void TearDown() override
    {
        CKivMessageBox::SetTestHook({});
        SoftwareUpdateTest::TearDown();
    }

    // Runs the worker on a thread of its own while the UI thread serves it.
    void Run(int (*worker)(KivSoftwareUpdateJob&))
    {
        std::atomic<bool> done{false};
        // The worker runs elsewhere because it may need the UI thread to answer while it works.
        // Joining it straight away would block that thread.
        std::thread thread([&] {
            worker(m_job);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        thread.join();
        // Delivers what the worker posted just before it ended, so that the counts are complete.
        RunPosted();
    }

    // Plays the part before the update: the check runs, the offer is accepted and the progress
    // state is prepared. The offer must be set beforehand and m_answer must be IDOK. Boxes are
    // cleared, so a test sees those of the update alone, but the message counts of the spies keep
    // the check's share.
    void Accept(const std::string& package)
    {
        m_client->m_publishProgress.Reset();
        Run(CheckForSoftwareUpdateThreadProc);
        ASSERT_EQ(m_accepted, 1);
        m_client->m_updateProgress.Reset();
        m_client->m_updateProgress.m_totalBytes = 2 * static_cast<std::int64_t>(package.size());
        m_boxes.clear();
    }

    KivSoftwareUpdateJob m_job;
    SpyOwner m_export;
    SpyOwner m_checkDialog;
    SpyOwner m_updateDialog;
    // Atomic because the worker writes it on its own thread.
    std::atomic<int> m_accepted{0};
    std::vector<Box> m_boxes;
    int m_answer = IDOK;
    std::vector<int> m_messages;
    std::vector<int> m_errors;
    QString m_copied;
    QString m_stick = KivTestEnv::Home() + "/stick";
};

TEST_F(SoftwareUpdateWorkersTest, CheckOffersANewerPackage)
{
    m_service.AddPackage("/pkg/a.msd", {Package(1000)});
    Offer("1300.1", m_service.AddressOf("/pkg/a.msd"), "1000");
    m_answer = IDOK; // Download Now
    Run(CheckForSoftwareUpdateThreadProc);
    ASSERT_EQ(m_boxes.size(), 1u);
    // The box of type 9806 makes the offer, and IDOK accepts it.
    EXPECT_EQ(m_boxes[0].type, 9806);
    EXPECT_EQ(m_boxes[0].message, "Current Version: 1200.5\n");
    EXPECT_EQ(m_boxes[0].line2, "New Version: 1300.1\n\n");
    EXPECT_EQ(m_boxes[0].line3, "Device Name: Lobby");
    EXPECT_EQ(m_accepted, 1);
    // The check dialog is closed and the buttons are enabled once for the run.
    EXPECT_EQ(m_checkDialog.Count(WM_CLOSE), 1);
    EXPECT_EQ(m_export.Count(WM_KIV_ENABLE_BUTTONS), 1);

    // Up to date: the device line, no offer.
    m_accepted = 0;
    m_boxes.clear();
    m_service.SetReply(200, "STS=F&ERRCD=19006");
    Run(CheckForSoftwareUpdateThreadProc);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].type, 0);
    EXPECT_EQ(m_boxes[0].message, "There are no new updates for the display.");
    EXPECT_EQ(m_boxes[0].line2, "\nDevice Name: Lobby");
    EXPECT_EQ(m_accepted, 0);
}

TEST_F(SoftwareUpdateWorkersTest, CheckFailuresAndCancel)
{
    // The service cannot be reached: situation 2 (text 4298).
    WriteFile(m_install + "/Config_lms.dat", "");
    Run(CheckForSoftwareUpdateThreadProc);
    EXPECT_EQ(m_messages, std::vector<int>{2});
    EXPECT_TRUE(m_errors.empty());

    // The placeholder model code: the agent error's box.
    m_display.Change([](Behaviour& b) { b.firmwareInfoBody = "M>>>>N>>>>Q-A-1.2;x;XXXXXX;y"; });
    // The config file is still empty, yet the code of the display is what gets reported: it is
    // looked at before the service is asked.
    Run(CheckForSoftwareUpdateThreadProc);
    EXPECT_EQ(m_errors, std::vector<int>{AGENT_ERR_MODEL_CODE});

    // Cancelled: nothing told, the closed dialog not closed again, the buttons back.
    m_accepted = 1;
    m_client->m_publishProgress.m_cancelled = 1;
    const int closes = m_checkDialog.Count(WM_CLOSE);
    Run(CheckForSoftwareUpdateThreadProc);
    EXPECT_EQ(m_accepted, 0);
    EXPECT_EQ(m_checkDialog.Count(WM_CLOSE), closes);
    // One for each of the three runs: the buttons come back after a failure and after a cancel
    // too.
    EXPECT_EQ(m_export.Count(WM_KIV_ENABLE_BUTTONS), 3);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SoftwareUpdateWorkersTest, UpdateDownloadsAndSends)
{
    const std::string package = Package(400 * 1024);
    m_service.AddPackage("/pkg/Upgrade_TEST.msd", {package});
    Offer("1300.1", m_service.AddressOf("/pkg/Upgrade_TEST.msd"), std::to_string(package.size()));
    ASSERT_NO_FATAL_FAILURE(Accept(package));
    Run(SoftwareUpdateThreadProc);
    EXPECT_TRUE(m_boxes.empty());
    // The package was served as Upgrade_TEST.msd and arrives without the tag.
    EXPECT_EQ(ReadAll(m_display.Root() + "/Firmware/T-TEST1300.1Upgrade.msd"), QByteArray::fromStdString(package));
    const CKivSoftwareUpdateProgressBar& dialog = m_client->m_updateProgress;
    EXPECT_EQ(dialog.m_completed, 1);
    // State 2 means done, for the download and for the transfer.
    EXPECT_EQ(dialog.m_downloadState, 2);
    EXPECT_EQ(dialog.m_transferState, 2);
    EXPECT_EQ(dialog.GetStatusText(), "The software sent successfully.");
    EXPECT_EQ(dialog.GetDetailText(), "Send to : Lobby");
    EXPECT_EQ(m_updateDialog.Count(WM_CLOSE), 0); // done: the user closes it
    // One from the check in Accept and one from the update.
    EXPECT_EQ(m_export.Count(WM_KIV_ENABLE_BUTTONS), 2);
}

TEST_F(SoftwareUpdateWorkersTest, FailedSendOffersTheStick)
{
    const std::string package = Package(300 * 1024);
    m_service.AddPackage("/pkg/Upgrade.msd", {package});
    Offer("9999.0", m_service.AddressOf("/pkg/Upgrade.msd"), std::to_string(package.size()));
    ASSERT_NO_FATAL_FAILURE(Accept(package));
    // Changed after Accept, so the version check passes and the display refuses just the upgrade.
    m_display.Change([](Behaviour& b) {
        b.upgradeKind = 'N';
        b.upgradeBody = "24583";
    });
    // In this box IDCANCEL is the button that chooses the stick, not a cancel of the update.
    m_answer = IDCANCEL; // Send to USB
    Run(SoftwareUpdateThreadProc);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].type, 9805);
    EXPECT_TRUE(m_boxes[0].message.startsWith("Failed to send the software to the display."));
    EXPECT_EQ(m_boxes[1].message, "Saved successfully.");
    EXPECT_EQ(m_copied, m_client->GetDownloadedFile());
    // The offered version 9999.0 is written as 0000.0.
    EXPECT_EQ(ReadAll(KivTestEnv::Home() + "/stick/T-TEST/info.txt"), QByteArray("T-TEST 0000.0\r\n"));
    EXPECT_EQ(ReadAll(KivTestEnv::Home() + "/stick/T-TEST/image/Upgrade.msd"), QByteArray::fromStdString(package));
    // A successful copy completes the update although the send failed, so the dialog stays open
    // for the user.
    EXPECT_EQ(m_client->m_updateProgress.m_completed, 1);
    EXPECT_EQ(m_updateDialog.Count(WM_CLOSE), 0);

    // Send to USB without a stick: 4197, failed, the dialog closed.
    m_boxes.clear();
    // The copy reads m_stick at the time of the call and now finds no target.
    m_stick.clear();
    m_client->m_updateProgress.Reset();
    Run(SoftwareUpdateThreadProc);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].message, "No USB device detected. Please check USB connection.");
    EXPECT_EQ(m_updateDialog.Count(WM_CLOSE), 1);

    // OK instead: failed, the dialog closed.
    m_boxes.clear();
    m_answer = IDOK;
    m_client->m_updateProgress.Reset();
    Run(SoftwareUpdateThreadProc);
    EXPECT_EQ(m_boxes.size(), 1u);
    // The counts of the spies run on over the whole test: the second close belongs to this run.
    EXPECT_EQ(m_updateDialog.Count(WM_CLOSE), 2);
    // The check and three updates.
    EXPECT_EQ(m_export.Count(WM_KIV_ENABLE_BUTTONS), 4);
}

TEST_F(SoftwareUpdateWorkersTest, FailedOrCancelledDownload)
{
    const std::string package = Package(300 * 1024);
    m_service.AddPackage("/pkg/a.msd", {package});
    // One byte more than is served, so the download is refused for its size.
    Offer("1300.1", m_service.AddressOf("/pkg/a.msd"), std::to_string(package.size() + 1));
    ASSERT_NO_FATAL_FAILURE(Accept(package));
    Run(SoftwareUpdateThreadProc);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].message.startsWith("Failed to download the software from the server."));
    EXPECT_EQ(m_updateDialog.Count(WM_CLOSE), 1);
    EXPECT_EQ(m_export.Count(WM_KIV_ENABLE_BUTTONS), 2);

    // Cancelled: no box, the ended dialog left alone, the buttons back.
    m_boxes.clear();
    // The worker sees the cancel that the user has already given. The dialog has ended by then, so
    // the close count stays at 1.
    m_client->m_updateProgress.m_cancelled = 1;
    Run(SoftwareUpdateThreadProc);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_updateDialog.Count(WM_CLOSE), 1);
    EXPECT_EQ(m_export.Count(WM_KIV_ENABLE_BUTTONS), 3);
}

TEST_F(SoftwareUpdateWorkersTest, SituationBoxesAndTheDialogBeforeTheUpdate)
{
    // Situations 1 to 8 have a box and return its answer, IDOK. 0 and 9 lie just outside and
    // return 0 without showing one.
    for (int situation = 0; situation <= 9; ++situation)
        EXPECT_EQ(ShowUpdateMessage(nullptr, situation, 0), situation >= 1 && situation <= 8 ? IDOK : 0);
    ASSERT_EQ(m_boxes.size(), 8u);
    // Boxes are counted from 0 and situations from 1, so box 6 below belongs to situation 7.
    EXPECT_EQ(m_boxes[0].message, "Select one display to update software via wireless network.");
    EXPECT_EQ(m_boxes[1].message, "Failed to connect to the network. The Internet connection is unstable.");
    EXPECT_EQ(m_boxes[6].message, "Cancel the software update?");

    // 1500 bytes give a total of 3000, for download and send. The 40 set next is a leftover that
    // PrepareUpdateDialog has to clear.
    m_client->m_fileSize = pravik_default_strdup("1500", __FILE__, __LINE__);
    m_client->m_updateProgress.m_progress = 40;
    PrepareUpdateDialog(*m_client);
    const CKivSoftwareUpdateProgressBar& dialog = m_client->m_updateProgress;
    EXPECT_EQ(dialog.m_totalBytes, 3000);
    EXPECT_EQ(dialog.m_progress, 0.0);
    EXPECT_EQ(dialog.GetStatusText(), "Downloading the new version from the server…");
    EXPECT_EQ(dialog.GetDetailText(), "Download to :" + GetDocumentsTempFolder());
}

} // namespace
