/*
 * Checks the video file class directly, without a player: what opens, which frame a time gives,
 * how frames follow one another, and what a decoder costs in threads. Each test makes its clips in
 * a temporary directory of its own and then takes the file through Open, OpenVideoDecoder and the
 * decoding calls, in that order. Frames are judged by the colour at their centre, since the clip
 * is red, green and blue for one second each. A loopback listener shows whether opening a file
 * caused a network connection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "KivTestClips.h"
#include "platform/KivVideoFile.h"

namespace {

using KivTestClips::Bluish;
using KivTestClips::Centre;
using KivTestClips::Greenish;
using KivTestClips::Reddish;

// A failed ASSERT leaves only this helper, not the test that called it. The text is on disk when
// the call returns, because the QFile closes as it goes out of scope.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A TCP listener on a free loopback port that counts who connected.
class LoopbackListener {
public:
    // The port is left at 0 so that the system picks a free one; getsockname then reads back which
    // it was, for use in the test's addresses.
    LoopbackListener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), length);
        listen(m_fd, 4);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { close(m_fd); }
    int Port() const { return m_port; }
    // The kernel completes connections into the listen queue by itself, so one made earlier is
    // still found here. The socket does not block: with nobody waiting, accept fails at once and
    // the answer is false. Each call that returns true uses up one waiting connection.
    bool Connected() const
    {
        const int peer = accept(m_fd, nullptr, nullptr);
        if (peer < 0)
            return false;
        close(peer);
        return true;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

class VideoFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(VideoFileTest, FrameAtOrAfterTheTimeAtItsOwnOrAGivenSize)
{
    ASSERT_TRUE(KivTestClips::MakeRedGreenBlue(Path("rgb.mp4")));
    CKivVideoFile file;
    ASSERT_TRUE(file.Open(Path("rgb.mp4")));
    ASSERT_TRUE(file.OpenVideoDecoder());
    EXPECT_EQ(file.DurationMs(), 3000);
    EXPECT_EQ(file.VideoSize(), QSize(64, 48));
    struct Case {
        std::int64_t ms;
        QSize size;
        bool (*colour)(QRgb);
        QSize expected;
    };
    // The order matters, as one open file serves all the cases: 1450 comes after 2050 to force a
    // step back. With frames every 100 ms it falls between those at 1400 and 1500, both green.
    const Case cases[] = {
        {1000, {}, Greenish, {64, 48}}, // the first green frame is at 1.0 s
        {0, {}, Reddish, {64, 48}},
        {2050, {16, 12}, Bluish, {16, 12}},
        {1450, {}, Greenish, {64, 48}}, // seeking backwards works too
        {60000, {}, Bluish, {64, 48}}, // past the end: the last frame
    };
    for (const Case& c : cases) {
        const QImage frame = file.DecodeFrameAt(c.ms, c.size);
        ASSERT_EQ(frame.size(), c.expected) << c.ms;
        EXPECT_EQ(frame.format(), QImage::Format_RGB32);
        EXPECT_TRUE(c.colour(Centre(frame))) << c.ms << " " << std::hex << Centre(frame);
    }
}

TEST_F(VideoFileTest, NoFileOrNoVideoIsRefused)
{
    ASSERT_TRUE(KivTestClips::Ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=32x24", "-frames:v", "1", Path("still.png")}));
    ASSERT_TRUE(KivTestClips::Ffmpeg({"-f", "lavfi", "-i", "sine=d=1", "-c:a", "aac", Path("audio.m4a")}));
    WriteText(Path("text.mp4"), "not a video at all\n");
    // A pipe has no writer here, so a plain blocking open for reading would hang the test instead
    // of failing it. The empty name in the list below gives the path of the directory itself.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe.mp4")).constData(), 0600), 0);
    for (const char* name : {"still.png", "text.mp4", "pipe.mp4", "missing.mp4", ""}) {
        CKivVideoFile file;
        EXPECT_FALSE(file.Open(Path(name))) << name;
        EXPECT_FALSE(file.OpenVideoDecoder()) << name;
        EXPECT_TRUE(file.DecodeFrameAt(0).isNull()) << name;
    }
    CKivVideoFile audio;
    ASSERT_TRUE(audio.Open(Path("audio.m4a")));
    EXPECT_FALSE(audio.OpenVideoDecoder());
    EXPECT_TRUE(audio.DecodeFrameAt(0).isNull());
}

TEST_F(VideoFileTest, ListsNamingOtherFilesOrHostsReachNothing)
{
    ASSERT_TRUE(KivTestClips::MakeRedGreenBlue(Path("rgb.mp4")));
    LoopbackListener listener;
    const QByteArray host = QStringLiteral("http://127.0.0.1:%1/").arg(listener.Port()).toUtf8();
    WriteText(Path("list.m3u8"), "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\nrgb.mp4\n#EXTINF:3,\n" + host +
                                     "a.ts\n#EXT-X-ENDLIST\n");
    WriteText(Path("remote.m3u8"), "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\n" + host + "b.ts\n#EXT-X-ENDLIST\n");
    WriteText(Path("list.ffconcat"), "ffconcat version 1.0\nfile rgb.mp4\nfile " + host + "c.mp4\n");
    for (const char* name : {"list.m3u8", "remote.m3u8", "list.ffconcat"}) {
        CKivVideoFile file;
        const bool opened = file.Open(Path(name)) && file.OpenVideoDecoder();
        // A list may be turned away at any of the three steps; what counts is that no picture
        // comes out, not even from rgb.mp4, which exists beside the lists.
        EXPECT_FALSE(opened && !file.DecodeFrameAt(0).isNull()) << name;
    }
    EXPECT_FALSE(listener.Connected());
}

TEST_F(VideoFileTest, PlaybackGivesEveryFrameInOrderAndRewinds)
{
    ASSERT_TRUE(KivTestClips::MakeRedGreenBlue(Path("rgb.mp4")));
    CKivVideoFile file;
    ASSERT_TRUE(file.Open(Path("rgb.mp4")));
    EXPECT_FALSE(file.DecodeNextFrame(nullptr)) << "no decoder yet";
    ASSERT_TRUE(file.OpenVideoDecoder());
    // The second pass repeats every check on the same open file, so it fails if Rewind leaves the
    // decoder at its end or loses the first frames.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::int64_t> times;
        std::int64_t ms = -1;
        QImage first, last;
        while (file.DecodeNextFrame(&ms)) {
            last = file.ScaleFrame({16, 12});
            if (times.empty())
                first = last;
            times.push_back(ms);
        }
        EXPECT_TRUE(file.ScaleFrame({16, 12}).isNull()) << "no frame past the end";
        EXPECT_TRUE(Reddish(Centre(first))) << pass;
        ASSERT_EQ(times.size(), 30u) << pass; // 3 s at 10 frames a second
        EXPECT_EQ(times.front(), 0);
        EXPECT_EQ(times.back(), 2900);
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
        EXPECT_EQ(last.size(), QSize(16, 12));
        EXPECT_TRUE(Bluish(Centre(last)));
        ASSERT_TRUE(file.Rewind());
    }
}

TEST_F(VideoFileTest, AVideoDecoderRunsOnAtMostFourThreadsAndA720pFrameOnNone)
{
    ASSERT_TRUE(KivTestClips::MakeSolid(Path("720p.mp4"), 1280, 720, 1, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    // Linux keeps one directory in /proc/self/task for each living thread. The count is taken
    // again while the file is still open, so threads its decoder keeps are included.
    const auto threads = [] { return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    for (const auto& [use, most] : {std::pair{KivVideoDecoding::Playback, 4}, std::pair{KivVideoDecoding::OneFrame, 0}}) {
        const qsizetype before = threads();
        CKivVideoFile file;
        ASSERT_TRUE(file.Open(Path("720p.mp4")));
        ASSERT_TRUE(file.OpenVideoDecoder(use));
        ASSERT_FALSE(file.DecodeFrameAt(500).isNull());
        EXPECT_LE(threads() - before, most) << static_cast<int>(use);
    }
}
