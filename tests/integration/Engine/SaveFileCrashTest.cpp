// A child process saves again and again and is killed with SIGKILL at a random moment, many
// times over. After every kill the save file must load as the last version the child reported
// committed, or the one it was committing, and the content must be whole.

#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Kernel/IO/ISerializer.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kIterations = 200;
constexpr int kPayloadValues = 400; // a few kilobytes per save, so kills land inside writes

// The saved model: a version and a payload derived from it, so a mix of two versions or a
// cut-off stream is caught.
class Model final : public ns::Object
{
public:
    void load(ns::Object* argument)
    {
        ISerializer* stream = static_cast<ISerializerWrapper*>(argument)->stream();
        version = -1;
        payload.clear();
        stream->io("version", version);
        stream->serialize("payload", "value", payload);
        stream->io("checksum", checksum);
    }
    void save(ns::Object* argument)
    {
        ISerializer* stream = static_cast<ISerializerWrapper*>(argument)->stream();
        stream->io("version", version);
        stream->serialize("payload", "value", payload);
        stream->io("checksum", checksum);
    }
    void previousSaveFailed(ns::Object*) {}

    void fill(int newVersion)
    {
        version = newVersion;
        payload.assign(kPayloadValues, 0);
        for (int i = 0; i < kPayloadValues; ++i)
            payload[static_cast<std::size_t>(i)] = newVersion * 7919 + i;
        checksum = expectedChecksum(newVersion);
    }
    static unsigned int expectedChecksum(int forVersion)
    {
        uint32_t sum = 2166136261u;
        for (int i = 0; i < kPayloadValues; ++i)
            sum = (sum ^ static_cast<uint32_t>(forVersion * 7919 + i)) * 16777619u;
        return sum;
    }
    bool isWhole() const
    {
        if (version < 0 || payload.size() != static_cast<std::size_t>(kPayloadValues))
            return false;
        for (int i = 0; i < kPayloadValues; ++i)
            if (payload[static_cast<std::size_t>(i)] != version * 7919 + i)
                return false;
        return checksum == expectedChecksum(version);
    }

    int version = -1;
    std::vector<int> payload;
    unsigned int checksum = 0;
};

onPointer<TransactionalSaveFile> saveFileFor(Model* model)
{
    return onPointer<TransactionalSaveFile>(
        new TransactionalSaveFile("QuelmCrash.vyml", model, &Model::load, &Model::save, &Model::previousSaveFailed));
}

// Child: continue from the stored version, saving version after version, reporting each commit.
[[noreturn]] void saveForever(int reportFd)
{
    ns::Ref<Model> model = ns::make<Model>();
    onPointer<TransactionalSaveFile> saveFile = saveFileFor(model.get());
    saveFile->attemptLoad();
    int version = model->version;
    for (;;) {
        model->fill(++version);
        if (saveFile->writeAndCommit()) {
            if (::write(reportFd, &version, sizeof version) != sizeof version)
                _exit(3);
        }
    }
}

class SaveFileCrashTest : public quelm::test::TempHomeTest
{
};

TEST_F(SaveFileCrashTest, KilledWhileSavingAlwaysLoadsACommittedVersion)
{
    {
        ns::Ref<Model> first = ns::make<Model>();
        first->fill(0);
        ASSERT_TRUE(saveFileFor(first.get())->writeAndCommit());
    }

    std::mt19937 random(20241214u);
    std::uniform_int_distribution<int> delayMicros(0, 6000);
    int lastCommitted = 0;
    int killsMidSave = 0;

    for (int iteration = 0; iteration < kIterations; ++iteration) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // Quiet: the child's commit messages are expected.
            int const devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, STDERR_FILENO);
            saveForever(fds[1]);
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own, status " << status;

        int reported = 0;
        while (::read(fds[0], &reported, sizeof reported) == sizeof reported)
            lastCommitted = reported;
        ::close(fds[0]);

        ns::Ref<Model> loaded = ns::make<Model>();
        testing::internal::CaptureStderr();
        saveFileFor(loaded.get())->attemptLoad();
        std::string const log = testing::internal::GetCapturedStderr();
        ASSERT_EQ(log.find("Critical Error"), std::string::npos) << "iteration " << iteration << ": " << log;
        ASSERT_TRUE(loaded->isWhole()) << "iteration " << iteration << ": torn version " << loaded->version;
        // The kill may fall after a commit and before its report reached the pipe.
        ASSERT_TRUE(loaded->version == lastCommitted || loaded->version == lastCommitted + 1)
            << "iteration " << iteration << ": loaded " << loaded->version << ", last committed " << lastCommitted;
        if (!log.empty())
            ++killsMidSave;
        lastCommitted = loaded->version;
    }
    // Most kills should land inside a save (a left-over new file or backup is reported). Under
    // AddressSanitizer the child is far slower to reach its first save than the kill window
    // allows, so there only whole loads are checked.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_GT(killsMidSave, 0);
#endif
    RecordProperty("kills_mid_save", killsMidSave);
}

} // namespace
