/*
 * Each SHA-1 engine is run over the same pattern bytes and compared with OpenSSL, once whole at
 * lengths near block edges and once cut into pieces. The fixture selects the engine and skips the
 * test if that cannot be done.
 */
#include <gtest/gtest.h>

#include "KivHashTestUtil.h"

class Sha1EngineTest : public ::testing::TestWithParam<Sha1Engine> {
protected:
    void SetUp() override
    {
        KIV_SKIP_UNLESS_SELECTED(engine, GetParam());
        ASSERT_EQ(Sha1ActiveEngine(), GetParam());
    }
    Sha1EngineScope engine{GetParam()};
};

static KivSha1Digest Sha1Of(const QByteArray& bytes, qsizetype piece)
{
    Sha1Context context;
    Sha1Init(context);
    // The piece must be above 0 or the loop never advances. Empty input makes no Update call at
    // all.
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        Sha1Update(context, bytes.constData() + at, static_cast<std::size_t>(std::min(piece, bytes.size() - at)));
    KivSha1Digest digest;
    Sha1Final(context, digest);
    return digest;
}

TEST_P(Sha1EngineTest, MatchesOpenSslAroundBlockBoundaries)
{
    // Padding needs 9 bytes, so 55 bytes still fit one 64-byte block and 56 need a second; 119 and
    // 120 are the same edge one block later.
    for (qsizetype size : {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1023, 1024, 1025, 65536 + 63}) {
        const QByteArray bytes = PatternBytes(size, static_cast<std::uint32_t>(size));
        EXPECT_EQ(Sha1Of(bytes, std::max<qsizetype>(size, 1)), OpenSslSha1(bytes)) << "size " << size;
    }
}

TEST_P(Sha1EngineTest, DigestDoesNotDependOnHowTheInputIsSplit)
{
    const QByteArray bytes = PatternBytes(4096 + 77);
    const KivSha1Digest expected = OpenSslSha1(bytes);
    for (qsizetype piece : {1, 7, 55, 63, 64, 65, 200, 1000})
        EXPECT_EQ(Sha1Of(bytes, piece), expected) << "pieces of " << piece;
}

KIV_INSTANTIATE_FOR_EVERY_SHA1_ENGINE(Sha1EngineTest);

