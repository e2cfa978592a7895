// The quelm program run twice with the same script and the fixed-step clock: the game thread
// draws in lockstep with the display tick, so the map is on screen one second after "Play",
// and every screenshot (one taken while the map's dialog fades in) is the same byte for byte.

#include "support/SanitizerBuild.h"
#include "support/TempHome.h"
#include "support/shell/ScreenshotPixels.h"
#include "support/shell/ShellHarness.h"

#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the script in a fresh home; the folder of its screenshots.
fs::path runScript(std::string const& name)
{
    quelm::test::TempHome home;
    fs::path const shots = fs::temp_directory_path() / ("quelm-fixed-step-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(shots);
    fs::create_directories(shots);
    std::string const script = std::string(QUELM_SOURCE_DIR) + "/tests/e2e/scripts/fixed-step.script";
    EXPECT_EQ(quelm::test::runProgram({QUELM_EXE, "--headless", "--fixed-step", "--script", script, "--screenshots",
                                       shots.string(), "--quit-after", "60"}),
              0);
    return shots;
}

} // namespace

TEST(FixedStepRun, TheSameScriptGivesTheSameScreenshotsAndTheMapIsDrawnInTime)
{
    setenv("QUELM_AUDIO_DRIVER", "dummy", 1);
    setenv("QUELM_SERVICE_URL", "https://127.0.0.1:9/", 1);
    fs::path const first = runScript("first");
    // The second run only compares pictures: the sanitizer trees run once.
    fs::path const second = quelm::test::kSanitizerBuild ? fs::path() : runScript("second");

    // The map is drawn (not black, not the start-up screen) one second after "Play".
    quelm::test::ShellHarness::Rgb const map = quelm::test::pixelOf(first / "map.png", 160, 100);
    EXPECT_GT(map.r + map.g + map.b, 40);
    EXPECT_FALSE(quelm::test::near(map, 26, 26, 77));
    for (char const* shot : {"map.png", "fade.png", "town.png"}) {
        SCOPED_TRACE(shot);
        std::string const a = quelm::test::readFile(first / shot);
        ASSERT_FALSE(a.empty());
        if (!second.empty()) {
            EXPECT_TRUE(a == quelm::test::readFile(second / shot));
        }
    }
    // The zone change was caught while the screen darkened: darker than the map, not yet black.
    quelm::test::ShellHarness::Rgb const fading = quelm::test::pixelOf(first / "fade.png", 160, 100);
    EXPECT_LT(fading.r + fading.g + fading.b, map.r + map.g + map.b);
    EXPECT_NE(quelm::test::readFile(first / "fade.png"), quelm::test::readFile(first / "town.png"));
    fs::remove_all(first);
    fs::remove_all(second);
}
