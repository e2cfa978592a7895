#include "Platform/MainApplication.h"

#include "Assets/AssetRepository.h"
#include "Assets/AssetThreadOwner.h"
#include "Audio/AQWrapper.h"
#include "Config/ApplicationSaveFiles.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/AuthenticationRepository.h"
#include "Game/Help/HelpRepository.h"
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/CopyChoiceOverGame.h"
#include "Game/StartupMenus/CopyKeptNotice.h"
#include "Game/StartupMenus/PasswordPromptOverGame.h"
#include "Game/StartupMenus/StartupController.h"
#include "Game/StartupMenus/UnattendedFirstLaunch.h"
#include "Game/Ticker/Ticker.h"
#include "Game/Ticker/TickerView.h"
#include "Game/Tutorials/TutorialRepository.h"
#include "Game/World/World.h"
#include "Graphics/CurrentGame.h"
#include "Graphics/OpenGL/EGLWrapper.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Host/EAGL/Context.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Object.h"
#include "Host/Foundation/ProcessHeap.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Time.h"
#include "Host/UIKit/Host.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/Window.h"
#include "Input/IInputController.h"
#include "Kernel/Clock/Clock.h"
#include "Kernel/Game.h"
#include "Platform/ApplicationFrontController.h"
#include "Platform/ApplicationGameServices.h"
#include "Platform/ArgumentPacks/ArgsStartFullScreenGame.h"
#include "Platform/HostAccelerometerSource.h"
#include "Platform/LoadingPanel.h"
#include "Platform/MainView.h"
#include "Platform/OCDelegate.h"
#include "Platform/ServiceSingletons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

ApplicationGameServices cgGameServices;
ApplicationLoadingScreenHost cgLoadingScreenHost;

// The game thread runs its run loop this long on each pass while a game runs.
constexpr double cgGameThreadRunLoopSlice = 0.001;
// With no game running only the clock and the world tick: one pass per display frame, so a
// still screen does not wake the processor a thousand times a second.
constexpr double cgIdleRunLoopSlice = 1.0 / 60.0;
// How often the game thread offers free heap back (the driver's per-frame copies reuse smaller
// holes than the amount worth a trim).
constexpr double cgGameThreadHeapReleaseInterval = 2.0;
// In lockstep, how long a turn waits for the pictures earlier turns asked for: a guard against
// a hung load only (a loaded sanitizer build takes seconds for a zone's pack), within the
// frame gate's patience for a pass.
constexpr double cgLockstepAssetPatience = 60.0;

// A picture is queued or being loaded: the frame after it lands shows it.
bool assetsLoading()
{
    AssetRepository* repository = AssetRepository::Instance();
    if (!repository)
        return false;
    AssetThreadOwner const* loader = repository->getThreadOwner();
    return AssetRepository::hasAssetsToLoad(kAssetPriorityHigh) ||
           AssetRepository::hasAssetsToLoad(kAssetPriorityLow) || (loader && loader->isLoadingAnEntry());
}

} // namespace

MainApplication::MainApplication()
{
    FrontController::setHandler(&applicationFrontController());
    mDrawsPartialFrames = ui::Host::partialFramesWanted();
}

MainApplication::~MainApplication() { forceCleanupNow(); }

MainApplication* MainApplication::shared()
{
    return dynamic_cast<MainApplication*>(ui::Application::sharedApplication());
}

// --- Launching ---

void MainApplication::applicationDidFinishLaunching(ui::Application&)
{
    mHasAllSaveDataBeenLoaded = false;
    mGameStateLoaded = false;
    mActiveMainMenu = nullptr;
    mActiveNavigationController = nullptr;
    mMainView = nullptr;
    mGameThread = nullptr;
    mGameMode = 2;
    mGameWasPausedByResigningActive = false;
    mCleanedUp = false;

    mUrlActions.clear();
    mGameTickingLock = std::make_unique<ns::Lock>();

    _initSaveContexts();
    ApplicationSaveFiles::finishInterruptedSave();
    if (frameGate().isLockstep()) {
        // Fixed-step runs: the game's clock is the frame gate's, one step per display frame.
        ui::FrameGate* gate = &frameGate();
        ServiceSingletons::setClockTimeSource([gate] { return gate->now(); });
        mClockFollowsFrameGate = true;
    }
    ServiceSingletons::initializeAll();
    // The board's gravity follows the host's tilt (keys, wheel, scripts).
    HostAccelerometerSource::install();
    GameServices::install(&cgGameServices);
    LoadingScreenHost::install(&cgLoadingScreenHost);
    // Touches are mapped into the 2D space the game last drew in.
    IInputController::setLandscapeQuery(&Setup2DRenderingState::isLandscape);

    _loadWorldState();
    makeWindowAndViews();

    setDelegate(this);
    mHasAllSaveDataBeenLoaded = true;
}

