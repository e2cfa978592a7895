#include "Game/System/TransactionalSaveFile.h"
#include "Game/System/ISerializerWrapper.h"
#include "Kernel/IO/ISerializer.h"

#include "Host/Foundation/Paths.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// The owner of a save file: a tiny model and the three selectors.
class Owner final : public ns::Object
{
public:
    void load(ns::Object* argument)
    {
        ++loads;
        ISerializer* stream = static_cast<ISerializerWrapper*>(argument)->stream();
        ASSERT_NE(stream, nullptr);
        readKeyed = stream->supportsKeys();
        value = -1;
        text.clear();
        stream->io("value", value);
        stream->io("text", text);
    }
    void save(ns::Object* argument)
    {
        ISerializer* stream = static_cast<ISerializerWrapper*>(argument)->stream();
        stream->io("value", value);
        stream->io("text", text);
    }
    void previousSaveFailed(ns::Object* argument)
    {
        EXPECT_EQ(argument, nullptr);
        ++failedSaves;
    }

    int value = 0;
    std::string text;
    int loads = 0;
    int failedSaves = 0;
    bool readKeyed = false;
};

class TransactionalSaveFileTest : public quelm::test::TempHomeTest
{
protected:
    static constexpr char const* kName = "QuelmTest.vyml";

    onPointer<TransactionalSaveFile> makeFile(Owner* owner)
    {
        return onPointer<TransactionalSaveFile>(
            new TransactionalSaveFile(kName, owner, &Owner::load, &Owner::save, &Owner::previousSaveFailed));
    }
    fs::path documents() const { return ns::documentsDirectory(); }
    fs::path file(char const* suffix = "") const { return documents() / (std::string(kName) + suffix); }
    std::vector<std::string> archives() const
    {
        std::vector<std::string> found;
        for (fs::directory_entry const& entry : fs::directory_iterator(documents()))
            if (entry.path().filename().string().starts_with(std::string(kName) + ".archive."))
                found.push_back(entry.path().filename().string());
        return found;
    }
    // Saves `value` through a fresh owner and file.
    void saveValue(int value, std::string text = "x")
    {
        ns::Ref<Owner> owner = ns::make<Owner>();
        owner->value = value;
        owner->text = std::move(text);
        ASSERT_TRUE(makeFile(owner.get())->writeAndCommit());
    }
    // Loads through a fresh owner.
    ns::Ref<Owner> load()
    {
        ns::Ref<Owner> owner = ns::make<Owner>();
        makeFile(owner.get())->attemptLoad();
        return owner;
    }
};

TEST_F(TransactionalSaveFileTest, FirstSaveLogsAndTheNextLoadIsQuiet)
{
    EXPECT_EQ(TransactionalSaveFile::getSavePathForFile("a.vyml"), ns::documentsDirectory() + "/a.vyml");
    ns::Ref<Owner> owner = ns::make<Owner>();
    owner->value = 42;
    owner->text = "forty-two";
    onPointer<TransactionalSaveFile> saveFile = makeFile(owner.get());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(saveFile->writeAndCommit());
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Failed backing up QuelmTest.vyml. Error: "), std::string::npos) << log;
    EXPECT_NE(log.find("Failed removing backup of QuelmTest.vyml. Error: "), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(file(".new")));
    EXPECT_FALSE(fs::exists(file(".bak")));

    testing::internal::CaptureStderr();
    ns::Ref<Owner> loaded = load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(loaded->loads, 1);
    EXPECT_TRUE(loaded->readKeyed);
    EXPECT_EQ(loaded->value, 42);
    EXPECT_EQ(loaded->text, "forty-two");
    EXPECT_EQ(loaded->failedSaves, 0);

    // A second save replaces the first without messages or left-overs.
    testing::internal::CaptureStderr();
    saveValue(43);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(load()->value, 43);
    EXPECT_FALSE(fs::exists(file(".bak")));
}

