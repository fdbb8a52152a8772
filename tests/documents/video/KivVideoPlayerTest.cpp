/*
 * Runs the video player against real time and checks that pictures keep step with the sound, or
 * with the steady clock when no sound can be played. The player reports through a callback on its
 * own thread; the callback takes the events, and the test's thread waits for the flags and counts
 * it leaves, which are therefore atomic or under a mutex. A recording output stands in for the
 * sound device and supplies both the samples heard and the clock that frames are compared with.
 * Timings allow some slack below the ideal length, but an early end fails.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include "KivRecordingOutput.h"
#include "KivTestClips.h"
#include "platform/KivMediaModule.h"
#include "platform/KivVideoPlayer.h"

namespace {

using namespace std::chrono;

using KivTestClips::Bluish;
using KivTestClips::Centre;
using KivTestClips::Greenish;
using KivTestClips::Reddish;

// Polls every 2 ms until the condition holds or the limit passes. The condition is asked once more
// at the end, so one that came true during the last sleep still counts.
template <typename Done>
bool WaitFor(Done done, milliseconds limit = milliseconds(20000))
{
    const auto start = steady_clock::now();
    while (!done() && steady_clock::now() - start < limit)
        std::this_thread::sleep_for(milliseconds(2));
    return done();
}

// A player whose notices are taken on its own thread as they come: each
// shown frame is kept with the sound's clock at that moment.
class Watched {
public:
    // The recorder's address is taken before the output is moved into the player. This relies on
    // recorder being declared above player, since members are initialised in the order of their
    // declaration; the other way round it would be null.
    explicit Watched(std::unique_ptr<CKivRecordingOutput> output = std::make_unique<CKivRecordingOutput>())
        : recorder(output.get()), player([this] { Take(); }, std::move(output))
    {
    }
    struct Shown {
        int number;
        std::int64_t soundMs;
    };
    std::vector<Shown> Frames() const
    {
        std::lock_guard lock(mutex);
        return frames;
    }

    CKivRecordingOutput* recorder;
    std::atomic<bool> ended{false};
    std::atomic<bool> failed{false};
    std::atomic<int> unheard{0};
    CKivVideoPlayer player;

private:
    // Events are taken first, as that is what lets the next notice come. The sound's clock is read
    // before the frame is decoded into its number, so that this work does not count as lateness.
    // The flags are only ever raised here, because a later batch of events without an end must not
    // wipe out an earlier one. Raising ended last means that a test that sees it also finds the
    // frame from the same batch stored.
    void Take()
    {
        const CKivVideoPlayer::Events events = player.TakeEvents();
        if (events.frame) {
            const std::int64_t played = recorder->PlayedUs() / 1000;
            std::lock_guard lock(mutex);
            frames.push_back({KivTestClips::FrameNumber(player.NewestFrame()), played});
        }
        unheard += events.unheard;
        failed = failed || events.failed;
        ended = ended || events.ended;
    }
    mutable std::mutex mutex;
    std::vector<Shown> frames;
};

class VideoPlayerTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(VideoPlayerTest, HoldsFramesToTheirTimeAndAnnouncesOnce)
{
    ASSERT_TRUE(KivTestClips::MakeRedGreenBlue(Path("rgb.mp4")));
    std::atomic<int> notices{0};
    CKivVideoPlayer player([&] { ++notices; });
    EXPECT_FALSE(player.Play({32, 24})) << "nothing open";
    player.Open(Path("rgb.mp4"));

    // Nobody takes the events: one notice however many frames wait.
    const auto start = steady_clock::now();
    ASSERT_TRUE(player.Play({32, 24}));
    ASSERT_TRUE(WaitFor([&] { return !player.NewestFrame().isNull() && Greenish(Centre(player.NewestFrame())); }));
    EXPECT_GE(steady_clock::now() - start, milliseconds(950)) << "green is due at 1 s";
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(player.NewestFrame().size(), QSize(32, 24));

    // Taking the events arms the next notice; the end comes with the clip.
    CKivVideoPlayer::Events seen;
    while (!seen.ended) {
        // The count is read before the events are taken. A notice may come the instant they are;
        // reading the count afterwards would include it, and the wait below would then sit through
        // its whole limit for a change already past.
        const int before = notices;
        const CKivVideoPlayer::Events events = player.TakeEvents();
        seen.frame |= events.frame;
        seen.ended |= events.ended;
        ASSERT_FALSE(events.failed || events.unheard) << "a clip without sound plays as it did";
        WaitFor([&] { return seen.ended || notices != before; });
    }
    EXPECT_TRUE(seen.frame);
    // The last of the 30 frames is due at 2900 ms, so 2850 leaves 50 ms of slack and still fails
    // if the clip is hurried.
    EXPECT_GE(steady_clock::now() - start, milliseconds(2850));
    EXPECT_TRUE(Bluish(Centre(player.NewestFrame())));

    // Rewound, it starts again with red; a stop mid-clip joins at once.
    player.Rewind();
    player.TakeEvents();
    ASSERT_TRUE(player.Play({32, 24}));
    ASSERT_TRUE(WaitFor([&] { return Reddish(Centre(player.NewestFrame())); }));
    const auto stopping = steady_clock::now();
    player.Stop();
    EXPECT_LT(steady_clock::now() - stopping, milliseconds(500));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.TakeEvents().ended);
}

TEST_F(VideoPlayerTest, TheSoundPlaysWholeAndThePictureFollowsItsClock)
{
    const struct {
        const char* name;
        std::optional<KivAudioFormat> device;
        double videoSeconds;
        double toneSeconds;
    } cases[] = {
        {"the device plays the clip's format", std::nullopt, 2, 2},
        {"the device plays 44.1 kHz stereo", KivAudioFormat{44100, 2}, 2, 2},
        {"the sound outlasts the picture", std::nullopt, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The length and the device's rate go into the name, giving 2-0.mkv, 2-44100.mkv and
        // 1-0.mkv, so no case overwrites another's clip.
        const QString clip = Path(QString("%1-%2.mkv").arg(c.videoSeconds).arg(c.device ? c.device->rate : 0));
        ASSERT_TRUE(KivTestClips::MakeCountedTone(clip, c.videoSeconds, c.toneSeconds));
        const std::vector<std::int16_t> tone = KivTestClips::DecodedTone(clip);
        ASSERT_EQ(tone.size(), static_cast<std::size_t>(c.toneSeconds * 48000));

        Watched watched(std::make_unique<CKivRecordingOutput>(c.device));
        watched.player.Open(clip);
        const auto start = steady_clock::now();
        ASSERT_TRUE(watched.player.Play({64, 16}));
        ASSERT_TRUE(WaitFor([&] { return watched.ended || watched.failed; }));
        EXPECT_FALSE(watched.failed);
        // The tone sets the length: with 2 seconds of it the end may not come before 1950 ms, even
        // in the case where the picture is over after 1 second.
        EXPECT_GE(steady_clock::now() - start, milliseconds(static_cast<int>(c.toneSeconds * 1000) - 50))
            << "the end waits for the sound";
        EXPECT_EQ(watched.unheard, 0);

        const std::vector<std::int16_t> heard = watched.recorder->Samples();
        // The clip's sound is uncompressed, so without a change of format it must arrive sample
        // for sample. Resampled sound can only be judged by its length: 96000 samples at 48 kHz
        // mono become 96000 * 44100 / 48000 * 2 = 176400 in stereo, give or take 0.2 percent,
        // about 353.
        if (!c.device) {
            EXPECT_TRUE(heard == tone) << heard.size() << " samples heard of " << tone.size();
        } else {
            EXPECT_EQ(watched.recorder->Format(), *c.device);
            const double expected = tone.size() * 44100.0 / 48000 * 2;
            EXPECT_NEAR(static_cast<double>(heard.size()), expected, expected * 0.002);
        }

        const std::vector<Watched::Shown> frames = watched.Frames();
        const int total = static_cast<int>(c.videoSeconds * KivTestClips::kCountedRate);
        // A 2 second clip has 50 frames, of which at least 45 must be shown. Whatever is dropped,
        // the last one, number 49, has to appear.
        EXPECT_GE(static_cast<int>(frames.size()), total * 9 / 10) << "few frames dropped";
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().number, total - 1);
        // In step with the sound: a busy machine may show a rare frame late, never far off.
        int last = -1;
        int late = 0;
        for (const Watched::Shown& shown : frames) {
            // As last starts at -1, this also turns away a frame whose number could not be read.
            ASSERT_GT(shown.number, last) << "in order, each once";
            last = shown.number;
            // Frame 10 is due at 10 * 1000 / 25 = 400 ms of sound. The recorder's clock stands
            // still for its first 100 ms, so a player that went by the steady clock would be about
            // 100 ms out and fail the 40 ms check on nearly every frame.
            const std::int64_t off = std::abs(shown.soundMs - shown.number * 1000 / KivTestClips::kCountedRate);
            late += off > 40 ? 1 : 0;
            EXPECT_LE(off, 200) << "frame " << shown.number << " at " << shown.soundMs << " ms of sound";
        }
        // One frame in twenty may be late: 2 of 50, or 1 of 25.
        EXPECT_LE(late, static_cast<int>(frames.size()) / 20) << late << " frames more than 40 ms off the sound";
    }
}

TEST_F(VideoPlayerTest, ARewoundClipPlaysItsSoundAgainFromTheStart)
{
    const QString clip = Path("tone.mkv");
    ASSERT_TRUE(KivTestClips::MakeCountedTone(clip, 1, 1));
    const std::vector<std::int16_t> tone = KivTestClips::DecodedTone(clip);
    Watched watched;
    watched.player.Open(clip);
    for (int pass = 1; pass <= 2; ++pass) {
        // Cleared before Play, or the second pass would see the end of the first and rewind at
        // once.
        watched.ended = false;
        ASSERT_TRUE(watched.player.Play({64, 16}));
        ASSERT_TRUE(WaitFor([&] { return watched.ended.load(); })) << pass;
        watched.player.Rewind();
    }
    // The recorder keeps its samples across Opens, so two whole passes read as the tone twice
    // over, with nothing lost or repeated at the join.
    std::vector<std::int16_t> twice = tone;
    twice.insert(twice.end(), tone.begin(), tone.end());
    EXPECT_TRUE(watched.recorder->Samples() == twice) << watched.recorder->Samples().size();
    EXPECT_EQ(watched.recorder->Opens(), 2);
    EXPECT_EQ(watched.Frames().front().number, 0);
}

TEST_F(VideoPlayerTest, WithoutASoundDeviceThePicturePlaysAloneAndSaysSo)
{
    const QString clip = Path("tone.mkv");
    ASSERT_TRUE(KivTestClips::MakeCountedTone(clip, 1, 1));
    Watched watched(CKivRecordingOutput::None());
    watched.player.Open(clip);
    const auto start = steady_clock::now();
    ASSERT_TRUE(watched.player.Play({64, 16}));
    ASSERT_TRUE(WaitFor([&] { return watched.ended.load(); }));
    EXPECT_GE(steady_clock::now() - start, milliseconds(950)) << "on the steady clock";
    // The events are added up rather than latched, so this fails as well if the missing sound is
    // reported more than once.
    EXPECT_EQ(watched.unheard, 1);
    EXPECT_GE(watched.Frames().size(), 20u);
    EXPECT_TRUE(watched.recorder->Samples().empty());
}

TEST_F(VideoPlayerTest, AFileWithoutVideoFailsOnThePlayersThreadAndShowsNothing)
{
    ASSERT_TRUE(KivTestClips::Ffmpeg({"-f", "lavfi", "-i", "sine=d=1", "-c:a", "aac", Path("audio.m4a")}));
    QFile text(Path("text.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a video at all\n");
    text.close();
    for (const char* name : {"audio.m4a", "text.mp4", "missing.mp4"}) {
        SCOPED_TRACE(name);
        Watched watched;
        watched.player.Open(Path(name));
        ASSERT_TRUE(watched.player.Play({64, 16})) << "the file is opened on the player's thread";
        ASSERT_TRUE(WaitFor([&] { return watched.failed.load(); }));
        // Stopping first means the checks that follow look at a player that has finished, not at
        // one that might still deliver something.
        watched.player.Stop();
        EXPECT_FALSE(watched.ended);
        EXPECT_TRUE(watched.Frames().empty());
        EXPECT_TRUE(watched.player.NewestFrame().isNull());
        EXPECT_TRUE(watched.recorder->Samples().empty());
    }
}

TEST_F(VideoPlayerTest, OnAMachineWithoutSoundTheSystemOutputLeavesTheClipSilent)
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has a sound device";
    const QString clip = Path("tone.mkv");
    ASSERT_TRUE(KivTestClips::MakeCountedTone(clip, 0.5, 0.5));
    std::atomic<bool> ended{false};
    std::atomic<bool> unheard{false};
    // The callback needs the player's address, which is not known until the constructor has
    // returned. It is filled in before Open and Play, as a notice arriving earlier would go
    // through a null pointer.
    CKivVideoPlayer* shown = nullptr;
    CKivVideoPlayer player(
        [&] {
            const CKivVideoPlayer::Events events = shown->TakeEvents();
            unheard = unheard || events.unheard;
            ended = ended || events.ended;
        },
        KivNewSoundOutput());
    shown = &player;
    player.Open(clip);
    ASSERT_TRUE(player.Play({64, 16}));
    ASSERT_TRUE(WaitFor([&] { return ended.load(); }));
    EXPECT_TRUE(unheard);
    // Half a second at 25 frames a second holds the frames starting at 0, 40 and so on up to 480
    // ms, so the last is number 12.
    EXPECT_EQ(KivTestClips::FrameNumber(player.NewestFrame()), 12);
}

TEST_F(VideoPlayerTest, AnOutputThatStopsMovingIsLeftAndThePictureGoesOn)
{
    // Opens, then takes nothing and plays nothing.
    class Stuck : public CKivAudioOutput {
        bool Open(KivAudioFormat*) override { return true; }
        std::size_t Write(const std::int16_t*, std::size_t) override { return 0; }
        std::int64_t PlayedUs() override { return 0; }
        void Close() override {}
    };
    const QString clip = Path("tone.mkv");
    ASSERT_TRUE(KivTestClips::MakeCountedTone(clip, 1, 1));
    std::atomic<bool> ended{false};
    CKivVideoPlayer* shown = nullptr;
    CKivVideoPlayer player([&] { ended = ended || shown->TakeEvents().ended; }, std::make_unique<Stuck>());
    shown = &player;
    player.Open(clip);
    const auto start = steady_clock::now();
    ASSERT_TRUE(player.Play({64, 16}));
    ASSERT_TRUE(WaitFor([&] { return ended.load(); }, milliseconds(10000)));
    // 2000 ms of waiting and 1000 ms of clip, less 100 ms of slack. The 10 second limit above
    // catches a player that never gives up on the output.
    EXPECT_GE(steady_clock::now() - start, milliseconds(2900)) << "two seconds held at the first frame, then one of clip";
    EXPECT_EQ(KivTestClips::FrameNumber(player.NewestFrame()), 24);
}