void MainApplication::makeWindowAndViews()
{
    ui::Rect const screen = ui::Screen::mainScreen().bounds();
    mMainWindow = ui::Window::create(screen);
    ns::Ref<MainView> mainView = MainView::create(mMainWindow->bounds());
    mMainView = mainView.get();
    mMainView->setMultipleTouchEnabled(true);
    // The game thread rests on a still picture: a changed ticker strip asks it for one more frame.
    if (TickerView* strip = mMainView->getTickerView())
        strip->setOpenGlFrameRequest([this] { _wakeGameThread(); });

    mEAGLView = EAGLSimpleView::create(screen);
    mEAGLView->setMultipleTouchEnabled(true);
    // In lockstep the display tick paces the game; presents do not wait for a refresh.
    if (frameGate().isLockstep())
        mEAGLView->eaglLayer().drawable().setFrameInterval(0);
    if (EGLWrapper::getContext()) {
        EGLWrapper::initializeSurfaces(mEAGLView.get());
        // The game thread takes the context for every frame; the main thread gives it up now.
        eagl::Context::setCurrentContext(nullptr);
    }

    if (mStartState) {
        // The requested state replaces the first-launch screens; its game needs a character.
        UnattendedFirstLaunch::makeLocalAccount(UnattendedFirstLaunch::isRequested()
                                                    ? std::getenv(UnattendedFirstLaunch::kVariable)
                                                    : UnattendedFirstLaunch::kStartStateCharacter);
        ns::RunLoop::main().post([this] { launchGame(); });
    } else {
        ns::Ref<StartupController> startup = StartupController::create();
        mMainView->pushModalController(startup.get(), false);
    }

    mMainView->fadeSelfIn();
    mMainWindow->addSubview(mMainView);
    mMainWindow->makeKeyAndVisible();
}

void MainApplication::launchGame()
{
    // A first-launch screen's late call after the application ended has nothing to launch.
    if (!mMainView)
        return;
    if (AuthenticationRepository* authentication = AuthenticationRepository::Instance())
        if (AccountRepository* accounts = AccountRepository::Instance())
            authentication->startAuthentication(accounts->getLocalEmail(), accounts->getLocalUserPassword(),
                                                onOCDelegate(), onOCDelegate());
    if (Ticker* ticker = Ticker::Instance())
        ticker->setEnabled(true);
    // From now on a refusal of the stored credentials asks for the password over the game.
    PasswordPromptOverGame::install();
    CopyChoiceOverGame::install();
    // A copy of the account set aside on the way here is told over the game, once.
    CopyKeptNotice::install();
    createHelpScreens();
    if (TutorialRepository* tutorials = TutorialRepository::Instance())
        tutorials->createTutorials(mWorld.get());
    mMainView->popAllModalControllers();
    if (mStartState) {
        _startFullScreenGameWithState(ns::Ref<ArgsStartFullScreenGame>::adopt(new ArgsStartFullScreenGame(
            *mStartState, ObjectFactory::Instance().getEmptyParametersByID(*mStartState), 2)));
    } else {
        _loadGameState();
    }
    _startGameThread();
}

// --- Game thread ---