TEST_F(TransactionalSaveFileTest, WriteWithoutCommitIsReportedAndTheOldFileLoads)
{
    saveValue(1);
    ns::Ref<Owner> writer = ns::make<Owner>();
    writer->value = 2;
    ASSERT_TRUE(makeFile(writer.get())->writeNewFile());
    // The process dies here.
    testing::internal::CaptureStderr();
    ns::Ref<Owner> loaded = load();
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Detected previous save failed (QuelmTest.vyml). Continuing anyway..."), std::string::npos);
    EXPECT_EQ(loaded->failedSaves, 1);
    EXPECT_EQ(loaded->value, 1);
}

TEST_F(TransactionalSaveFileTest, CommitStoppedAfterTheBackupFallsBackAndRestoresIt)
{
    saveValue(1);
    ns::Ref<Owner> writer = ns::make<Owner>();
    writer->value = 2;
    onPointer<TransactionalSaveFile> saveFile = makeFile(writer.get());
    ASSERT_TRUE(saveFile->writeNewFile());
    fs::rename(file(), file(".bak")); // the process dies between backup and replace

    testing::internal::CaptureStderr();
    ns::Ref<Owner> loaded = load();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Missing live version of file (QuelmTest.vyml). Attempting to load archive..."),
              std::string::npos);
    EXPECT_EQ(loaded->value, 1);

    // The backup is the only committed version: the next commit puts it back as the live file
    // before backing it up again, so a second interruption still leaves it loadable. It is not
    // archived (an archive is never read again).
    testing::internal::CaptureStderr();
    ASSERT_TRUE(saveFile->commitNewFile());
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Restoring the backup of QuelmTest.vyml as its live version"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed backing up"), std::string::npos) << log;
    EXPECT_TRUE(archives().empty());
    EXPECT_FALSE(fs::exists(file(".bak")));
    EXPECT_EQ(load()->value, 2);
}

TEST_F(TransactionalSaveFileTest, CommitStoppedBeforeRemovingTheBackupArchivesIt)
{
    saveValue(1);
    ns::Ref<Owner> writer = ns::make<Owner>();
    writer->value = 2;
    onPointer<TransactionalSaveFile> saveFile = makeFile(writer.get());
    ASSERT_TRUE(saveFile->writeNewFile());
    fs::copy_file(file(), file(".bak")); // the process dies after replacing, before removing the backup

    testing::internal::CaptureStderr();
    ASSERT_TRUE(saveFile->commitNewFile());
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Detected previous commit has failed on file: QuelmTest.vyml. Moving out of the way as "
                       "timestamped archive: "),
              std::string::npos);
    ASSERT_EQ(archives().size(), 1u);
    // The message names the archive file itself, not its folder.
    EXPECT_NE(log.find("timestamped archive: " + archives().front() + "\n"), std::string::npos) << log;
    EXPECT_EQ(load()->value, 2);
}

TEST_F(TransactionalSaveFileTest, NoFileAtAllStillRunsTheLoadSelector)
{
    testing::internal::CaptureStderr();
    ns::Ref<Owner> loaded = load();
    std::string const log = testing::internal::GetCapturedStderr();
    // A first launch: nothing was ever written, which the log does not call an error.
    EXPECT_NE(log.find("No QuelmTest.vyml yet: it starts from its defaults"), std::string::npos) << log;
    EXPECT_EQ(log.find("Missing live version"), std::string::npos) << log;
    EXPECT_EQ(log.find("Critical Error"), std::string::npos) << log;
    EXPECT_EQ(loaded->loads, 1);
    EXPECT_FALSE(loaded->readKeyed); // the reader of the older unkeyed file
    EXPECT_EQ(loaded->value, -1);
}

TEST_F(TransactionalSaveFileTest, FailedWriteIsNeverCommitted)
{
    saveValue(1);
    // The new version cannot be written: a folder stands where the file would go.
    fs::create_directory(file(".new"));
    ns::Ref<Owner> writer = ns::make<Owner>();
    writer->value = 2;
    onPointer<TransactionalSaveFile> saveFile = makeFile(writer.get());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(saveFile->writeAndCommit());
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Not committing QuelmTest.vyml"), std::string::npos) << log;
    EXPECT_EQ(load()->value, 1);
    EXPECT_TRUE(fs::exists(file()));
    // A commit without a fresh complete write is refused as well.
    EXPECT_FALSE(saveFile->commitNewFile());
}

