/*
 * Turns front controller requests into calls on the shared MainApplication. Screen changes are
 * posted to the main thread with their arguments held by counted references, and many of them
 * first pause the game at once if the caller is on the game thread. Queries, launchGame and
 * resumeGameFromMenu work directly on the calling thread instead. The recorded map zone name is
 * shared between threads and has its own mutex.
 */
#include "Platform/ApplicationFrontController.h"

#include "Platform/FrontController.h"

#include "Game/BlockGame/BlockGameModel.h"
#include "Game/LoadingState/LoadingScreen.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapParameters.h"
#include "Game/MapState/MapState.h"
#include "Game/MapState/MapZones.h"
#include "Game/Menus/VYUIViewController.h"
#include "Game/Ticker/Ticker.h"
#include "Host/Foundation/RunLoop.h"
#include "Kernel/Game.h"
#include "Platform/ArgumentPacks/ArgControllerWithPoint.h"
#include "Platform/ArgumentPacks/ArgsStartFullScreenGame.h"
#include "Platform/Controls/UIOverlayController.h"
#include "Platform/MainApplication.h"
#include "Platform/MainView.h"

#include <mutex>

namespace {

// Callers here treat null as no application: they do nothing or give an empty answer.
MainApplication* app() { return MainApplication::shared(); }

// Carries `action` out on the main thread later, in the order posted.
void post(std::function<void(MainApplication&)> action)
{
    // The closing false means the caller does not wait, so it has usually moved on when the action
    // runs. Whatever an action captures must therefore be owned by it; a raw pointer or a
    // reference to a local could be dead by then.
    ns::performOnMainThread(
        [action = std::move(action)] {
            // Requests that arrive after the tear-down find no screen to change.
            MainApplication* application = app();
            if (application && application->getMainView())
                action(*application);
        },
        false);
}

} // namespace

// Carries FrontController's requests out on the shared application; holds no state.
class ApplicationFrontController final : public FrontController::Handler
{
public:
    void pauseGameAndDisplayMainMenu() override;
    void pauseGameAndDisplayMainMenuWithController(ui::ViewController* summaryController) override;
    void pauseGameAndFadeMainMenu(ui::ViewController* summaryController) override;
    void pauseGameAndDisplayModalController(VYUIViewController* controller) override;
    void pauseGameAndDisplayModalControllerNotAnimated(VYUIViewController* controller) override;
    void displayModalControllerWithoutPausingGame(VYUIViewController* controller) override;
    void pauseGameAndScaleModalController(VYUIViewController* controller, ui::Point center) override;
    void stopGameAndDisplayModalController(VYUIViewController* controller) override;
    void unpauseGameAndPopModalControllers() override;
    void unpauseGameAndPopModalController() override;
    void pauseGameAndOverlay(UIOverlayController* overlay) override;
    void hideGameAndOverlay(UIOverlayController* overlay) override;
    void discardOverlayAndUnpauseGame() override;
    void expandTicker() override;
    void closeExpandedTicker() override;
    void startFullScreenGameWithState(onSdbmHashedString state, onPointer<ObjectFactory::IParameters> parameters,
                                      int gameMode) override;
    void returnToZone(onRetainedPtr<NSString> zone) override;
    void returnToGameWorldHub() override;
    void goToMapZone(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location, bool backButtonEnabled,
                     bool areLocationsEnabled) override;
    void goToMapAndEnableLocations(bool enabled) override;
    int getGameMode(bool ignoreMenus) override;
    ns::Ref<ui::ViewController> getMenuScreen() override;
    void setMapZone(onRetainedPtr<NSString> zone) override;
    bool isMapZone(onRetainedPtr<NSString> const& zone) override;
    onRetainedPtr<NSString> getMapZoneName() override;
    bool isTickerExpandable() override;
    bool isReadyForOverlay() override;
    void tryPauseGameNow() override;
    void launchGame() override;
    void resumeGameFromMenu() override;
};

