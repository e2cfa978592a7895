// The screen-flow facade, the game thread and the lifecycle notices of the application object.

#include "support/shell/ShellHarness.h"

#include "Config/Config.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapZones.h"
#include "Game/Menus/VYUIViewController.h"
#include "Game/Ticker/TickerView.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"
#include "Input/IInputController.h"
#include "Kernel/Game.h"
#include "Platform/FrontController.h"
#include "Platform/InteractionMessage.h"
#include "Platform/MainView.h"
#include "Platform/OCDelegate.h"
#include "Platform/ServiceSingletons.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

using quelm::test::ShellHarness;

namespace {

// Launches and enters the world map with the game thread running.
void enterMap(ShellHarness& shell)
{
    shell.launch();
    shell.app().launchGame();
    // The game and its thread may appear some frames after the request, so both are awaited. A
    // failed ASSERT returns from this helper only, not from the calling test.
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getCurrentGame() && shell.app().gameThread(); }));
}

// Counts the touch-controller notices it gets (game thread).
class CountingController final : public IInputController
{
public:
    void onTouchesBegan(InputMessageList const&, InputMessageList const&) override { ++began; }
    void onTouchesMoved(InputMessageList const&, InputMessageList const&) override {}
    void onTouchesEnded(InputMessageList const& changed, InputMessageList const& all) override
    {
        ++ended;
        // An end notice with both lists empty names no touch at all. It is counted apart from the
        // ordinary end of a finger, and is included in ended too.
        if (changed.empty() && all.empty())
            ++emptyEnded;
    }
    // The game thread writes these counters while the test's thread polls them, hence the atomics.
    std::atomic<int> began{0};
    std::atomic<int> ended{0};
    std::atomic<int> emptyEnded{0};
};

} // namespace

TEST(ShellFlow, RequestsFromTheGameThreadPauseAtOnceAndChangeTheScreenOnTheMainThreadLater)
{
    ShellHarness shell;
    enterMap(shell);
    MainApplication& app = shell.app();
    // The game must be running first, or the later check for a pause would pass without one having
    // happened.
    ASSERT_TRUE(shell.frameUntil([&] { return app.getMainView()->isGameRunning(); }));

    // Both flags start at the opposite of the expected result, so a block that never ran fails the
    // test.
    bool pausedAtOnce = false;
    bool menuAtOnce = true;
    // The block writes to locals that are read right after this call, so the call has to wait
    // until the block has finished.
    app.gameThread()->perform(
        [&] {
            FrontController::pauseGameAndDisplayMainMenuWithController(nullptr);
            pausedAtOnce = !app.getMainView()->isGameRunning();
            menuAtOnce = app.getActiveMainMenu() != nullptr;
        },
        true);
    EXPECT_TRUE(pausedAtOnce);
    EXPECT_FALSE(menuAtOnce);
    // Back on the main thread there is still no menu: the request sits in the run loop until that
    // is run.
    EXPECT_EQ(app.getActiveMainMenu(), nullptr);

    // Carries out the posted screen change, which is what makes the menu appear in the next check.
    ns::RunLoop::main().runPending();
    EXPECT_NE(app.getActiveMainMenu(), nullptr);
    // The flag changes the answer while the menu covers a game: 1 without it, 2 with it. With no
    // game both forms give 0.
    EXPECT_EQ(FrontController::getGameMode(false), 1);
    EXPECT_EQ(FrontController::getGameMode(true), 2);
}

TEST(ShellFlow, RequestsFromTheMainThreadAreCarriedOutInTheOrderPosted)
{
    ShellHarness shell;
    enterMap(shell);
    MainApplication& app = shell.app();
    // Both requests are only posted here, as the check for no menu below shows. In order, the menu
    // opens and the zone's start then releases it; the other way round the menu would be left
    // open.
    FrontController::pauseGameAndDisplayMainMenu();
    FrontController::returnToZone(MapZones::TownZone);
    EXPECT_EQ(app.getActiveMainMenu(), nullptr);
    // The menu half already holds before any frame has run, so the zone name is what the wait can
    // depend on.
    ASSERT_TRUE(shell.frameUntil([&] {
        return app.getActiveMainMenu() == nullptr &&
               FrontController::getMapZoneName().get() == MapZones::TownZone.get();
    }));
    // Starting a state while the menu is open releases the menu.
    EXPECT_EQ(app.getActiveMainMenu(), nullptr);
    EXPECT_EQ(FrontController::getMapZoneName().get(), MapZones::TownZone.get());
}