void MainApplication::_tickThreadMain(ns::Thread& thread)
{
    ns::RunLoop& runLoop = ns::RunLoop::current();
    ui::FrameGate& gate = frameGate();
    // In lockstep the thread's timers move with the turns, like the main run loop's.
    runLoop.setManualClock(gate.isLockstep());
    auto cancelled = [&thread] { return thread.isCancelled(); };
    ns::PeriodicHeapRelease heapRelease(cgGameThreadHeapReleaseInterval, ns::kFreeHeapWorthReleasing);
    while (!thread.isCancelled()) {
        ns::AutoreleasePool pool;
        heapRelease.poll();
        if (gate.isLockstep()) {
            // One pass per display frame: calls posted before the turn run first, then the
            // tick and the frame, so every run sees them in the same order.
            if (!gate.awaitTurn(runLoop, cancelled))
                continue;
            runLoop.advanceClock(gate.turnSeconds());
            runLoop.runPending();
            // The pictures earlier turns asked for land before this one goes ahead: the asset
            // thread runs in real time, and a pass that found them still loading would draw
            // every frame meanwhile and so pace its frames after the machine's speed.
            if (!AssetRepository::waitUntilEverythingQueuedIsLoaded(cgLockstepAssetPatience))
                ns::logWarning("Pictures did not load within a minute");
            {
                // The pictures this pass asks for land before the next one, never during its
                // frame: which frame first shows them does not depend on the asset thread's speed.
                AssetRepository::LoadHold const hold;
                _tickPass(gate.turnDraws());
            }
            gate.endTurn();
        } else if (_tickPass()) {
            // A still screen: no pass until a display frame, a touch or a call wakes the thread
            // (the clock keeps the first step after the rest within its bound).
            runLoop.runUntilWork();
        } else if (double const rest = _restBetweenPasses(); rest > 0) {
            // A slow change (glows): the next pass when its frame is due, or sooner for the
            // clock; a display frame, a touch or a call wakes the thread before.
            runLoop.runFor(rest);
        } else {
            runLoop.runFor(mMainView && mMainView->isGameRunning() ? cgGameThreadRunLoopSlice : cgIdleRunLoopSlice);
        }
    }
}

bool MainApplication::_tickPass(bool mayDraw)
{
    // A pass that will not tick the game (stopped, or about to be) first draws the frame the
    // last ticked pass left undrawn, before anything moves: the picture that stays on screen
    // is the game as it stopped.
    if (mDrawOwed && !(mMainView && mMainView->isGameRunning() && !mMainView->hasPendingDeactivation()))
        drawOwedFrame();
    // Asked before the frame as well: a picture that landed during it is drawn by the next.
    bool still = !assetsLoading();
    Clock* clock = Clock::Instance();
    if (clock)
        clock->tick();
    if (!mGameTickingLock->tryLock())
        return false;
    // Taken before the tick: a request that comes during it asks for the next frame. A call
    // run on this thread since the last pass may have changed the game from outside.
    uint64_t const callsRun = ns::RunLoop::current().callsRun();
    bool urgent = mFrameRequested.exchange(false) || callsRun != mCallsRunAtLastPass;
    mCallsRunAtLastPass = callsRun;
    _tickWorld();
    urgent = mMainView->deliverPendingDeactivation() || urgent;
    bool ticked = false;
    if (mMainView->isGameRunning()) {
        urgent = mMainView->dispatchInteractions() || urgent;
        if (mMainView->isGameRunning()) {
            _tickGame();
            ticked = true;
        }
    }
    if (ticked && mMainGame && !mayDraw) {
        // Nobody looks at this pass's picture: the pacer hears of it once one may be drawn, and
        // that frame is drawn whole (what this pass changed is not told by the next one).
        mDrawOwed = true;
        mWholeFrameDue = true;
        mLastPassSlow = false;
    } else if (ticked && mMainGame) {
        urgent = std::exchange(mDrawOwed, false) || urgent;
        // A picture still loading is drawn as soon as it lands: every frame meanwhile.
        float const spacing = still ? std::min(mMainGame->secondsBetweenFrames(),
                                               mWorld ? mWorld->secondsBetweenFrames() : IGameComponent::kNoFrameNeeded)
                                    : 0.0f;
        // Part of the screen only while nothing but slow changes ran since the last frame drawn
        // (this pass and the one before: passes that need every frame always draw), with no
        // touch or change from outside: the areas the game tells cover all that changed.
        bool const slow = spacing > 0.0f && std::isfinite(spacing);
        bool const partial = mDrawsPartialFrames && slow && mLastPassSlow && !urgent && !mWholeFrameDue.load() &&
                             mLastDrawnGame == mMainGame.get();
        mLastPassSlow = slow || !std::isfinite(spacing);
        if (mFramePacer.shouldDraw(clock ? clock->getTickTime() : ns::monotonicTime(), spacing, urgent)) {
            FrameArea area = FrameArea::whole();
            if (partial) {
                area = mMainGame->changedArea();
                if (mWorld)
                    area.add(mWorld->changedArea());
            }
            mWholeFrameDue = false;
            mLastDrawnGame = mMainGame.get();
            mMainGame->draw(area);
        }
    }
    if (!ticked)
        mLastPassSlow = false;
    still = still && (!mWorld || mWorld->isStill()) && (!ticked || !mMainGame || mMainGame->isStill());
    mGameTickingLock->unlock();
    return still && !assetsLoading();
}