void ApplicationFrontController::tryPauseGameNow()
{
    MainApplication* application = app();
    // Only on the game thread can the pause take effect at once, before the caller goes on to post
    // its request. On another thread, or before a game thread exists, this does nothing and any
    // pause is left to the posted action.
    if (application && application->gameThread() && ns::Thread::current() == application->gameThread())
        application->_pauseGame();
}

void ApplicationFrontController::pauseGameAndDisplayMainMenu()
{
    // Posted without tryPauseGameNow, so a caller on the game thread carries on until the main
    // thread gets to the action.
    post([](MainApplication& a) { a._pauseGameAndDisplayMainMenu(); });
}

void ApplicationFrontController::pauseGameAndDisplayMainMenuWithController(ui::ViewController* summaryController)
{
    // Pausing comes before posting, since the main thread may pick the action up as soon as it is
    // posted.
    tryPauseGameNow();
    // The lambda copies this reference, which keeps the controller alive until the action has run
    // even if the caller lets go of its own at once.
    ns::Ref<ui::ViewController> controller(summaryController);
    post([controller](MainApplication& a) { a._pauseGameAndDisplayMainMenuWithController(controller); });
}

void ApplicationFrontController::pauseGameAndFadeMainMenu(ui::ViewController* summaryController)
{
    tryPauseGameNow();
    ns::Ref<ui::ViewController> controller(summaryController);
    post([controller](MainApplication& a) { a._pauseGameAndFadeMainMenu(controller); });
}

void ApplicationFrontController::pauseGameAndDisplayModalController(VYUIViewController* controller)
{
    tryPauseGameNow();
    ns::Ref<VYUIViewController> held(controller);
    post([held](MainApplication& a) { a._pauseGameAndDisplayModalController(held); });
}

void ApplicationFrontController::pauseGameAndDisplayModalControllerNotAnimated(VYUIViewController* controller)
{
    tryPauseGameNow();
    ns::Ref<VYUIViewController> held(controller);
    post([held](MainApplication& a) { a._pauseGameAndDisplayModalControllerNotAnimated(held); });
}

void ApplicationFrontController::displayModalControllerWithoutPausingGame(VYUIViewController* controller)
{
    // There is no early pause here, as the game is meant to go on under this modal.
    ns::Ref<VYUIViewController> held(controller);
    post([held](MainApplication& a) { a._displayModalControllerWithoutPausingGame(held); });
}

void ApplicationFrontController::pauseGameAndScaleModalController(VYUIViewController* controller, ui::Point center)
{
    tryPauseGameNow();
    // The pack carries the controller and the point as one counted object. adopt takes over the
    // reference that comes with the new object; adding another would leave one that nothing
    // releases.
    ns::Ref<ArgControllerWithPoint> arguments = ns::Ref<ArgControllerWithPoint>::adopt(
        new ArgControllerWithPoint(ns::Ref<VYUIViewController>(controller), center));
    post([arguments](MainApplication& a) { a._pauseGameAndScaleModalController(arguments); });
}

void ApplicationFrontController::stopGameAndDisplayModalController(VYUIViewController* controller)
{
    tryPauseGameNow();
    ns::Ref<VYUIViewController> held(controller);
    post([held](MainApplication& a) { a._stopGameAndDisplayModalController(held); });
}

void ApplicationFrontController::unpauseGameAndPopModalControllers()
{
    // Posted like the display requests, so it cannot overtake one posted earlier from the same
    // thread.
    post([](MainApplication& a) { a._unpauseGameAndPopModalControllers(); });
}

void ApplicationFrontController::unpauseGameAndPopModalController()
{
    post([](MainApplication& a) { a._unpauseGameAndPopModalController(); });
}

void ApplicationFrontController::pauseGameAndOverlay(UIOverlayController* overlay)
{
    tryPauseGameNow();
    // Held for the posted action, like the controllers above: the caller need not keep the overlay
    // alive.
    ns::Ref<UIOverlayController> held(overlay);
    post([held](MainApplication& a) { a._pauseGameAndOverlay(held); });
}