TEST(ShellFlow, GoingToAZoneDuringTheMapActivatesItInsideTheRunningMap)
{
    ShellHarness shell;
    enterMap(shell);
    // Kept to show by identity that the zone changed within this game and no new one replaced it.
    Game* before = shell.app().getCurrentGame();
    // Map locations ask from the game thread.
    shell.onGameThread([&] {
        FrontController::goToMapZone(MapZones::ArenaZone, "Gate");
        onPointer<MapModel> map = before->findComponentByType<MapModel>();
        // The zone changes at once; a name the zone lacks opens nothing.
        EXPECT_TRUE(map->getCurrentZone()->isMapZone(MapZones::ArenaZone));
        // -1 means no location is open.
        EXPECT_EQ(map->getCurrentZone()->getActiveLocationIndex(), -1);
        EXPECT_TRUE(FrontController::isMapZone(MapZones::ArenaZone));
    });
    // Gives any request still queued a chance to run, so that a late replacement of the game would
    // show up below.
    shell.frameFor(0.05);
    EXPECT_EQ(shell.app().getCurrentGame(), before);
}

TEST(ShellFlow, QueriesWithoutAGameAnswerNoGameAndNoZone)
{
    ShellHarness shell;
    // Launches only, without entering the map, so each query below meets an application that has
    // no game.
    shell.launch();
    EXPECT_EQ(FrontController::getGameMode(false), 0);
    EXPECT_EQ(FrontController::getGameMode(true), 0);
    // Setting a zone with no map must be harmless and must not be remembered: the name stays nil
    // afterwards.
    FrontController::setMapZone(MapZones::WorldZone);
    EXPECT_TRUE(FrontController::getMapZoneName().isNil());
    EXPECT_FALSE(FrontController::isMapZone(MapZones::WorldZone));
    EXPECT_FALSE(FrontController::isTickerExpandable());
}

TEST(ShellFlow, ResigningStopsARunningGameThreadAndBecomingActiveRestartsIt)
{
    ShellHarness shell;
    enterMap(shell);
    MainApplication& app = shell.app();
    // The thread is stopped only for a running game, so the test waits for that state before
    // resigning.
    ASSERT_TRUE(shell.frameUntil([&] { return app.getMainView()->isGameRunning(); }));

    app.resignActive();
    // No frame is run in between: the thread is gone by the time resignActive returns, and
    // becomeActive has it back just as directly.
    EXPECT_EQ(app.gameThread(), nullptr);
    EXPECT_FALSE(app.getMainView()->isGameRunning());
    app.becomeActive();
    EXPECT_NE(app.gameThread(), nullptr);
    EXPECT_TRUE(app.getMainView()->isGameRunning());

    // While the menu covers the game, resigning leaves the thread running.
    FrontController::pauseGameAndDisplayMainMenu();
    // The menu has to be really open before resigning. Left in the queue, the request would not
    // yet cover the game.
    ns::RunLoop::main().runPending();
    app.resignActive();
    EXPECT_NE(app.gameThread(), nullptr);
    app.becomeActive();
}

TEST(ShellFlow, ResigningDuringTheStartupScreensSavesButStopsNothing)
{
    ShellHarness shell;
    shell.launch();
    shell.app().resignActive();
    // The world state is written even this early, before any game exists.
    EXPECT_TRUE(std::filesystem::exists(shell.home() / "Documents" / "QuelmWorldState.vyml"));
    // The game file is not read yet: saving leaves whatever is stored there alone.
    EXPECT_FALSE(std::filesystem::exists(shell.home() / "Documents" / "QuelmGameStateHashed.vyml"));
    EXPECT_EQ(shell.app().gameThread(), nullptr);
    shell.app().becomeActive();
    // Becoming active again must not start a game by itself while the startup screens are showing.
    EXPECT_EQ(shell.app().getCurrentGame(), nullptr);
}