bool MainApplication::drawOwedFrame()
{
    if (!mDrawOwed || !mGameTickingLock->tryLock())
        return false;
    bool const draws = mMainGame != nullptr;
    // Whole: the passes since the last frame drew nothing (mWholeFrameDue stays: the pacer's
    // next frame is whole too, it does not know this one).
    if (draws)
        mMainGame->draw();
    mDrawOwed = false;
    mGameTickingLock->unlock();
    return draws;
}

double MainApplication::_restBetweenPasses()
{
    // Touches the last pass could not take are taken at once.
    if (mMainView && mMainView->pendingInteractionCount() > 0)
        return 0.0;
    Clock const* clock = Clock::Instance();
    return mFramePacer.restAfter(clock ? clock->now() : ns::monotonicTime());
}

void MainApplication::_wakeGameThread()
{
    mFrameRequested.store(true);
    if (mGameThread)
        mGameThread->runLoop().stop();
}

void MainApplication::_startGameThread()
{
    _stopGameThread();
    mGameThread = ns::Thread::create("_tickThreadMain", [this](ns::Thread& thread) { _tickThreadMain(thread); });
    // Joined before it starts, so the display tick waits for its very first pass.
    frameGate().join(mGameThread->runLoop().state());
    mGameThread->start();
}

void MainApplication::_stopGameThread()
{
    if (!ns::isMainThread()) {
        ns::performOnMainThread([this] { _stopGameThread(); }, false);
        return;
    }
    if (!mGameThread)
        return;
    mGameThread->cancel();
    // A thread resting on a still picture looks at the flag once woken.
    mGameThread->runLoop().stop();
    while (mGameThread->isExecuting() || !mGameThread->isFinished())
        ns::sleepFor(0.0005);
    mGameThread->join();
    frameGate().leave();
    mGameThread = nullptr;
}

void MainApplication::_tickGame()
{
    if (mMainGame)
        mMainGame->tick();
}

void MainApplication::_tickWorld()
{
    if (mWorld)
        mWorld->tickOnce();
}

void MainApplication::renderTicker()
{
    if (mMainView)
        mMainView->renderTicker();
}

bool MainApplication::isDisplayingAnOverlay() const { return mMainView && mMainView->isDisplayingOverlayController(); }

// --- Games ---

void MainApplication::_pauseGame()
{
    if (mMainView)
        mMainView->setIsGameRunning(false);
    _wakeGameThread();
}

void MainApplication::_unpauseGame()
{
    if (mActiveMainMenu)
        return;
    if (mMainView)
        mMainView->setIsGameRunning(true);
    _wakeGameThread();
}

void MainApplication::_startGameWithState(onSdbmHashedString stateId, onPointer<ObjectFactory::IParameters> parameters)
{
    _startGame(std::make_unique<Game>(mWorld, stateId, std::move(parameters)));
}

void MainApplication::_startGame(std::unique_ptr<Game> game)
{
    if (game && !game->hasState()) {
        ns::logWarning("The requested game state is not registered; no game is started");
        game.reset();
    }
    if (mMainGame.get() != game.get()) {
        CurrentGame::set(nullptr);
        mMainGame = std::move(game);
        CurrentGame::set(mMainGame.get());
        mWholeFrameDue = true;
    }
    _unpauseGame();
}

void MainApplication::_safeStopGame()
{
    if (!ns::isMainThread()) {
        ns::performOnMainThread([this] { _safeStopGame(); }, false);
        return;
    }
    if (!mMainView)
        return;
    _pauseGame();
    if (!mGameTickingLock->tryLock()) {
        // The game thread is inside a tick: try again on a later pass of the main run loop.
        ns::performOnMainThread([this] { _safeStopGame(); }, false);
        return;
    }
    CurrentGame::set(nullptr);
    mMainGame.reset();
    mWholeFrameDue = true;
    if (mEAGLView)
        mEAGLView->removeFromSuperview();
    mGameTickingLock->unlock();
    LoadingPanel::releaseAll();
}

// --- Main menu ---

void MainApplication::_createMainMenuWithSummaryController(ui::ViewController* summaryController)
{
    _releaseMainMenu();
    mActiveMainMenu = MainMenuHubViewController::create(summaryController);
    mActiveNavigationController = VYUINavigationController::create(mActiveMainMenu.get(), mMainView);
    mActiveNavigationController->setUseForwardToGameButton(true);
    _loadMenuState();
}

void MainApplication::_releaseMainMenu()
{
    mActiveNavigationController = nullptr;
    mActiveMainMenu = nullptr;
}