void ApplicationFrontController::hideGameAndOverlay(UIOverlayController* overlay)
{
    tryPauseGameNow();
    ns::Ref<UIOverlayController> held(overlay);
    post([held](MainApplication& a) { a._hideGameAndOverlay(held); });
}

void ApplicationFrontController::discardOverlayAndUnpauseGame()
{
    // The overlay is still up when this returns; goToMapZone relies on the posting order to have
    // it gone before a new map starts.
    post([](MainApplication& a) { a._discardOverlayAndUnpauseGame(); });
}

void ApplicationFrontController::expandTicker()
{
    // Does not ask isTickerExpandable, so a caller that depends on that condition has to ask
    // first.
    post([](MainApplication& a) { a._expandTicker(); });
}

void ApplicationFrontController::closeExpandedTicker()
{
    post([](MainApplication& a) { a._closeExpandedTicker(); });
}

void ApplicationFrontController::startFullScreenGameWithState(onSdbmHashedString state,
                                                              onPointer<ObjectFactory::IParameters> parameters,
                                                              int gameMode)
{
    tryPauseGameNow();
    // State, parameters and mode travel as one pack, and the lambda needs to hold only a single
    // reference. The parameters are moved into it.
    ns::Ref<ArgsStartFullScreenGame> arguments =
        ns::Ref<ArgsStartFullScreenGame>::adopt(new ArgsStartFullScreenGame(state, std::move(parameters), gameMode));
    post([arguments](MainApplication& a) { a._startFullScreenGameWithState(arguments); });
}

void ApplicationFrontController::returnToZone(onRetainedPtr<NSString> zone)
{
    tryPauseGameNow();
    // The captured copy of the retained pointer keeps the zone text alive until the main thread
    // uses it.
    post([zone](MainApplication& a) { a._returnToZone(zone); });
}

void ApplicationFrontController::returnToGameWorldHub()
{
    tryPauseGameNow();
    post([](MainApplication& a) { a._returnToGameWorldHub(); });
}

// --- Map navigation ---

void ApplicationFrontController::goToMapZone(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location,
                                             bool backButtonEnabled, bool areLocationsEnabled)
{
    // Posted first, so it runs before the map start posted at the end of this method. A zone
    // change on a map already running is made directly below and may come before it.
    discardOverlayAndUnpauseGame();
    MainApplication* application = app();
    if (!application)
        return;
    if (Game* game = application->getCurrentGame()) {
        // Told to end directly on the calling thread, before any map start is posted.
        if (onPointer<BlockGameModel> model = game->findComponentByType<BlockGameModel>())
            model->immediatelyEndGame();
        // A map that is already running just moves to the wanted place, and the early return keeps
        // a second map state from being started.
        if (onPointer<MapModel> map = game->findComponentByType<MapModel>()) {
            map->activateZoneLocationNamed(zone, location, backButtonEnabled);
            return;
        }
    }
    // Reached when no game is running or the running one has no map. The closing 2 is the game
    // mode that isMapZone and getMapZoneName test for.
    startFullScreenGameWithState(ObjectFactoryRegistrarcreateMapState::sAutoRegistrar,
                                 onPointer<ObjectFactory::IParameters>(
                                     new MapParameters(zone, location, backButtonEnabled, areLocationsEnabled)),
                                 2);
}

void ApplicationFrontController::goToMapAndEnableLocations(bool enabled)
{
    // No location is named, only the town zone. The one flag is passed twice, for the back button
    // and for the locations.
    goToMapZone(MapZones::TownZone, nullptr, enabled, enabled);
}

// --- Queries ---

