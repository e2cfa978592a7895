// The program itself in a real window (run under a virtual X server by the test command):
// a script taps "Play" on the start-up screen and the screenshots show both screens. The clocks
// run on the fixed step, so the script's waits are frames, not seconds of a busy machine.

#include "support/TempHome.h"

#include "Host/CoreGraphics/Image.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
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
