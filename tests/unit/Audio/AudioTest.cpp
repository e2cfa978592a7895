// Music on the audio thread (the silent "dummy" output), buffer sizing, the three user-default
// switches, and sound effects.
#include "Audio/AQWrapper.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPreferences.h"
#include "Audio/SoundEffect.h"
#include "Host/AudioToolbox/Mixer.h"
#include "Host/AudioToolbox/Session.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Time.h"
#include "Host/Foundation/UserDefaults.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Appends the low `bytes` bytes of `value`, most significant first, as CAF headers are big-endian.
// For example, putBE(out, 32, 8) adds seven zero bytes and then 0x20. `bytes` must not exceed 8,
// or the shift would reach past the 64-bit value.
void putBE(std::string& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit little-endian PCM CAF file holding a quiet tone.
void writeCaf(std::filesystem::path const& path, int rate, int frames)
{
    // The file opens with the magic "caff", version 1 and zero flags, followed by a description
    // chunk and a data chunk.
    std::string out = "caff";
    putBE(out, 1, 2);
    putBE(out, 0, 2);
    out += "desc";
    // The description's size in bytes: 8 for the sample rate plus six 4-byte fields, 8 + 24 = 32.
    // It has to change with the fields below.
    putBE(out, 32, 8);
    double const sampleRate = rate;
    uint64_t rateBits;
    // Copies the double's bit pattern into an integer so that putBE can write it big-endian like
    // the other header fields; a plain conversion would store the rounded number instead.
    std::memcpy(&rateBits, &sampleRate, 8);
    putBE(out, rateBits, 8);
    out += "lpcm";
    putBE(out, 2, 4); // little-endian integers
    putBE(out, 2, 4); // bytes per packet
    putBE(out, 1, 4); // frames per packet
    putBE(out, 1, 4); // channels
    // Bits per channel: 16 bits on one channel give the 2 bytes per packet declared above.
    putBE(out, 16, 4);
    out += "data";
    // The chunk size counts the 4-byte edit count as well as the samples, so 400 frames give 4 +
    // 800 = 804.
    putBE(out, 4 + 2 * uint64_t(frames), 8);
    putBE(out, 0, 4);
    for (int i = 0; i < frames; ++i) {
        auto const sample = static_cast<int16_t>(2000.0 * std::sin(i * 0.05));
        // Samples go low byte first, as the format flags promise, although the headers around them
        // are big-endian.
        out.push_back(static_cast<char>(sample & 0xFF));
        out.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before anything tries to open it.
    std::ofstream(path, std::ios::binary) << out;
}

// Runs the main run loop until `done` holds or `seconds` have passed.
bool pumpUntil(std::function<bool()> const& done, double seconds = 5.0)
{
    double const deadline = ns::monotonicTime() + seconds;
    // The condition is tested before the clock, so one that already holds returns true without
    // turning the loop even once.
    while (!done()) {
        if (ns::monotonicTime() > deadline)
            return false;
        // Turns the loop in short slices: work posted to the main thread gets delivered, and the
        // condition is looked at again about every 10 ms.
        ns::RunLoop::main().runFor(0.01);
    }
    return true;
}

// Plays `seconds` of output on the mixer's manual clock, a device pull at a time, letting the
// audio thread refill after each pull (a call posted behind the queue's callbacks).
void playFor(double seconds)
{
    constexpr int kFramesPerPull = 1024;
    int const rate = audio::Mixer::shared().sampleRate();
    // Counts down in whole pulls, so the time played is rounded up. At 44100 Hz, 0.5 s is 22050
    // frames, which takes 22 pulls or 22528 frames.
    for (int frames = int(seconds * rate); frames > 0; frames -= kFramesPerPull) {
        audio::Mixer::shared().advance(kFramesPerPull);
        // There is no owner when music is switched off and no thread while audio is paused; the
        // clock still advances then, with nothing to wait for.
        if (AudioThreadOwner* owner = AQWrapper::Instance()->getAudioThreadOwner())
            if (ns::Thread* thread = owner->thread())
                thread->perform([] {}, true);
    }
}

// A value of the current player, read on the audio thread.
template <typename T> T onAudioThread(std::function<T(AudioPlayer*)> const& read)
{
    // The caller must make sure that both the owner and its thread exist, since neither is checked
    // here. The player is passed on as it is, so a reader that may run before there is one has to
    // test for null.
    AudioThreadOwner* owner = AQWrapper::Instance()->getAudioThreadOwner();
    T value{};
    // The call waits for the audio thread to finish. That is what allows the lambda to write to a
    // local by reference, and it keeps the player's state from being read while its own thread
    // changes it.
    owner->thread()->perform([&] { value = read(owner->audioPlayer()); }, true);
    return value;
}

class AudioTest : public ::testing::Test
{
protected:
    // Sets up one temporary home and one set of sound files for the whole suite. The environment
    // variables are set here, before a test first touches the mixer or the wrapper.
    static void SetUpTestSuite()
    {
        ns::markMainThread();
        sHome = std::make_unique<quelm::test::TempHome>();
        std::filesystem::path const resources = sHome->path() / "Resources";
        std::filesystem::create_directories(resources);
        setenv("QUELM_RESOURCES", resources.c_str(), 1);
        // The last argument 0 keeps a driver already chosen in the environment, whereas the
        // resource path above is overwritten in every case.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        writeCaf(resources / "Test Loop.caf", 8000, 80000); // 10 s
        writeCaf(resources / "Other Loop.caf", 8000, 1200); // 0.15 s: loops many times
        writeCaf(resources / "pop.caf", 8000, 400);
    }
    static void TearDownTestSuite()
    {
        // Writes the defaults out while the temporary home still exists; resetting it first would
        // pull the directory away beneath them.
        ns::UserDefaults::standard().synchronize();
        sHome.reset();
    }

    void SetUp() override
    {
        // Music plays only as the tests pull it (playFor), never with real time.
        audio::Mixer::shared().setManualClock(true);
        // Removing the three switches brings each test back to the defaults, whatever the test
        // before it stored.
        ns::UserDefaults& defaults = ns::UserDefaults::standard();
        for (char const* key : {AudioPreferences::gPlayMusicKey, AudioPreferences::gPlaySoundEffectsKey,
                                AudioPreferences::gEnableVibration})
            defaults.removeObjectForKey(key);
    }
    void TearDown() override
    {
        // The wrapper and its music go first, so nothing is left playing when the mixer returns to
        // real time.
        AQWrapper::Shutdown();
        audio::Mixer::shared().setManualClock(false);
    }

    static inline std::unique_ptr<quelm::test::TempHome> sHome;
};

} // namespace

TEST(AudioBufferSizing, HalfSecondBuffersBetween16And64KB)
{
    struct Case
    {
        double rate;
        uint32_t framesPerPacket;
        uint32_t maxPacket;
        uint32_t bytes;
        uint32_t packets;
    };
    for (Case c : {Case{22050, 1024, 4096, 44100, 10},   // stays between the bounds
                   Case{44100, 1, 4, 65536, 16384},      // 88200 capped
                   Case{8000, 1, 2, 16384, 8192},        // 8000 raised
                   Case{44100, 0, 1000, 65536, 65},      // variable frames: max(P, 64 KB)
                   Case{44100, 0, 100000, 100000, 1}}) { // a packet beyond 64 KB is kept whole
        audio::StreamBasicDescription format;
        format.sampleRate = c.rate;
        format.framesPerPacket = c.framesPerPacket;
        AudioPlayer::BufferSizes sizes = AudioPlayer::calculateSizes(format, c.maxPacket, 0.5f);
        EXPECT_EQ(sizes.bufferByteSize, c.bytes) << c.rate << "/" << c.framesPerPacket << "/" << c.maxPacket;
        EXPECT_EQ(sizes.numPacketsToRead, c.packets) << c.rate << "/" << c.framesPerPacket << "/" << c.maxPacket;
    }
}

TEST_F(AudioTest, StreamsLoopsReplacesAndRestartsFromTheStartAfterAPause)
{
    AQWrapper::Initialize();
    AQWrapper* aq = AQWrapper::Instance();
    ASSERT_NE(aq->getAudioThreadOwner(), nullptr);
    EXPECT_TRUE(audio::Session::isInitialized());

    aq->playStream("Other Loop");
    // The stream is opened on the audio thread, so the test has to wait for it rather than check
    // straight after the request.
    ASSERT_TRUE(pumpUntil([&] { return aq->isCurrentlyPlaying("Other Loop"); }));
    // 0.15 s of sound in 16 KB buffers: every refill runs past the end and rewinds.
    playFor(0.5);
    // One buffer holds 8192 frames and the file 1200, so a single refill goes through the file
    // more than six times. Reaching the end must still not mark the player as done.
    EXPECT_FALSE(onAudioThread<bool>([](AudioPlayer* p) { return p->isDonePlayingFile(); }));
    EXPECT_TRUE(onAudioThread<bool>([](AudioPlayer* p) { return p->isRunning(); }));
    // PCM packets all have the same size, so no per-packet descriptions are needed.
    EXPECT_FALSE(onAudioThread<bool>([](AudioPlayer* p) { return p->hasPacketDescriptions(); }));

    aq->playStream("Test Loop");
    ASSERT_TRUE(pumpUntil([&] { return aq->isCurrentlyPlaying("Test Loop"); }));
    EXPECT_FALSE(aq->isCurrentlyPlaying("Other Loop"));
    // Kept for its address: the same pointer later shows that the repeated request did not replace
    // the player.
    AudioPlayer* first = onAudioThread<AudioPlayer*>([](AudioPlayer* p) { return p; });
    aq->playStream("Test Loop"); // already open: nothing happens
    // At 8000 Hz a buffer of 8192 frames lasts 1.024 s, so 1.3 s of playing uses up the first one
    // and forces a refill.
    playFor(1.3);
    EXPECT_EQ(onAudioThread<AudioPlayer*>([](AudioPlayer* p) { return p; }), first);
    int64_t const beforePause = onAudioThread<int64_t>([](AudioPlayer* p) { return p->getStartingPacketNumber(); });
    // 5 * 8192 = 40960 lies below the file's 80000 frames, so the position has not wrapped round
    // and the comparison holds.
    EXPECT_GE(beforePause, 5 * 8192); // four buffers primed, at least one refilled

    aq->onPauseAudioSystem();
    // Pausing lets the audio thread wind down on its own time, while unpausing below must have a
    // thread ready as soon as it returns.
    ASSERT_TRUE(pumpUntil([&] { return aq->getAudioThreadOwner()->thread() == nullptr; }));
    EXPECT_FALSE(audio::Session::isActive());
    aq->playStream("Other Loop"); // dropped: no thread
    aq->onUnpauseAudioSystem();
    ASSERT_NE(aq->getAudioThreadOwner()->thread(), nullptr);
    // The clock has not been pulled since the restart, so at most the four primed buffers have
    // been read: 32768 packets, fewer than before the pause. Resuming from the old position would
    // give a larger number.
    int64_t const afterRestart = onAudioThread<int64_t>([](AudioPlayer* p) { return p->getStartingPacketNumber(); });
    EXPECT_LT(afterRestart, beforePause);
    // The name remembered from before the pause wins; the request made while there was no thread
    // leaves no trace.
    EXPECT_TRUE(aq->isCurrentlyPlaying("Test Loop"));
    EXPECT_TRUE(audio::Session::isActive());
}

TEST_F(AudioTest, InterruptionsPauseAndRestartTheMusic)
{
    AQWrapper::Initialize();
    AQWrapper* aq = AQWrapper::Instance();
    aq->playStream("Other Loop");
    ASSERT_TRUE(pumpUntil([&] { return aq->isCurrentlyPlaying("Other Loop"); }));
    audio::Session::interrupt(audio::kAudioSessionBeginInterruption);
    ASSERT_TRUE(pumpUntil([&] { return aq->getAudioThreadOwner()->thread() == nullptr; }));
    audio::Session::interrupt(audio::kAudioSessionEndInterruption);
    ASSERT_TRUE(pumpUntil([&] { return aq->getAudioThreadOwner()->thread() != nullptr; }));
    // The thread can exist before its player does, hence the null test inside the reader.
    EXPECT_TRUE(onAudioThread<bool>([](AudioPlayer* p) { return p && p->isRunning(); }));
}

TEST_F(AudioTest, MusicSwitchedOffAtLaunchMeansNoMusicAtAll)
{
    // Must be stored before Initialize, which decides from it whether to create the audio thread
    // at all.
    ns::UserDefaults::standard().setBool(false, AudioPreferences::gPlayMusicKey);
    AQWrapper::Initialize();
    AQWrapper* aq = AQWrapper::Instance();
    EXPECT_EQ(aq->getAudioThreadOwner(), nullptr);
    // Each of these calls has to cope with a missing owner. The end of an interruption that never
    // began is included, and the loop is run afterwards to carry out whatever they posted.
    aq->playStream("Test Loop");
    aq->pauseStream();
    aq->onUnpauseAudioSystem();
    audio::Session::interrupt(audio::kAudioSessionEndInterruption);
    ns::RunLoop::main().runPending();
    EXPECT_FALSE(aq->isCurrentlyPlaying("Test Loop"));
    EXPECT_EQ(aq->getAudioThreadOwner(), nullptr);

    // Vibration and sound effects follow their own switches.
    int const before = AQWrapper::getVibrationCount();
    aq->vibrateDeviceNow();
    EXPECT_EQ(AQWrapper::getVibrationCount(), before + 1);
    EXPECT_TRUE(SoundEffect::assetFromFile("pop"));
}

TEST_F(AudioTest, VibrationFollowsItsSwitchAtEveryCall)
{
    ns::UserDefaults::standard().setBool(false, AudioPreferences::gPlayMusicKey);
    AQWrapper::Initialize();
    int const before = AQWrapper::getVibrationCount();
    // Changed after Initialize on purpose: the switch is read at each vibration and not cached,
    // and the texts "NO" and "YES" count as booleans.
    ns::UserDefaults::standard().setString("NO", AudioPreferences::gEnableVibration);
    AQWrapper::Instance()->vibrateDeviceNow();
    EXPECT_EQ(AQWrapper::getVibrationCount(), before);
    ns::UserDefaults::standard().setString("YES", AudioPreferences::gEnableVibration);
    AQWrapper::Instance()->vibrateDeviceNow();
    EXPECT_EQ(AQWrapper::getVibrationCount(), before + 1);
}

TEST_F(AudioTest, SoundEffectsFollowTheirSwitchAtEveryLoad)
{
    // No wrapper is initialized in this test, so the defaults are registered by hand; without
    // them, removing the key below would leave no YES to fall back on.
    AudioPreferences::registerDefaults();
    ns::UserDefaults::standard().setString("NO", AudioPreferences::gPlaySoundEffectsKey);
    EXPECT_FALSE(SoundEffect::assetFromFile("pop"));
    ns::UserDefaults::standard().removeObjectForKey(AudioPreferences::gPlaySoundEffectsKey); // the default: YES
    ns::Ref<SoundEffect> pop = SoundEffect::assetFromFile("pop");
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->getAssetSize(), 8);
    pop->play();
    // An empty name, an unknown name and a missing path each give a null reference rather than an
    // effect that fails later.
    EXPECT_FALSE(SoundEffect::assetFromFile(""));
    EXPECT_FALSE(SoundEffect::assetFromFile("no such sound"));
    EXPECT_FALSE(SoundEffect::initWithContentsOfFile("/nonexistent/pop.caf"));
}

TEST_F(AudioTest, PlainPcmMusicAndSoundsLeaveTheDecoderLibraryUnloaded)
{
    // The game's sound effects are 16-bit PCM CAF: reading them (and missing files) must not load
    // libsndfile and its codec libraries, a megabyte of resident memory.
    AQWrapper::Initialize();
    AQWrapper* aq = AQWrapper::Instance();
    aq->playStream("Other Loop");
    ASSERT_TRUE(pumpUntil([&] { return aq->isCurrentlyPlaying("Other Loop"); }));
    playFor(0.3);
    ns::Ref<SoundEffect> pop = SoundEffect::assetFromFile("pop");
    ASSERT_TRUE(pop);
    pop->play();
    EXPECT_FALSE(SoundEffect::initWithContentsOfFile("/nonexistent/pop.caf"));
    // On Linux this lists the files mapped into the process. The list covers the whole process, so
    // a decoder loaded by an earlier test and still mapped would show up here too.
    std::ifstream maps("/proc/self/maps");
    // The extra parentheses round the first iterator keep the line from being parsed as a function
    // declaration.
    std::string const loaded((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_EQ(loaded.find("libsndfile"), std::string::npos);
}
