// The main-thread side of FrontController's requests.

#include "Platform/MainApplication.h"

#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Game/MapState/MapParameters.h"
#include "Game/MapState/MapState.h"
#include "Game/MapState/MapZones.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/Menus/VYUIViewController.h"
#include "Game/Ticker/TickerView.h"
#include "Game/Ticker/TickerViewExpanded.h"
#include "Graphics/CurrentGame.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/ViewAnimation.h"
#include "Kernel/Game.h"
#include "Platform/ApplicationGameServices.h"
#include "Platform/ArgumentPacks/ArgControllerWithPoint.h"
#include "Platform/ArgumentPacks/ArgsStartFullScreenGame.h"
#include "Platform/Controls/UIOverlayController.h"
#include "Platform/FrontController.h"
#include "Platform/LoadingPanel.h"
#include "Platform/MainView.h"

// Switches the screen between the game, the main menu, modal controllers, overlays and the
// expanded ticker, while keeping the game paused or running to match. Requests that cover the game
// pause or stop it first and then hand the new controller to the main view; the one exception
// leaves it running. Requests that uncover it remove the controller first and then ask the main
// view what is still shown, because that answer decides whether the game resumes. Starting another
// full-screen game is the heaviest path: it deletes the running game under the game-ticking lock,
// and both return-to-zone calls go through it.
void MainApplication::_pauseGameAndDisplayMainMenu() { _pauseGameAndDisplayMainMenuWithController(nullptr); }

void MainApplication::_pauseGameAndDisplayMainMenuWithController(ns::Ref<ui::ViewController> controller)
{
    _pauseGame();
    _transitionToMainMenu(controller.get());
}

void MainApplication::_pauseGameAndFadeMainMenu(ns::Ref<ui::ViewController> controller)
{
    // The restored game's loading screen may have unpaused it in the meantime (its hand-over
    // is posted before this request); a game under the menu stays paused until resumed.
    _pauseGame();
    // The menu has to be built before the next line, which dereferences the active navigation
    // controller to get the view to show.
    _createMainMenuWithSummaryController(controller.get());
    mMainView->navigateBackFrom(nullptr, mActiveNavigationController->getTopLevelView(), false);
    mMainView->fadeSelfIn();
}

void MainApplication::_pauseGameAndDisplayModalController(ns::Ref<VYUIViewController> controller)
{
    _pauseGame();
    mMainView->pushModalController(controller.get(), true);
}

void MainApplication::_pauseGameAndDisplayModalControllerNotAnimated(ns::Ref<VYUIViewController> controller)
{
    _pauseGame();
    mMainView->pushModalController(controller.get(), false);
}

void MainApplication::_displayModalControllerWithoutPausingGame(ns::Ref<VYUIViewController> controller)
{
    mMainView->pushModalController(controller.get(), false);
}

void MainApplication::_pauseGameAndScaleModalController(ns::Ref<ArgControllerWithPoint> arguments)
{
    _pauseGame();
    mMainView->pushAndScaleModalController(arguments->controller(), arguments->center());
}

void MainApplication::_stopGameAndDisplayModalController(ns::Ref<VYUIViewController> controller)
{
    _safeStopGame();
    mMainView->pushModalController(controller.get(), true);
}

void MainApplication::_unpauseGameAndPopModalControllers()
{
    // Popping comes before the overlay test, so the test sees the screen as it is left. An overlay
    // that remains keeps the game paused until it is dismissed.
    mMainView->popAllModalControllers();
    _unpauseGameUnlessOverlaid();
}

void MainApplication::_unpauseGameAndPopModalController()
{
    mMainView->popModalController(true);
    _unpauseGameUnlessOverlaid();
}

void MainApplication::_unpauseGameUnlessOverlaid()
{
    // An overlay shown over the screen that went paused the game, and its dismissal resumes it.
    if (!mMainView->isDisplayingOverlayController())
        _unpauseGame();
}

void MainApplication::_pauseGameAndOverlay(ns::Ref<UIOverlayController> overlay)
{
    _pauseGame();
    mMainView->displayOverlayController(overlay.get());
}

void MainApplication::_hideGameAndOverlay(ns::Ref<UIOverlayController> overlay)
{
    _pauseGameAndOverlay(overlay);
    if (!mEAGLView)
        return;
    ui::ViewAnimation::begin();
    ui::ViewAnimation::setCurve(ui::AnimationCurve::EaseInOut);
    // Fades the game's picture out behind the overlay. _discardOverlayAndUnpauseGame brings the
    // alpha back to 1.
    mEAGLView->setAlpha(0.0f);
    ui::ViewAnimation::commit();
}

