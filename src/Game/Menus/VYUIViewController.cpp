#include "Game/Menus/VYUIViewController.h"

#include "Game/LoadingMenu/LoadingViewController.h"
#include "Game/MapState/MapZone.h"
#include "Game/Menus/CustomUI/UIAssert.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ScrollView.h"
#include "Host/UIKit/TableView.h"
#include "Platform/FrontController.h"

#include <algorithm>

VYUIViewController::VYUIViewController() = default;

VYUIViewController::VYUIViewController(std::string const& title, std::string const& shortTitle)
    : mShortTitle(shortTitle)
{
    setTitle(title);
}

VYUIViewController::VYUIViewController(std::string const& title, std::string const& shortTitle,
                                       std::string const& backgroundImageName, bool alwaysSetBackground)
    : VYUIViewController(title, shortTitle)
{
    mBackgroundImageName = backgroundImageName;
    mAlwaysSetBackground = alwaysSetBackground;
}

VYUIViewController::VYUIViewController(std::string const& title, std::string const& shortTitle,
                                       int parallaxBackgroundType, bool alwaysSetBackground)
    : VYUIViewController(title, shortTitle)
{
    mParallaxBackgroundType = parallaxBackgroundType;
    mAlwaysSetBackground = alwaysSetBackground;
}

VYUIViewController::~VYUIViewController()
{
    if (mActionSheet)
        mActionSheet->setDelegate(nullptr);
}