TEST(ShellFlow, AMemoryWarningSavesOnTheGameThread)
{
    ShellHarness shell;
    enterMap(shell);
    // Deleting the file first means that finding it afterwards proves the warning caused a save.
    // Removing a file that does not exist is no error here.
    std::filesystem::remove(shell.home() / "Documents" / "QuelmGameStateHashed.vyml");
    shell.app().receiveMemoryWarning();
    // Checked without running a frame, so the save on the game thread must be complete when the
    // warning call returns.
    EXPECT_TRUE(std::filesystem::exists(shell.home() / "Documents" / "QuelmGameStateHashed.vyml"));
}

TEST(ShellFlow, ResumingFromTheMenuWithoutAGameReturnsToTheWorldHub)
{
    ShellHarness shell;
    shell.launch();
    // Creates the menu directly, which gives the unusual state of a menu with no game behind it.
    shell.app()._createMainMenu();
    shell.app().resumeGameFromMenu();
    // The menu goes at once, while the game that replaces it takes some frames to appear.
    EXPECT_EQ(shell.app().getActiveMainMenu(), nullptr);
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getCurrentGame() != nullptr; }));
    // A MapModel among the game's components is what identifies the hub. It is looked up on the
    // game thread, where components live.
    shell.onGameThread([&] { EXPECT_TRUE(shell.app().getCurrentGame()->findComponentByType<MapModel>()); });
}

TEST(ShellFlow, UnpausingIsRefusedWhileTheMainMenuExists)
{
    ShellHarness shell;
    shell.launch();
    shell.app()._createMainMenu();
    // With the menu present the call has to leave the view stopped rather than run a game
    // underneath.
    shell.app()._unpauseGame();
    EXPECT_FALSE(shell.app().getMainView()->isGameRunning());
}

TEST(ShellTouches, CoveringTheGameWithAFingerDownTellsControllersOnceOnTheGameThread)
{
    ShellHarness shell;
    enterMap(shell);
    MainApplication& app = shell.app();
    ASSERT_TRUE(shell.frameUntil([&] { return app.getMainView()->isGameRunning(); }));
    // Touch controllers live with game states, which the game thread ticks.
    onPointer<CountingController> controller;
    // Created on the game thread, and released there by the last line of the test, so its whole
    // life stays on the thread that notifies it.
    shell.onGameThread([&] { controller = onPointer<CountingController>(new CountingController); });

    shell.host().input().pointerDown(ui::Input::kMouseId, {160, 100});
    shell.frame();
    // The controller must have seen the finger go down before the game is covered, otherwise there
    // would be no touch to end.
    ASSERT_TRUE(shell.frameUntil([&] { return controller->began.load() == 1; }));

    app._pauseGame();
    // Two plain menu screens cover the game.
    ns::Ref<VYUIViewController> cover = ns::make<VYUIViewController>("Cover", "Cover");
    app.getMainView()->pushModalController(cover.get(), false);
    // A second cover on top of the first must not bring a second notice.
    app.getMainView()->pushModalController(ns::make<VYUIViewController>("Cover", "Cover").get(), false);
    // The notice reaches the controllers on the game thread although the game is paused.
    ASSERT_TRUE(shell.frameUntil([&] { return controller->emptyEnded.load() == 1; }));
    // Extra frames after the first notice give a wrongly repeated one time to arrive before the
    // count is checked again.
    shell.frameFor(0.05);
    EXPECT_EQ(controller->emptyEnded.load(), 1);
    shell.host().input().pointerUp(ui::Input::kMouseId, {160, 100});
    shell.frameFor(0.05);
    // Lifting the finger under the covers adds nothing. The total stays 1, and that one is the
    // empty notice sent when the game was covered.
    EXPECT_EQ(controller->ended.load(), 1);
    shell.onGameThread([&] { controller = nullptr; });
}

