// The town answers every time it comes back: the quelm program, headless on the fixed step,
// goes from the town to the Mine, the Smith and the Tower in turn, each left through its "Map"
// button, then to the main menu and back, and out to the world and in again, three rounds. Each
// place's screen must open every round, and each return must show the town as it first was.

#include "e2e/Modes/RequiresBundle.h"
#include "support/StarterItems.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountSave.h"
#include "support/FirstLaunch.h"
#include "support/TempHome.h"
#include "support/shell/ScreenshotPixels.h"
#include "support/shell/ShellHarness.h"

#include "support/MapPlaces.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Whether a point lies where a town location's pulsing glow may light the ground (the location's
// picture and 20 points around it): two pictures of the town taken at different moments differ
// there.
bool underAGlow(int x, int y)
{
    using namespace MapPlaces;
    for (Box const& place : {kTownStore, kTownMine, kTownSmith, kTownTower, kTownBackToWorld, kMenuButton})
        if (Box{place.x - 20, place.y - 20, place.width + 40, place.height + 40}.contains(float(x), float(y)))
            return true;
    return false;
}

// The share of pixels (0..1) that differ by more than a little between two screenshots, leaving
// out the glows when asked.
double differingShare(std::vector<uint8_t> const& a, std::vector<uint8_t> const& b, bool outsideGlows = false)
{
    if (a.empty() || a.size() != b.size())
        return 1.0;
    size_t differing = 0, compared = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        int const pixel = int(i / 4);
        if (outsideGlows && underAGlow(pixel % 320, pixel / 320))
            continue;
        ++compared;
        differing += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24;
    }
    return compared ? double(differing) / double(compared) : 1.0;
}
using quelm::test::screenPixelsOf;

} // namespace

TEST(TownRounds, EveryPlaceOpensAndEveryReturnShowsTheTownAgainRoundAfterRound)
{
    QUELM_REQUIRE_BUNDLE();
    quelm::test::TempHome home;
    setenv("QUELM_AUDIO_DRIVER", "dummy", 1);
    setenv("QUELM_SERVICE_URL", "https://127.0.0.1:9/", 1);
    fs::path const shots = home.path() / "shots";
    fs::create_directories(shots);
    // The player owns the first blueprint and magicbook of every mastery, as bought in the store,
    // so the Smith and the Tower open on their lists.
    {
        quelm::test::ShellHarness seed;
        seed.launch();
        quelm::test::makeAccountAsTheFlowDoes();
        onPointer<CharacterDescriptor> hero = AccountRepository::Instance()->getLocalAccount()->getCharacter();
        quelm::test::giveFirstItemOfEveryMasteryIfNone<Blueprint>(*hero);
        quelm::test::giveFirstItemOfEveryMasteryIfNone<Magicbook>(*hero);
        ASSERT_TRUE(LocalAccountSave::save());
        seed.terminate();
        fs::copy(seed.home() / "Documents", home.path() / "Documents",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    setenv("QUELM_HOME", home.path().c_str(), 1);
    std::string const script = std::string(QUELM_SOURCE_DIR) + "/tests/e2e/scripts/town-rounds.script";
    ASSERT_EQ(quelm::test::runProgram({QUELM_EXE, "--headless", "--fixed-step", "--seed", "3", "--script", script,
                                       "--screenshots", shots.string(), "--quit-after", "300"}),
              0);

    std::vector<uint8_t> const town = screenPixelsOf(shots / "town.png");
    ASSERT_FALSE(town.empty());
    std::vector<uint8_t> firstRound[5];
    char const* const places[] = {"mine", "smith", "tower", "menu", "world"};
    for (int round = 1; round <= 3; ++round)
        for (int place = 0; place < 5; ++place) {
            std::string const prefix = "r" + std::to_string(round) + "-";
            SCOPED_TRACE(prefix + places[place]);
            std::vector<uint8_t> const shown = screenPixelsOf(shots / (prefix + places[place] + ".png"));
            std::vector<uint8_t> const back = screenPixelsOf(shots / (prefix + "town-after-" + places[place] + ".png"));
            ASSERT_FALSE(shown.empty());
            ASSERT_FALSE(back.empty());
            // The place's screen covers most of the town ...
            EXPECT_GT(differingShare(shown, town), 0.4);
            // ... the same screen every round ...
            if (round == 1)
                firstRound[place] = shown;
            else
                EXPECT_LT(differingShare(shown, firstRound[place]), 0.01);
            // ... and leaving it shows the town as it first was, ready for the next place.
            EXPECT_LT(differingShare(back, town, true), 0.01);
        }
}
