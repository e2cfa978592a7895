// The quelm program itself against save files that cannot be used, a full disk, signals, a
// second instance and kills in the middle of saving. Every run is headless in a temporary state
// folder; the cases about permissions run the program as an unprivileged user when the test
// runs as root (root reads any file). Each case checks that the original bytes are still on
// disk afterwards.

#include "support/SanitizerBuild.h"
#include "support/TempHome.h"
#include "support/shell/ShellHarness.h"

#include "Common/onSdbmHashedString.h"
#include "Kernel/IO/BinaryFileSource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quelm::test::readFile;

constexpr char const* kGameFile = "QuelmGameStateHashed.vyml";
constexpr uid_t kNobody = 65534;

// Launch (the first-launch screens pass unattended; the saved game or the world map comes up),
// then quit, which saves.
constexpr char const* kPlayAndQuit = "play 1\nplay 1\nquit\n";

struct Child
{
    pid_t pid = -1;
    fs::path log;
};

// Starts the program on `home`; its output goes to a log file beside the home.
Child start(fs::path const& home, std::string const& script, uid_t user = 0, std::function<void()> const& inChild = {},
            std::string const& tag = "")
{
    fs::path const scriptPath = home.string() + tag + ".script";
    std::ofstream(scriptPath) << script;
    Child child;
    child.log = home.string() + tag + ".log";
    if (user != 0) {
        ::chown(scriptPath.c_str(), user, user);
    }
    child.pid = ::fork();
    if (child.pid == 0) {
        int const out = ::open(child.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::setenv("QUELM_HOME", home.c_str(), 1);
        ::setenv("QUELM_AUDIO_DRIVER", "dummy", 1);
        ::setenv("QUELM_SERVICE_URL", "https://127.0.0.1:9/", 1);
        ::setenv("QUELM_TEST_CHARACTER", "Ravo", 0);
        if (inChild)
            inChild();
        if (user != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(126);
        char const* argv[] = {QUELM_EXE, "--headless", "--fixed-step", "--script", scriptPath.c_str(), nullptr};
        ::execv(QUELM_EXE, const_cast<char**>(argv));
        ::_exit(127);
    }
    return child;
}

// True when a process holds a lock on `file`, as /proc/locks lists it ("... MAJOR:MINOR:INODE ..."),
// without taking the lock.
bool heldByAnyProcess(fs::path const& file)
{
    struct stat info
    {
    };
    if (::stat(file.c_str(), &info) != 0)
        return false;
    std::string const inode = ":" + std::to_string(info.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find(inode) != std::string::npos)
            return true;
    return false;
}

int wait(Child const& child)
{
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct RunResult
{
    int status;
    std::string log;
};

RunResult run(fs::path const& home, std::string const& script = kPlayAndQuit, uid_t user = 0,
              std::function<void()> const& inChild = {})
{
    Child const child = start(home, script, user, inChild);
    int const status = wait(child);
    return {status, readFile(child.log)};
}

// The problem the program's own reader finds in a save file, or null when it is whole.
char const* damageOf(fs::path const& file)
{
    onPointer<BinarySource> source(new BinaryFileSource(file.c_str()));
    BinarySdbmKeyedReader reader(source, true);
    return reader.damage();
}

// The value bytes of a top-level key of a save, or nullopt.
std::optional<std::string> topLevelValue(std::string const& bytes, char const* name)
{
    unsigned const key = onSdbmHashedString(name).getHash();
    for (auto const& record : quelm::test::keyedRecords(bytes))
        if (record.depth == 1 && record.marker == '&' && record.key == key)
            return bytes.substr(record.value, record.length);
    return std::nullopt;
}

bool holdsASavedGame(std::string const& bytes) { return topLevelValue(bytes, "savedGame") == std::string(1, '\1'); }

std::map<std::string, std::string> filesIn(fs::path const& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ignored;
    for (auto const& entry : fs::directory_iterator(folder, ignored))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

// The one entry of `folder` whose name starts with `prefix`, or empty.
std::string entryStartingWith(fs::path const& folder, std::string const& prefix)
{
    std::string found;
    for (auto const& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix))
            found = entry.path().filename().string();
    return found;
}

void chownTree(fs::path const& root, uid_t user)
{
    ::chown(root.c_str(), user, user);
    for (auto const& entry : fs::recursive_directory_iterator(root))
        ::lchown(entry.path().c_str(), user, user);
}

class SaveRobustnessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::remove_all(mHome);
        fs::create_directories(mHome);
        ::chmod(mHome.c_str(), 0755);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(mHome, ignored);
        fs::remove(mHome.string() + ".log", ignored);
        fs::remove(mHome.string() + ".script", ignored);
    }

    fs::path documents() const { return mHome / "Documents"; }

    // A whole saved set with a game in progress (the world map), made once by the program.
    void installSavedSet()
    {
        static std::map<std::string, std::string> const original = [] {
            fs::path const home = fs::temp_directory_path() / ("quelm-saved-set-" + std::to_string(::getpid()));
            fs::remove_all(home);
            fs::create_directories(home);
            RunResult const made = run(home);
            EXPECT_EQ(made.status, 0) << made.log;
            auto files = filesIn(home / "Documents");
            fs::remove_all(home);
            fs::remove(home.string() + ".log");
            fs::remove(home.string() + ".script");
            return files;
        }();
        ASSERT_TRUE(original.count(kGameFile));
        ASSERT_TRUE(holdsASavedGame(original.at(kGameFile)));
        fs::create_directories(documents());
        for (auto const& [name, bytes] : original)
            if (name.ends_with(".vyml"))
                std::ofstream(documents() / name, std::ios::binary) << bytes;
        mOriginal = original;
    }
    std::string const& originalGame() const { return mOriginal.at(kGameFile); }

    // Runs as nobody when root would read anything; false when that cannot be done here.
    uid_t unprivilegedUser() const { return ::geteuid() == 0 ? kNobody : 0; }

    fs::path mHome = fs::temp_directory_path() / ("quelm-save-robustness-" + std::to_string(::getpid()));
    std::map<std::string, std::string> mOriginal;
};

// A live file that exists but cannot be used is kept aside under a name saying why; the log
// names it; the next save writes a fresh live file beside it.
TEST_F(SaveRobustnessTest, AnUnusableLiveFileIsKeptAsideWithItsBytes)
{
    struct Case
    {
        char const* name;
        std::function<void(fs::path const&)> spoil; // changes the live game file
        char const* why;
        bool asUnprivileged;
    } const cases[] = {
        {"no read permission", [](fs::path const& file) { ::chmod(file.c_str(), 0); }, ".unreadable.", true},
        {"zero bytes", [](fs::path const& file) { std::ofstream(file, std::ios::trunc); }, ".damaged.", false},
        {"scopes left open",
         [](fs::path const& file) {
             std::string bytes = readFile(file);
             bytes.pop_back(); // the root scope's closing marker
             std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
         },
         ".damaged.", false},
        {"unknown record marker",
         [](fs::path const& file) {
             std::string bytes = readFile(file);
             bytes.insert(bytes.size() - 1, 1, '@');
             std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
         },
         ".damaged.", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        installSavedSet();
        fs::path const live = documents() / kGameFile;
        c.spoil(live);
        std::string const spoiled = readFile(live);
        uid_t const user = c.asUnprivileged ? unprivilegedUser() : 0;
        if (user)
            chownTree(mHome, user);
        RunResult const result = run(mHome, kPlayAndQuit, user);
        EXPECT_EQ(result.status, 0) << result.log;

        std::string const aside = entryStartingWith(documents(), std::string(kGameFile) + c.why);
        ASSERT_FALSE(aside.empty()) << result.log;
        EXPECT_NE(result.log.find("it is kept as " + aside), std::string::npos) << result.log;
        ::chmod((documents() / aside).c_str(), 0600);
        EXPECT_EQ(readFile(documents() / aside), spoiled);
        // A new, whole live file was saved beside it.
        EXPECT_EQ(damageOf(live), nullptr);
    }
}

// A read-only live file still loads (it used to be opened for writing and read as empty): the
// saved game comes back and is saved again unchanged.
TEST_F(SaveRobustnessTest, AReadOnlyLiveFileLoadsAndTheSavedGameComesBack)
{
    installSavedSet();
    fs::path const live = documents() / kGameFile;
    ::chmod(live.c_str(), 0444);
    uid_t const user = unprivilegedUser();
    if (user)
        chownTree(mHome, user);
    RunResult const result = run(mHome, kPlayAndQuit, user);
    EXPECT_EQ(result.status, 0) << result.log;
    EXPECT_EQ(result.log.find("cannot be used"), std::string::npos) << result.log;
    EXPECT_EQ(readFile(live), originalGame());
}

// A folder standing where the save file should be is moved aside whole, never deleted.
TEST_F(SaveRobustnessTest, AFolderAtTheSavePathIsKeptWithEverythingInIt)
{
    installSavedSet();
    fs::path const live = documents() / kGameFile;
    fs::remove(live);
    fs::create_directories(live / "photos");
    std::ofstream(live / "photos" / "holiday.txt") << "precious";
    RunResult const result = run(mHome);
    EXPECT_EQ(result.status, 0) << result.log;
    std::string const aside = entryStartingWith(documents(), std::string(kGameFile) + ".not-a-file.");
    ASSERT_FALSE(aside.empty()) << result.log;
    EXPECT_EQ(readFile(documents() / aside / "photos" / "holiday.txt"), "precious");
    EXPECT_EQ(damageOf(live), nullptr);
}

// A damaged live file falls back to the backup, else to the newest archive; the log says which.
TEST_F(SaveRobustnessTest, ADamagedLiveFileFallsBackToTheBackupThenTheNewestArchive)
{
    for (bool archive : {false, true}) {
        SCOPED_TRACE(archive ? "archive" : "backup");
        SetUp();
        installSavedSet();
        fs::path const live = documents() / kGameFile;
        std::string const fallback = std::string(kGameFile) + (archive ? ".archive.newest" : ".bak");
        fs::copy_file(live, documents() / fallback);
        if (archive) {
            // An older archive holding no game: only the newest one has it.
            std::ofstream(documents() / (std::string(kGameFile) + ".archive.older"), std::ios::binary)
                << std::string("\x24\xC2\xC9\x20\xEF\x2A", 6);
            fs::last_write_time(documents() / (std::string(kGameFile) + ".archive.older"),
                                fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        std::ofstream(live, std::ios::trunc); // zero bytes
        RunResult const result = run(mHome);
        EXPECT_EQ(result.status, 0) << result.log;
        EXPECT_NE(result.log.find(archive ? "from its archive " + fallback : "from its backup " + fallback),
                  std::string::npos)
            << result.log;
        // The saved game came back and was saved again; the zero-byte file is kept aside.
        EXPECT_EQ(readFile(live), originalGame());
        EXPECT_FALSE(entryStartingWith(documents(), std::string(kGameFile) + ".damaged.").empty());
    }
}

// Losing the focus or quitting on the start-up screen (before the game file is read) leaves the
// stored saved game as it is.
TEST_F(SaveRobustnessTest, FocusLossAndQuitBeforeTheGameIsLoadedKeepTheSavedGame)
{
    installSavedSet();
    RunResult const result = run(mHome, "play 1\nfocus lost\nframes 2\nfocus gained\nframes 2\nquit\n");
    EXPECT_EQ(result.status, 0) << result.log;
    EXPECT_NE(result.log.find("_saveEntireState called"), std::string::npos) << result.log;
    EXPECT_EQ(readFile(documents() / kGameFile), originalGame());
    // And the next run finds the game.
    RunResult const next = run(mHome);
    EXPECT_EQ(next.status, 0) << next.log;
    EXPECT_TRUE(holdsASavedGame(readFile(documents() / kGameFile)));
}

// Old archives go; the newest few stay.
TEST_F(SaveRobustnessTest, OnlyTheNewestArchivesAreKept)
{
    installSavedSet();
    fs::path const live = documents() / kGameFile;
    auto const now = fs::file_time_type::clock::now();
    for (int age = 1; age <= 5; ++age) {
        fs::path const archive = documents() / (std::string(kGameFile) + ".archive.age" + std::to_string(age));
        fs::copy_file(live, archive);
        fs::last_write_time(archive, now - std::chrono::hours(age));
    }
    fs::copy_file(live, documents() / (std::string(kGameFile) + ".bak")); // left by a stopped commit
    RunResult const result = run(mHome);
    EXPECT_EQ(result.status, 0) << result.log;
    std::vector<std::string> archives;
    for (auto const& entry : fs::directory_iterator(documents()))
        if (entry.path().filename().string().starts_with(std::string(kGameFile) + ".archive."))
            archives.push_back(entry.path().filename().string());
    // The backup just archived and the two newest old ones.
    ASSERT_EQ(archives.size(), 3u);
    for (char const* age : {".archive.age1", ".archive.age2"})
        EXPECT_NE(std::find(archives.begin(), archives.end(), std::string(kGameFile) + age), archives.end()) << age;
    EXPECT_EQ(readFile(live), originalGame());
}

// The disk fills up in the middle of writing the set: nothing is committed, every file keeps
// its bytes. Run on a small file system of its own (tmpfs, as root) or, failing that, with a
// file size limit that lets the small files through and stops the game file.
TEST_F(SaveRobustnessTest, ADiskFullInTheMiddleOfTheSetLeavesEveryFileAsItWas)
{
    installSavedSet();
    auto const before = filesIn(documents());
    bool mounted = false;
    std::string const options = "size=" + std::to_string(1 << 20) + ",mode=0755";
    fs::path const saved = mHome.string() + ".saved";
    fs::remove_all(saved);
    fs::rename(mHome, saved);
    fs::create_directories(mHome);
    if (::mount("tmpfs", mHome.c_str(), "tmpfs", 0, options.c_str()) == 0) {
        mounted = true;
        fs::copy(saved, mHome, fs::copy_options::recursive);
        // Launch writes the lock and the cache database first; then fill the rest, leaving room
        // for the first small new file only.
        RunResult const warm = run(mHome, "play 1\nquit\n");
        EXPECT_EQ(warm.status, 0) << warm.log;
        for (auto const& [name, bytes] : before)
            std::ofstream(documents() / name, std::ios::binary | std::ios::trunc) << bytes;
        std::ofstream filler(mHome / "filler", std::ios::binary);
        std::string const block(4096, 'f');
        while (filler.write(block.data(), block.size()))
            ;
        filler.close();
        fs::resize_file(mHome / "filler", fs::file_size(mHome / "filler") - 4096);
    } else {
        fs::remove_all(mHome);
        fs::rename(saved, mHome);
    }
    fs::remove_all(saved);
    rlim_t const limit = 64; // bytes: above the small files, below the game file
    RunResult const result = run(mHome, kPlayAndQuit, 0, [&] {
        if (!mounted) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit const size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
    });
    EXPECT_EQ(result.status, 0) << result.log;
    EXPECT_NE(result.log.find("Not committing any save file"), std::string::npos) << result.log;
    for (auto const& [name, bytes] : before) {
        // The id counters are not part of the set: they are committed on their own the moment
        // an id is issued (a launch issues ids to the built-in game-parameter records).
        if (name == "QuelmResourceIdRepository.vyml")
            continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(readFile(documents() / name), bytes);
    }
    if (mounted)
        ::umount2(mHome.c_str(), MNT_DETACH);
}

// SIGHUP saves and quits as SIGTERM does.
TEST_F(SaveRobustnessTest, HangUpSavesAndQuits)
{
    Child const child = start(mHome, "play 1\nplay 1000\n");
    // Waits until the game file was read (the game is up), then hangs up.
    for (;;) {
        std::string const log = readFile(child.log);
        // A first launch: the game file is not there yet.
        if (log.find(std::string("No ") + kGameFile + " yet") != std::string::npos)
            break;
        int status = 0;
        ASSERT_EQ(::waitpid(child.pid, &status, WNOHANG), 0) << log;
        ::sched_yield();
    }
    ::kill(child.pid, SIGHUP);
    EXPECT_EQ(wait(child), 0);
    EXPECT_TRUE(holdsASavedGame(readFile(documents() / kGameFile)));
}

// A second program on the same state folder names it and exits non-zero; the first goes on.
TEST_F(SaveRobustnessTest, ASecondInstanceOnTheSameFolderIsRefused)
{
    Child const first = start(mHome, "play 1000\n");
    // Waits until the first program holds the lock, read from the kernel's lock table: probing by
    // taking the lock would make the first program find its folder in use.
    fs::path const lockFile = mHome / "quelm.lock";
    while (!heldByAnyProcess(lockFile)) {
        int status = 0;
        ASSERT_EQ(::waitpid(first.pid, &status, WNOHANG), 0) << readFile(first.log);
        ::sched_yield();
    }
    Child const second = start(mHome, "quit\n", 0, {}, ".second");
    int const status = wait(second);
    std::string const log = readFile(second.log);
    EXPECT_NE(status, 0);
    EXPECT_NE(log.find("the state folder " + mHome.string() + " is in use"), std::string::npos) << log;
    fs::remove(second.log);
    fs::remove(mHome.string() + ".second.script");
    ::kill(first.pid, SIGTERM);
    EXPECT_EQ(wait(first), 0);
}

// The program is killed (SIGKILL) at random points while it saves its whole set again and
// again; every relaunch finds a whole set with the saved game, with no fallback needed beyond
// what a stopped commit leaves (its backup), and nothing reported damaged. The kills take the
// steps of a save in turn from a random first one, so each step is met; the sanitizer trees
// kill once at each (scripts/soak-kills goes on for a thousand).
TEST_F(SaveRobustnessTest, KilledWhileSavingEveryRelaunchLoadsAWholeSet)
{
    installSavedSet();
    std::string script = "play 1\nplay 1\n";
    for (int i = 0; i < 200; ++i)
        script += "focus lost\nframes 1\nfocus gained\nframes 1\n";
    script += "quit\n";
    std::mt19937 random(std::random_device{}());
    // The steps of a save as they show on disk: a new version being written, the commit marker,
    // a backup of a commit under way.
    static char const* const kSteps[] = {
        "QuelmWorldState.vyml.new",      "QuelmGameStateHashed.vyml.new",      "QuelmSaveSet.committing",
        "QuelmGameStateHashed.vyml.bak", "QuelmResourceIdRepository.vyml.new", "QuelmMenuState.vyml.bak"};
    constexpr int kStepCount = int(std::size(kSteps));
    constexpr int kKills = quelm::test::kSanitizerBuild ? kStepCount : 16;
    int const firstStep = std::uniform_int_distribution<int>(0, kStepCount - 1)(random);
    int interrupted = 0; // relaunches that found a save cut short
    for (int kill = 0; kill < kKills; ++kill) {
        char const* const stepName = kSteps[(firstStep + kill) % kStepCount];
        SCOPED_TRACE("kill " + std::to_string(kill) + " at " + stepName);
        // Kills the moment the step shows on disk, on its k-th time: the folder's notices of
        // names made in it are read as they come (no core spent polling beside the program).
        int const times = std::uniform_int_distribution<int>(1, 5)(random);
        int const notices = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(notices, 0);
        ASSERT_GE(::inotify_add_watch(notices, documents().c_str(), IN_CREATE | IN_MOVED_TO), 0);
        Child const child = start(mHome, script);
        int seen = 0;
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (bool killed = false; !killed;) {
            int status = 0;
            if (::waitpid(child.pid, &status, WNOHANG) != 0)
                break;
            // The time-out only looks at the program again: it may have ended meanwhile.
            pollfd ready{notices, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            ssize_t const length = ::read(notices, buffer, sizeof buffer);
            for (ssize_t at = 0; at < length && !killed;) {
                auto const* event = reinterpret_cast<inotify_event const*>(buffer + at);
                if (event->len > 0 && std::strcmp(event->name, stepName) == 0 && ++seen == times) {
                    ::kill(child.pid, SIGKILL);
                    killed = true;
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        ::close(notices);
        ::kill(child.pid, SIGKILL);
        wait(child);

        RunResult const relaunch = run(mHome);
        ASSERT_EQ(relaunch.status, 0) << relaunch.log;
        for (char const* cut : {"Detected previous save failed", "Finished the interrupted save", "from its backup"})
            if (relaunch.log.find(cut) != std::string::npos) {
                ++interrupted;
                break;
            }
        for (char const* bad : {"damaged", "cannot be used", "No whole version", "Critical Error"})
            EXPECT_EQ(relaunch.log.find(bad), std::string::npos) << bad << "\n" << relaunch.log;
        for (auto const& [name, bytes] : filesIn(documents())) {
            if (!name.ends_with(".vyml"))
                continue;
            SCOPED_TRACE(name);
            EXPECT_EQ(damageOf(documents() / name), nullptr);
        }
        EXPECT_TRUE(holdsASavedGame(readFile(documents() / kGameFile)));
        EXPECT_FALSE(fs::exists(documents() / "QuelmSaveSet.committing"));
    }
    std::printf("%d kills, %d of them cut a save short\n", kKills, interrupted);
}

} // namespace
