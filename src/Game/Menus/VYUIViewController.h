#pragma once
// Base of every menu screen: title and short title, the skinned navigation bar (title, back
// and forward buttons) and footer bar rebuilt each time the view is about to appear, what the
// menu navigation controller needs to choose backgrounds and buttons, a loading overlay while
// data downloads, confirmation sheets, and the map-location part shared by every screen that a
// map location opens. Main thread only.

#include "Common/Callbackable.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Control.h"
#include "Host/UIKit/ViewController.h"

#include <string>

class MapZone;
class UILiteTableViewController;
class VYUINavigationController;

class VYUIViewController : public ui::ViewController, public Callbackable, public ui::ActionSheetDelegate
{
public:
    // An action performed on the controller itself, without argument (sheet buttons).
    using SheetAction = void (VYUIViewController::*)();

    VYUIViewController();
    VYUIViewController(std::string const& title, std::string const& shortTitle);
    VYUIViewController(std::string const& title, std::string const& shortTitle, std::string const& backgroundImageName,
                       bool alwaysSetBackground);
    VYUIViewController(std::string const& title, std::string const& shortTitle, int parallaxBackgroundType,
                       bool alwaysSetBackground);
    ~VYUIViewController() override;

    // What the navigation controller asks.
    bool hasSetBackgroundType() const { return mParallaxBackgroundType != 0; }
    int getBackgroundType() const { return mParallaxBackgroundType; }
    std::string const& backgroundImageName() const { return mBackgroundImageName; }
    void setBackgroundImageName(std::string name) { mBackgroundImageName = std::move(name); }
    bool alwaysSetBackground() const { return mAlwaysSetBackground; }
    void setAlwaysSetBackground(bool on) { mAlwaysSetBackground = on; }
    bool actsAsDrillDownRoot() const { return mActsAsDrillDownRoot; }
    void setActsAsDrillDownRoot(bool on) { mActsAsDrillDownRoot = on; }
    bool forbidBackwardsNavigation() const { return mForbidBackwardsNavigation; }
    void setForbidBackwardsNavigation(bool on) { mForbidBackwardsNavigation = on; }
    bool disableBackButtonOnThisInstance() const { return mDisableBackButtonOnThisInstance; }
    void setDisableBackButtonOnThisInstance(bool on) { mDisableBackButtonOnThisInstance = on; }
    bool dontAddNavigationElements() const { return mDontAddNavigationElements; }
    void setDontAddNavigationElements(bool on) { mDontAddNavigationElements = on; }
    bool lockedPopping() const { return mLockedPopping; }
    void setLockedPopping(bool on) { mLockedPopping = on; }
    std::string const& shortTitle() const { return mShortTitle; }
    void setShortTitle(std::string shortTitle) { mShortTitle = std::move(shortTitle); }
    MapZone* mapZone() const { return mMapZone; }

    // Navigation elements.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void addNavigationBar();
    void addNavigationBar(bool useBackButton, bool useForwardButton, std::string const& forwardButtonText);
    void addNavigationBarWithText(std::string const& text, bool useBackButton, std::string const& backButtonText,
                                  bool useForwardButton, std::string const& forwardButtonText);
    void addNavigationFooterBar();
    void addNavigationFooterBarWithText(std::string const& text, void const* target, ui::Control::Action action);
    void bringNavigationBarToFront();
    void bringNavigationFooterBarToFront();
    void bringNavigationElementsToFront();
    void changeTitle(std::string const& text);
    ui::View* navigationBar() const { return mNavigationBar.get(); }
    ui::View* navigationFooterBar() const { return mNavigationFooterBar.get(); }
    VYUINavigationController* getNavigationController() const;
    void setTableDrivingBackground(UILiteTableViewController* table);

    // Button actions.
    virtual void _onNavBarBack(ui::Control* sender);
    virtual void _onNavBarForward(ui::Control* sender);
    void _onNavFooterPressed(ui::Control* sender);

    // The map zone of the location that opened this screen (not owned).
    virtual void setMapZone(MapZone* zone) { mMapZone = zone; }

    // Loading overlay.
    void showLoadingScreen();
    void showLoadingScreenWithMessage(std::string const& message);
    void hideLoadingScreen();
    // The loading overlay's controller once made.
    VYUIViewController* loadingViewController() const { return mLoadingViewController.get(); }

    // Confirmation sheets. Actions are member functions of this controller (or a subclass).
    template <typename T>
    void showConfirmationActionSheet(std::string const& title, std::string const& cancelText,
                                     std::string const& destructiveText, void (T::*action)())
    {
        showConfirmationSheet(title, cancelText, destructiveText, static_cast<SheetAction>(action));
    }
    template <typename T, typename U>
    void showConfirmationActionSheetWithOptions(std::string const& title, std::string const& cancelText,
                                                std::string const& firstOptionText, void (T::*firstOptionAction)(),
                                                std::string const& secondOptionText, void (U::*secondOptionAction)())
    {
        showOptionsSheet(title, cancelText, firstOptionText, static_cast<SheetAction>(firstOptionAction),
                         secondOptionText, static_cast<SheetAction>(secondOptionAction));
    }
    template <typename T> void showLeavingGameStateWarning(int gameMode, void (T::*confirmAction)())
    {
        showConfirmationActionSheet(leavingGameStateWarningText(gameMode), "Cancel", "OK", confirmAction);
    }
    // The title of the leaving-a-game warning for a game mode ("" for modes outside 3 to 7).
    static std::string leavingGameStateWarningText(int gameMode);
    ui::ActionSheet* actionSheet() const { return mActionSheet.get(); }
    void actionSheet(ui::ActionSheet& sheet, int buttonIndex) override;

    // Other.
    void addBackgroundToView(ui::View* view, std::string const& imageName, bool leaveRoomForNavBar);
    void reloadView();
    bool canReceiveCallbacksNow() override;

protected:
    // Untyped forms of the sheets (the action is performed on this controller).
    void showConfirmationSheet(std::string const& title, std::string const& cancelText,
                               std::string const& destructiveText, SheetAction action);
    void showOptionsSheet(std::string const& title, std::string const& cancelText, std::string const& firstOptionText,
                          SheetAction firstOptionAction, std::string const& secondOptionText,
                          SheetAction secondOptionAction);

    // Kept by the main-menu pages for their own initialisers.
    std::string mBackButtonText;

private:
    // A list scrolled up disappears at the navigation bar's lower edge instead of running on under
    // the bar and its buttons: full-screen lists start there, their content where it was.
    void keepListsBelowNavigationBar();
    // Whatever scrolls on the page is drawn (and touched) only between the title bar's lower
    // edge and the footer's upper edge, wherever and whenever it was added.
    void keepScrollingBetweenBars();
    void keepActionSheetInFront();

    SheetAction mConfirmationSheetAction = nullptr;
    SheetAction mConfirmationSheetSecondOptionAction = nullptr;
    ns::Ref<ui::View> mNavigationBar;
    ns::Ref<ui::View> mNavigationFooterBar;
    ns::Ref<VYUIViewController> mLoadingViewController;
    std::string mShortTitle;
    std::string mBackgroundImageName;
    int mParallaxBackgroundType = 0;
    bool mDontAddNavigationElements = false;
    bool mAlwaysSetBackground = false;
    bool mForbidBackwardsNavigation = false;
    bool mDisableBackButtonOnThisInstance = false;
    bool mActsAsDrillDownRoot = false;
    bool mLockedPopping = false;
    MapZone* mMapZone = nullptr;
    ns::Ref<ui::ActionSheet> mActionSheet;
};
