// The mouse wheel as a player turns it, scripted with the program's script steps against the
// game's own web service on loopback: over Character Search showing one result (a page that does
// not scroll) twenty notches tilt nothing, and the Mine started next from the town stands upright;
// over the board in play the wheel tilts it, and the Up arrow straightens it again.

#include "e2e/Modes/Mine/MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"
#include "e2e/Social/SignedInLaunch.h"
#include "integration/Service/SqliteServiceTest.h"
#include "support/FirstLaunch.h"
#include "support/shell/ShellHarness.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/BlockGame/Marathon/MarathonGameView.h"
#include "Game/MainMenuTabbed/Friends/CharacterSummaryViewController.h"
#include "Game/MainMenuTabbed/Friends/FriendsSearchView.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Accelerometer.h"
#include "Host/UIKit/HeadlessScript.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "Platform/LoadingPanel.h"
#include "Platform/MainApplication.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using quelm::test::CreatedAccount;
using quelm::test::ServiceHarness;
using quelm::test::ShellHarness;
using namespace minetest;

class WheelTiltEndToEnd : public quelm::test::SqliteServiceTest
{
protected:
    void SetUp() override
    {
        QUELM_REQUIRE_BUNDLE();
        startService("wheel-e2e");
    }
    void TearDown() override
    {
        shell.reset();
        quelm::test::SqliteServiceTest::TearDown();
        ui::Accelerometer::sharedAccelerometer().setTiltAngle(0);
    }

    // Plays `steps` (the program's script steps) on the running program to their end.
    void play(std::string const& steps)
    {
        std::string error;
        std::optional<ui::HeadlessScript> script = ui::HeadlessScript::parse(steps, &error);
        ASSERT_TRUE(script) << error;
        char const* shots = std::getenv("QUELM_TEST_SCREENSHOTS");
        fs::path const folder = shots && *shots ? fs::path(shots) : shell->home();
        fs::create_directories(folder);
        shell->host().playScript(std::move(*script), folder.string());
        ASSERT_TRUE(shell->frameUntil([&] { return shell->host().scriptFinished(); }, 60));
    }
    // The angle the Mine's blocks are drawn at (0: upright).
    float blockAngle()
    {
        float angle = 0;
        shell->onGameThread([&] {
            Game* running = game(*shell);
            onPointer<MarathonGameView> view =
                running ? running->findComponentByType<MarathonGameView>() : onPointer<MarathonGameView>();
            angle = view ? view->getBlockVisualAngle() : NAN;
        });
        return angle;
    }

    std::unique_ptr<ShellHarness> shell;
    // Nothing here checks the cost of a password hash.
    quelm::test::LeastPasswordHashCost mLeastHashCost;
};

} // namespace

TEST_F(WheelTiltEndToEnd, TheWheelTiltsOnlyAGameInPlayAndTheUpArrowStraightensIt)
{
    CreatedAccount const ravo = service->createAccount("Ravo");
    service->createAccount("Bowen");
    ASSERT_NO_FATAL_FAILURE(quelm::test::launchSignedInAs(shell, *service, ravo));
    auto& device = ui::Accelerometer::sharedAccelerometer();

    // The map's "Menu", "Character Search", the name and "Search".
    play("tap 240 24\nwait 1.5\ntap 160 236\nwait 1.5\ntap 160 124\ntext Bowen\nwait 0.5\nscreenshot "
         "wheel-search-typed\ntap 160 161\n");
    ASSERT_TRUE(shell->frameUntilAnswered(
        [&] {
            auto* search = menuPage<FriendsSearchView>(*shell);
            return search && search->table() && search->table()->characterSummaries().size() == 1;
        },
        30))
        << "no single result: " << shell->screenshot("wheel-search-answer");
    // Twenty notches over the one result and beside it: nothing scrolls there, and no game
    // is in play.
    play("wait 0.5\nwheel 160 240 20\nwheel 160 400 20\nwait 0.5\nscreenshot wheel-search-one-result\n");
    EXPECT_DOUBLE_EQ(device.tiltAngle(), 0) << "the wheel tilted a page";

    // "Map", the town, the Mine, "Begin Mining".
    play("tap 262 33\nwait 1.5\ntap 91 362\nwait 1.5\ntap 125 93\nwait 1.5\ntap 160 393\n");
    ASSERT_TRUE(shell->frameUntil([&] { return LoadingPanel::count() == 1; })) << "no loading panel";
    // "Tap to Continue" answers once the assets are in.
    for (int attempt = 0; attempt < 40 && LoadingPanel::count() != 0; ++attempt)
        play("wait 0.5\ntap 160 240\n");
    ASSERT_TRUE(shell->frameUntil([&] {
        return minePolicy(*shell) != nullptr && shell->app().getMainView()->isGameRunning();
    })) << "the Mine did not start";
    play("wait 1.5\nscreenshot wheel-mine-upright\n");
    EXPECT_DOUBLE_EQ(device.tiltAngle(), 0);
    EXPECT_NEAR(blockAngle(), 0, 1e-4) << "the Mine started turned";

    // Over the board in play the wheel tilts it a quarter turn...
    play("wheel 160 300 20\nwait 1.5\nscreenshot wheel-mine-tilted\n");
    EXPECT_NEAR(std::fabs(blockAngle()), 3.14159265f / 2, 1e-4) << "the wheel did not tilt the board";
    // ... and the Up arrow straightens it.
    play("key up\nwait 1.5\nscreenshot wheel-mine-straightened\n");
    EXPECT_DOUBLE_EQ(device.tiltAngle(), 0);
    EXPECT_NEAR(blockAngle(), 0, 1e-4) << "the Up arrow left the board turned";
}
