// The program itself in a real window (run under a virtual X server by the test command):
// a script taps "Play" on the start-up screen and the screenshots show both screens. The clocks
// run on the fixed step, so the script's waits are frames, not seconds of a busy machine.

#include "support/TempHome.h"

#include "Host/CoreGraphics/Image.h"
#include "Host/Foundation/InstanceLock.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

struct Rgb
{
    int r, g, b;
};

Rgb pixelOf(std::string const& png, int x, int y)
{
    ns::Ref<cg::Image> image = cg::Image::createWithPNGFile(png);
    if (!image || x >= image->width() || y >= image->height())
        return {-1, -1, -1};
    std::vector<uint8_t> rgba = image->copyPremultipliedRGBA();
    size_t const at = (size_t(y) * size_t(image->width()) + size_t(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

// The processes whose parent is this one: with this process a subreaper, every process that the
// program started and left behind (a daemon forks away from its parent) ends up here.
std::vector<std::string> childrenOfThisProcess()
{
    std::vector<std::string> found;
    for (auto const& entry : std::filesystem::directory_iterator("/proc")) {
        std::string const pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string state;
        long parent = 0;
        fields >> state >> parent;
        if (parent == ::getpid())
            found.push_back(pid + " " + line.substr(line.find('('), line.rfind(')') - line.find('(') + 1));
    }
    return found;
}

} // namespace

TEST(ShellWindow, TheProgramRunsAScriptInARealWindow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    quelm::test::TempHome home;
    setenv("QUELM_AUDIO_DRIVER", "dummy", 1);
    setenv("QUELM_SERVICE_URL", "https://127.0.0.1:9/", 1);
    std::filesystem::path const shots = home.path() / "shots";
    std::filesystem::create_directories(shots);
    std::string const script = std::string(QUELM_SOURCE_DIR) + "/tests/e2e/scripts/window.script";

    ASSERT_EQ(quelm::test::runProgram({QUELM_EXE, "--fixed-step", "--script", script, "--screenshots", shots.string(),
                                       "--quit-after", "30"}),
              0);

    std::string const launch = (shots / "window-launch.png").string();
    std::string const map = (shots / "window-map.png").string();
    ASSERT_TRUE(std::filesystem::exists(launch));
    ASSERT_TRUE(std::filesystem::exists(map));
    // The window shows the game from the first second on (the first-launch screens are passed
    // unattended), never a black window.
    auto const shown = pixelOf(launch, 160, 100);
    EXPECT_GT(shown.r + shown.g + shown.b, 40);
    // The world map's forest, neither black nor the start-up screen.
    auto const forest = pixelOf(map, 160, 100);
    EXPECT_GT(forest.r + forest.g + forest.b, 40);
    EXPECT_TRUE(std::filesystem::exists(home.path() / "Documents" / "QuelmGameStateHashed.vyml"));
}

// Without a D-Bus session bus (no address, no user session socket), a windowed launch that plays
// and quits, and one refused because another program holds the state folder, leave no process
// behind: no session bus is autolaunched for SDL's start-up. Run on a display of its own (a bus
// autolaunched by an earlier program on the display would be found there and not launched again).
TEST(ShellWindowLeavesNothing, NoProcessOutlivesAWindowedRunWithoutASessionBus)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    quelm::test::TempHome home;
    std::filesystem::path const runtime = home.path() / "runtime";
    std::filesystem::create_directories(runtime);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // An autolaunched bus also writes its address under the home.
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("QUELM_AUDIO_DRIVER");
    setenv("QUELM_SERVICE_URL", "https://127.0.0.1:9/", 1);
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    ASSERT_TRUE(childrenOfThisProcess().empty());

    struct Case
    {
        const char* what;
        bool folderInUse;
        int status;
    };
    for (Case c : {Case{"a launch that plays and quits", false, 0}, Case{"a launch refused: folder in use", true, 1}}) {
        SCOPED_TRACE(c.what);
        std::string error;
        std::unique_ptr<ns::InstanceLock> const held =
            c.folderInUse ? ns::InstanceLock::acquire(home.path().string(), &error) : nullptr;
        ASSERT_EQ(held != nullptr, c.folderInUse) << error;
        EXPECT_EQ(quelm::test::runProgram({QUELM_EXE, "--fixed-step", "--frames", "120"}), c.status);
        std::vector<std::string> const left = childrenOfThisProcess();
        EXPECT_TRUE(left.empty()) << "left behind: " << ::testing::PrintToString(left);
        for (std::string const& process : left)
            ::kill(std::stoi(process), SIGKILL);
    }
}