TEST(ShellTouches, TouchesFollowTheOrientationOfTheLast2DSpaceDrawn)
{
    ShellHarness shell;
    enterMap(shell);
    // Screen point (100, 30): in the landscape space (origin at the screen's top right) it is
    // (30, 320 - 100), and the landscape point (x, y) is drawn at screen (320 - y, x).
    InputMessage const touch({}, 100.0f, 30.0f, 1, 480.0f);
    onVector2 landscape, portrait;
    shell.onGameThread([&] {
        onPointer<CountingController> controller(new CountingController);
        {
            // The object lives only for this inner block. The conversion after it shows that the
            // orientation outlasts the object, until another 2D space is set up.
            Setup2DRenderingState space(true);
        }
        landscape = controller->get2DSpaceInput(touch);
        {
            Setup2DRenderingState space(false);
        }
        portrait = controller->get2DSpaceInput(touch);
    });
    // Going back from (30, 220) gives screen (320 - 220, 30) = (100, 30), the touch that was put
    // in.
    EXPECT_EQ(landscape, onVector2(30.0f, 220.0f));
    // The portrait space matches the screen, so the point comes back unchanged.
    EXPECT_EQ(portrait, onVector2(100.0f, 30.0f));
}

TEST(ShellTouches, WithoutControllersTheQueueIsEmptiedInsteadOfExecuted)
{
    ShellHarness shell;
    shell.launch();
    MainView* view = shell.app().getMainView();
    // Set by hand, as no game was launched and dispatching is to be tried in the running state.
    view->setIsGameRunning(true);
    view->_addInteractionMessage(std::make_unique<InteractionTouchesBegan>());
    // The premise of the test: a controller still alive from elsewhere would receive the message
    // instead.
    ASSERT_FALSE(IInputController::areAnyActive());
    view->dispatchInteractions();
    // The message is dropped, not kept for a controller that might be created later.
    EXPECT_EQ(view->pendingInteractionCount(), 0u);
}

TEST(ShellUrlActions, AnActionOfTheHostGetsTheQueryAndOthersAreRefused)
{
    ShellHarness shell;
    shell.launch();
    MainApplication& app = shell.app();
    // Nothing is registered for this host yet, so the very URL accepted further down is refused
    // here.
    EXPECT_FALSE(app.handleOpenURL("quelm://profile/show?id=3"));

    std::vector<std::string> seen;
    // Builds an action that notes its prefix and the query text. The prefix is captured by value
    // because the action outlives this call. A null argument, or one of another type, is noted as
    // "(nil)".
    auto record = [&seen](std::string prefix) {
        return [&seen, prefix](ns::Object*, ns::Object* argument) {
            auto* query = dynamic_cast<URLQuery*>(argument);
            seen.push_back(prefix + (query ? query->text() : std::string("(nil)")));
        };
    };
    app.registerUrlAction("profile", &app, record("first:"));
    // Registering the same name again replaces the earlier action, so "first:" never shows up in
    // the result.
    app.registerUrlAction("profile", &app, record("second:"));
    EXPECT_TRUE(app.handleOpenURL("quelm://profile/show?id=3"));
    // A URL without a query still reaches the action, with nil in place of the query object.
    EXPECT_TRUE(app.handleOpenURL("quelm://profile/show"));
    EXPECT_FALSE(app.handleOpenURL("quelm://store/"));
    // Exactly two entries: the two refused URLs have called nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"second:id=3", "second:(nil)"}));
}

TEST(ShellConfig, ServiceAddressFromTheEnvironmentEndsWithASlash)
{
    // The address is given without its final slash, so the slash expected below must come from
    // Config. It has to be set before Initialize, which reads the environment.
    setenv("QUELM_SERVICE_URL", "https://127.0.0.1:8443/api", 1);
    Config::Initialize();
    EXPECT_EQ(Config::Instance()->getServiceUrl().str(), "https://127.0.0.1:8443/api/");
    EXPECT_FALSE(Config::Instance()->areTutorialsDisabled());
    EXPECT_FALSE(Config::Instance()->isCacheDumpEnabled());
    std::string const version = Config::Instance()->getGameVersion().str();
    // The version has the form "x (y)": a space and an opening bracket somewhere inside, and a
    // closing bracket at the end.
    EXPECT_NE(version.find(" ("), std::string::npos);
    EXPECT_EQ(version.back(), ')');
    // Without an address the game has no service.
    unsetenv("QUELM_SERVICE_URL");
    // Initialize is called again with no Shutdown between, and the address from the first call
    // must not survive it.
    Config::Initialize();
    EXPECT_TRUE(Config::Instance()->getServiceUrl().isNil());
    EXPECT_FALSE(Config::Instance()->hasService());
    Config::Shutdown();
    // After Shutdown the instance is null, so later users have to call Initialize again.
    EXPECT_EQ(Config::Instance(), nullptr);
}

