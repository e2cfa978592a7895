// The program started as a player would: a first launch and a normal quit print nothing, and
// each bad set-up ends at once with one message and a non-zero exit code, leaving the saves
// exactly as they were.

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Each test runs the program as a separate process and judges it by its exit code, its captured
// output and the files it leaves behind. start builds the environment and spawns the process with
// its output sent to files, finish waits for it, and launch does both and reads the files back
// into strings. Runs given the same folder write the same two output files, so they must follow
// one another, each read before the next starts. The fixture gives each test a home folder for the
// saves and a scratch folder beside it for everything else.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no error raised. Binary mode keeps
// the bytes exact, which the comparisons of saves rely on.
std::string readAll(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts newline characters, so a last line without its newline is not counted: "a\nb" gives 1.
size_t lineCount(std::string const& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// The program's environment: ours with some variables set (a value) or removed (nullopt).
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// A started run and where its output goes. A pid of 0 means the spawn failed, which finish turns
// into -1.
struct Process
{
    pid_t pid = 0;
    fs::path out, err;
};

// Runs the program (or `program`, given the rest of `arguments`) with `changes` to our environment.
Process start(std::vector<std::string> arguments, EnvChanges const& changes, fs::path const& folder,
              std::string const& program = QUELM_EXE)
{
    // Keyed by name, so a change replaces the inherited value instead of adding a second entry for
    // the same variable.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // Split at the first '=' only, so a value may contain more of them: "A=b=c" becomes A with
        // "b=c".
        size_t eq = entry.find('=');
        if (eq != std::string::npos)
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // An inherited value would fill stderr with the log and break the checks for exact or empty
    // output. The changes are applied after this, so a test can still set it.
    env.erase("QUELM_VERBOSE");
    // Nobody passes the first-launch screens: they make the character and go on.
    env.emplace("QUELM_TEST_CHARACTER", "Ravo");
    for (auto const& [name, value] : changes) {
        if (value)
            env[name] = *value;
        else
            env.erase(name);
    }
    // All the strings are built before any pointer into them is taken: a push_back that moves the
    // strings would leave earlier pointers dangling. Both this vector and arguments must also
    // outlive the spawn call.
    std::vector<std::string> envText;
    for (auto const& [name, value] : env)
        envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The program becomes argv[0] and is also the path that is spawned. posix_spawn does not
    // search PATH, so it has to be a real path such as /bin/sh.
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Process run{0, folder / "stdout.txt", folder / "stderr.txt"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens these as its descriptors 1 and 2. O_TRUNC drops the output of an earlier run
    // in the same folder, so a short run never shows the tail of a longer one.
    posix_spawn_file_actions_addopen(&actions, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn returns an error number rather than -1, and the pid is unspecified on failure,
    // hence the reset to 0.
    if (posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        run.pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Waits for the end of the run and gives its exit code, or -1 if it never started or was ended by
// a signal. It also reaps the process, so it can be called only once for a run.
int finish(Process const& run)
{
    int status = 0;
    // The pid is tested first because waitpid with 0 would wait for any child in our process
    // group.
    if (run.pid <= 0 || waitpid(run.pid, &status, 0) != run.pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Result
{
    int code;
    std::string out, err;
};

// Reads the output only after finish has returned, when the process has written all it will. It
// blocks for as long as the program runs, so the arguments must give the run an end.
Result launch(std::vector<std::string> arguments, EnvChanges const& changes, fs::path const& folder,
              std::string const& program = QUELM_EXE)
{
    Process run = start(std::move(arguments), changes, folder, program);
    int code = finish(run);
    return {code, readAll(run.out), readAll(run.err)};
}

// Every file under `folder` with its bytes.
std::map<std::string, std::string> snapshot(fs::path const& folder)
{
    // The keys are paths relative to the folder, such as "Documents/QuelmWorldState.vyml", so two
    // snapshots compare equal exactly when the same files hold the same bytes. Folders themselves
    // are not recorded.
    std::map<std::string, std::string> files;
    for (auto const& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = readAll(entry.path());
    return files;
}

// Tests that pass no QUELM_HOME of their own expect the program to keep its saves under home().
// The scratch folder is a sibling, /x/abc giving /x/abc-run, so that output files and fixtures
// never show up in a snapshot of the home.
class LaunchTest : public ::testing::Test
{
protected:
    fs::path const& home() const { return m_home.path(); }
    // A scratch folder for the runs' output and fixtures (outside the state folder).
    fs::path scratch() const { return m_home.path().parent_path() / (m_home.path().filename().string() + "-run"); }
    void SetUp() override { fs::create_directories(scratch()); }
    void TearDown() override { fs::remove_all(scratch()); }

private:
    quelm::test::TempHome m_home;
};

TEST_F(LaunchTest, AFirstLaunchAndANormalQuitPrintNothingAndVerboseShowsTheFullLog)
{
    if (!QUELM_HAS_BUNDLE)
        GTEST_SKIP() << "this tree has no generated bundle: the game warns about its missing art";
    Result first = launch({"--headless", "--frames", "30"}, {}, scratch());
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.err, "");
    EXPECT_TRUE(fs::exists(home() / "Documents" / "QuelmWorldState.vyml"));
    // Starts from the saves the first run left, and gives the frame count in the --frames=30 form,
    // so both spellings of an option are covered.
    Result second = launch({"--headless", "--frames=30"}, {}, scratch());
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.err, "");

    // The full log: with the option or the environment variable.
    fs::path fresh = scratch() / "fresh-home";
    // Each run gets a home folder of its own, fresh-home and fresh-home2. In a shared one the
    // second run would find the first one's saves and not log that they are new.
    for (auto [arguments, changes] : std::vector<std::pair<std::vector<std::string>, EnvChanges>>{
             {{"--headless", "--frames", "3", "-v"}, {{"QUELM_HOME", fresh.string()}}},
             {{"--headless", "--frames", "3"}, {{"QUELM_HOME", fresh.string() + "2"}, {"QUELM_VERBOSE", "1"}}}}) {
        Result verbose = launch(arguments, changes, scratch());
        EXPECT_EQ(verbose.code, 0);
        // A fresh folder: the save files are new, which is no error.
        EXPECT_NE(verbose.err.find("No QuelmWorldState.vyml yet: it starts from its defaults"), std::string::npos)
            << verbose.err;
        EXPECT_EQ(verbose.err.find("Critical Error"), std::string::npos) << verbose.err;
    }
}

// The libraries the dynamic loader opened for a run of the program (LD_DEBUG=files).
std::string loadedLibraries(fs::path const& folder, EnvChanges changes)
{
    fs::path const log = folder / "loader";
    changes["LD_DEBUG"] = "files";
    // The loader appends a dot and the process id to this name, giving something like loader.1234,
    // which is why the files are found below by their prefix.
    changes["LD_DEBUG_OUTPUT"] = log.string();
    // With a fixed step, 600 frames are ten seconds of play at 60 a second, however fast the
    // machine runs them.
    Result run = launch({"--headless", "--fixed-step", "--frames", "600"}, changes, folder);
    EXPECT_EQ(run.code, 0) << run.err;
    std::string text;
    for (auto const& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("loader", 0) == 0) {
            text += readAll(entry.path());
            // Removed once read, so that the next call on the same folder sees only its own run's
            // libraries.
            fs::remove(entry.path());
        }
    return text;
}

TEST_F(LaunchTest, WithoutAServiceTheGameLoadsNoNetworkLibrary)
{
    if (!QUELM_HAS_BUNDLE)
        GTEST_SKIP() << "this tree has no generated bundle";
    // Ten seconds of a new game on the map: the start-up screens, the sign-in a service would get.
    std::string const alone = loadedLibraries(scratch(), {{"QUELM_SERVICE_URL", std::nullopt}});
    // An empty log would satisfy every check for an absent library below, so a library the game
    // does load has to be found first.
    ASSERT_NE(alone.find("libcairo"), std::string::npos) << "the loader's log is not there";
    for (char const* network : {"libcurl", "libgnutls", "libssl"})
        EXPECT_EQ(alone.find(network), std::string::npos) << network << " was loaded without a service";
    // With a service named (none listens there) the sign-in loads the URL library.
    std::string const named = loadedLibraries(scratch(), {{"QUELM_SERVICE_URL", "http://127.0.0.1:9/"}});
    // The counterpart of the checks above: it shows that the log does name the URL library when it
    // is loaded, so its absence there means something.
    EXPECT_NE(named.find("libcurl"), std::string::npos);
}

TEST_F(LaunchTest, ADamagedSaveIsReportedByItsFileAndKept)
{
    if (!QUELM_HAS_BUNDLE)
        GTEST_SKIP() << "this tree has no generated bundle: the game warns about its missing art";
    // This run creates the save that is damaged next.
    ASSERT_EQ(launch({"--headless", "--frames", "10"}, {}, scratch()).code, 0);
    fs::path const save = home() / "Documents" / "QuelmWorldState.vyml";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the program starts.
    std::ofstream(save, std::ios::binary | std::ios::trunc) << "not a save";

    Result result = launch({"--headless", "--frames", "10"}, {}, scratch());
    EXPECT_EQ(result.code, 0);
    // Only what the player may act on, each line about that file, one of them naming it whole.
    ASSERT_FALSE(result.err.empty());
    std::istringstream lines(result.err);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with the prefix.
        EXPECT_EQ(line.rfind("quelm: ", 0), 0u) << line;
        EXPECT_NE(line.find("QuelmWorldState.vyml"), std::string::npos) << line;
    }
    EXPECT_NE(result.err.find(save.string()), std::string::npos) << result.err;
    // The damaged file is kept beside the others as it was.
    int kept = 0;
    for (auto const& entry : fs::directory_iterator(save.parent_path()))
        if (entry.path().filename().string().rfind("QuelmWorldState.vyml.damaged.", 0) == 0) {
            ++kept;
            EXPECT_EQ(readAll(entry.path()), "not a save");
        }
    // Exactly one copy: none would mean the damaged save was lost, two that it was set aside more
    // than once.
    EXPECT_EQ(kept, 1);
}

TEST_F(LaunchTest, EachBadSetUpEndsWithOneMessageAndLeavesTheSavesAlone)
{
    ASSERT_EQ(launch({"--headless", "--frames", "10"}, {}, scratch()).code, 0);
    auto const saves = snapshot(home());
    // Were there no saves to begin with, comparing snapshots later would prove little.
    ASSERT_TRUE(saves.count("Documents/QuelmWorldState.vyml"));

    fs::path const partial = scratch() / "partial-resources";
    fs::create_directories(partial);
    // Three files are listed and only fire_block.png exists, so two are missing and the first in
    // the manifest's order is hud_font_small.oci. The second folder below lacks just one, for the
    // singular "1 file missing".
    std::ofstream(partial / "bundle-manifest.txt") << "fire_block.png\nhud_font_small.oci\ninventory.xml\n";
    std::ofstream(partial / "fire_block.png") << "x";
    fs::path const almost = scratch() / "almost-whole-resources";
    fs::create_directories(almost);
    std::ofstream(almost / "bundle-manifest.txt") << "fire_block.png\ninventory.xml\n";
    std::ofstream(almost / "fire_block.png") << "x";
    fs::path const folderScript = scratch() / "a-folder.script";
    fs::create_directories(folderScript);

    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        EnvChanges env;
        int code;
        // The whole of stderr, final newline included, as it is compared for equality.
        std::string message;
    };
    std::vector<Case> const cases = {
        {"no display",
         {"--frames", "3"},
         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
         1,
         "quelm: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set): run with --headless "
         "to play without a window\n"},
        {"no resources folder",
         {"--headless", "--frames", "3"},
         {{"QUELM_RESOURCES", (scratch() / "nowhere").string()}},
         1,
         "quelm: no game resources in " + (scratch() / "nowhere").string() +
             ": build the quelm target (or set QUELM_RESOURCES to the game's Resources folder)\n"},
        {"incomplete resources",
         {"--headless", "--frames", "3"},
         {{"QUELM_RESOURCES", partial.string()}},
         1,
         "quelm: the game resources in " + partial.string() +
             " are incomplete (2 files missing, the first hud_font_small.oci): build the quelm target again\n"},
        {"one resource missing",
         {"--headless", "--frames", "3"},
         {{"QUELM_RESOURCES", almost.string()}},
         1,
         "quelm: the game resources in " + almost.string() +
             " are incomplete (1 file missing, the first inventory.xml): build the quelm target again\n"},
        {"script is a folder",
         {"--headless", "--script", folderScript.string()},
         {},
         2,
         "quelm: the script " + folderScript.string() + " is a folder, not a file\n"},
        {"script cannot be read",
         {"--headless", "--script=" + (scratch() / "missing.script").string()},
         {},
         2,
         "quelm: cannot read the script " + (scratch() / "missing.script").string() + "\n"},
        {"service address in clear to another machine",
         {"--headless", "--frames", "3"},
         {{"QUELM_SERVICE_URL", "http://192.168.1.9/api"}},
         1,
         "quelm: the service address http://192.168.1.9/api/ is neither https nor http to a numeric loopback "
         "address (check QUELM_SERVICE_URL)\n"},
        {"service address that only looks like the loopback address (octal: 87.0.0.1)",
         {"--headless", "--frames", "3"},
         {{"QUELM_SERVICE_URL", "http://0127.0.0.1:18080/"}},
         1,
         "quelm: the service address http://0127.0.0.1:18080/ is neither https nor http to a numeric loopback "
         "address (check QUELM_SERVICE_URL)\n"},
        {"service address of another scheme",
         {"--headless", "--frames", "3"},
         {{"QUELM_SERVICE_URL", "ftp://127.0.0.1/"}},
         1,
         "quelm: the service address ftp://127.0.0.1/ is neither https nor http to a numeric loopback address "
         "(check QUELM_SERVICE_URL)\n"},
        {"a value for a switch", {"--headless=yes"}, {}, 2, "quelm: --headless takes no value\n"},
        {"a number without its value", {"--headless", "--frames"}, {}, 2, "quelm: --frames needs a value\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Result result = launch(c.arguments, c.env, scratch());
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(lineCount(result.err), 1u);
        // Every case is compared with the one snapshot taken before the loop. EXPECT_TRUE on the
        // comparison keeps a failure from printing the contents of all the saves.
        EXPECT_TRUE(snapshot(home()) == saves) << "the saves changed";
    }
}

TEST_F(LaunchTest, AStateFolderThatCannotHoldSavesStopsTheLaunch)
{
    // A path below a regular file cannot be created by any user, root included, so this case does
    // not depend on permissions. In the second case the home folder is fine but a file has the
    // name of its Documents folder.
    fs::path const file = scratch() / "a-file";
    std::ofstream(file) << "not a folder";
    fs::path const documentsIsAFile = scratch() / "home";
    fs::create_directories(documentsIsAFile);
    std::ofstream(documentsIsAFile / "Documents") << "in the way";
    struct Case
    {
        fs::path home;
        std::string problem;
    };
    for (Case const& c :
         {Case{file / "quelm", "cannot create the folder " + (file / "quelm").string() + ": Not a directory"},
          Case{documentsIsAFile, (documentsIsAFile / "Documents").string() + " is not a folder"}}) {
        SCOPED_TRACE(c.home.string());
        Result result = launch({"--headless", "--frames", "3"}, {{"QUELM_HOME", c.home.string()}}, scratch());
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.err,
                  "quelm: " + c.problem + ": the game cannot keep its saves (set QUELM_HOME to a writable folder)\n");
    }
    // The file in the way must be neither replaced nor changed by the failed launch.
    EXPECT_EQ(readAll(documentsIsAFile / "Documents"), "in the way");
}

TEST_F(LaunchTest, OpenGLThatCannotBeSetUpStopsTheLaunchWithOneLine)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    // Too little address space for Mesa to load its driver, enough for everything before it.
    Result result =
        launch({"-c", "ulimit -v 200000 && exec \"$0\" --headless --frames 3", QUELM_EXE}, {}, scratch(), "/bin/sh");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(lineCount(result.err), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("quelm: cannot run: OpenGL ES cannot be set up (EGL: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("ulimit -v"), std::string::npos) << result.err;
}

TEST_F(LaunchTest, AnUnknownAudioDriverWarnsAndPlaysOnTheDefault)
{
    if (!QUELM_HAS_BUNDLE)
        GTEST_SKIP() << "this tree has no generated bundle: the game warns about its missing art";
    Result result = launch({"--frames", "3", "--headless"}, {{"QUELM_AUDIO_DRIVER", "no-such-driver"}}, scratch());
    EXPECT_EQ(result.code, 0);
    // Only the start is compared, since the list of known drivers that follows can differ between
    // builds; "dummy" is the one name looked for in it.
    EXPECT_EQ(result.err.rfind("quelm: unknown audio driver QUELM_AUDIO_DRIVER=no-such-driver (known: ", 0), 0u)
        << result.err;
    EXPECT_NE(result.err.find("dummy"), std::string::npos);
    EXPECT_EQ(lineCount(result.err), 1u) << result.err;
}

TEST_F(LaunchTest, TheSoundLibraryKeepsItsComplaintsOutOfTheTerminal)
{
    if (!QUELM_HAS_BUNDLE)
        GTEST_SKIP() << "this tree has no generated bundle: the game warns about its missing art";
    // The Mine starts its music, which opens the sound device through ALSA: on a machine
    // without a sound card its library complains, and the game falls back to silent output.
    fs::path const script = scratch() / "mine.script";
    // The taps go by screen position, so a change to the layout of the screens on the way to the
    // Mine means new numbers here.
    std::ofstream(script) << "wait 1\nwait 1\ntap 160 240\nwait 1\ntap 125 93\nwait 1.5\n"
                             "tap 160 393\nwait 4\nquit\n";
    // The driver is named outright so that ALSA is tried whatever the machine would choose by
    // default.
    Result result = launch({"--headless", "--fixed-step", "--script", script.string()},
                           {{"QUELM_AUDIO_DRIVER", "alsa"}}, scratch());
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    // The run did reach a game (it was saved on quitting).
    EXPECT_TRUE(fs::exists(home() / "Documents" / "QuelmGameStateHashed.vyml"));
}

TEST_F(LaunchTest, AHeadlessRunWithNoEndSaysSoOnce)
{
    if (!QUELM_HAS_BUNDLE)
        GTEST_SKIP() << "this tree has no generated bundle: the game warns about its missing art";
    // start and not launch, which would wait forever for a run that has no end.
    Process run = start({"--headless"}, {}, scratch());
    // Must stop the test here: with a pid of 0 the kill below would signal our own process group,
    // the test program included.
    ASSERT_GT(run.pid, 0);
    std::string const notice = "quelm: this headless run has no end (no quit step, --frames or --quit-after): stop "
                               "it with Ctrl+C\n";
    // The notice comes before the game starts; then the program runs until told to stop.
    while (readAll(run.err).find(notice) == std::string::npos) {
        int status = 0;
        // With WNOHANG waitpid returns 0 while the process still runs, and its pid once it has
        // ended. Without this check a program that quit before printing the notice would keep the
        // loop going forever.
        ASSERT_EQ(waitpid(run.pid, &status, WNOHANG), 0) << "ended by itself: " << readAll(run.err);
        sched_yield();
    }
    kill(run.pid, SIGTERM);
    // Code 0 shows that the program handles SIGTERM as a normal quit; if the signal had killed it,
    // finish would give -1.
    EXPECT_EQ(finish(run), 0);
    // Equality with the whole output also shows that the notice came once and that stopping added
    // nothing.
    EXPECT_EQ(readAll(run.err), notice);

    // With a way to end there is no notice.
    EXPECT_EQ(launch({"--headless", "--quit-after", "0.5"}, {}, scratch()).err, "");
}

TEST_F(LaunchTest, OptionsVersionHelpAndTheScreenshotFolder)
{
    Result version = launch({"--version"}, {}, scratch());
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "quelm 1.0.0\n");

    Result help = launch({"--help"}, {}, scratch());
    EXPECT_EQ(help.code, 0);
    for (char const* part : {"--option=VALUE", "--verbose", "--version", "tap X Y", "key NAME",
                             "left right up down escape return backspace a d", "tilt DEGREES", "-180..180",
                             "1 portrait", "3 landscape left", "6 face down", "screenshot NAME", "F11", "Ctrl+Q"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;

    // Neither "new" nor "shots" exists yet, so the program has to create both levels.
    fs::path const shots = scratch() / "new" / "shots";
    fs::path const script = scratch() / "shot.script";
    // The step names the picture without an extension, and the file is expected as first.png.
    std::ofstream(script) << "frames 2\nscreenshot first\nquit\n";
    Result shot =
        launch({"--headless", "--script=" + script.string(), "--screenshots=" + shots.string()}, {}, scratch());
    EXPECT_EQ(shot.code, 0) << shot.err;
    EXPECT_TRUE(fs::exists(shots / "first.png"));
}

} // namespace