void MainApplication::_transitionToMainMenu(ui::ViewController* summaryController)
{
    _createMainMenuWithSummaryController(summaryController);
    mMainView->navigateBackFrom(nullptr, mActiveNavigationController->getTopLevelView(), true);
}

void MainApplication::resumeGameFromMenu()
{
    _saveMenuState();
    _releaseMainMenu();
    if (mMainGame) {
        mMainView->navigateForwardTo(mEAGLView.get(), nullptr, true);
        _unpauseGame();
    } else {
        _returnToGameWorldHub();
    }
}

// --- Saving, memory, lifecycle ---

void MainApplication::_saveEntireState()
{
    if (!mHasAllSaveDataBeenLoaded)
        return;
    ns::logDebug("_saveEntireState attempted");
    if (mGameThread && ns::Thread::current() != mGameThread.get() && mGameThread->isExecuting()) {
        mGameThread->perform([this] { _saveEntireState(); }, true);
        return;
    }
    ns::logDebug("_saveEntireState called");
    _saveAll();
}

void MainApplication::_tryToFreeMemory()
{
    if (mGameThread && ns::Thread::current() != mGameThread.get() && mGameThread->isExecuting()) {
        mGameThread->perform([this] { _tryToFreeMemory(); }, true);
        return;
    }
    if (AssetRepository* assets = AssetRepository::Instance())
        assets->tryToFreeMemory(0x80000);
}

void MainApplication::applicationWillResignActive(ui::Application&)
{
    _saveEntireState();
    if (AQWrapper* audio = AQWrapper::Instance())
        audio->onPauseAudioSystem();
    if (AssetRepository* assets = AssetRepository::Instance())
        assets->pauseAllLoading();
    if (mMainView && mMainView->isGameRunning()) {
        mGameWasPausedByResigningActive = true;
        _pauseGame();
        _stopGameThread();
    }
}

void MainApplication::applicationDidBecomeActive(ui::Application&)
{
    // Audio and asset loading come back even when no game exists yet: otherwise a resign
    // during the start-up screens would leave the whole session silent.
    if (AQWrapper* audio = AQWrapper::Instance())
        audio->onUnpauseAudioSystem();
    if (AssetRepository* assets = AssetRepository::Instance())
        assets->resumeAllLoading();
    if (!mMainGame)
        return;
    if (mGameWasPausedByResigningActive) {
        mGameWasPausedByResigningActive = false;
        _unpauseGame();
        _startGameThread();
    }
}

void MainApplication::applicationDidReceiveMemoryWarning(ui::Application&)
{
    _saveEntireState();
    _tryToFreeMemory();
    ns::logInfo("Received low memory warning. Saving game state on game thread");
}

void MainApplication::applicationWillTerminate(ui::Application& application)
{
    applicationWillResignActive(application);
    // The save just made uploaded the account: its reply is waited for a while, so the revision
    // the service gives it is known to the next launch (an upload the service took but whose
    // reply never came is recognised by its name, at the cost of a second upload).
    if (AccountRepository* accounts = AccountRepository::Instance())
        if (!accounts->awaitUploads(AccountRepository::kQuitUploadPatience))
            ns::logInfo("Quitting with an upload of the account still unanswered");
    forceCleanupNow();
}

void MainApplication::forceCleanupNow()
{
    if (!ns::isMainThread()) {
        ns::performOnMainThread([this] { forceCleanupNow(); }, false);
        return;
    }
    if (mCleanedUp || !mGameTickingLock)
        return;
    mCleanedUp = true;
    _stopGameThread();
    CurrentGame::set(nullptr);
    mMainGame.reset();
    LoadingPanel::releaseAll();
    _releaseMainMenu();

    if (eagl::Context* context = EGLWrapper::getContext()) {
        eagl::Context::setCurrentContext(context);
        EGLWrapper::shutdownSurfaces();
    }
    if (mEAGLView)
        mEAGLView->removeFromSuperview();
    mEAGLView = nullptr;
    if (mMainView)
        mMainView->removeFromSuperview();
    mMainView = nullptr;
    mMainWindow = nullptr;

    GameServices::install(nullptr);
    LoadingScreenHost::install(nullptr);
    HostAccelerometerSource::uninstall();
    IInputController::setLandscapeQuery(nullptr);
    ServiceSingletons::shutdownAll();
    if (mClockFollowsFrameGate) {
        ServiceSingletons::setClockTimeSource({});
        mClockFollowsFrameGate = false;
    }
    mUrlActions.clear();
    // Nothing saves after the tear-down; the list also lets go of this object.
    ApplicationSaveFiles::clear();
}