void MainApplication::_discardOverlayAndUnpauseGame()
{
    mMainView->dismissOverlayController();
    // The game stays paused, and its view keeps its alpha, while another controller is still
    // shown, when there is no game, or while the main menu exists.
    if (mMainView->isDisplayingAnything() || !mMainGame || mActiveMainMenu)
        return;
    // Only an overlay shown through _hideGameAndOverlay lowers the alpha here; after a plain
    // _pauseGameAndOverlay it is still 1 and no animation is started.
    if (mEAGLView && mEAGLView->alpha() != 1.0f) {
        ui::ViewAnimation::begin();
        ui::ViewAnimation::setCurve(ui::AnimationCurve::EaseInOut);
        mEAGLView->setAlpha(1.0f);
        ui::ViewAnimation::commit();
    }
    _unpauseGame();
}

void MainApplication::_expandTicker()
{
    if (!FrontController::isTickerExpandable())
        return;
    // Both refusals come before the strip is disabled and the game paused, so a refused request
    // changes nothing.
    if (dynamic_cast<TickerViewExpanded*>(mMainView->getTopViewController().get())) {
        ns::logInfo("Trying to open 2 tickers on top of each other");
        return;
    }
    TickerView* strip = mMainView->getTickerView();
    strip->setEnabled(false);
    ns::Ref<TickerViewExpanded> expanded = TickerViewExpanded::create(strip);
    _pauseGame();
    mMainView->expandTicker(expanded.get());
}

void MainApplication::_closeExpandedTicker()
{
    // The expanded ticker must be gone first: the check that follows resumes the game only when
    // the main view displays nothing.
    mMainView->popModalController(false);
    _conditionallyUnpauseGame();
}

void MainApplication::_conditionallyUnpauseGame()
{
    // While the game thread is executing, the decision is made there. On the second entry the
    // current thread is the game thread, so this test fails and the call is not posted again.
    if (mGameThread && ns::Thread::current() != mGameThread.get() && mGameThread->isExecuting()) {
        mGameThread->perform([this] { _conditionallyUnpauseGame(); }, true);
        return;
    }
    if (!mMainGame)
        return;
    if (ApplicationGameServices::isBehindLoadingScreen(*mMainGame)) {
        // The loading screen needs ticks to finish, whatever else is shown.
        _unpauseGame();
        return;
    }
    if (!mMainView->isDisplayingAnything() && !mActiveMainMenu)
        _unpauseGame();
}

// Replaces whatever is running with a new full-screen game. It may post itself again and start
// over from the top, so the steps before the lock is taken must bear repeating; the captured
// reference keeps the arguments alive between attempts.
void MainApplication::_startFullScreenGameWithState(ns::Ref<ArgsStartFullScreenGame> arguments)
{
    if (!ns::isMainThread()) {
        ns::performOnMainThread([this, arguments] { _startFullScreenGameWithState(arguments); }, false);
        return;
    }
    if (!mMainView)
        return;
    _pauseGame();
    if (!mGameTickingLock->tryLock()) {
        // The game thread is inside a tick: try again on a later pass of the main run loop.
        ns::performOnMainThread([this, arguments] { _startFullScreenGameWithState(arguments); }, false);
        return;
    }
    mMainView->blockToDiscardPendingInteractions();
    // The global pointer is cleared before the game is deleted, so nothing can reach a deleted
    // game through it. Both happen under the lock, which keeps the game thread out of a tick
    // meanwhile.
    CurrentGame::set(nullptr);
    mMainGame.reset();
    mGameTickingLock->unlock();
    // A panel of the old game's loading screen would otherwise stay locked on screen.
    LoadingPanel::releaseAll();

    if (mActiveMainMenu) {
        // The menu's state is saved while the menu still exists; the next line releases it.
        _saveMenuState();
        _releaseMainMenu();
        mMainView->navigateForwardTo(mEAGLView.get(), nullptr, true);
    } else if (mEAGLView) {
        mMainView->addSubview(mEAGLView.get());
    }
    mMainView->popAllModalControllers();
    // Set before the start, so code that runs during the start already reads the new mode.
    mGameMode = arguments->gameMode();
    _startGameWithState(arguments->functionId(), arguments->params());
}

void MainApplication::_returnToZone(onRetainedPtr<NSString> zone)
{
    onPointer<ObjectFactory::IParameters> parameters(new MapParameters(std::move(zone), nullptr, false, true));
    // adopt takes over the reference that new created, so the pack is freed with its last holder,
    // including any posted retry.
    _startFullScreenGameWithState(ns::Ref<ArgsStartFullScreenGame>::adopt(
        new ArgsStartFullScreenGame(ObjectFactoryRegistrarcreateMapState::sAutoRegistrar, parameters, 2)));
}

void MainApplication::_returnToGameWorldHub() { _returnToZone(MapZones::WorldZone); }
