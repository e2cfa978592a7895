#pragma once
// The one way game states, turn policies, map locations, menus, dialogs, account screens, the
// loading screen and the ticker change what is on screen. Class methods only, no state.
//
// The application registers the Handler that carries the requests out (setHandler); until it
// does, requests do nothing and the queries answer as with no game. The application's handler
// posts each request that changes the screen to the main thread without waiting, where the
// application object (MainApplication's _… methods) carries it out, in the order posted. A
// request that pauses the game and is made on the game thread first clears the game-running
// flag at once, so the game stops before its next pass. Map navigation runs on the calling
// thread; the queries answer on the calling thread.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSdbmHashedString.h"
#include "Host/Foundation/Object.h"
#include "Host/UIKit/Geometry.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

#include <typeinfo>

namespace ui {
class ViewController;
}

class UIOverlayController;
class VYUIViewController;

class FrontController
{
public:
    FrontController() = delete;

    static void pauseGameAndDisplayMainMenu();
    static void pauseGameAndDisplayMainMenuWithController(ui::ViewController* summaryController);
    static void pauseGameAndFadeMainMenu(ui::ViewController* summaryController);
    static void pauseGameAndDisplayModalController(VYUIViewController* controller);
    static void pauseGameAndDisplayModalControllerNotAnimated(VYUIViewController* controller);
    static void displayModalControllerWithoutPausingGame(VYUIViewController* controller);
    static void pauseGameAndScaleModalController(VYUIViewController* controller, ui::Point center);
    static void stopGameAndDisplayModalController(VYUIViewController* controller);
    static void unpauseGameAndPopModalControllers();
    static void unpauseGameAndPopModalController();
    static void pauseGameAndOverlay(UIOverlayController* overlay);
    static void hideGameAndOverlay(UIOverlayController* overlay);
    static void discardOverlayAndUnpauseGame();
    static void expandTicker();
    static void closeExpandedTicker();
    static void startFullScreenGameWithState(onSdbmHashedString state, onPointer<ObjectFactory::IParameters> parameters,
                                             int gameMode);
    static void returnToZone(onRetainedPtr<NSString> zone);
    static void returnToGameWorldHub();

    // Map navigation (calling thread; from the game thread or while the game is paused).
    static void goToMapZone(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location, bool backButtonEnabled,
                            bool areLocationsEnabled);
    static void goToMapZone(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location, bool backButtonEnabled)
    {
        goToMapZone(std::move(zone), std::move(location), backButtonEnabled, true);
    }
    static void goToMapZone(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location)
    {
        goToMapZone(std::move(zone), std::move(location), true);
    }
    static void goToMapAndEnableLocations(bool enabled);

    // Queries (calling thread).
    // 0 with no game; 1 while menus cover the running game (unless ignored); else the mode.
    static int getGameMode(bool ignoreMenus);
    static bool isGameMode(int mode, bool ignoreMenus) { return getGameMode(ignoreMenus) == mode; }
    static ns::Ref<ui::ViewController> getMenuScreen();
    // Whether the top menu screen is of class T while menus cover the game.
    template <typename T> static bool isMenuScreen()
    {
        if (getGameMode(false) != 1)
            return false;
        ns::Ref<ui::ViewController> screen = getMenuScreen();
        return screen && isExactly(*screen, typeid(T));
    }
    static void setMapZone(onRetainedPtr<NSString> zone);
    static bool isMapZone(onRetainedPtr<NSString> const& zone);
    static onRetainedPtr<NSString> getMapZoneName();
    static bool isTickerExpandable();
    // Whether an overlay shown now stays until it is dismissed, holds no game up and covers the
    // game's picture or the main menu (main thread): no other overlay is shown (it would take
    // that one's place) and, unless the main menu is shown, no game is loading (its panel, which
    // comes next, would push the overlay off and leave the game paused behind it; and a game
    // paused before its first frame shows no picture).
    static bool isReadyForOverlay();

    // Clears the game-running flag at once when called on the game thread.
    static void _tryPauseGameNow();

    // Straight into the game from the start-up screen, and back to it from the menus
    // (calling thread, which is the main thread).
    static void launchGame();
    static void resumeGameFromMenu();

    // What carries the requests out: one per process, registered by the application object.
    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual void pauseGameAndDisplayMainMenu() = 0;
        virtual void pauseGameAndDisplayMainMenuWithController(ui::ViewController* summaryController) = 0;
        virtual void pauseGameAndFadeMainMenu(ui::ViewController* summaryController) = 0;
        virtual void pauseGameAndDisplayModalController(VYUIViewController* controller) = 0;
        virtual void pauseGameAndDisplayModalControllerNotAnimated(VYUIViewController* controller) = 0;
        virtual void displayModalControllerWithoutPausingGame(VYUIViewController* controller) = 0;
        virtual void pauseGameAndScaleModalController(VYUIViewController* controller, ui::Point center) = 0;
        virtual void stopGameAndDisplayModalController(VYUIViewController* controller) = 0;
        virtual void unpauseGameAndPopModalControllers() = 0;
        virtual void unpauseGameAndPopModalController() = 0;
        virtual void pauseGameAndOverlay(UIOverlayController* overlay) = 0;
        virtual void hideGameAndOverlay(UIOverlayController* overlay) = 0;
        virtual void discardOverlayAndUnpauseGame() = 0;
        virtual void expandTicker() = 0;
        virtual void closeExpandedTicker() = 0;
        virtual void startFullScreenGameWithState(onSdbmHashedString state,
                                                  onPointer<ObjectFactory::IParameters> parameters, int gameMode) = 0;
        virtual void returnToZone(onRetainedPtr<NSString> zone) = 0;
        virtual void returnToGameWorldHub() = 0;
        virtual void goToMapZone(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location, bool backButtonEnabled,
                                 bool areLocationsEnabled) = 0;
        virtual void goToMapAndEnableLocations(bool enabled) = 0;
        virtual int getGameMode(bool ignoreMenus) = 0;
        virtual ns::Ref<ui::ViewController> getMenuScreen() = 0;
        virtual void setMapZone(onRetainedPtr<NSString> zone) = 0;
        virtual bool isMapZone(onRetainedPtr<NSString> const& zone) = 0;
        virtual onRetainedPtr<NSString> getMapZoneName() = 0;
        virtual bool isTickerExpandable() = 0;
        virtual bool isReadyForOverlay() = 0;
        virtual void tryPauseGameNow() = 0;
        virtual void launchGame() = 0;
        virtual void resumeGameFromMenu() = 0;
    };
    // Replaces the handler (null: none); the handler must outlive every later request.
    static void setHandler(Handler* handler);

private:
    // Whether the screen's dynamic class is exactly `type` (defined where the class is complete).
    static bool isExactly(ui::ViewController& screen, const std::type_info& type);
};