int ApplicationFrontController::getGameMode(bool ignoreMenus)
{
    MainApplication* application = app();
    // The answer is 0 without a game, 1 when the main view shows something other than the game,
    // and otherwise the application's own mode. A map in mode 2 behind a menu thus gives 1, but 2
    // when menus are ignored. Without a main view the menu test is skipped.
    if (!application || !application->getCurrentGame())
        return 0;
    MainView* view = application->getMainView();
    if (!ignoreMenus && view && !view->isDisplayingGame())
        return 1;
    return application->mGameMode;
}

ns::Ref<ui::ViewController> ApplicationFrontController::getMenuScreen()
{
    MainApplication* application = app();
    if (!application || !application->getMainView())
        return {};
    // Handed back as a counted reference, so the screen stays alive for the caller even if it is
    // replaced meanwhile. Without a main view the reference is empty.
    return application->getMainView()->getTopViewController();
}

namespace {

// The zone name is recorded by the map on the game thread (every zone change) and read by
// screens on the main thread.
std::mutex gMapZoneNameLock;

} // namespace

void ApplicationFrontController::setMapZone(onRetainedPtr<NSString> zone)
{
    if (MainApplication* application = app()) {
        // Assigning lets go of the old name; without the lock a reader could be copying that
        // pointer at the same moment.
        std::lock_guard lock(gMapZoneNameLock);
        application->mMapZoneName = std::move(zone);
    }
}

bool ApplicationFrontController::isMapZone(onRetainedPtr<NSString> const& zone)
{
    MainApplication* application = app();
    // Menus are ignored because a menu over the map would turn mode 2 into 1 and hide the map. The
    // mode test also keeps a name recorded by an earlier map from matching during another kind of
    // game.
    if (!application || getGameMode(true) != 2)
        return false;
    // A null zone does not match, even when no name has been recorded yet.
    std::lock_guard lock(gMapZoneNameLock);
    // Compared as text: a name read back from a save or built elsewhere matches its zone.
    return zone && application->mMapZoneName == zone;
}

onRetainedPtr<NSString> ApplicationFrontController::getMapZoneName()
{
    MainApplication* application = app();
    // Same condition as in isMapZone, so outside the map the caller gets null and not the last
    // recorded name.
    if (!application || getGameMode(true) != 2)
        return nullptr;
    std::lock_guard lock(gMapZoneNameLock);
    // The copy is made before the lock is released, so the caller owns its reference however soon
    // the zone changes.
    return application->mMapZoneName;
}

bool ApplicationFrontController::isTickerExpandable()
{
    MainApplication* application = app();
    if (!application || !application->getMainView())
        return false;
    // The ticker may be missing, which counts the same as a disabled one. An overlay on display
    // rules out expanding as well.
    Ticker* ticker = Ticker::Instance();
    return !application->getMainView()->isDisplayingOverlayController() && ticker && ticker->isEnabled();
}

bool ApplicationFrontController::isReadyForOverlay()
{
    MainApplication* application = app();
    // An overlay already on display refuses the next one. Past this point only a state that is
    // loading without an active main menu gives false.
    if (!application || !application->getMainView() || application->getMainView()->isDisplayingOverlayController())
        return false;
    // A game restored under its main menu loads behind the menu, without a panel, and stays
    // paused there until the player resumes it.
    return !LoadingScreen::isLoadingAState() || application->getActiveMainMenu();
}

void ApplicationFrontController::launchGame()
{
    // Called directly and not through post, so it runs on the caller's thread and does not depend
    // on a main view being there.
    if (MainApplication* application = app())
        application->launchGame();
}

void ApplicationFrontController::resumeGameFromMenu()
{
    // Direct like launchGame: the application has been called by the time this returns.
    if (MainApplication* application = app())
        application->resumeGameFromMenu();
}

FrontController::Handler& applicationFrontController()
{
    // Built on the first call, which C++ guards against several threads arriving at once. Every
    // call returns this same object, and it lives until the program exits, so the reference may be
    // kept.
    static ApplicationFrontController handler;
    return handler;
}
