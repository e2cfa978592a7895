// Audio services on the silent real-time "dummy" output: CAF reading (PCM and ALAC), an
// output queue whose buffer callbacks arrive on the owning run loop, system sounds from
// several threads, and the session's interruption hook.

#include "Host/AudioToolbox/File.h"
#include "Host/AudioToolbox/Mixer.h"
#include "Host/AudioToolbox/Queue.h"
#include "Host/AudioToolbox/Session.h"
#include "Host/AudioToolbox/SystemSound.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"
#include "Host/Foundation/Time.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the audio services end to end: files written with known samples are read back, queues and
// system sounds play into the shared mixer, and the session reports interruptions. The environment
// chooses the driver and a scratch folder before the first test runs, since the mixer is shared by
// the whole process. Callbacks reach a client through the run loop it names, so tests must keep
// that loop turning. Output moves on in real time, or at once when a test calls the mixer's
// advance.
class AudioEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ::setenv("QUELM_AUDIO_DRIVER", "dummy", 0); // a caller may force another, e.g. "disk"
        // The process id keeps test programs running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("quelm_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // SDL's "disk" output writes into the working folder unless told otherwise.
        ::setenv("SDL_DISKAUDIOFILE", (dir / "output.raw").c_str(), 0);
        ::setenv("SDL_DISKAUDIODELAY", "20", 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Static, so that the free helpers and tests can build paths without holding the environment
    // object.
    static inline fs::path dir;
};
// Registered while globals are initialised, before main runs the tests. GoogleTest owns the object
// and deletes it.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new AudioEnvironment);

// Sample i of channel c: a ramp that differs per channel.
int16_t sampleAt(int i, int c) { return int16_t((i * 7 + c * 1000) % 30000 - 15000); }

// Writes a CAF file with libsndfile; returns its path.
std::string writeCaf(const std::string& name, int format, int channels, int rate, int frames)
{
    const std::string path = (AudioEnvironment::dir / name).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_CAF | format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A function that returns a value cannot use the fatal ASSERT form, so a failure is recorded
    // here and the return below leaves early.
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file)
        return path;
    // Samples are interleaved: in stereo, frame i has its left sample at 2i and its right at 2i +
    // 1.
    std::vector<int16_t> samples(size_t(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] = sampleAt(i, c);
    // The count is in frames, not samples; libsndfile multiplies by the channels itself.
    sf_writef_short(file, samples.data(), frames);
    // Closing completes the file, so it must happen before anything reads the path.
    sf_close(file);
    return path;
}

// Runs the calling thread's run loop until `done` or 5 s.
template <typename Pred> bool runUntil(Pred done)
{
    const double deadline = ns::monotonicTime() + 5;
    // Running the loop is both the wait and the delivery: callbacks posted to this thread arrive
    // only while it turns.
    while (!done() && ns::monotonicTime() < deadline)
        ns::RunLoop::current().runFor(0.01);
    // Asked once more, so a condition met during the last turn counts even though the deadline has
    // passed.
    return done();
}

struct CafCase
{
    const char* name;
    int format;
    // The format stored in the file, as opposed to the decoded one, which is linear PCM in both
    // cases.
    uint32_t fileFormatID;
};

class AudioFileRead : public ::testing::TestWithParam<CafCase>
{
};

