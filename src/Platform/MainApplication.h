#pragma once
// The application object and its own delegate. It starts the process: the service singletons
// in one fixed order, the window, the root view (MainView) and the OpenGL view; it owns the
// running Game, the World, the game thread ("_tickThreadMain") with its game-ticking lock, the
// main menu and the registered save files; it saves everything when the application resigns
// and tears everything down in reverse order at termination.
//
// Other code reaches it as the shared application (MainApplication::shared()). Screen changes
// arrive through FrontController, whose handler here (ApplicationFrontController.cpp) posts
// them to the main thread where the private methods below carry them out (the FrontController
// and save-file parts of this class live in MainApplicationFrontController.cpp and
// MainApplicationSaveLoading.cpp).
//
// Threads: launching, lifecycle notices, screen changes and tear-down run on the main thread;
// world and game ticks, touch dispatch, drawing, saving and freeing memory run on the game
// thread. The main thread never blocks on the game-ticking lock: what needs it tries it and
// re-posts itself when it is busy. In fixed-step runs the game thread runs in lockstep with the
// display tick through the application's frame gate: one pass per display frame, each after the
// assets earlier passes queued have loaded.

#include "Common/Callbackable.h"
#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSdbmHashedString.h"
#include "Game/World/World.h"
#include "Graphics/OpenGL/EAGLSimpleView.h"
#include "Host/Foundation/Lock.h"
#include "Host/Foundation/Thread.h"
#include "Host/UIKit/Application.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"
#include "Platform/FramePacer.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class View;
class ViewController;
class Window;
}

class ArgControllerWithPoint;
class ArgsStartFullScreenGame;
class Game;
class MainMenuHubViewController;
class MainView;
class OCDelegate;
class TransactionalSaveFile;
class UIOverlayController;
class VYUINavigationController;
class VYUIViewController;

class MainApplication : public ui::Application, public ui::ApplicationDelegate, public Callbackable
{
public:
    MainApplication();
    ~MainApplication() override;

    // The shared application when it is a MainApplication, else null.
    static MainApplication* shared();

    // --- Used by other subsystems ---
    Game* getCurrentGame() const { return mMainGame.get(); }
    onPointer<World> getWorld() const { return mWorld; }
    ns::Thread* gameThread() const { return mGameThread.get(); }
    // Sent by the first-launch flow when the player may enter the game.
    void launchGame();
    // Before launching: start this registered game state (a factory id, such as the prototype
    // states no screen opens) at once, without the first-launch screens or the saved game. The
    // stored game file is then neither read nor written for the whole run.
    void setStartState(onSdbmHashedString stateId) { mStartState = stateId; }
    // The menus' forward (back to the game) button.
    void resumeGameFromMenu();
    // Once per frame, from inside the game's frame (game thread).
    void renderTicker();
    // Game thread, between passes: draws the game's frame that passes left undrawn (lockstep
    // turns nobody looked at, see ui::FrameGate::step), so the picture shows the game as its
    // last pass left it; true when it drew one.
    bool drawOwedFrame();
    bool isDisplayingAnOverlay() const;
    bool canReceiveCallbacksNow() override { return true; }
    void alertView(ns::Object* alertView, int buttonIndex) {}

    MainView* getMainView() const { return mMainView; }
    EAGLSimpleView* getEAGLView() const { return mEAGLView.get(); }
    int getGameModeValue() const { return mGameMode; }
    MainMenuHubViewController* getActiveMainMenu() const { return mActiveMainMenu.get(); }

    // --- ui::ApplicationDelegate ---
    void applicationDidFinishLaunching(ui::Application& application) override;
    void applicationWillResignActive(ui::Application& application) override;
    void applicationDidBecomeActive(ui::Application& application) override;
    void applicationDidReceiveMemoryWarning(ui::Application& application) override;
    void applicationWillTerminate(ui::Application& application) override;
    bool handleOpenURL(ui::Application& application, std::string const& url) override;

    // Stops the game thread, deletes the game, releases menus and views and shuts every
    // singleton down in the fixed order (main thread; posted there from other threads).
    void forceCleanupNow();

    // --- URL actions (category Url) ---
    // The action of URLs whose host is `host`; replaces an earlier action of that host.
    void registerUrlAction(std::string const& host, ns::Object* target,
                           std::function<void(ns::Object*, ns::Object*)> selector);
    // application:handleOpenURL: with a parsed URL: the action of its host receives the query
    // (null without one); false when no action is registered for the host.
    bool handleOpenURL(std::string const& url);

    // --- Save files (category SaveLoading) ---
    // The list itself is the process-wide ApplicationSaveFiles, so that services can
    // register their files in tests that run without an application object.
    void registerSaveFile(onPointer<TransactionalSaveFile> const& saveFile);
    std::vector<onPointer<TransactionalSaveFile>> getSaveFiles() const;
    void _initSaveContexts();
    void _loadWorldState();
    void _loadGameState();
    void _loadMenuState();
    void _saveWorldState();
    void _saveGameState();
    void _saveMenuState();
    void _saveAll();
    void _onSaveWorldState(ns::Object* wrapper);
    void _onLoadWorldState(ns::Object* wrapper);
    void _onSaveGameState(ns::Object* wrapper);
    void _onLoadGameState(ns::Object* wrapper);
    void _onSaveMenuState(ns::Object* wrapper);
    void _onLoadMenuState(ns::Object* wrapper);
    void _onFailedPreviousSave(ns::Object* wrapper) {}
    // The world map's all-locations switch at the first start: on when the local account has
    // no character, or its character has a class and a name.
    static bool areAllMapLocationsEnabledFor(bool hasCharacter, int classUniqueId, std::string const& name);
    static bool areAllMapLocationsEnabled();