void VYUIViewController::viewWillAppear(bool)
{
    if (mDontAddNavigationElements)
        return;
    addNavigationBar();
    addNavigationFooterBar();
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

void VYUIViewController::viewDidAppear(bool) {}

VYUINavigationController* VYUIViewController::getNavigationController() const
{
    return dynamic_cast<VYUINavigationController*>(navigationController());
}

void VYUIViewController::addNavigationBar()
{
    VYUINavigationController* nav = getNavigationController();
    bool back = false;
    bool forward = false;
    std::string backText;
    std::string forwardText;
    if (nav) {
        if (!mForbidBackwardsNavigation && !mDisableBackButtonOnThisInstance) {
            back = nav->shouldViewUseBackButton(this);
            if (back)
                backText = nav->getViewBackButtonText(this);
        }
        forward = nav->shouldViewUseForwardButton(this);
        if (forward)
            forwardText = nav->getViewForwardButtonText(this);
    }
    addNavigationBarWithText(title(), back, backText, forward, forwardText);
}

void VYUIViewController::addNavigationBar(bool useBackButton, bool useForwardButton,
                                          std::string const& forwardButtonText)
{
    std::string backText;
    if (useBackButton) {
        if (ui::NavigationController* nav = navigationController()) {
            auto const& stack = nav->viewControllers();
            if (stack.size() > 1)
                if (auto* below = dynamic_cast<VYUIViewController*>(stack[stack.size() - 2].get()))
                    backText = below->shortTitle();
        }
    }
    addNavigationBarWithText(title(), useBackButton, backText, useForwardButton, forwardButtonText);
}

void VYUIViewController::addNavigationBarWithText(std::string const& text, bool useBackButton,
                                                  std::string const& backButtonText, bool useForwardButton,
                                                  std::string const& forwardButtonText)
{
    if (mNavigationBar)
        mNavigationBar->removeFromSuperview();
    mNavigationBar = nullptr;
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    mNavigationBar = skin->skinnedNavigationBar(
        text, useBackButton, backButtonText, useForwardButton, forwardButtonText, this,
        [this](ui::Control* sender) { _onNavBarBack(sender); },
        [this](ui::Control* sender) { _onNavBarForward(sender); });
    UI_ASSERT(view() != nullptr, "self.view");
    view()->addSubview(mNavigationBar.get());
    keepListsBelowNavigationBar();
    keepScrollingBetweenBars();
    keepActionSheetInFront();
}

void VYUIViewController::keepActionSheetInFront()
{
    // A sheet shown while the page was still coming in stays above the bars added after it.
    if (mActionSheet && view() && mActionSheet->superview() == view())
        view()->bringSubviewToFront(mActionSheet.get());
}

namespace {

// Cuts every list (table view) under `parent` that is laid out from the top of the screen at `top`;
// `originY` is the parent's y in the controller's view.
void cutListsAt(ui::View* parent, float originY, float top, ui::View const* bar)
{
    for (ns::Ref<ui::View> const& child : parent->subviews()) {
        if (child.get() == bar)
            continue;
        ui::Rect frame = child->frame();
        float const y = originY + frame.y();
        auto* list = dynamic_cast<ui::TableView*>(child.get());
        if (!list) {
            cutListsAt(child.get(), y, top, bar);
            continue;
        }
        ui::EdgeInsets inset = list->contentInset();
        // Where its content rests on screen: a view already cut keeps its first top.
        bool const fromTheTop = y + inset.top <= 0;
        if (!fromTheTop || y >= top || originY + frame.maxY() <= top)
            continue;
        float const cut = top - y;
        ui::Point const offset = list->contentOffset();
        inset.top -= cut;
        list->setContentInset(inset);
        list->setFrame({frame.x(), frame.y() + cut, frame.width(), frame.height() - cut});
        list->setContentOffset({offset.x, offset.y + cut});
    }
}

// The title bar's lower edge, its buttons included (they hang below the 40-point bar).
float lowerEdgeOf(ui::View const& bar)
{
    ui::Rect const frame = bar.frame();
    float bottom = frame.maxY();
    for (ns::Ref<ui::View> const& part : bar.subviews())
        if (dynamic_cast<ui::Button*>(part.get()))
            bottom = std::max(bottom, frame.y() + part->frame().maxY());
    return bottom;
}

// The footer's upper edge, its label included (it stands above the 40-point footer).
float upperEdgeOf(ui::View const& footer)
{
    ui::Rect const frame = footer.frame();
    float top = frame.y();
    for (ns::Ref<ui::View> const& part : footer.subviews())
        if (dynamic_cast<ui::Button*>(part.get()))
            top = std::min(top, frame.y() + part->frame().y());
    return top;
}

// Every scroll view under `parent` that reaches under the title bar (above `top`) or the footer
// (below `bottom`) leaves those bands out; `originY` is the parent's y in the controller's view.
// A scroll view's own content is its business.
void coverBandsUnderBars(ui::View* parent, float originY, float top, float bottom,
                         std::initializer_list<ui::View const*> bars)
{
    for (ns::Ref<ui::View> const& child : parent->subviews()) {
        if (std::find(bars.begin(), bars.end(), child.get()) != bars.end())
            continue;
        ui::Rect const frame = child->frame();
        float const y = originY + frame.y();
        auto* scroll = dynamic_cast<ui::ScrollView*>(child.get());
        if (!scroll) {
            coverBandsUnderBars(child.get(), y, top, bottom, bars);
            continue;
        }
        float const maxY = y + frame.height();
        scroll->setCoveredBands(y < top && top < maxY ? top - y : 0, y < bottom && bottom < maxY ? maxY - bottom : 0);
    }
}

} // namespace

void VYUIViewController::keepListsBelowNavigationBar()
{
    if (!mNavigationBar || !view())
        return;
    cutListsAt(view(), 0, lowerEdgeOf(*mNavigationBar), mNavigationBar.get());
}

void VYUIViewController::keepScrollingBetweenBars()
{
    ui::View* page = view();
    if (!page || (!mNavigationBar && !mNavigationFooterBar))
        return;
    float const top = mNavigationBar ? lowerEdgeOf(*mNavigationBar) : 0;
    float const bottom = mNavigationFooterBar ? upperEdgeOf(*mNavigationFooterBar) : page->bounds().maxY();
    coverBandsUnderBars(page, 0, top, bottom, {mNavigationBar.get(), mNavigationFooterBar.get()});
}

void VYUIViewController::addNavigationFooterBar()
{
    std::string text;
    if (VYUINavigationController* nav = getNavigationController())
        text = nav->getViewFooterText(this);
    addNavigationFooterBarWithText(text, this, [this](ui::Control* sender) { _onNavFooterPressed(sender); });
}

void VYUIViewController::addNavigationFooterBarWithText(std::string const& text, void const* target,
                                                        ui::Control::Action action)
{
    if (mNavigationFooterBar)
        mNavigationFooterBar->removeFromSuperview();
    mNavigationFooterBar = nullptr;
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    mNavigationFooterBar = skin->skinnedNavigationFooterBar(text, target, std::move(action));
    UI_ASSERT(view() != nullptr, "self.view");
    view()->addSubview(mNavigationFooterBar.get());
    keepScrollingBetweenBars();
    keepActionSheetInFront();
}

void VYUIViewController::bringNavigationBarToFront()
{
    if (mNavigationBar && mNavigationBar->superview())
        mNavigationBar->superview()->bringSubviewToFront(mNavigationBar.get());
    // Content added since the bars were: kept between them too.
    keepScrollingBetweenBars();
    keepActionSheetInFront();
}

void VYUIViewController::bringNavigationFooterBarToFront()
{
    if (mNavigationFooterBar && mNavigationFooterBar->superview())
        mNavigationFooterBar->superview()->bringSubviewToFront(mNavigationFooterBar.get());
    keepScrollingBetweenBars();
    keepActionSheetInFront();
}

void VYUIViewController::bringNavigationElementsToFront()
{
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

void VYUIViewController::changeTitle(std::string const& text)
{
    setTitle(text);
    if (mNavigationBar)
        addNavigationBar();
}

void VYUIViewController::setTableDrivingBackground(UILiteTableViewController* table)
{
    if (VYUINavigationController* nav = getNavigationController())
        nav->setTableDrivingParallaxBackground(table);
}

// The zone's type record lives with the map, a library above the menu kit: the sanitizers'
// dynamic-type check of this call would need it here, so this one call goes unchecked.
__attribute__((no_sanitize("vptr"))) void VYUIViewController::_onNavBarBack(ui::Control*)
{
    ns::Ref<VYUIViewController> keep(this);
    if (mMapZone)
        mMapZone->onActiveLocationClosing(this);
    if (VYUINavigationController* nav = getNavigationController())
        nav->popViewControllerAnimated(true);
}

void VYUIViewController::_onNavBarForward(ui::Control*) { FrontController::resumeGameFromMenu(); }

void VYUIViewController::_onNavFooterPressed(ui::Control*)
{
    ns::Ref<VYUIViewController> keep(this);
    if (VYUINavigationController* nav = getNavigationController())
        nav->displayOrReturnFromDrillDownRoot();
}

void VYUIViewController::showLoadingScreen() { showLoadingScreenWithMessage("Downloading from the Internet"); }

void VYUIViewController::showLoadingScreenWithMessage(std::string const& message)
{
    // An existing overlay keeps its first text.
    if (!mLoadingViewController)
        mLoadingViewController = ns::make<LoadingViewController>(message);
    view()->addSubview(mLoadingViewController->view());
}

void VYUIViewController::hideLoadingScreen()
{
    if (mLoadingViewController && mLoadingViewController->isViewLoaded())
        mLoadingViewController->view()->removeFromSuperview();
}

std::string VYUIViewController::leavingGameStateWarningText(int gameMode)
{
    switch (gameMode) {
    case 3:
        return "You are currently mining. Any mined resources will be saved but the game will be lost. Are you sure?";
    case 4:
        return "You are currently smithing. If you continue the blueprint will fail and the cost is forfeit. Are you "
               "sure?";
    case 5:
        return "You are currently in the tower. If you continue the magic book will fail and the cost is forfeit. Are "
               "you sure?";
    case 6:
        return "You are currently summoning a ghost. Any progress will be lost and the ghost abandoned. Are you sure?";
    case 7:
        return "You are currently dueling a ghost. The duel will be abandoned and any progress lost. Are you sure?";
    default:
        return {};
    }
}

void VYUIViewController::showConfirmationSheet(std::string const& title, std::string const& cancelText,
                                               std::string const& destructiveText, SheetAction action)
{
    if (mActionSheet)
        mActionSheet->setDelegate(nullptr);
    mActionSheet = ns::make<ui::ActionSheet>(title, this, cancelText, destructiveText, std::vector<std::string>{});
    mActionSheet->setActionSheetStyle(ui::ActionSheetStyle::BlackOpaque);
    mConfirmationSheetAction = action;
    mConfirmationSheetSecondOptionAction = nullptr;
    mActionSheet->showInView(view());
}

void VYUIViewController::showOptionsSheet(std::string const& title, std::string const& cancelText,
                                          std::string const& firstOptionText, SheetAction firstOptionAction,
                                          std::string const& secondOptionText, SheetAction secondOptionAction)
{
    if (mActionSheet)
        mActionSheet->setDelegate(nullptr);
    mActionSheet = ns::make<ui::ActionSheet>(title, this, std::string(), std::string(),
                                             std::vector<std::string>{firstOptionText, secondOptionText, cancelText});
    mActionSheet->setActionSheetStyle(ui::ActionSheetStyle::BlackOpaque);
    mConfirmationSheetAction = firstOptionAction;
    mConfirmationSheetSecondOptionAction = secondOptionAction;
    mActionSheet->showInView(view());
}

void VYUIViewController::actionSheet(ui::ActionSheet& sheet, int buttonIndex)
{
    ns::Ref<VYUIViewController> keep(this);
    SheetAction action = nullptr;
    if (sheet.numberOfButtons() > 2) {
        int first = sheet.firstOtherButtonIndex();
        if (buttonIndex == first)
            action = mConfirmationSheetAction;
        else if (buttonIndex == first + 1)
            action = mConfirmationSheetSecondOptionAction;
    } else if (buttonIndex == (sheet.destructiveButtonIndex() >= 0 ? sheet.destructiveButtonIndex() : 0)) {
        // Without a destructive button the sheet's one button ("OK") performs the action.
        action = mConfirmationSheetAction;
    }
    mConfirmationSheetAction = nullptr;
    mConfirmationSheetSecondOptionAction = nullptr;
    if (action)
        (this->*action)();
}

void VYUIViewController::addBackgroundToView(ui::View* target, std::string const& imageName, bool leaveRoomForNavBar)
{
    if (!target)
        return;
    ui::Rect screen = ui::Screen::mainScreen().bounds();
    float y = leaveRoomForNavBar ? 40 : 0;
    auto background = ns::make<ui::ImageView>(ui::Rect{0, y, screen.width(), screen.height() - y});
    background->setImage(ui::Image::imageNamed(imageName));
    target->addSubview(background.get());
    target->sendSubviewToBack(background.get());
}

void VYUIViewController::reloadView()
{
    ns::Ref<ui::View> old(viewIfLoaded());
    ns::Ref<ui::View> parent(old ? old->superview() : nullptr);
    size_t index = 0;
    if (parent) {
        auto const& siblings = parent->subviews();
        index = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), old) - siblings.begin());
    }
    setView(nullptr);
    ui::View* fresh = view();
    if (parent) {
        old->removeFromSuperview();
        parent->insertSubview(fresh, std::min(index, parent->subviews().size()));
    }
    viewWillAppear(false);
    viewDidAppear(false);
}

bool VYUIViewController::canReceiveCallbacksNow()
{
    return parentViewController() || navigationController() || modalViewController() || tabBarController();
}
