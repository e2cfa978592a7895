// The Mine played in the whole program, headless, on the fixed step with a fixed seed: from the
// map into the town, the Mine's location screen (its speed slider held ten above the level),
// "Begin Mining", scripted drags that make a match and tilts, the pause page from the pause
// button, quitting and relaunching while paused (the board comes back the same), resuming, a
// top-out loss, the game-over screen with what was collected (credited once and still there
// after another relaunch), "Mine More" and the Mine screen's "Map" back to the town. Screenshots are taken and checked
// at known places.

#include "MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"

#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Host/UIKit/Label.h"
#include "support/FirstLaunch.h"

#include <cstdlib>

using namespace minetest;
using quelm::test::near;

namespace {

unsigned int totalResources(CharacterDescriptor const& c)
{
    unsigned int total = 0;
    for (unsigned int i = 0; i < c.getResourceInventory().size(); ++i)
        total += unsigned(c.getResourceInventory()[int(i)]);
    return total;
}

} // namespace

TEST(MineEndToEnd, FromTheMapThroughPlayPauseRelaunchAndALossBackToTheMap)
{
    QUELM_REQUIRE_BUNDLE();
    std::srand(1216);
    ShellHarness shell;
    launchIntoTown(shell);
    shell.screenshot("mine-town");
    // The town art: the Mine's entrance is dark stone, the path light earth.
    EXPECT_LT(shell.pixel(125, 100).r, 90);

    MarathonStartupView* screen = openMineScreen(shell);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getSliderCurrentValue(), 0u);
    // A new character (overall level 0) cannot set the speed above 10.
    drag(shell, {40, 177}, {290, 177});
    shell.frameForUnseen(0.3);
    EXPECT_EQ(screen->getSliderCurrentValue(), 10u);
    EXPECT_EQ(screen->currentValueLabel()->text(), "10");
    EXPECT_FLOAT_EQ(screen->currentValueLabel()->center().x, 40.0f + 10.0f * 2.4f);
    shell.screenshot("mine-location");
    // "Begin Mining" is the skin's button over the dark background.
    ShellHarness::Rgb const button = shell.pixel(80, 393);
    ShellHarness::Rgb const below = shell.pixel(80, 420);
    EXPECT_GT(button.r + button.g + button.b, below.r + below.g + below.b + 60);

    beginMining(shell);
    shell.screenshot("mine-playing");
    MarathonTurnPolicy* policy = minePolicy(shell);
    ASSERT_NE(policy, nullptr);
    // The display: the crystal counter above the middle, the experience bar below the row.
    EXPECT_FALSE(near(shell.pixel(160, 20), 0, 0, 0, 20));

    // A drag that makes a match, then tilts either way and back.
    shell.frameForUnseen(1.0);
    arrangeMatchInRow(shell, 6);
    shell.frameForUnseen(0.2);
    drag(shell, cellCentre(shell, 0, 6), cellCentre(shell, 1, 6));
    shell.frameForUnseen(2.0);
    tilt(shell, 25, 1.0);
    tilt(shell, -25, 1.0);
    tilt(shell, 0, 1.0);
    shell.screenshot("mine-after-moves");
    float collected = 0;
    shell.onGameThread([&] {
        for (float amount : mineModel(shell)->getPolicies().mScore->getCollectedResources())
            collected += amount;
    });
    EXPECT_GE(collected, 3.0f);

    // The pause button, the hub, its "Current Game": the Mine's paused page.
    MarathonPausedView* paused = openPausedPage(shell);
    ASSERT_NE(paused, nullptr);
    shell.screenshot("mine-paused");
    EXPECT_GE(paused->menuState()->collectedAmountOf(paused->menuState()->mBlockSet[0]->getUniqueBlockTypeIdentifier()),
              3);
    EXPECT_FALSE(shell.app().getMainView()->isGameRunning());

    // Quit and relaunch while paused: the same board, the paused page again.
    std::vector<int> const before = board(shell);
    ASSERT_FALSE(before.empty());
    shell.relaunch();
    tapPlay(shell);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return minePolicy(shell) != nullptr; }));
    EXPECT_EQ(board(shell), before);
    shell.frameForUnseen(1.0);
    shell.screenshot("mine-relaunched");

    // Resume and let the board rise to the top: the game is lost.
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return menuPage<MarathonPausedView>(shell) != nullptr; }));
    shell.frameForUnseen(1.0);
    ASSERT_TRUE(tapButtonTitled(shell, "Game"));
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return shell.app().getMainView()->isGameRunning(); }));
    quelm::test::makeAccountAsTheFlowDoes();
    onPointer<CharacterDescriptor> player = character();
    ASSERT_TRUE(player);
    unsigned int const crystalsBefore = player->getNumCrystals();
    unsigned int const resourcesBefore = totalResources(*player);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return topScreen<MarathonGameOverView>(shell) != nullptr; }, 400.0))
        << "the Mine did not end";
    shell.frameForUnseen(1.5);
    shell.screenshot("mine-game-over");
    MarathonGameOverView* over = topScreen<MarathonGameOverView>(shell);
    ASSERT_NE(over, nullptr);
    SpecialGameStateForMarathonMenu const& result = *over->menuState();
    EXPECT_EQ(result.mMarathonTurnPolicy->getGameOverHooksRun(), 1u);
    // Credited once: the score as crystals and the resources collected.
    unsigned int collectedTotal = 0;
    for (float amount : result.mCollectedResources)
        collectedTotal += unsigned(amount);
    EXPECT_GE(collectedTotal, 3u);
    EXPECT_EQ(player->getNumCrystals(), crystalsBefore + result.mScore);
    EXPECT_EQ(totalResources(*player), resourcesBefore + collectedTotal);
    // "Return to Map" and "Mine More" are drawn where the screen puts them.
    ASSERT_NE(over->returnButton(), nullptr);
    EXPECT_GT(shell.pixel(160, 85).r + shell.pixel(160, 85).g, shell.pixel(160, 60).r + shell.pixel(160, 60).g);

    // "Mine More": the town comes back with its Mine screen over it, and that screen's "Map"
    // button leads to the town, which answers again (the Smith opens). ("Return to Map" is
    // played by the Mine's script run.)
    shell.tap(160, 130);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return topScreen<MarathonStartupView>(shell) != nullptr; }))
        << "no Mine screen after \"Mine More\"";
    shell.frameForUnseen(1.0);
    shell.screenshot("mine-more");
    ASSERT_TRUE(game(shell));
    EXPECT_FALSE(minePolicy(shell));
    shell.tap(30, 25);
    ASSERT_TRUE(shell.frameUntilUnseen([&] {
        return townShown(shell) && !shell.app().getMainView()->isDisplayingAnything() &&
               shell.app().getMainView()->isGameRunning();
    })) << "the Mine screen's \"Map\" did not lead back to the town";
    shell.frameForUnseen(0.5);
    shell.screenshot("mine-back-in-town");
    MapPlaces::Box const smith = MapPlaces::kTownSmith;
    shell.tap(smith.centreX(), smith.centreY());
    EXPECT_TRUE(shell.frameUntilUnseen([&] { return topScreen<SmithingStartupView>(shell) != nullptr; }))
        << "the town did not answer after the Mine screen";

    // What was credited is still there after quitting and relaunching.
    unsigned int const crystalsAfter = player->getNumCrystals();
    unsigned int const resourcesAfter = totalResources(*player);
    shell.relaunch();
    shell.frameForUnseen(0.5);
    quelm::test::makeAccountAsTheFlowDoes();
    ASSERT_TRUE(character());
    EXPECT_EQ(character()->getNumCrystals(), crystalsAfter);
    EXPECT_EQ(totalResources(*character()), resourcesAfter);
}
