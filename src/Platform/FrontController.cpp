/*
 * Passes static calls from anywhere in the program to one registered handler, reached through an
 * atomic pointer that is the only state here. Each call reads the pointer once and forwards its
 * arguments unchanged. Without a handler a request is dropped, not queued for later, and a query
 * returns a neutral value: 0, false, nil or an empty reference. What a request does, and on which
 * thread, is up to the handler.
 */
#include "Platform/FrontController.h"

#include "Host/UIKit/ViewController.h"

#include <atomic>

namespace {
// The release store in setHandler pairs with the acquire loads below: a thread that sees the
// pointer also sees everything written to the handler before it was registered.
std::atomic<FrontController::Handler*> gHandler{nullptr};
} // namespace

// Does not wait for calls in progress: a thread that has already loaded the old handler still
// finishes its call on it, so the old one must not be destroyed right after being replaced.
void FrontController::setHandler(Handler* handler) { gHandler.store(handler, std::memory_order_release); }

void FrontController::pauseGameAndDisplayMainMenu()
{
    // The pointer is loaded once into a local, so the test and the call use the same handler;
    // reading it twice could yield null the second time if setHandler(nullptr) ran in between. The
    // other methods follow the same pattern.
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->pauseGameAndDisplayMainMenu();
}

void FrontController::pauseGameAndDisplayMainMenuWithController(ui::ViewController* summaryController)
{
    // The controller goes on as a plain pointer and no reference is taken here; the same holds for
    // the controllers and overlays in the requests below.
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->pauseGameAndDisplayMainMenuWithController(summaryController);
}

void FrontController::pauseGameAndFadeMainMenu(ui::ViewController* summaryController)
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->pauseGameAndFadeMainMenu(summaryController);
}

void FrontController::pauseGameAndDisplayModalController(VYUIViewController* controller)
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->pauseGameAndDisplayModalController(controller);
}

void FrontController::pauseGameAndDisplayModalControllerNotAnimated(VYUIViewController* controller)
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->pauseGameAndDisplayModalControllerNotAnimated(controller);
}

void FrontController::displayModalControllerWithoutPausingGame(VYUIViewController* controller)
{
    // Kept apart from the pausing requests because the handler, not this class, decides about the
    // pause; nothing here touches the game's running state.
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->displayModalControllerWithoutPausingGame(controller);
}

void FrontController::pauseGameAndScaleModalController(VYUIViewController* controller, ui::Point center)
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->pauseGameAndScaleModalController(controller, center);
}

void FrontController::stopGameAndDisplayModalController(VYUIViewController* controller)
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->stopGameAndDisplayModalController(controller);
}

void FrontController::unpauseGameAndPopModalControllers()
{
    // The plural and the singular form reach different handler methods, so a caller must pick the
    // right one; neither reports whether anything was popped.
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->unpauseGameAndPopModalControllers();
}

void FrontController::unpauseGameAndPopModalController()
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->unpauseGameAndPopModalController();
}

void FrontController::pauseGameAndOverlay(UIOverlayController* overlay)
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->pauseGameAndOverlay(overlay);
}

void FrontController::hideGameAndOverlay(UIOverlayController* overlay)
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->hideGameAndOverlay(overlay);
}

void FrontController::discardOverlayAndUnpauseGame()
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->discardOverlayAndUnpauseGame();
}

void FrontController::expandTicker()
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->expandTicker();
}

void FrontController::closeExpandedTicker()
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->closeExpandedTicker();
}

void FrontController::startFullScreenGameWithState(onSdbmHashedString state,
                                                   onPointer<ObjectFactory::IParameters> parameters, int gameMode)
{
    // The parameters arrive by value and are moved on, so the handler takes over this call's hold
    // on them. With no handler they are let go when this method returns.
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->startFullScreenGameWithState(state, std::move(parameters), gameMode);
}

void FrontController::returnToZone(onRetainedPtr<NSString> zone)
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->returnToZone(std::move(zone));
}

void FrontController::returnToGameWorldHub()
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->returnToGameWorldHub();
}

void FrontController::goToMapZone(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location,
                                  bool backButtonEnabled, bool areLocationsEnabled)
{
    // The shorter overloads end here: a call with only zone and location arrives with both flags
    // true, one with three arguments with areLocationsEnabled true.
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->goToMapZone(std::move(zone), std::move(location), backButtonEnabled, areLocationsEnabled);
}

void FrontController::goToMapAndEnableLocations(bool enabled)
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->goToMapAndEnableLocations(enabled);
}

int FrontController::getGameMode(bool ignoreMenus)
{
    Handler* handler = gHandler.load(std::memory_order_acquire);
    // With no handler, isGameMode(0, …) is therefore true and isMenuScreen is false, as that needs
    // mode 1.
    return handler ? handler->getGameMode(ignoreMenus) : 0;
}

ns::Ref<ui::ViewController> FrontController::getMenuScreen()
{
    Handler* handler = gHandler.load(std::memory_order_acquire);
    // An empty reference is a possible answer, so callers must test it before use, as isMenuScreen
    // does.
    return handler ? handler->getMenuScreen() : ns::Ref<ui::ViewController>();
}

void FrontController::setMapZone(onRetainedPtr<NSString> zone)
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->setMapZone(std::move(zone));
}

bool FrontController::isMapZone(onRetainedPtr<NSString> const& zone)
{
    Handler* handler = gHandler.load(std::memory_order_acquire);
    // False can also mean that no handler is registered, so it does not prove that another zone is
    // set.
    return handler ? handler->isMapZone(zone) : false;
}

onRetainedPtr<NSString> FrontController::getMapZoneName()
{
    Handler* handler = gHandler.load(std::memory_order_acquire);
    // Nil when no handler is registered; callers must allow for it before reading the text.
    return handler ? handler->getMapZoneName() : onRetainedPtr<NSString>();
}

bool FrontController::isTickerExpandable()
{
    Handler* handler = gHandler.load(std::memory_order_acquire);
    return handler ? handler->isTickerExpandable() : false;
}

bool FrontController::isReadyForOverlay()
{
    Handler* handler = gHandler.load(std::memory_order_acquire);
    // The short circuit gives false without a handler, so callers hold their overlay back until
    // the application has registered one.
    return handler && handler->isReadyForOverlay();
}

void FrontController::_tryPauseGameNow()
{
    // The handler's method has no leading underscore. Nothing is returned, so the caller cannot
    // tell from this call whether the game was paused.
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->tryPauseGameNow();
}

void FrontController::launchGame()
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->launchGame();
}

void FrontController::resumeGameFromMenu()
{
    if (Handler* handler = gHandler.load(std::memory_order_acquire))
        handler->resumeGameFromMenu();
}

bool FrontController::isExactly(ui::ViewController& screen, const std::type_info& type)
{
    // typeid on a reference to a polymorphic object yields its dynamic class. A subclass of the
    // wanted screen does not match, unlike with dynamic_cast, so isMenuScreen<T> is false for
    // screens derived from T.
    return typeid(screen) == type;
}
