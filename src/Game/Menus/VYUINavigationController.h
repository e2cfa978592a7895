#pragma once
// The navigation controller of every menu stack. Over the platform stack it keeps its own
// controller list, which lets it decide each screen's back button, forward button and footer
// text from the screen's place and the game mode; call a drill-down root up from any depth as
// a modal sliding up over the current screen (and send it back down with the footer's
// "Cancel"); and show one shared background behind the transparent menu views, kept on a stack
// that follows pushes and pops. Main thread only.

#include "Game/Menus/BackgroundStackEntry.h"
#include "Game/Menus/DrillDownRootModal.h"
#include "Game/Menus/VYUIViewController.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/NavigationController.h"

#include <string>
#include <vector>

class ModalScreenHost;
class UILiteTableViewController;
class UINavigationObserver;
class UIParallaxViewController;

class VYUINavigationController : public ui::NavigationController, public ui::NavigationControllerDelegate
{
public:
    static ns::Ref<VYUINavigationController> create(VYUIViewController* rootController, ModalScreenHost* mainView);
    VYUINavigationController(VYUIViewController* rootController, ModalScreenHost* mainView);
    ~VYUINavigationController() override;

    // The view the root view shows for this stack, and the shared background inside it.
    ui::View* getTopLevelView() const { return mTopLevelView.get(); }
    ui::ImageView* getBackgroundView() const { return mBackgroundView.get(); }
    VYUIViewController* getFirstController() const;
    // The last of the list, or the hidden root when the list is empty.
    VYUIViewController* getLastController() const;
    std::vector<ns::Ref<VYUIViewController>> const& controllers() const { return mControllers; }
    VYUIViewController* hiddenRootController() const { return mNavRootController.get(); }

    void pushViewController(VYUIViewController* controller, bool animated);
    ns::Ref<ui::ViewController> popViewControllerAnimated(bool animated);
    std::vector<ns::Ref<ui::ViewController>> popToViewController(VYUIViewController* controller, bool animated);
    // The controllers above the first one, in stack order.
    std::vector<ns::Ref<VYUIViewController>> popToRootViewControllerAnimated(bool animated);
    void popOutOfRoot();

    // The footer's action.
    void displayOrReturnFromDrillDownRoot();
    void pushTopDrillDownRootAsModal();
    void popDrillDownModal();

    // Button rules.
    bool shouldViewUseBackButton(VYUIViewController* controller);
    std::string getViewBackButtonText(VYUIViewController* controller);
    bool shouldViewUseForwardButton(VYUIViewController* controller);
    std::string getViewForwardButtonText(VYUIViewController* controller);
    std::string getViewFooterText(VYUIViewController* controller);

    int getViewIndex(VYUIViewController const* controller, bool returnOriginalIndexForModals) const;
    DrillDownRootModal* getModalDisplayingController(VYUIViewController const* controller) const;
    bool isDisplayedAsDrillDownModal(VYUIViewController const* controller) const;
    bool isTopViewDrillDownModal() const;
    VYUIViewController* getDrillDownRootForView(VYUIViewController const* controller) const;
    std::vector<ns::Ref<DrillDownRootModal>> const& activeDrillDownModals() const { return mActiveDrillDownModals; }

    // The game under the menus (FrontController's mode, menus ignored): the map (2), a block game (> 2).
    virtual bool isInMap() const;
    virtual bool isInGame() const;

    void setTableDrivingParallaxBackground(UILiteTableViewController* table);

    bool useForwardToGameButton() const { return mUseForwardToGameButton; }
    void setUseForwardToGameButton(bool on) { mUseForwardToGameButton = on; }
    bool allowBackingOutOfRoot() const { return mAllowBackingOutOfRoot; }
    void setAllowBackingOutOfRoot(bool on) { mAllowBackingOutOfRoot = on; }
    UINavigationObserver* observer() const { return mObserver; }
    void setObserver(UINavigationObserver* observer) { mObserver = observer; }
    ModalScreenHost* mainView() const { return mMainView; }
    void setMainView(ModalScreenHost* mainView) { mMainView = mainView; }

    // Backgrounds.
    std::vector<ns::Ref<BackgroundStackEntry>> const& backgroundStack() const { return mBackgroundStack; }
    // The entry a controller's background comes from (owned by it), or null.
    ns::Ref<BackgroundStackEntry> backgroundForController(VYUIViewController* controller) const;
    UIParallaxViewController* parallaxBackgroundController() const { return mParallaxBackgroundController.get(); }
    ui::View* transitionBackgroundView() const { return mTransitionBackgroundView.get(); }

    // ui::NavigationControllerDelegate.
    void willShowViewController(ui::NavigationController& navigationController, ui::ViewController* controller,
                                bool animated) override;
    void didShowViewController(ui::NavigationController& navigationController, ui::ViewController* controller,
                               bool animated) override;

    static constexpr double kDrillDownDuration = 0.5;

private:
    void _pushBackgroundFromController(VYUIViewController* controller);
    void backgroundOnPush(VYUIViewController* controller, bool asModal, bool animated);
    void backgroundOnPop(VYUIViewController* controller, bool animated);
    void pushBackgroundEntry(BackgroundStackEntry* entry);
    void popBackgroundEntry();
    void clearBackground();
    void showBackground(BackgroundStackEntry* entry);
    void startBackgroundTransition(VYUIViewController* controller, BackgroundStackEntry* entry, bool comingIn);
    void endBackgroundTransition();
    // The controller before the given list index, or the hidden root for index 0 and below.
    VYUIViewController* controllerBefore(int index) const;
    void removeModalRecord(DrillDownRootModal* modal);
    void animateInViewAsModal(VYUIViewController* root);
    void onModalTransitionedIn(VYUIViewController* root, VYUIViewController* top);
    void onModalTransitionedOut(ns::Ref<DrillDownRootModal> modal, VYUIViewController* below);

    std::vector<ns::Ref<VYUIViewController>> mControllers;
    std::vector<ns::Ref<VYUIViewController>> mDrillDownRoots;
    std::vector<ns::Ref<DrillDownRootModal>> mActiveDrillDownModals;
    ns::Ref<ui::View> mTopLevelView;
    std::vector<ns::Ref<BackgroundStackEntry>> mBackgroundStack;
    ns::Ref<ui::ImageView> mBackgroundView;
    ns::Ref<UIParallaxViewController> mParallaxBackgroundController;
    ns::Ref<VYUIViewController> mNavRootController;
    ModalScreenHost* mMainView = nullptr;
    UINavigationObserver* mObserver = nullptr;
    ns::Ref<ui::ImageView> mTransitionBackgroundView;
    ns::Ref<UIParallaxViewController> mTransitionParallaxBackgroundController;
    std::string mTransitionBackgroundImageName;
    ns::Ref<BackgroundStackEntry> mTransitionEntry;
    bool mBackgroundTransitioningIn = false;
    bool mAllowBackingOutOfRoot = true;
    bool mUseForwardToGameButton = false;
};
