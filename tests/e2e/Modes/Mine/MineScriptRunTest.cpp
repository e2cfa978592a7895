// The quelm program plays the Mine from scripts, headless, on the fixed step with a fixed seed:
// the first launch goes from the map to the Mine, plays (a drag that makes a vertical run of
// three, more drags, tilts), pauses and quits; the second launch over the same home brings the
// game back, plays on to a loss, shows the game-over screen and returns to the town. Two such
// runs in fresh homes give the same screenshots byte for byte; known places are checked.

#include "e2e/Modes/RequiresBundle.h"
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
using quelm::test::brightness;
using quelm::test::near;
using quelm::test::pixelOf;
using quelm::test::ShellHarness;

// Both parts in one fresh home; the folder of their screenshots.
fs::path playBothParts(std::string const& name)
{
    quelm::test::TempHome home;
    fs::path const shots = fs::temp_directory_path() / ("quelm-mine-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(shots);
    fs::create_directories(shots);
    for (char const* part : {"mine-first-launch", "mine-second-launch"}) {
        std::string const script = std::string(QUELM_SOURCE_DIR) + "/tests/e2e/scripts/" + part + ".script";
        EXPECT_EQ(quelm::test::runProgram({QUELM_EXE, "--headless", "--fixed-step", "--seed", "5", "--script", script,
                                           "--screenshots", shots.string(), "--quit-after", "200"}),
                  0)
            << part;
    }
    return shots;
}

} // namespace

TEST(MineScriptRun, TwoRunsOfTheSameScriptsGiveTheSameScreenshotsAtKnownPlaces)
{
    QUELM_REQUIRE_BUNDLE();
    setenv("QUELM_AUDIO_DRIVER", "dummy", 1);
    setenv("QUELM_SERVICE_URL", "https://127.0.0.1:9/", 1);
    fs::path const first = playBothParts("first");
    // The second play only compares pictures: the sanitizer trees play once.
    fs::path const second = quelm::test::kSanitizerBuild ? fs::path() : playBothParts("second");

    char const* const shots[] = {"town.png",   "mine-location.png", "playing.png",   "moved.png",
                                 "paused.png", "restored.png",      "game-over.png", "back-in-town.png"};
    for (char const* shot : shots) {
        SCOPED_TRACE(shot);
        std::string const a = quelm::test::readFile(first / shot);
        ASSERT_FALSE(a.empty());
        if (!second.empty()) {
            EXPECT_TRUE(a == quelm::test::readFile(second / shot));
        }
    }
    // The town: the Mine's dark entrance, the same after the game.
    EXPECT_LT(brightness(pixelOf(first / "town.png", 125, 100)), 200);
    EXPECT_TRUE(near(pixelOf(first / "town.png", 125, 100), pixelOf(first / "back-in-town.png", 125, 100).r,
                     pixelOf(first / "back-in-town.png", 125, 100).g, pixelOf(first / "back-in-town.png", 125, 100).b,
                     4));
    // The Mine screen: "Begin Mining" is the skin's light button on the dark wall.
    EXPECT_GT(brightness(pixelOf(first / "mine-location.png", 80, 393)),
              brightness(pixelOf(first / "mine-location.png", 80, 420)) + 60);
    // Playing: the display's crystal icon above the middle of the resource row.
    EXPECT_GT(brightness(pixelOf(first / "playing.png", 160, 20)), 150);
    // The drag made a match: the board changed.
    EXPECT_NE(quelm::test::readFile(first / "playing.png"), quelm::test::readFile(first / "moved.png"));
    // Restored as it was left: the hub with the paused page over it (its title bar as before the
    // quit); the game-over screen's buttons over its background.
    for (int x : {100, 160, 220}) {
        ShellHarness::Rgb const before = pixelOf(first / "paused.png", x, 30);
        EXPECT_TRUE(near(pixelOf(first / "restored.png", x, 30), before.r, before.g, before.b, 4)) << x;
    }
    EXPECT_GT(brightness(pixelOf(first / "game-over.png", 160, 85)),
              brightness(pixelOf(first / "game-over.png", 160, 60)) + 40);
    fs::remove_all(first);
    fs::remove_all(second);
}
