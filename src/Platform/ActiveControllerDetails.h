#pragma once
// One modal on the root view's stack: the screen, the navigation controller the root view
// made around it, and the point it grew out of (when it was pushed scaled).

#include "Host/Foundation/Object.h"
#include "Host/UIKit/Geometry.h"

class MainView;
class UINavigationObserver;
class VYUINavigationController;
class VYUIViewController;

namespace ui {
class View;
class ViewController;
} // namespace ui

class ActiveControllerDetails final : public ns::Object
{
public:
    ActiveControllerDetails(VYUIViewController* controller, MainView* mainView);
    ActiveControllerDetails(VYUIViewController* controller, MainView* mainView, ui::Point scaleCenterPoint);
    ~ActiveControllerDetails() override;

    VYUIViewController* viewController() const { return mViewController.get(); }
    VYUINavigationController* navigationController() const { return mNavigationController.get(); }
    ui::Point scaleCenterPoint() const { return mScaleCenterPoint; }
    bool hasScalePoint() const { return mHasScalePoint; }

    ui::View* getTopLevelView() const;
    // The last controller of the navigation controller.
    ns::Ref<ui::ViewController> getLastController() const;
    bool isLockedPopping() const;
    void setUseForwardToGameButton(bool on);
    void setNavigationObserver(UINavigationObserver* observer);
    // Takes the screen's view away (the controller forgets it).
    void cleanupViewController();

private:
    ns::Ref<VYUIViewController> mViewController;
    ns::Ref<VYUINavigationController> mNavigationController;
    ui::Point mScaleCenterPoint;
    bool mHasScalePoint = false;
};
