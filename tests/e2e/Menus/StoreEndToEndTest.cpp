// The store and the inventory played end to end by the quelm program, headless on the fixed-step
// clock with a fixed seed, from a home whose character has the first level of the Sorcerer and
// Fire masteries and 300 crystals: the main menu's store, a blueprint and a magicbook bought, the
// Tower opened from the store's question, and after a relaunch the profile, the level details,
// the inventory with both lists and a detail page, and the Smith and the Tower offering the
// bought items. The whole run is made twice in fresh copies of the home; every screenshot is
// the same byte for byte.

#include "e2e/Modes/RequiresBundle.h"
#include "support/SanitizerBuild.h"
#include "support/TempHome.h"
#include "support/shell/ScreenshotPixels.h"
#include "support/shell/ShellHarness.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountSave.h"
#include "Game/Blueprint.h"
#include "Game/Magicbook.h"
#include "support/FirstLaunch.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quelm::test::ShellHarness;

fs::path scratch(std::string const& name)
{
    fs::path const folder = fs::temp_directory_path() / ("quelm-store-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A home after one launch whose character unlocked the first Sorcerer and Fire levels and holds
// 300 crystals.
fs::path seededHome()
{
    fs::path const seed = scratch("seed");
    ShellHarness harness;
    harness.launch();
    quelm::test::makeAccountAsTheFlowDoes();
    onPointer<CharacterDescriptor> hero = AccountRepository::Instance()->getLocalAccount()->getCharacter();
    hero->increaseUnlockableLevel(0);
    hero->increaseUnlockableLevel(6);
    hero->updateInventory(ResourceInventory(), 300);
    EXPECT_EQ(hero->getUnlockableGroupLevels().size(), 11u);
    EXPECT_EQ(hero->getUnlockableGroupLevels().at(0), 1u);
    EXPECT_EQ(hero->getUnlockableGroupLevels().at(6), 1u);
    EXPECT_TRUE(LocalAccountSave::save());
    harness.terminate();
    fs::copy(harness.home(), seed, fs::copy_options::recursive);
    return seed;
}

// Runs the scripts (a quit between them) in a copy of the seed; the screenshots' folder.
fs::path play(fs::path const& seed, std::string const& name, fs::path const& home,
              std::vector<std::string> const& scriptNames)
{
    fs::copy(seed, home, fs::copy_options::recursive);
    fs::path const shots = scratch(name + "-shots");
    char const* previous = std::getenv("QUELM_HOME");
    std::string const kept = previous ? previous : "";
    setenv("QUELM_HOME", home.c_str(), 1);
    std::string const scripts = std::string(QUELM_SOURCE_DIR) + "/tests/e2e/scripts/";
    for (std::string const& part : scriptNames)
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

// The screenshots of the two launches.
std::vector<std::string> const cgShots = {"town",         "store",
                                          "buy-sheet",    "smith-question",
                                          "store-after",  "store-scrolled",
                                          "book-sheet",   "tower-question",
                                          "tower",        "back-on-map",
                                          "relaunch-map", "profile",
                                          "levels",       "levels-scrolled",
                                          "inventory",    "inventory-scrolled",
                                          "blueprints",   "blueprint-detail",
                                          "magicbooks",   "magicbook-detail",
                                          "smith"};

using quelm::test::pixelOf;

TEST(StoreEndToEnd, BuyABlueprintAndAMagicbookAndFindThemAfterARelaunch)
{
    QUELM_REQUIRE_BUNDLE();
    fs::path const seed = seededHome();
    fs::path const firstHome = scratch("first-home");
    fs::path const secondHome = scratch("second-home");
    std::vector<std::string> const scripts = {"store-1.script", "store-2.script"};
    fs::path const first = play(seed, "first", firstHome, scripts);
    // The second play only compares pictures: the sanitizer trees play once.
    fs::path const second = quelm::test::kSanitizerBuild ? fs::path() : play(seed, "second", secondHome, scripts);

    // The same scripts from the same home give the same screens, byte for byte.
    for (std::string const& shot : cgShots) {
        SCOPED_TRACE(shot);
        std::string const a = quelm::test::readFile(first / (shot + ".png"));
        ASSERT_FALSE(a.empty());
        if (!second.empty()) {
            EXPECT_TRUE(a == quelm::test::readFile(second / (shot + ".png")));
        }
    }
    using quelm::test::near;
    // The sheets' red "Yes" / "Go To The Tower" buttons, the Tower's and the Smith's screens with
    // the bought items' rows (white names), the inventory's blueprint row.
    EXPECT_TRUE(near(pixelOf(first / "buy-sheet.png", 30, 381), 215, 30, 30, 40));
    EXPECT_TRUE(near(pixelOf(first / "tower-question.png", 30, 381), 215, 30, 30, 40));
    EXPECT_FALSE(quelm::test::readFile(first / "tower.png") == quelm::test::readFile(first / "store.png"));

    // The account as the next launch finds it: 300 - 150 - 120 crystals, the two items owned,
    // never attempted.
    ShellHarness shell;
    fs::copy(firstHome / "Documents", shell.home() / "Documents",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    shell.launch();
    quelm::test::makeAccountAsTheFlowDoes();
    onPointer<CharacterDescriptor> hero = AccountRepository::Instance()->getLocalAccount()->getCharacter();
    EXPECT_EQ(hero->getNumCrystals(), 30u);
    std::vector<std::string> blueprints, magicbooks;
    for (onPointer<BlueprintWithHistory> const& entry : hero->getBlueprintInventory().getItems()) {
        blueprints.push_back(entry->getBlueprint()->getName().str());
        EXPECT_EQ(entry->getNumTimesAttempted(), 0u);
    }
    for (onPointer<MagicbookWithHistory> const& entry : hero->getMagicbookInventory().getItems())
        magicbooks.push_back(entry->getMagicbook()->getName().str());
    EXPECT_EQ(blueprints, std::vector<std::string>{"Cinder Wand"});
    EXPECT_EQ(magicbooks, std::vector<std::string>{"Ember Primer"});
    shell.terminate();

    if (char const* keep = std::getenv("QUELM_KEEP_STORE_SHOTS")) {
        fs::create_directories(keep);
        fs::copy(first, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    fs::remove_all(seed);
    fs::remove_all(firstHome);
    fs::remove_all(secondHome);
    fs::remove_all(first);
    fs::remove_all(second);
}

} // namespace
