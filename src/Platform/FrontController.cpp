#include "Platform/FrontController.h"

#include "Game/BlockGame/BlockGameModel.h"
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

namespace {

MainApplication* app() { return MainApplication::shared(); }

// Carries `action` out on the main thread later, in the order posted.
void post(std::function<void(MainApplication&)> action)
{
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

void FrontController::_tryPauseGameNow()
{
    MainApplication* application = app();
    if (application && application->gameThread() && ns::Thread::current() == application->gameThread())
        application->_pauseGame();
}

void FrontController::pauseGameAndDisplayMainMenu()
{
    post([](MainApplication& a) { a._pauseGameAndDisplayMainMenu(); });
}

void FrontController::pauseGameAndDisplayMainMenuWithController(ui::ViewController* summaryController)
{
    _tryPauseGameNow();
    ns::Ref<ui::ViewController> controller(summaryController);
    post([controller](MainApplication& a) { a._pauseGameAndDisplayMainMenuWithController(controller); });
}

void FrontController::pauseGameAndFadeMainMenu(ui::ViewController* summaryController)
{
    _tryPauseGameNow();
    ns::Ref<ui::ViewController> controller(summaryController);
    post([controller](MainApplication& a) { a._pauseGameAndFadeMainMenu(controller); });
}

void FrontController::pauseGameAndDisplayModalController(VYUIViewController* controller)
{
    _tryPauseGameNow();
    ns::Ref<VYUIViewController> held(controller);
    post([held](MainApplication& a) { a._pauseGameAndDisplayModalController(held); });
}

void FrontController::pauseGameAndDisplayModalControllerNotAnimated(VYUIViewController* controller)
{
    _tryPauseGameNow();
    ns::Ref<VYUIViewController> held(controller);
    post([held](MainApplication& a) { a._pauseGameAndDisplayModalControllerNotAnimated(held); });
}

void FrontController::displayModalControllerWithoutPausingGame(VYUIViewController* controller)
{
    ns::Ref<VYUIViewController> held(controller);
    post([held](MainApplication& a) { a._displayModalControllerWithoutPausingGame(held); });
}

void FrontController::pauseGameAndScaleModalController(VYUIViewController* controller, ui::Point center)
{
    _tryPauseGameNow();
    ns::Ref<ArgControllerWithPoint> arguments = ns::Ref<ArgControllerWithPoint>::adopt(
        new ArgControllerWithPoint(ns::Ref<VYUIViewController>(controller), center));
    post([arguments](MainApplication& a) { a._pauseGameAndScaleModalController(arguments); });
}

void FrontController::stopGameAndDisplayModalController(VYUIViewController* controller)
{
    _tryPauseGameNow();
    ns::Ref<VYUIViewController> held(controller);
    post([held](MainApplication& a) { a._stopGameAndDisplayModalController(held); });
}

void FrontController::unpauseGameAndPopModalControllers()
{
    post([](MainApplication& a) { a._unpauseGameAndPopModalControllers(); });
}

void FrontController::unpauseGameAndPopModalController()
{
    post([](MainApplication& a) { a._unpauseGameAndPopModalController(); });
}

void FrontController::pauseGameAndOverlay(UIOverlayController* overlay)
{
    _tryPauseGameNow();
    ns::Ref<UIOverlayController> held(overlay);
    post([held](MainApplication& a) { a._pauseGameAndOverlay(held); });
}

void FrontController::hideGameAndOverlay(UIOverlayController* overlay)
{
    _tryPauseGameNow();
    ns::Ref<UIOverlayController> held(overlay);
    post([held](MainApplication& a) { a._hideGameAndOverlay(held); });
}

void FrontController::discardOverlayAndUnpauseGame()
{
    post([](MainApplication& a) { a._discardOverlayAndUnpauseGame(); });
}

void FrontController::expandTicker()
{
    post([](MainApplication& a) { a._expandTicker(); });
}

void FrontController::closeExpandedTicker()
{
    post([](MainApplication& a) { a._closeExpandedTicker(); });
}

void FrontController::startFullScreenGameWithState(onSdbmHashedString state,
                                                   onPointer<ObjectFactory::IParameters> parameters, int gameMode)
{
    _tryPauseGameNow();
    ns::Ref<ArgsStartFullScreenGame> arguments =
        ns::Ref<ArgsStartFullScreenGame>::adopt(new ArgsStartFullScreenGame(state, std::move(parameters), gameMode));
    post([arguments](MainApplication& a) { a._startFullScreenGameWithState(arguments); });
}

void FrontController::returnToZone(onRetainedPtr<NSString> zone)
{
    _tryPauseGameNow();
    post([zone](MainApplication& a) { a._returnToZone(zone); });
}

void FrontController::returnToGameWorldHub()
{
    _tryPauseGameNow();
    post([](MainApplication& a) { a._returnToGameWorldHub(); });
}

// --- Map navigation ---

void FrontController::goToMapZone(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location,
                                  bool backButtonEnabled, bool areLocationsEnabled)
{
    discardOverlayAndUnpauseGame();
    MainApplication* application = app();
    if (!application)
        return;
    if (Game* game = application->getCurrentGame()) {
        if (onPointer<BlockGameModel> model = game->findComponentByType<BlockGameModel>())
            model->immediatelyEndGame();
        if (onPointer<MapModel> map = game->findComponentByType<MapModel>()) {
            map->activateZoneLocationNamed(zone, location, backButtonEnabled);
            return;
        }
    }
    startFullScreenGameWithState(ObjectFactoryRegistrarcreateMapState::sAutoRegistrar,
                                 onPointer<ObjectFactory::IParameters>(
                                     new MapParameters(zone, location, backButtonEnabled, areLocationsEnabled)),
                                 2);
}

void FrontController::goToMapAndEnableLocations(bool enabled)
{
    goToMapZone(MapZones::TownZone, nullptr, enabled, enabled);
}

// --- Queries ---

int FrontController::getGameMode(bool ignoreMenus)
{
    MainApplication* application = app();
    if (!application || !application->getCurrentGame())
        return 0;
    MainView* view = application->getMainView();
    if (!ignoreMenus && view && !view->isDisplayingGame())
        return 1;
    return application->mGameMode;
}

ns::Ref<ui::ViewController> FrontController::getMenuScreen()
{
    MainApplication* application = app();
    if (!application || !application->getMainView())
        return {};
    return application->getMainView()->getTopViewController();
}

void FrontController::setMapZone(onRetainedPtr<NSString> zone)
{
    if (MainApplication* application = app())
        application->mMapZoneName = std::move(zone);
}

bool FrontController::isMapZone(onRetainedPtr<NSString> const& zone)
{
    MainApplication* application = app();
    if (!application || getGameMode(true) != 2)
        return false;
    return application->mMapZoneName.get() == zone.get();
}

onRetainedPtr<NSString> FrontController::getMapZoneName()
{
    MainApplication* application = app();
    if (!application || getGameMode(true) != 2)
        return nullptr;
    return application->mMapZoneName;
}

bool FrontController::isTickerExpandable()
{
    MainApplication* application = app();
    if (!application || !application->getMainView())
        return false;
    Ticker* ticker = Ticker::Instance();
    return !application->getMainView()->isDisplayingOverlayController() && ticker && ticker->isEnabled();
}

bool FrontController::isExactly(ui::ViewController& screen, const std::type_info& type)
{
    return typeid(screen) == type;
}