TEST_P(AudioFileRead, DecodesToSixteenBitFramesOnePacketEach)
{
    const CafCase& c = GetParam();
    const std::string path = writeCaf(std::string(c.name) + ".caf", c.format, 2, 22050, 1000);
    // Starts as an error value, so that kNoError below proves the call wrote it.
    audio::Status status = -1;
    auto file = audio::File::openForReading(path, &status);
    ASSERT_TRUE(file) << status;
    EXPECT_EQ(status, audio::kNoError);
    const audio::StreamBasicDescription& f = file->dataFormat();
    EXPECT_EQ(f.formatID, audio::kAudioFormatLinearPCM);
    EXPECT_EQ(f.sampleRate, 22050);
    EXPECT_EQ(f.channelsPerFrame, 2u);
    EXPECT_EQ(f.bitsPerChannel, 16u);
    // Two channels of 16 bits make a frame of 4 bytes, and a packet is one frame. That is why 1000
    // frames give 1000 packets, even for the compressed file.
    EXPECT_EQ(f.bytesPerPacket, 4u);
    EXPECT_EQ(f.framesPerPacket, 1u);
    EXPECT_EQ(file->fileDataFormat().formatID, c.fileFormatID);
    EXPECT_EQ(file->packetSizeUpperBound(), 4u);
    EXPECT_EQ(file->packetCount(), 1000);
    // The reader hands out decoded samples, so a client needs no decoder set-up data, for ALAC
    // either.
    EXPECT_TRUE(file->magicCookie().empty());
    EXPECT_EQ(file->channelLayoutTag(), audio::kChannelLayoutTagStereo);

    // Reading across the end gives what is left; at the end, nothing.
    std::vector<int16_t> buffer(100 * 2, 0);
    // The packet count goes in as the room available and comes out as the number read.
    uint32_t packets = 100, bytes = 0;
    std::vector<audio::StreamPacketDescription> descriptions(100);
    // Of 100 packets asked for from 990, only 1000 - 990 = 10 exist, which is 10 * 4 = 40 bytes. A
    // short read is still a success.
    ASSERT_EQ(file->readPackets(&bytes, descriptions.data(), 990, &packets, buffer.data()), audio::kNoError);
    EXPECT_EQ(packets, 10u);
    EXPECT_EQ(bytes, 40u);
    EXPECT_EQ(descriptions[9].dataByteSize, 4u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(buffer[size_t(i * 2)], sampleAt(990 + i, 0)) << i;
        EXPECT_EQ(buffer[size_t(i * 2 + 1)], sampleAt(990 + i, 1)) << i;
    }
    // The last call left 10 here, so the request has to be set again before each read.
    packets = 100;
    // Starting exactly at the end is no error either: a caller recognises the end by the zero
    // count. The descriptions may be left out.
    ASSERT_EQ(file->readPackets(&bytes, nullptr, 1000, &packets, buffer.data()), audio::kNoError);
    EXPECT_EQ(packets, 0u);
    EXPECT_EQ(bytes, 0u);
    // Back to the start (the music loops this way).
    packets = 1;
    ASSERT_EQ(file->readPackets(&bytes, nullptr, 0, &packets, buffer.data()), audio::kNoError);
    EXPECT_EQ(buffer[0], sampleAt(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Caf, AudioFileRead,
                         ::testing::Values(CafCase{"pcm16", SF_FORMAT_PCM_16, audio::kAudioFormatLinearPCM},
                                           CafCase{"alac16", SF_FORMAT_ALAC_16, audio::kAudioFormatAppleLossless}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AudioFile, MissingAndUnreadableFilesSayWhy)
{
    audio::Status status = 0;
    EXPECT_FALSE(audio::File::openForReading((AudioEnvironment::dir / "none.caf").string(), &status));
    EXPECT_EQ(status, audio::kFileNotFoundError);
    const std::string junk = (AudioEnvironment::dir / "junk.caf").string();
    FILE* f = std::fopen(junk.c_str(), "wb");
    // The text begins like a CAF file but has no valid content, so the refusal must come from
    // parsing it. The status tells this case apart from a missing file.
    std::fputs("caff but not really", f);
    std::fclose(f);
    EXPECT_FALSE(audio::File::openForReading(junk, &status));
    EXPECT_EQ(status, audio::kUnsupportedFileTypeError);
    const uint8_t bytes[] = {'c', 'a', 'f', 'f', 0, 1, 0, 0};
    // The same refusal for data held in memory: the marker is there, but no audio follows it.
    EXPECT_FALSE(audio::File::openWithData(bytes, sizeof bytes, &status));
}

// Owner of a queue living on its own thread, refilling buffers like the music player does.
struct Player
{
    ns::Ref<audio::Queue> queue;
    // The counters are atomic because the queue's thread writes them while the test thread polls
    // them.
    std::atomic<int> callbacks{0};
    std::atomic<int> offThread{0};
    std::atomic<int> runningChanges{0};
    std::atomic<bool> lastRunning{false};
    std::thread::id owner;
    // A plain int, because it is set before the queue starts and afterwards changed only in the
    // output callback. Zero means that no buffer is ever handed back.
    int refillsLeft = 1000;

    static void output(void* user, audio::Queue* queue, audio::QueueBuffer* buffer)
    {
        auto* self = static_cast<Player*>(user);
        // Counted and not asserted here, so the test can check the total on its own thread.
        if (std::this_thread::get_id() != self->owner)
            ++self->offThread;
        ++self->callbacks;
        // A buffer that is not enqueued again stays with the client, so the queue runs dry once
        // the refills are used up.
        if (self->refillsLeft-- > 0) {
            fill(buffer);
            queue->enqueueBuffer(buffer);
        }
    }
    static void running(void* user, audio::Queue* queue)
    {
        auto* self = static_cast<Player*>(user);
        // Stored before the counter goes up, so a test that sees the new count also sees the state
        // belonging to it.
        self->lastRunning = queue->isRunning();
        ++self->runningChanges;
    }
    static void fill(audio::QueueBuffer* buffer)
    {
        auto* samples = static_cast<int16_t*>(buffer->audioData);
        const uint32_t count = buffer->audioDataBytesCapacity / 2;
        // A sine with an amplitude of 8000 out of 32768 peaks near 0.24, well above the 0.05 the
        // level check asks for.
        for (uint32_t i = 0; i < count; ++i)
            samples[i] = int16_t(8000 * std::sin(i * 0.1));
        // Tells the queue how much of the buffer is filled. An odd capacity would leave its last
        // byte out.
        buffer->audioDataByteSize = count * 2;
    }
};

audio::StreamBasicDescription monoPCM(double rate)
{
    audio::StreamBasicDescription f;
    f.sampleRate = rate;
    f.formatID = audio::kAudioFormatLinearPCM;
    f.formatFlags = audio::kLinearPCMFormatFlagIsSignedInteger | audio::kLinearPCMFormatFlagIsPacked;
    // One channel of 16 bits is 2 bytes a frame, and uncompressed audio has one frame in a packet,
    // so both sizes are equal.
    f.bytesPerPacket = f.bytesPerFrame = 2;
    f.framesPerPacket = 1;
    f.channelsPerFrame = 1;
    f.bitsPerChannel = 16;
    return f;
}

TEST(AudioQueue, BuffersPlayAndComeBackOnTheOwningRunLoop)
{
    Player player;
    // The loop runs in slices of 10 ms, so a cancel is noticed soon even when nothing is posted.
    auto thread = ns::Thread::create("_audioThreadMain", [](ns::Thread& self) {
        while (!self.isCancelled())
            self.runLoop().runFor(0.01);
    });
    thread->start();
    thread->perform(
        [&] {
            // Set before the queue exists, so no callback can compare against an empty id.
            player.owner = std::this_thread::get_id();
            audio::Status status = -1;
            // Inside perform the current run loop is the audio thread's, and that is what sends
            // the callbacks there.
            player.queue =
                audio::Queue::newOutput(monoPCM(22050), &Player::output, &player, &ns::RunLoop::current(), &status);
            ASSERT_EQ(status, audio::kNoError);
            player.queue->addIsRunningListener(&Player::running, &player);
            player.queue->setVolume(1.0f);
            player.queue->setLevelMeteringEnabled(true);
            // Each buffer holds 1024 samples, about 46 ms at 22050 Hz, so the eight callbacks
            // awaited below take under half a second of the 5 s allowed.
            for (int i = 0; i < 4; ++i) {
                audio::QueueBuffer* buffer = nullptr;
                ASSERT_EQ(player.queue->allocateBuffer(2048, &buffer), audio::kNoError);
                Player::fill(buffer);
                ASSERT_EQ(player.queue->enqueueBuffer(buffer), audio::kNoError);
            }
            ASSERT_EQ(player.queue->start(), audio::kNoError);
        },
        true);
    // A failed ASSERT inside the lambda leaves only the lambda, so the test has to check again
    // before it uses the queue.
    ASSERT_TRUE(player.queue);
    EXPECT_EQ(audio::Mixer::shared().driverName(), std::getenv("QUELM_AUDIO_DRIVER"));

    // Only four buffers exist, so eight callbacks prove that refilled ones were played and came
    // back.
    ASSERT_TRUE(runUntil([&] { return player.callbacks >= 8; })) << player.callbacks;
    EXPECT_EQ(player.offThread, 0);
    EXPECT_TRUE(player.queue->isRunning());
    // The change of state arrives as a callback of its own, so it is waited for even though
    // isRunning is already true.
    EXPECT_TRUE(runUntil([&] { return player.runningChanges >= 1; }));
    EXPECT_TRUE(player.lastRunning);
    std::vector<audio::LevelMeterState> levels;
    ASSERT_EQ(player.queue->currentLevels(levels), audio::kNoError);
    // One entry for each channel, and the format is mono.
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_GT(levels[0].peakPower, 0.05f);
    EXPECT_GE(levels[0].peakPower, levels[0].averagePower);

    // Stop at once, then dispose: no callback comes after.
    thread->perform(
        [&] {
            // Stopping on the owning thread means no output callback can be half way through there
            // at the same time.
            EXPECT_EQ(player.queue->stop(true), audio::kNoError);
            EXPECT_FALSE(player.queue->isRunning());
            player.queue->dispose(true);
        },
        true);
    // Read once perform has returned, when the stop and the disposal are done. From here on the
    // count must not move.
    const int afterStop = player.callbacks;
    thread->perform([] {}, true);         // lets anything already posted run
    audio::Mixer::shared().advance(4410); // 0.1 s more output pulled at once
    // Waits for the owner once more, so a callback posted by that extra output would have been
    // counted before the comparison.
    thread->perform([] {}, true);
    EXPECT_EQ(player.callbacks, afterStop);
    // The disposed queue is reported ahead of the null buffer.
    EXPECT_EQ(player.queue->enqueueBuffer(nullptr), audio::kInvalidQueueError);
    thread->cancel();
    // The callbacks and the lambdas use the local player, so the thread has to end before the
    // player does.
    thread->join();
}

TEST(AudioQueue, StopWhenDonePlaysOutThenReportsNotRunning)
{
    Player player;
    // Here the test thread owns the queue, so callbacks arrive only while runUntil turns its loop.
    player.owner = std::this_thread::get_id();
    // Without refills the two buffers below are all there is to play, about 93 ms at 44100 Hz.
    player.refillsLeft = 0;
    player.queue = audio::Queue::newOutput(monoPCM(44100), &Player::output, &player, &ns::RunLoop::current());
    ASSERT_TRUE(player.queue);
    player.queue->addIsRunningListener(&Player::running, &player);
    for (int i = 0; i < 2; ++i) {
        audio::QueueBuffer* buffer = nullptr;
        ASSERT_EQ(player.queue->allocateBuffer(4096, &buffer), audio::kNoError);
        Player::fill(buffer);
        player.queue->enqueueBuffer(buffer);
    }
    player.queue->start();
    player.queue->stop(false);
    EXPECT_TRUE(player.queue->isRunning()); // still playing what is queued
    // Two changes are expected, one for the start and one for the end of playing. Waiting for just
    // one could stop at the start.
    ASSERT_TRUE(runUntil([&] { return player.runningChanges >= 2; }));
    EXPECT_FALSE(player.lastRunning);
    EXPECT_FALSE(player.queue->isRunning());
    // Both buffers have come back by the time the end is reported.
    EXPECT_EQ(player.callbacks, 2);
    EXPECT_EQ(player.offThread, 0);
}

TEST(AudioQueue, RefusesFormatsAndBuffersItCannotPlay)
{
    audio::Status status = 0;
    auto format = monoPCM(44100);
    // Only the sample size changes, so the refusal is about 8-bit samples and nothing else.
    format.bitsPerChannel = 8;
    EXPECT_FALSE(audio::Queue::newOutput(format, &Player::output, nullptr, nullptr, &status));
    EXPECT_EQ(status, audio::kUnsupportedDataFormatError);
    // The callback is required, while the user pointer and the run loop may be null, as the two
    // queues below show.
    EXPECT_FALSE(audio::Queue::newOutput(monoPCM(44100), nullptr, nullptr, nullptr, &status));
    EXPECT_EQ(status, audio::kParamError);

    auto queue = audio::Queue::newOutput(monoPCM(44100), &Player::output, nullptr, nullptr);
    auto other = audio::Queue::newOutput(monoPCM(44100), &Player::output, nullptr, nullptr);
    ASSERT_TRUE(queue && other);
    audio::QueueBuffer* buffer = nullptr;
    ASSERT_EQ(queue->allocateBuffer(16, &buffer), audio::kNoError);
    // One byte more than the 16 the buffer can hold.
    buffer->audioDataByteSize = 17;
    EXPECT_EQ(queue->enqueueBuffer(buffer), audio::kInvalidBufferError);
    buffer->audioDataByteSize = 16;
    EXPECT_EQ(other->enqueueBuffer(buffer), audio::kInvalidBufferError); // not its buffer
    // The two refusals left the buffer as it was, so its own queue still takes it.
    EXPECT_EQ(queue->enqueueBuffer(buffer), audio::kNoError);
    // The queue was never started, so the buffer cannot have been played and given back in
    // between.
    EXPECT_EQ(queue->enqueueBuffer(buffer), audio::kInvalidBufferError); // already queued
    EXPECT_EQ(queue->setVolume(-1), audio::kParamError);
}

TEST(SystemSound, PlaysFromSeveralThreadsAndVibrateDoesNothing)
{
    // The sounds play only as the test pulls the output, so none ends before it is counted.
    struct ManualMixer
    {
        ManualMixer() { audio::Mixer::shared().setManualClock(true); }
        // Done in the destructor, so a fatal check that leaves the test early still gives the
        // shared mixer its real-time clock back.
        ~ManualMixer() { audio::Mixer::shared().setManualClock(false); }
    } manual;
    const std::string path = writeCaf("pop.caf", SF_FORMAT_PCM_16, 1, 22050, 1100); // 50 ms
    audio::SystemSoundID id = 0;
    ASSERT_EQ(audio::createSystemSoundID(path, &id), audio::kNoError);
    EXPECT_NE(id, audio::kSystemSoundIDVibrate);
    // Both threads play the same id at once, five times each, to exercise the sharing inside the
    // service.
    std::thread a([&] {
        for (int i = 0; i < 5; ++i)
            audio::playSystemSound(id);
    });
    std::thread b([&] {
        for (int i = 0; i < 5; ++i)
            audio::playSystemSound(id);
    });
    a.join();
    b.join();
    // Asks only that some plays are under way, not that all ten are.
    EXPECT_GT(audio::activeSystemSoundCount(), 0);
    audio::playSystemSound(audio::kSystemSoundIDVibrate);
    // An id nobody created is ignored, just like the vibrate id.
    audio::playSystemSound(id + 1000);
    EXPECT_EQ(audio::disposeSystemSoundID(id), audio::kNoError); // plays under way finish
    // The id is gone at once, even while its sound is still playing, so a second disposal is
    // refused.
    EXPECT_EQ(audio::disposeSystemSoundID(id), audio::kParamError);
    // Well over 50 ms of output: every play finishes and is dropped.
    for (int pull = 0; pull < 20 && audio::activeSystemSoundCount() > 0; ++pull)
        audio::Mixer::shared().advance(4410);
    EXPECT_EQ(audio::activeSystemSoundCount(), 0);

    audio::SystemSoundID missing = 0;
    EXPECT_EQ(audio::createSystemSoundID((AudioEnvironment::dir / "nope.caf").string(), &missing),
              audio::kFileNotFoundError);
}

TEST(AudioOutput, TheSilentOutputLeavesTheDesktopLibrariesUnloaded)
{
    // With a driver that makes real output the library may rightly be loaded, so the check would
    // say nothing.
    if (std::string(std::getenv("QUELM_AUDIO_DRIVER")) != "dummy")
        GTEST_SKIP() << "another driver was asked for";
    EXPECT_EQ(audio::Mixer::shared().driverName(), "dummy");
    EXPECT_TRUE(audio::Mixer::shared().isOpen());
    // On Linux this file lists what is mapped into the process, including libraries loaded while
    // it runs.
    std::ifstream maps("/proc/self/maps");
    const std::string loaded((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_EQ(loaded.find("libSDL2"), std::string::npos);
}

void onInterruption(void* user, uint32_t state) { static_cast<std::vector<uint32_t>*>(user)->push_back(state); }

TEST(AudioSession, InitialisesOnceAndDeliversInterruptionsOnItsRunLoop)
{
    // Has to come before initialize. The session belongs to the whole process and is set up once,
    // so this error can be seen only while no earlier test has done so.
    EXPECT_EQ(audio::Session::setActive(true), audio::kSessionNotInitializedError);
    std::vector<uint32_t> states;
    ASSERT_EQ(audio::Session::initialize(&ns::RunLoop::current(), &onInterruption, &states), audio::kNoError);
    // The repeat is refused as a repeat, whatever its arguments are, and the callback given first
    // stays in use.
    EXPECT_EQ(audio::Session::initialize(nullptr, nullptr, nullptr), audio::kSessionAlreadyInitializedError);
    EXPECT_EQ(audio::Session::setCategory(audio::kAudioSessionCategorySoloAmbientSound), audio::kNoError);
    EXPECT_EQ(audio::Session::category(), audio::kAudioSessionCategorySoloAmbientSound);
    EXPECT_EQ(audio::Session::setActive(true), audio::kNoError);
    EXPECT_TRUE(audio::Session::isActive());

    // Joining before the next interruption fixes the order. It also shows that a call from another
    // thread still arrives on the loop named at the start.
    std::thread([] { audio::Session::interrupt(audio::kAudioSessionBeginInterruption); }).join();
    audio::Session::interrupt(audio::kAudioSessionEndInterruption);
    EXPECT_TRUE(states.empty()); // delivered by the run loop, not inline
    ASSERT_TRUE(runUntil([&] { return states.size() == 2; }));
    // Delivered in the order they were raised: 1 for the beginning, then 0 for the end.
    EXPECT_EQ(states, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(audio::Session::setActive(false), audio::kNoError);
}

} // namespace
