// The Tower played end to end by the quelm program, headless on the fixed-step clock with a fixed
// seed, from a home whose local account holds 100 of every resource and the first magicbook of
// every resource mastery: the town map, the Tower's
// location screen, a magicbook attempted, swaps by drag and a tilt, the pause page and back, a
// save and relaunch in the middle of the game (the board comes back the same), the moves run out
// (the failure screen), another attempt that clears the board with the magicbook's recorded
// solution (the success screen with the skill learned), and back to the town map. The whole run
// is made twice in fresh copies of the home; every screenshot is the same byte for byte.

#include "e2e/Modes/RequiresBundle.h"
#include "support/SanitizerBuild.h"
#include "support/StarterItems.h"
#include "support/TempHome.h"
#include "support/shell/ScreenshotPixels.h"
#include "support/shell/ShellHarness.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountSave.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/InventoryItemRepository.h"
#include "Game/Magicbook.h"
#include "Game/Skill.h"
#include "support/FirstLaunch.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quelm::test::pixelOf;
using quelm::test::ShellHarness;

fs::path scratch(std::string const& name)
{
    fs::path const folder = fs::temp_directory_path() / ("quelm-tower-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A home after one launch whose local account was given 100 of every resource and saved.
fs::path seededHome()
{
    fs::path const seed = scratch("seed");
    ShellHarness harness;
    harness.launch();
    quelm::test::makeAccountAsTheFlowDoes();
    onPointer<CharacterDescriptor> hero = AccountRepository::Instance()->getLocalAccount()->getCharacter();
    ResourceInventory purse;
    for (onPointer<BlockData const> const& type : BlockSetRepository::Instance()->getResourceBlocks())
        purse.adjustResource(type->getUniqueBlockTypeIdentifier(), 100.0f);
    hero->updateInventory(purse, 0);
    EXPECT_TRUE(quelm::test::giveFirstItemOfEveryMasteryIfNone<Magicbook>(*hero));
    EXPECT_TRUE(LocalAccountSave::save());
    harness.terminate();
    fs::copy(harness.home(), seed, fs::copy_options::recursive);
    return seed;
}

// Runs the two halves of the play (a quit in the middle, then a relaunch) in a copy of the seed;
// the screenshots' folder. The home is left in `home`.
fs::path playTower(fs::path const& seed, std::string const& name, fs::path const& home)
{
    fs::copy(seed, home, fs::copy_options::recursive);
    fs::path const shots = scratch(name + "-shots");
    char const* previous = std::getenv("QUELM_HOME");
    std::string const kept = previous ? previous : "";
    setenv("QUELM_HOME", home.c_str(), 1);
    std::string const scripts = std::string(QUELM_SOURCE_DIR) + "/tests/e2e/scripts/";
    for (char const* part : {"tower-1.script", "tower-2.script"})
        EXPECT_EQ(quelm::test::runProgram({QUELM_EXE, "--headless", "--fixed-step", "--seed", "7", "--script",
                                           scripts + part, "--screenshots", shots.string(), "--quit-after", "600"}),
                  0)
            << part;
    if (previous)
        setenv("QUELM_HOME", kept.c_str(), 1);
    else
        unsetenv("QUELM_HOME");
    return shots;
}

// The screenshots of the run, in the order the scripts take them.
std::vector<std::string> const cgShots = {
    "tower-screen",  "tower-scrolled", "game-start", "game-swapped", "game-tilted", "hub",
    "paused-page",   "resumed",        "restored",   "last-move",    "failed",      "tower-again",
    "breeze-chosen", "second-game",    "one-swap",   "learned",      "back-on-map", "smith-after-tower"};

// The centre of board cell (column, row): the board at (15, 127), 46-point blocks 2 apart.
std::pair<int, int> cellCentre(int column, int row) { return {38 + 48 * column, 150 + 48 * row}; }

// What a cell shows: 0 empty (the grey wall behind the board), else the element by the dominant
// channel of its picture just above the centre (1 fire red, 2 earth green, 3 water blue).
int cellKind(fs::path const& png, int column, int row)
{
    auto [x, y] = cellCentre(column, row);
    ShellHarness::Rgb const c = pixelOf(png, x, y - 6);
    int const high = std::max({c.r, c.g, c.b});
    int const low = std::min({c.r, c.g, c.b});
    if (high - low < 20)
        return 0;
    if (c.r == high)
        return 1;
    return c.g == high ? 2 : 3;
}

std::string boardPicture(fs::path const& png)
{
    std::string cells;
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 6; ++column)
            cells += char('0' + cellKind(png, column, row));
        cells += '/';
    }
    return cells;
}

} // namespace

