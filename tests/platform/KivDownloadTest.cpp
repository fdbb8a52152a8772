// Downloads from the local update service over HTTPS with its generated certificate.
#include <gtest/gtest.h>

#include <chrono>
#include <QDir>
#include <QFile>
#include "KivTestEnv.h"
#include "platform/KivDownload.h"
#include "tests/peers/updateservice/KivTestCertificate.h"
#include "tests/peers/updateservice/KivTestUpdateService.h"

namespace {

std::string Bytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        m_folder = KivTestEnv::Home() + "/dl";
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_certificate = KivTestCertificate::Generate(KivTestEnv::Home().toStdString());
        ASSERT_FALSE(m_certificate.certificatePath.empty());
        ASSERT_TRUE(m_service.StartTls(m_certificate.certificatePath, m_certificate.keyPath));
        m_options.caFile = QString::fromStdString(m_certificate.certificatePath);
        m_options.stallTimeoutMs = 1500;
    }

    KivDownloadResult Fetch(const std::string& path, std::int64_t* lastProgress = nullptr,
                            const KivDownloadProgress& progress = {})
    {
        const KivDownloadProgress track = [&](std::int64_t bytes) {
            if (lastProgress)
                *lastProgress = bytes;
            return progress ? progress(bytes) : true;
        };
        return KivDownloadFile(QString::fromStdString(m_service.AddressOf(path)), Target(), Temp(), m_options, track,
                               &m_error);
    }

    QString Target() const { return m_folder + "/T-1000.msd"; }
    QString Temp() const { return m_folder + "/temp.msd"; }

    QString m_folder;
    KivTestCertificate m_certificate;
    KivTestUpdateService m_service;
    KivDownloadOptions m_options;
    QString m_error;
};

TEST_F(DownloadTest, WholePackageIsRenamedOntoTheTargetWithProgress)
{
    const std::string package = Bytes(3 * 1024 * 1024 + 11);
    m_service.AddPackage("/pkg/a.msd", {package});
    m_options.expectedSize = static_cast<std::int64_t>(package.size());
    std::int64_t last = 0;
    EXPECT_EQ(Fetch("/pkg/a.msd?x=1", &last), KivDownloadResult::Done) << m_error.toStdString();
    EXPECT_EQ(ReadAll(Target()), QByteArray::fromStdString(package));
    EXPECT_EQ(last, static_cast<std::int64_t>(package.size()));
    EXPECT_FALSE(QFile::exists(Temp()));

    // A redirect to another https address is followed.
    m_service.AddPackage("/old", {.redirectTo = m_service.AddressOf("/pkg/a.msd")});
    QFile::remove(Target());
    EXPECT_EQ(Fetch("/old"), KivDownloadResult::Done) << m_error.toStdString();
    EXPECT_EQ(ReadAll(Target()).size(), static_cast<qsizetype>(package.size()));
}

TEST_F(DownloadTest, BrokenTransfersLeaveNoFile)
{
    const std::string package = Bytes(600 * 1024);
    const auto size = static_cast<std::int64_t>(package.size());
    const struct {
        const char* name;
        KivTestPackage package;
        std::int64_t expected;
        KivDownloadResult result;
    } cases[] = {
        {"cut body", {.bytes = package, .cutAfter = 200 * 1024}, size, KivDownloadResult::Failed},
        {"cut body, no size asked", {.bytes = package, .cutAfter = 200 * 1024}, -1, KivDownloadResult::Failed},
        {"shorter than the service said", {.bytes = package}, size + 1, KivDownloadResult::WrongSize},
        {"longer than the service said", {.bytes = package}, size - 1, KivDownloadResult::WrongSize},
        {"stalls mid-body", {.bytes = package, .stallAfter = 100 * 1024}, size, KivDownloadResult::Failed},
        {"not found", {.filePath = "/nonexistent"}, size, KivDownloadResult::Failed},
        {"redirect to http", {.redirectTo = "http://127.0.0.1:1/a.msd"}, size, KivDownloadResult::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Target());
        m_service.AddPackage("/p", c.package);
        m_options.expectedSize = c.expected;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Fetch("/p"), c.result);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_FALSE(m_error.isEmpty());
        EXPECT_FALSE(QFile::exists(Target()));
        EXPECT_FALSE(QFile::exists(Temp()));
    }
}

TEST_F(DownloadTest, OnlyVerifiedHttpsIsSpoken)
{
    m_service.AddPackage("/p", {Bytes(1000)});
    // The generated certificate is not in the system's store.
    m_options.caFile.clear();
    EXPECT_EQ(Fetch("/p"), KivDownloadResult::Failed);

    // Plain http is refused before any byte is fetched.
    KivTestUpdateService plain;
    ASSERT_TRUE(plain.Start());
    plain.AddPackage("/p", {Bytes(1000)});
    EXPECT_EQ(KivDownloadFile(QString::fromStdString(plain.AddressOf("/p")), Target(), Temp(), m_options, {}),
              KivDownloadResult::Failed);
    EXPECT_TRUE(plain.Requests().empty());
    EXPECT_FALSE(QFile::exists(Target()));
}

TEST_F(DownloadTest, CancelStopsTheTransferAndKeepsAnOldTarget)
{
    QFile old(Target());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    m_service.AddPackage("/p", {Bytes(8 * 1024 * 1024)});
    EXPECT_EQ(Fetch("/p", nullptr, [](std::int64_t bytes) { return bytes < 1024 * 1024; }),
              KivDownloadResult::Cancelled);
    EXPECT_EQ(ReadAll(Target()), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(Temp()));
}

} // namespace