TEST(ShellSingletons, ServicesStartAndShutDownInTheTwoFixedOrders)
{
    // Reduces each list to its names, since only their order is compared.
    auto names = [](std::vector<ServiceSingleton> const& list) {
        std::vector<std::string> out;
        for (ServiceSingleton const& s : list)
            out.emplace_back(s.name);
        return out;
    };
    // Not a plain reverse: the Ticker goes after the block catalogue, the caches before the
    // resource ids, and the local account (created last) among the repositories.
    std::vector<std::string> const launch = {"Clock",
                                             "Config",
                                             "AQWrapper",
                                             "EGLWrapper",
                                             "AssetRepository",
                                             "onBitmappedFonts",
                                             "vygl",
                                             "EffectFactory",
                                             "Reachability",
                                             "ResourceCache",
                                             "ResourceIdRepository",
                                             "CharacterSummaryRepository",
                                             "AuthenticationRepository",
                                             "GameParametersRepository",
                                             "BlockSetRepository",
                                             "CharacterLevelRepository",
                                             "CharacterClassificationRepository",
                                             "UnlockablesRepository",
                                             "InventoryItemRepository",
                                             "ScrollRepository",
                                             "SkillRepository",
                                             "MagicbookRepository",
                                             "BlueprintRepository",
                                             "EquipmentRepository",
                                             "ArenaGhostRepository",
                                             "WallCommentRepository",
                                             "ArenaDuelResultRepository",
                                             "NewsItemRepository",
                                             "HelpRepository",
                                             "TutorialRepository",
                                             "Ticker",
                                             "InventorySerializer",
                                             "AccountRepository"};
    // This list is one shorter than the launch list: InventorySerializer is started but has no
    // entry here. Clock and Config start first and go last, so they are there for all the others.
    std::vector<std::string> const teardown = {"TutorialRepository",
                                               "HelpRepository",
                                               "NewsItemRepository",
                                               "ArenaDuelResultRepository",
                                               "WallCommentRepository",
                                               "ArenaGhostRepository",
                                               "CharacterSummaryRepository",
                                               "AccountRepository",
                                               "UnlockablesRepository",
                                               "CharacterClassificationRepository",
                                               "CharacterLevelRepository",
                                               "BlueprintRepository",
                                               "MagicbookRepository",
                                               "SkillRepository",
                                               "ScrollRepository",
                                               "EquipmentRepository",
                                               "InventoryItemRepository",
                                               "BlockSetRepository",
                                               "Ticker",
                                               "GameParametersRepository",
                                               "AuthenticationRepository",
                                               "ResourceCache",
                                               "ResourceIdRepository",
                                               "Reachability",
                                               "EffectFactory",
                                               "vygl",
                                               "onBitmappedFonts",
                                               "AssetRepository",
                                               "EGLWrapper",
                                               "AQWrapper",
                                               "Config",
                                               "Clock"};
    // The vectors are compared element by element, so a service that is added, removed or moved
    // needs the same change in the lists above.
    EXPECT_EQ(names(ServiceSingletons::initializationOrder()), launch);
    EXPECT_EQ(names(ServiceSingletons::shutdownOrder()), teardown);
    // An entry in the shutdown order without a function to call would have nothing to run, so each
    // must have one.
    for (ServiceSingleton const& s : ServiceSingletons::shutdownOrder())
        EXPECT_TRUE(s.shutdown) << s.name;
}