    // --- Lifecycle internals ---
    void _pauseGame();
    void _unpauseGame();
    void _tickGame();
    void _tickWorld();
    void _startGameThread();
    void _stopGameThread();
    void _startGameWithState(onSdbmHashedString stateId, onPointer<ObjectFactory::IParameters> parameters);
    void _startGame(std::unique_ptr<Game> game);
    void _safeStopGame();
    void _createMainMenuWithSummaryController(ui::ViewController* summaryController);
    void _createMainMenu() { _createMainMenuWithSummaryController(nullptr); }
    void _releaseMainMenu();
    void _transitionToMainMenu(ui::ViewController* summaryController);
    void _saveEntireState();
    void _tryToFreeMemory();
    bool hasAllSaveDataBeenLoaded() const { return mHasAllSaveDataBeenLoaded; }

    // --- FrontController's main-thread actions (category FrontController) ---
    void _pauseGameAndDisplayMainMenu();
    void _pauseGameAndDisplayMainMenuWithController(ns::Ref<ui::ViewController> controller);
    void _pauseGameAndFadeMainMenu(ns::Ref<ui::ViewController> controller);
    void _pauseGameAndDisplayModalController(ns::Ref<VYUIViewController> controller);
    void _pauseGameAndDisplayModalControllerNotAnimated(ns::Ref<VYUIViewController> controller);
    void _displayModalControllerWithoutPausingGame(ns::Ref<VYUIViewController> controller);
    void _pauseGameAndScaleModalController(ns::Ref<ArgControllerWithPoint> arguments);
    void _stopGameAndDisplayModalController(ns::Ref<VYUIViewController> controller);
    void _unpauseGameAndPopModalControllers();
    void _unpauseGameAndPopModalController();
    void _unpauseGameUnlessOverlaid();
    void _pauseGameAndOverlay(ns::Ref<UIOverlayController> overlay);
    void _hideGameAndOverlay(ns::Ref<UIOverlayController> overlay);
    void _discardOverlayAndUnpauseGame();
    void _expandTicker();
    void _closeExpandedTicker();
    void _conditionallyUnpauseGame();
    void _startFullScreenGameWithState(ns::Ref<ArgsStartFullScreenGame> arguments);
    void _returnToZone(onRetainedPtr<NSString> zone);
    void _returnToGameWorldHub();

    // State shared with FrontController's queries.
    int mGameMode = 0;
    // Compared by identity (the same text object as one of the MapZones constants).
    onRetainedPtr<NSString> mMapZoneName;

private:
    void _tickThreadMain(ns::Thread& thread);
    // One pass of the game thread: the clock, the world, touches, the game's tick and, when
    // the frame pacer says so, its frame. True when nothing animates after it and no picture is
    // loading: the thread may rest until woken.
    bool _tickPass(bool mayDraw = true);
    // After a pass that was not still: how long the game thread may rest before the next (0:
    // the usual short slice).
    double _restBetweenPasses();
    // Main thread: a resting game thread takes a pass and draws its frame (the game or the
    // ticker strip changed from outside it).
    void _wakeGameThread();
    void makeWindowAndViews();

    std::map<std::string, ns::Ref<OCDelegate>> mUrlActions;
    bool mHasAllSaveDataBeenLoaded = false;
    // Set once the game file was read: before that (the start-up screens) saving leaves the
    // stored game alone instead of replacing it with "no game".
    bool mGameStateLoaded = false;
    ns::Ref<ui::Window> mMainWindow;
    MainView* mMainView = nullptr;
    std::unique_ptr<Game> mMainGame;
    onPointer<World> mWorld;
    ns::Ref<EAGLSimpleView> mEAGLView;
    ns::Ref<ns::Thread> mGameThread;
    ns::Ref<VYUINavigationController> mActiveNavigationController;
    ns::Ref<MainMenuHubViewController> mActiveMainMenu;
    std::unique_ptr<ns::Lock> mGameTickingLock;
    bool mGameWasPausedByResigningActive = false;
    bool mCleanedUp = false;
    std::optional<onSdbmHashedString> mStartState;
    // The engine clock was given the frame gate's time (lockstep runs).
    bool mClockFollowsFrameGate = false;
    // Game thread: which passes draw while the picture changes slowly.
    FramePacer mFramePacer;
    // A frame was asked for from outside the game thread since its last pass.
    std::atomic<bool> mFrameRequested{false};
    // Game thread: its run loop's count of calls run, at its last pass.
    uint64_t mCallsRunAtLastPass = 0;
    // Game thread: a pass that could have drawn was told not to; the next that may, draws.
    bool mDrawOwed = false;
    // Frames may draw only the part of the screen a slow change touches (QUELM_WHOLE_FRAMES=1
    // draws every frame whole: the reference the partial frames are checked against).
    bool mDrawsPartialFrames = true;
    // Game thread: the last ticked pass changed the game slowly (or not at all) and drew, or
    // left undrawn, only such a change; a frame drawn now may then be partial.
    bool mLastPassSlow = false;
    // The next frame is drawn whole: something changed that the game's areas do not tell (a
    // pass that ticked unseen, a new or stopped game). Set from either thread.
    std::atomic<bool> mWholeFrameDue{true};
    // Game thread: the game the last frame drew (compared only).
    Game const* mLastDrawnGame = nullptr;
};

// True while a game saved under the main menu is being restored (the loading screen reads it).
extern bool gIsLoadingMainMenu;
