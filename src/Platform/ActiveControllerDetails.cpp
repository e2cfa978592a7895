/*
 * Ties a screen to the navigation controller created around it and splits requests between the
 * two. The top view, last controller, forward button and observer go to the navigation controller;
 * the popping lock and the view clean-up go to the screen, which may be null there.
 */
#include "Platform/ActiveControllerDetails.h"

#include "Game/Menus/VYUINavigationController.h"
#include "Game/Menus/VYUIViewController.h"
#include "Platform/MainView.h"

ActiveControllerDetails::ActiveControllerDetails(VYUIViewController* controller, MainView* mainView)
    : mViewController(controller), mNavigationController(VYUINavigationController::create(controller, mainView))
{}

ActiveControllerDetails::ActiveControllerDetails(VYUIViewController* controller, MainView* mainView,
                                                 ui::Point scaleCenterPoint)
    : ActiveControllerDetails(controller, mainView)
{
    mScaleCenterPoint = scaleCenterPoint;
    // The flag tells a point that was given from the default one, whatever its coordinates.
    mHasScalePoint = true;
}

ActiveControllerDetails::~ActiveControllerDetails() = default;

ui::View* ActiveControllerDetails::getTopLevelView() const { return mNavigationController->getTopLevelView(); }

ns::Ref<ui::ViewController> ActiveControllerDetails::getLastController() const
{
    return ns::Ref<ui::ViewController>(mNavigationController->getLastController());
}

bool ActiveControllerDetails::isLockedPopping() const { return mViewController && mViewController->lockedPopping(); }

void ActiveControllerDetails::setUseForwardToGameButton(bool on)
{
    mNavigationController->setUseForwardToGameButton(on);
}

void ActiveControllerDetails::setNavigationObserver(UINavigationObserver* observer)
{
    mNavigationController->setObserver(observer);
}

void ActiveControllerDetails::cleanupViewController()
{
    // Asking for the view only if loaded avoids building one just to throw it away. A second call
    // finds none and does nothing.
    if (ui::View* view = mViewController ? mViewController->viewIfLoaded() : nullptr) {
        view->removeFromSuperview();
        mViewController->setView(nullptr);
    }
}
