#include "Game/StartupMenus/StartupController.h"

#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/TrailerPlayback.h"
#include "Game/StartupMenus/UnattendedFirstLaunch.h"
#include "Game/StartupMenus/VerifyAccountStatusController.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UIKit/Screen.h"

ns::Ref<StartupController> StartupController::create() { return ns::make<StartupController>(); }

StartupController::StartupController() : VYUIViewController("Startup", "Startup", "BlueForestMenuBackground.png", true)
{
    setDontAddNavigationElements(true);
    setForbidBackwardsNavigation(true);
}

StartupController::~StartupController() { TrailerPlayback::stop(mMovieController); }

void StartupController::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    setView(view.get());
    ns::UserDefaults& defaults = ns::UserDefaults::standard();
    defaults.registerDefaults({{gTrailerOnLaunchKey, "YES"}});
    ns::Ref<StartupController> self(this);
    if (!defaults.boolForKey(gTrailerOnLaunchKey) || UnattendedFirstLaunch::isRequested()) {
        // The navigation controller finishes taking this screen in before the next is pushed.
        ns::RunLoop::main().post([self] { self->_launchAccountRegistration(); });
        return;
    }
    // Set before playing, so a launch interrupted during the trailer does not play it again.
    defaults.setObject("NO", gTrailerOnLaunchKey);
    mMovieController = TrailerPlayback::play(view.get(), [self] { self->moviePlaybackFinished(); });
}

void StartupController::moviePlaybackFinished() { _launchAccountRegistration(); }

void StartupController::_launchAccountRegistration()
{
    // Once the flow has ended (the game launched, the start-up modal gone) there is nothing to open.
    if (mRegistrationLaunched || !isViewLoaded() || !view()->window())
        return;
    mRegistrationLaunched = true;
    TrailerPlayback::stop(mMovieController);
    mMovieController = nullptr;
    if (UnattendedFirstLaunch::isRequested()) {
        UnattendedFirstLaunch::run();
        return;
    }
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<VerifyAccountStatusController>().get(), false);
}