TEST_F(TransactionalSaveFileTest, AWriteOverTheFileSizeLimitFailsCleanlyAndKeepsTheOldFile)
{
    saveValue(1);
    // As the program runs: SIGXFSZ ignored, so a write over the limit fails with EFBIG instead
    // of killing the process.
    auto const previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit previousLimit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    struct rlimit limit = previousLimit;
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    ns::Ref<Owner> writer = ns::make<Owner>();
    writer->value = 2;
    writer->text = std::string(100000, 'z');
    testing::internal::CaptureStderr();
    bool const saved = makeFile(writer.get())->writeAndCommit();
    std::string const log = testing::internal::GetCapturedStderr();
    ::setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved);
    EXPECT_NE(log.find("Failed writing the new version of QuelmTest.vyml (File too large); the live file is kept"),
              std::string::npos)
        << log;
    EXPECT_EQ(load()->value, 1);
}

// Whatever stands at "<name>.new" (a link to a file elsewhere, a dangling link, a stale new
// version) is replaced by a fresh file: nothing is written through a link and the save goes on.
TEST_F(TransactionalSaveFileTest, APlantedNewFileIsReplacedNeverWrittenThrough)
{
    fs::path const victim = fs::path(::testing::TempDir()) / "quelm-link-victim";
    struct Case
    {
        char const* name;
        bool link;
        bool dangling;
    } const cases[] = {
        {"link to a file", true, false},
        {"dangling link", true, true},
        {"stale new version", false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(documents());
        fs::remove(victim);
        saveValue(1);
        if (!c.dangling)
            std::ofstream(victim, std::ios::binary) << "precious";
        if (c.link)
            fs::create_symlink(victim, file(".new"));
        else
            std::ofstream(file(".new"), std::ios::binary) << "stale";
        testing::internal::CaptureStderr();
        saveValue(2);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(load()->value, 2);
        EXPECT_FALSE(fs::is_symlink(file()));
        EXPECT_FALSE(fs::exists(file(".new")));
        if (c.dangling) {
            EXPECT_FALSE(fs::exists(victim));
        } else {
            std::ifstream kept(victim, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious");
        }
    }
    fs::remove(victim);
}

// A new version left by an interrupted save is committed only when it is a file the save wrote.
TEST_F(TransactionalSaveFileTest, ALeftOverNewVersionThatIsALinkIsNeverCommitted)
{
    saveValue(1);
    fs::path const victim = fs::path(::testing::TempDir()) / "quelm-link-victim-commit";
    std::ofstream(victim, std::ios::binary) << "precious";
    fs::create_symlink(victim, file(".new"));
    EXPECT_FALSE(TransactionalSaveFile::commitLeftOverNewFile(kName));
    EXPECT_FALSE(fs::is_symlink(file()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(load()->value, 1);
    testing::internal::GetCapturedStderr();
    fs::remove(victim);
}

// With no backup and no archive, a live file moved aside leaves nothing: the log says the file
// starts from its defaults.
TEST_F(TransactionalSaveFileTest, ADamagedLiveFileWithNothingBehindItSaysItStartsFromDefaults)
{
    fs::create_directories(documents());
    std::ofstream(file(), std::ios::binary) << std::string("\x24\xC2\xC9\x20\xEF", 5);
    testing::internal::CaptureStderr();
    ns::Ref<Owner> loaded = load();
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("No whole version of QuelmTest.vyml is left; it starts from its defaults"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Critical Error"), std::string::npos) << log;
    EXPECT_EQ(loaded->loads, 1);
    EXPECT_EQ(loaded->value, -1);
}

TEST_F(TransactionalSaveFileTest, ArchivesOfTheSameSecondDoNotLoseASave)
{
    saveValue(1);
    for (int value : {2, 3}) {
        // Each time a commit was stopped before removing its backup: ".bak" is left beside the live file.
        fs::copy_file(file(), file(".bak"));
        testing::internal::CaptureStderr();
        saveValue(value);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(load()->value, value);
    }
    std::vector<std::string> const found = archives();
    EXPECT_EQ(found.size(), 2u);
    EXPECT_FALSE(fs::exists(file(".bak")));
    EXPECT_FALSE(fs::exists(file(".new")));
}

TEST_F(TransactionalSaveFileTest, LegacyFileIsReadWhenNoSaveExists)
{
    // The older unkeyed file: the int and the string, in the order the model names them.
    fs::create_directories(documents());
    {
        std::ofstream legacy(documents() / "QuelmTest", std::ios::binary);
        unsigned char const bytes[] = {7, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
        legacy.write(reinterpret_cast<char const*>(bytes), sizeof bytes);
    }
    testing::internal::CaptureStderr();
    ns::Ref<Owner> loaded = load();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded->readKeyed);
    EXPECT_EQ(loaded->value, 7);
    EXPECT_EQ(loaded->text, "abc");
}

} // namespace

// A live file that cannot be used is moved aside (kept under a name saying why) and the load
// falls back to the backup, then to the newest archive; the log names what was used.
TEST_F(TransactionalSaveFileTest, ADamagedLiveFileIsKeptAsideAndTheBackupOrNewestArchiveLoads)
{
    struct Case
    {
        char const* name;
        std::string liveBytes; // empty with `folder`: a folder stands there
        bool folder;
        char const* why;
    } const cases[] = {
        {"zero bytes", "", false, ".damaged."},
        {"scopes left open", std::string("\x24\xC2\xC9\x20\xEF", 5), false, ".damaged."},
        {"unknown marker", std::string("\x24\xC2\xC9\x20\xEF\x40\x2A", 7), false, ".damaged."},
        {"a folder", "", true, ".not-a-file."},
        {"too large", std::string(size_t(TransactionalSaveFile::kLargestSave) + 1, '\0'), false, ".too-large."},
    };
    for (bool fromArchive : {false, true}) {
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fromArchive ? " (archive)" : " (backup)"));
            fs::remove_all(documents());
            saveValue(5, "whole");
            if (fromArchive) {
                // An older archive, then the newest one, both whole.
                saveValue(4, "older");
                fs::rename(file(), file(".archive.older"));
                saveValue(5, "whole");
                fs::rename(file(), file(".archive.newer"));
                fs::last_write_time(file(".archive.older"), fs::file_time_type::clock::now() - std::chrono::hours(1));
            } else {
                fs::rename(file(), file(".bak"));
            }
            if (c.folder) {
                fs::create_directories(file() / "inside");
                std::ofstream(file() / "inside" / "keep") << "mine";
            } else {
                std::ofstream(file(), std::ios::binary) << c.liveBytes;
            }
            testing::internal::CaptureStderr();
            ns::Ref<Owner> owner = load();
            std::string const log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(owner->value, 5);
            EXPECT_EQ(owner->text, "whole");
            EXPECT_NE(log.find(fromArchive ? "from its archive QuelmTest.vyml.archive.newer" : "from its backup"),
                      std::string::npos)
                << log;

            // The unusable file is kept, whole, under a name the log gives.
            std::string aside;
            for (fs::directory_entry const& entry : fs::directory_iterator(documents()))
                if (entry.path().filename().string().starts_with(std::string(kName) + c.why))
                    aside = entry.path().filename().string();
            ASSERT_FALSE(aside.empty());
            EXPECT_NE(log.find(aside), std::string::npos) << log;
            if (c.folder) {
                EXPECT_TRUE(fs::exists(documents() / aside / "inside" / "keep"));
            } else {
                std::ifstream kept(documents() / aside, std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.liveBytes);
            }
            // The next save commits normally and nothing kept aside is touched.
            testing::internal::CaptureStderr();
            saveValue(6);
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(load()->value, 6);
            EXPECT_TRUE(fs::exists(documents() / aside));
        }
    }
}

TEST_F(TransactionalSaveFileTest, OnlyTheNewestArchivesStay)
{
    saveValue(1);
    testing::internal::CaptureStderr();
    for (int value = 2; value < 8; ++value) {
        fs::copy_file(file(), file(".bak"));
        saveValue(value);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(archives().size(), TransactionalSaveFile::kArchivesKept);
    // A folder that happens to carry an archive's name is never removed.
    fs::create_directories(file(".archive.folder") / "inside");
    fs::copy_file(file(), file(".bak"));
    testing::internal::CaptureStderr();
    saveValue(9);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(file(".archive.folder") / "inside"));
    EXPECT_EQ(load()->value, 9);
}