TEST(TowerEndToEnd, FromTheTownThroughAFailureAndASuccessBackToTheMap)
{
    QUELM_REQUIRE_BUNDLE();
    fs::path const seed = seededHome();
    fs::path const firstHome = scratch("first-home");
    fs::path const secondHome = scratch("second-home");
    fs::path const first = playTower(seed, "first", firstHome);
    // The second play only compares pictures: the sanitizer trees play once.
    fs::path const second = quelm::test::kSanitizerBuild ? fs::path() : playTower(seed, "second", secondHome);

    // The same script from the same home gives the same screens, byte for byte.
    for (std::string const& shot : cgShots) {
        SCOPED_TRACE(shot);
        std::string const a = quelm::test::readFile(first / (shot + ".png"));
        ASSERT_FALSE(a.empty());
        if (!second.empty()) {
            EXPECT_TRUE(a == quelm::test::readFile(second / (shot + ".png")));
        }
    }

    // The Tower's screen: the banner at (0, 72, 320, 80) and the player's 100 fire in the resources.
    EXPECT_FALSE(quelm::test::near(pixelOf(first / "tower-screen.png", 160, 112), 0, 0, 0, 20));
    // The board as the magicbook sets it (bottom rows only), then one swap and a tilt later.
    using quelm::test::near;
    // The Tower's screen shows the player's resources (the fire icon) under the banner.
    EXPECT_TRUE(near(pixelOf(first / "tower-screen.png", 157, 218), 178, 86, 38, 24));
    // The board as the magicbook sets it: earth, fire, water over fire, earth, fire, earth, water, water.
    EXPECT_EQ(boardPicture(first / "game-start.png"), "000000/000000/000000/000000/000000/213000/121233/");
    // After a swap and a tilt to the right and back; the relaunch brings exactly this board back.
    EXPECT_EQ(boardPicture(first / "resumed.png"), "000000/000000/000000/000000/000000/000213/121323/");
    EXPECT_EQ(boardPicture(first / "restored.png"), boardPicture(first / "resumed.png"));
    // The main menu opens on the paused page ("Current Game"), which names the magicbook in white.
    EXPECT_TRUE(near(pixelOf(first / "paused-page.png", 171, 203), 255, 255, 255, 30));
    // The failure screen's "Return to Map" right below the banner; the success screen's "Level Up!".
    EXPECT_TRUE(near(pixelOf(first / "failed.png", 40, 182), 75, 85, 102));
    EXPECT_TRUE(near(pixelOf(first / "learned.png", 83, 205), 255, 255, 255, 40));
    // Back on the town map: the Tower's lit windows.
    EXPECT_TRUE(near(pixelOf(first / "back-on-map.png", 258, 380), 122, 224, 200, 24));
    // ... where the town answers: the Smith's screen covers most of it.
    EXPECT_GT(quelm::test::differingShare(quelm::test::screenPixelsOf(first / "smith-after-tower.png"),
                                          quelm::test::screenPixelsOf(first / "back-on-map.png")),
              0.4);

    // The account as the next launch finds it: both attempts paid and counted, the first
    // magicbook still open, the second completed and its skill learned.
    {
        ShellHarness shell;
        fs::copy(firstHome / "Documents", shell.home() / "Documents",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        shell.launch();
        quelm::test::makeAccountAsTheFlowDoes();
        onPointer<CharacterDescriptor> hero = AccountRepository::Instance()->getLocalAccount()->getCharacter();
        std::map<std::string, std::pair<int, bool>> books;
        for (onPointer<MagicbookWithHistory> const& entry : hero->getMagicbookInventory().getItems())
            books[entry->getMagicbook()->getName().str()] = {entry->getNumTimesAttempted(), entry->hasBeenCompleted()};
        EXPECT_EQ(books["Ember Primer"], std::make_pair(1, false));
        EXPECT_EQ(books["Breeze Primer"], std::make_pair(1, true));
        EXPECT_EQ(books["Rainwater Primer"], std::make_pair(0, false));
        onPointer<Magicbook const> breeze;
        for (onPointer<MagicbookWithHistory> const& entry : hero->getMagicbookInventory().getItems())
            if (entry->getMagicbook()->getName().str() == "Breeze Primer")
                breeze = entry->getMagicbook();
        ASSERT_TRUE(breeze);
        EXPECT_TRUE(
            hero->ownsItem(InventoryItemRepository::Instance()->findItem<Skill>(breeze->getDescribedSkillID()).get()));
        std::vector<onPointer<BlockData const>> const& resources = BlockSetRepository::Instance()->getResourceBlocks();
        std::vector<int> amounts;
        for (onPointer<BlockData const> const& type : resources)
            amounts.push_back(int(hero->getResourceInventory().getByIndex(type->getUniqueBlockTypeIdentifier())));
        EXPECT_EQ(amounts, (std::vector<int>{85, 100, 100, 85, 100})); // Ember: 15 fire; Breeze: 15 wind
        shell.terminate();
    }

    // Kept for a look when asked (QUELM_KEEP_TOWER_SHOTS names a folder).
    if (char const* keep = std::getenv("QUELM_KEEP_TOWER_SHOTS")) {
        fs::copy(first, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy(seed, fs::path(keep) / "seed", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    for (fs::path const& folder : {seed, first, second, firstHome, secondHome})
        fs::remove_all(folder);
}
