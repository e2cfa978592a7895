/*
 * Keeps a menu's own list of screens, mControllers, in step with the platform navigation stack,
 * which holds one extra hidden root at its bottom. The push and pop overrides update that list,
 * tell the observer, and adjust a separate stack of backgrounds shown behind the transparent
 * navigation view. The latest drill-down root can be called up as a modal: the list is rebuilt
 * without it, its view slides in, and it is pushed last, while a record of its old index lets the
 * old order be restored. Animated background changes are completed in didShowViewController.
 */
#include "Game/Menus/VYUINavigationController.h"

#include "Game/Menus/CustomUI/UIParallaxViewController.h"
#include "Game/Menus/ModalScreenHost.h"
#include "Game/Menus/UINavigationObserver.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ViewAnimation.h"
#include "Platform/FrontController.h"

#include <algorithm>

namespace {

// The hidden root of the platform stack: a transparent, screen-sized, title-less screen.
ns::Ref<VYUIViewController> makeHiddenRoot()
{
    auto root = ns::make<VYUIViewController>(std::string(), std::string());
    root->setDontAddNavigationElements(true);
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    root->setView(view.get());
    return root;
}

ui::Rect screenRect() { return ui::Screen::mainScreen().bounds(); }

float screenHeight() { return screenRect().height(); }

// Removes the first match only, and does nothing when the item is not listed.
template <typename T> void eraseFirst(std::vector<ns::Ref<T>>& list, T const* item)
{
    auto it = std::find_if(list.begin(), list.end(), [item](ns::Ref<T> const& e) { return e.get() == item; });
    if (it != list.end())
        list.erase(it);
}

} // namespace

ns::Ref<VYUINavigationController> VYUINavigationController::create(VYUIViewController* rootController,
                                                                   ModalScreenHost* mainView)
{
    return ns::make<VYUINavigationController>(rootController, mainView);
}

VYUINavigationController::VYUINavigationController(VYUIViewController* rootController, ModalScreenHost* mainView)
    : ui::NavigationController(makeHiddenRoot().get()), mMainView(mainView)
{
    // The temporary reference to the hidden root ends with the base initializer, so the root is
    // fetched back from the platform stack, where it is the only entry at this point.
    mNavRootController =
        ns::Ref<VYUIViewController>(dynamic_cast<VYUIViewController*>(viewControllers().front().get()));
    ui::Rect const screen = screenRect();
    mTopLevelView = ui::View::create(screen);
    mTopLevelView->setClipsToBounds(true);
    mTopLevelView->setBackgroundColor(ui::Color::clearColor());
    mTopLevelView->setOpaque(false);
    mBackgroundView = ns::make<ui::ImageView>(screen);
    mBackgroundView->setClipsToBounds(true);
    mBackgroundView->setBackgroundColor(ui::Color::clearColor());
    mBackgroundView->setOpaque(false);
    // With this entry already on the background stack, the push below adds another only if the
    // controller always sets its background and the entry found for it differs.
    _pushBackgroundFromController(rootController);
    if (rootController)
        pushViewController(rootController, false);
    // Added before the navigation view, so it lies beneath it and shows through its clear
    // background.
    mTopLevelView->addSubview(mBackgroundView.get());
    view()->setFrame(screen);
    view()->setBackgroundColor(ui::Color::clearColor());
    view()->setOpaque(false);
    mTopLevelView->addSubview(view());
    setNavigationBarHidden(true);
    setDelegate(this);
}

// The delegate goes first, so that the base class cannot call back into an object whose members
// are being destroyed. The transition view sits inside a screen's view, which may outlive this
// controller, so it has to be taken out by hand.
VYUINavigationController::~VYUINavigationController()
{
    setDelegate(nullptr);
    mObserver = nullptr;
    mMainView = nullptr;
    if (mTransitionBackgroundView)
        mTransitionBackgroundView->removeFromSuperview();
}

VYUIViewController* VYUINavigationController::getFirstController() const
{
    return mControllers.empty() ? nullptr : mControllers.front().get();
}

// Falls back to the hidden root when no screen is listed, where getFirstController returns null,
// so callers here can use the result's view without a check.
VYUIViewController* VYUINavigationController::getLastController() const
{
    return mControllers.empty() ? mNavRootController.get() : mControllers.back().get();
}

// Finds the screen to pop to so that the place `index` becomes free: 2 gives mControllers[1].
// Index 0, -1 for an unlisted screen, or an index too far past the end gives the hidden root, and
// popping to that empties the list.
VYUIViewController* VYUINavigationController::controllerBefore(int index) const
{
    if (index <= 0 || index - 1 >= static_cast<int>(mControllers.size()))
        return mNavRootController.get();
    return mControllers[static_cast<size_t>(index - 1)].get();
}

// --- Button rules ---

bool VYUINavigationController::isInMap() const { return FrontController::getGameMode(true) == 2; }

// Modes above 2 count as the game and mode 2 as the map, so the two tests are never true together.
bool VYUINavigationController::isInGame() const { return FrontController::getGameMode(true) > 2; }

// A modal is judged by its original index, not by its place at the end of the list. Index 0 and an
// unlisted screen (-1) have nothing before them, so they get a button only where backing out to
// the map is allowed.
bool VYUINavigationController::shouldViewUseBackButton(VYUIViewController* controller)
{
    int i = getViewIndex(controller, true);
    if (i >= 1)
        return true;
    return mAllowBackingOutOfRoot && isInMap();
}

// Names the screen that going back would reach. With A, B, C, D and a modal R whose original index
// is 2, R's button reads B's short title, although D is directly below it. The bounds check covers
// an original index that no longer fits the shortened list.
std::string VYUINavigationController::getViewBackButtonText(VYUIViewController* controller)
{
    int i = getViewIndex(controller, true);
    if (i >= 1)
        return i - 1 < static_cast<int>(mControllers.size()) ? mControllers[static_cast<size_t>(i - 1)]->shortTitle()
                                                             : std::string();
    return mAllowBackingOutOfRoot && isInMap() ? "Map" : "";
}

bool VYUINavigationController::shouldViewUseForwardButton(VYUIViewController*)
{
    return mUseForwardToGameButton && (isInGame() || isInMap());
}

std::string VYUINavigationController::getViewForwardButtonText(VYUIViewController*)
{
    if (isInGame())
        return "Game";
    if (isInMap())
        return "Map";
    return {};
}

// The text matches what displayOrReturnFromDrillDownRoot would do: dismiss the modal on top, or
// call up the latest root. The modal test comes first, so a modal shows its text even if it
// forbids going back. The root's own screen gets no text.
std::string VYUINavigationController::getViewFooterText(VYUIViewController* controller)
{
    if (isTopViewDrillDownModal())
        return "Cancel";
    if (controller && controller->forbidBackwardsNavigation())
        return {};
    VYUIViewController* root = getDrillDownRootForView(controller);
    if (root && root != controller)
        return root->shortTitle();
    return {};
}

// For an active modal the original index can be returned instead of the current one, and it may
// itself be -1. Unlisted controllers also give -1, so callers must test the sign before indexing.
int VYUINavigationController::getViewIndex(VYUIViewController const* controller,
                                           bool returnOriginalIndexForModals) const
{
    if (returnOriginalIndexForModals)
        if (DrillDownRootModal* modal = getModalDisplayingController(controller))
            return modal->originalIndex();
    for (size_t i = 0; i < mControllers.size(); ++i)
        if (mControllers[i].get() == controller)
            return static_cast<int>(i);
    return -1;
}

DrillDownRootModal* VYUINavigationController::getModalDisplayingController(VYUIViewController const* controller) const
{
    for (ns::Ref<DrillDownRootModal> const& modal : mActiveDrillDownModals)
        if (modal->viewController() == controller)
            return modal.get();
    return nullptr;
}

bool VYUINavigationController::isDisplayedAsDrillDownModal(VYUIViewController const* controller) const
{
    return getModalDisplayingController(controller) != nullptr;
}

bool VYUINavigationController::isTopViewDrillDownModal() const
{
    return !mControllers.empty() && isDisplayedAsDrillDownModal(mControllers.back().get());
}

// The argument plays no part: the root listed last serves for whichever screen asks.
VYUIViewController* VYUINavigationController::getDrillDownRootForView(VYUIViewController const*) const
{
    return mDrillDownRoots.empty() ? nullptr : mDrillDownRoots.back().get();
}

void VYUINavigationController::removeModalRecord(DrillDownRootModal* modal)
{
    eraseFirst(mActiveDrillDownModals, static_cast<DrillDownRootModal const*>(modal));
}

// --- Push and pop ---

void VYUINavigationController::pushViewController(VYUIViewController* controller, bool animated)
{
    if (!controller)
        return;
    // The pops below may drop the last other reference to the controller being pushed.
    ns::Ref<VYUIViewController> keep(controller);
    if (isTopViewDrillDownModal()) {
        // The modal becomes an ordinary screen; what lay above its original place is discarded.
        ns::Ref<DrillDownRootModal> modal(getModalDisplayingController(mControllers.back().get()));
        // With A, B, C, D, R and original index 2, this pops to B and the next line pushes R
        // again, giving A, B, R; the new screen then goes on top. The record is removed only
        // afterwards, but must be gone before the next push, which would otherwise take this
        // branch again.
        popToViewController(controllerBefore(modal->originalIndex()), false);
        pushViewController(modal->viewController(), false);
        removeModalRecord(modal.get());
    }
    // The hidden root never enters the list, so index 0 is the first visible screen. The list has
    // to be updated before backgroundOnPush, which looks the controller up in it.
    if (controller != mNavRootController.get()) {
        mControllers.push_back(keep);
        if (controller->actsAsDrillDownRoot())
            mDrillDownRoots.push_back(keep);
    }
    // The observer hears of a push after the controller is listed and of a pop before it is
    // removed, so in both calls it finds the controller in the list.
    if (mObserver)
        mObserver->onControllerPushed(controller);
    ui::NavigationController::pushViewController(controller, animated);
    backgroundOnPush(controller, false, animated);
}

ns::Ref<ui::ViewController> VYUINavigationController::popViewControllerAnimated(bool animated)
{
    if (mControllers.empty())
        return nullptr;
    // The observer or the host may let go of this controller during the pop.
    ns::Ref<VYUINavigationController> self(this);
    ns::Ref<VYUIViewController> top = mControllers.back();
    size_t count = mControllers.size();
    // Going back from a modal leads to the screen before its original place, not to the one it
    // covered: A, B, C, D, R with original index 2 becomes A, B. The local reference keeps the
    // record readable after it leaves the active list.
    if (ns::Ref<DrillDownRootModal> modal{getModalDisplayingController(top.get())}) {
        removeModalRecord(modal.get());
        popToViewController(controllerBefore(modal->originalIndex()), animated);
        if (modal->originalIndex() <= 0)
            popOutOfRoot();
        return top;
    }
    if (mObserver)
        mObserver->onControllerPopped(top.get());
    mControllers.pop_back();
    // The first screen has no listed screen below it, so the hidden root is revealed and the host
    // is asked to close. The background is not popped here and stays up meanwhile.
    if (count == 1) {
        popOutOfRoot();
        return top;
    }
    backgroundOnPop(top.get(), animated);
    // A root is listed again on every push (a drill-down call-up pushes it anew): drop every
    // listing, or a popped root would stay the footer's target.
    std::erase_if(mDrillDownRoots, [&top](ns::Ref<VYUIViewController> const& root) { return root == top; });
    return ui::NavigationController::popViewControllerAnimated(animated);
}

std::vector<ns::Ref<ui::ViewController>> VYUINavigationController::popToViewController(VYUIViewController* target,
                                                                                       bool animated)
{
    // The own list is unwound before the platform stack, one screen at a time, so the observer
    // hears of each and each gives up the background it owns. A target that is not listed, such as
    // the hidden root, empties the list.
    while (!mControllers.empty() && mControllers.back().get() != target) {
        ns::Ref<VYUIViewController> last = mControllers.back();
        if (mObserver)
            mObserver->onControllerPopped(last.get());
        mControllers.pop_back();
        backgroundOnPop(last.get(), false);
    }
    return ui::NavigationController::popToViewController(target, animated);
}

// Here the root is the first visible screen, which stays; the hidden one is not reached. The
// screens above it are copied before the pop and returned lowest first.
std::vector<ns::Ref<VYUIViewController>> VYUINavigationController::popToRootViewControllerAnimated(bool animated)
{
    std::vector<ns::Ref<VYUIViewController>> above;
    if (mControllers.empty())
        return above;
    above.assign(mControllers.begin() + 1, mControllers.end());
    popToViewController(mControllers.front().get(), animated);
    return above;
}

void VYUINavigationController::popOutOfRoot()
{
    // Calls the base class directly, as both callers have already emptied mControllers and told
    // the observer.
    ui::NavigationController::popToViewController(mNavRootController.get(), false);
    // Backing out of the first screen closes the whole modal, after the current call.
    if (mMainView)
        mMainView->popModalControllerLater();
}

// --- Drill-down modals ---

void VYUINavigationController::displayOrReturnFromDrillDownRoot()
{
    if (isTopViewDrillDownModal())
        popDrillDownModal();
    else
        pushTopDrillDownRootAsModal();
}

// Takes the root out of its place and restores the screens above it, ready for the slide. With A,
// B, R, C, D the index k is 2: C and D are remembered, the list is cut to A, B and then grows to
// A, B, C, D. R itself is pushed when the animation ends.
void VYUINavigationController::pushTopDrillDownRootAsModal()
{
    if (mDrillDownRoots.empty())
        return;
    ns::Ref<VYUINavigationController> self(this);
    ns::Ref<VYUIViewController> root = mDrillDownRoots.back();
    int k = getViewIndex(root.get(), true);
    // Recorded before the list changes, so that backgroundForController still counts the root at
    // its old place while the remembered screens are pushed again.
    mActiveDrillDownModals.push_back(ns::make<DrillDownRootModal>(root.get(), k));

    std::vector<ns::Ref<VYUIViewController>> remembered;
    // A root no longer in the list (k = -1) has every controller above its place.
    if (k + 1 < static_cast<int>(mControllers.size()))
        remembered.assign(mControllers.begin() + std::max(k + 1, 0), mControllers.end());
    popToViewController(controllerBefore(k), false);
    // The top screen ignores touches from here until onModalTransitionedIn, so it cannot start
    // another change while the root is on its way.
    if (!remembered.empty())
        remembered.back()->view()->setUserInteractionEnabled(false);
    for (ns::Ref<VYUIViewController> const& controller : remembered)
        pushViewController(controller.get(), false);

    // Puts the root's background inside its own view, to slide in with it. Passing asModal does
    // this even for a root that does not always set its background.
    backgroundOnPush(root.get(), true, true);
    // The slide begins on a later run loop turn; the captured references keep both objects alive
    // until then.
    ns::RunLoop::current().postAfter(0.01, [self, root] { self->animateInViewAsModal(root.get()); });
}

// Moves both screens with a single animated transform. On a 480-point screen the root's view is
// hung 480 below inside the top view, and the top view then moves up by 480, so the root ends at
// offset 0. The frame is set before the transform, because a platform view's frame is not
// meaningful under a non-identity transform.
void VYUINavigationController::animateInViewAsModal(VYUIViewController* root)
{
    ns::Ref<VYUIViewController> top(getLastController());
    ui::View* rootView = root->view();
    ui::View* topView = top->view();
    float const h = screenHeight();
    rootView->setFrame(screenRect());
    topView->addSubview(rootView);
    rootView->setTransform(ui::AffineTransform::makeTranslation(0, h));
    rootView->setUserInteractionEnabled(false);
    topView->setUserInteractionEnabled(false);

    ns::Ref<VYUINavigationController> self(this);
    ns::Ref<VYUIViewController> heldRoot(root);
    ui::ViewAnimation::begin("modal_transitioning_in");
    ui::ViewAnimation::setDuration(kDrillDownDuration);
    ui::ViewAnimation::setDidStop([self, heldRoot, top](std::string const&, bool, void*) {
        self->onModalTransitionedIn(heldRoot.get(), top.get());
    });
    topView->setTransform(ui::AffineTransform::makeTranslation(0, -h));
    ui::ViewAnimation::commit();
}

// Undoes the borrowed view nesting, transforms and touch blocking before the real push, which
// needs the root's view free of its temporary parent. Only this push makes the root the last
// listed screen, and so makes isTopViewDrillDownModal true.
void VYUINavigationController::onModalTransitionedIn(VYUIViewController* root, VYUIViewController* top)
{
    ui::View* rootView = root->view();
    ui::View* topView = top->view();
    rootView->removeFromSuperview();
    rootView->setTransform(ui::AffineTransform::identity());
    topView->setTransform(ui::AffineTransform::identity());
    rootView->setUserInteractionEnabled(true);
    topView->setUserInteractionEnabled(true);
    pushViewController(root, false);
}

// The reverse slide: the screen below is hung one screen height above inside the modal's view,
// which then moves down by that height, bringing it to offset 0. The list stays unchanged until
// the animation stops. Without a modal, or a screen beneath it, nothing happens.
void VYUINavigationController::popDrillDownModal()
{
    if (mActiveDrillDownModals.empty() || mControllers.size() < 2)
        return;
    ns::Ref<DrillDownRootModal> modal = mActiveDrillDownModals.back();
    ns::Ref<VYUIViewController> below = mControllers[mControllers.size() - 2];
    ui::View* modalView = modal->viewController()->view();
    ui::View* belowView = below->view();
    float const h = screenHeight();
    // The screen below lies outside the modal view's bounds during the slide and would be cut off
    // by clipping.
    modalView->setClipsToBounds(false);
    modalView->setUserInteractionEnabled(false);
    belowView->setUserInteractionEnabled(false);
    modalView->addSubview(belowView);
    belowView->setTransform(ui::AffineTransform::makeTranslation(0, -h));
    // If the modal owns the current background, a copy leaves with its view while the earlier
    // background is shown again behind it.
    backgroundOnPop(modal->viewController(), true);

    ns::Ref<VYUINavigationController> self(this);
    ui::ViewAnimation::begin("modal_transitioning_out");
    ui::ViewAnimation::setDuration(kDrillDownDuration);
    ui::ViewAnimation::setDidStop(
        [self, modal, below](std::string const&, bool, void*) { self->onModalTransitionedOut(modal, below.get()); });
    modalView->setTransform(ui::AffineTransform::makeTranslation(0, h));
    ui::ViewAnimation::commit();
}

void VYUINavigationController::onModalTransitionedOut(ns::Ref<DrillDownRootModal> modal, VYUIViewController* below)
{
    VYUIViewController* modalController = modal->viewController();
    ui::View* modalView = modalController->view();
    ui::View* belowView = below->view();
    modalView->setUserInteractionEnabled(true);
    belowView->setUserInteractionEnabled(true);
    modalView->setClipsToBounds(true);
    modalView->setTransform(ui::AffineTransform::identity());
    belowView->setTransform(ui::AffineTransform::identity());
    belowView->removeFromSuperview();

    // Rebuild the stack in its order before the modal was called up.
    int k = modal->originalIndex();
    // For A, B, C, D, R with k = 2 this remembers C and D, without the modal at the end. The list
    // is cut to A, B, then R, C and D are pushed, giving A, B, R, C, D. A k of -1 is treated as 0,
    // so such a root comes back as the first screen.
    std::vector<ns::Ref<VYUIViewController>> remembered;
    if (std::max(k, 0) < static_cast<int>(mControllers.size()) - 1)
        remembered.assign(mControllers.begin() + std::max(k, 0), mControllers.end() - 1);
    popToViewController(controllerBefore(k), false);
    // Each pop above removes at most one background entry, so one still owned by the modal is
    // dropped before its new push.
    if (!mBackgroundStack.empty() && mBackgroundStack.back()->owner() == modalController)
        popBackgroundEntry();
    ns::Ref<VYUIViewController> heldModal(modalController);
    // Must come before the pushes: with the record still active, pushing the first remembered
    // screen would find a modal on top and rearrange the list again.
    removeModalRecord(modal.get());
    pushViewController(heldModal.get(), false);
    for (ns::Ref<VYUIViewController> const& controller : remembered)
        pushViewController(controller.get(), false);
}

// --- Backgrounds ---

ns::Ref<BackgroundStackEntry> VYUINavigationController::backgroundForController(VYUIViewController* controller) const
{
    // The virtual stack: the list with each active modal's controller before its original place.
    std::vector<VYUIViewController*> stack;
    // With A, B, C, D listed and R's original index 2, the result is A, B, R, C, D, so C and D can
    // still take their background from R while it is called up.
    for (size_t i = 0; i < mControllers.size(); ++i) {
        for (ns::Ref<DrillDownRootModal> const& modal : mActiveDrillDownModals)
            if (modal->originalIndex() == static_cast<int>(i))
                stack.push_back(modal->viewController());
        stack.push_back(mControllers[i].get());
    }
    auto it = std::find(stack.begin(), stack.end(), controller);
    if (it == stack.end())
        return nullptr;
    // Walks down from the controller to the nearest screen whose background counts: one that
    // always sets it, or the bottom one. If only the bottom screen A has an image, a plain screen
    // C above it gets A's image. The entry is made with the asking controller, not the one
    // supplying the image, so that backgroundOnPop can match it later.
    for (auto walk = it;; --walk) {
        VYUIViewController* candidate = *walk;
        bool counts = candidate->alwaysSetBackground() || walk == stack.begin();
        if (counts && !candidate->backgroundImageName().empty())
            return BackgroundStackEntry::entryFromImageName(candidate->backgroundImageName(), controller);
        if (counts && candidate->hasSetBackgroundType())
            return BackgroundStackEntry::entryFromType(candidate->getBackgroundType(), controller);
        if (walk == stack.begin())
            return nullptr;
    }
}

// Looks only at the controller's own settings, with no walk down the list and no comparison with
// the current entry. An image name takes precedence over a type.
void VYUINavigationController::_pushBackgroundFromController(VYUIViewController* controller)
{
    if (!controller)
        return;
    if (!controller->backgroundImageName().empty())
        pushBackgroundEntry(
            BackgroundStackEntry::entryFromImageName(controller->backgroundImageName(), controller).get());
    else if (controller->hasSetBackgroundType())
        pushBackgroundEntry(BackgroundStackEntry::entryFromType(controller->getBackgroundType(), controller).get());
}

// An ordinary screen keeps the background already there unless the stack is empty. An entry equal
// to the current one is not added again. An animated change is not on the stack yet when this
// returns: didShowViewController adds it once the screen has appeared.
void VYUINavigationController::backgroundOnPush(VYUIViewController* controller, bool asModal, bool animated)
{
    if (!controller->alwaysSetBackground() && !asModal && !mBackgroundStack.empty())
        return;
    ns::Ref<BackgroundStackEntry> entry = backgroundForController(controller);
    if ((entry && !mBackgroundStack.empty() && entry->equals(mBackgroundStack.back().get())) ||
        (!entry && mBackgroundStack.empty()))
        return;
    if (!animated)
        pushBackgroundEntry(entry.get());
    else
        startBackgroundTransition(controller, entry.get(), true);
}

// Only the controller that owns the top entry removes it; screens that merely shared the
// background leave it in place.
void VYUINavigationController::backgroundOnPop(VYUIViewController* controller, bool animated)
{
    if (mBackgroundStack.empty() || mBackgroundStack.back()->owner() != controller)
        return;
    // The transition takes its own reference to the entry, so it has to start before the stack
    // lets go of it.
    if (animated)
        startBackgroundTransition(controller, mBackgroundStack.back().get(), false);
    popBackgroundEntry();
}

void VYUINavigationController::clearBackground()
{
    mParallaxBackgroundController = nullptr;
    mBackgroundView->setImage(nullptr);
}

// Sets either the image or the parallax controller and leaves the other alone, so callers run
// clearBackground first. Type 0 with no image name shows nothing.
void VYUINavigationController::showBackground(BackgroundStackEntry* entry)
{
    if (!entry->imageName().empty())
        mBackgroundView->setImage(ui::Image::imageNamed(entry->imageName()));
    else if (entry->type() != 0)
        mParallaxBackgroundController = ns::make<UIParallaxViewController>(
            screenRect(), UIParallaxBackgroundDescriptor::descriptorWithType(entry->type()).get(),
            mBackgroundView.get());
}

// A null entry clears what is shown but leaves the stack as it was.
void VYUINavigationController::pushBackgroundEntry(BackgroundStackEntry* entry)
{
    clearBackground();
    if (!entry)
        return;
    showBackground(entry);
    mBackgroundStack.emplace_back(entry);
}

void VYUINavigationController::popBackgroundEntry()
{
    if (!mBackgroundStack.empty())
        mBackgroundStack.pop_back();
    // The entry now on top is shown from its stored name or type, which builds a new parallax
    // controller where it has a type.
    clearBackground();
    if (!mBackgroundStack.empty())
        showBackground(mBackgroundStack.back().get());
}

void VYUINavigationController::startBackgroundTransition(VYUIViewController* controller, BackgroundStackEntry* entry,
                                                         bool comingIn)
{
    // Only one transition exists at a time; an earlier one still waiting to come in is dropped
    // without its entry reaching the stack.
    endBackgroundTransition();
    mTransitionBackgroundView = ns::make<ui::ImageView>(screenRect());
    mTransitionBackgroundView->setClipsToBounds(true);
    if (entry && !entry->imageName().empty()) {
        mTransitionBackgroundImageName = entry->imageName();
        mTransitionBackgroundView->setImage(ui::Image::imageNamed(entry->imageName()));
    } else if (entry && entry->type() != 0) {
        mTransitionParallaxBackgroundController = ns::make<UIParallaxViewController>(
            screenRect(), UIParallaxBackgroundDescriptor::descriptorWithType(entry->type()).get(),
            mTransitionBackgroundView.get());
    }
    mTransitionEntry = ns::Ref<BackgroundStackEntry>(entry);
    mBackgroundTransitioningIn = comingIn;
    // At index 0 the background lies behind the screen's other subviews and moves along with them.
    controller->view()->insertSubview(mTransitionBackgroundView.get(), 0);
}

void VYUINavigationController::endBackgroundTransition()
{
    if (mTransitionBackgroundView)
        mTransitionBackgroundView->removeFromSuperview();
    mTransitionBackgroundView = nullptr;
    mTransitionParallaxBackgroundController = nullptr;
    mTransitionBackgroundImageName.clear();
    mTransitionEntry = nullptr;
}

void VYUINavigationController::willShowViewController(ui::NavigationController&, ui::ViewController* controller, bool)
{
    // The cast gives null for a controller of another class, and the observer is then called with
    // null.
    if (mObserver)
        mObserver->onWillShowController(dynamic_cast<VYUIViewController*>(controller));
}

void VYUINavigationController::didShowViewController(ui::NavigationController&, ui::ViewController* controller, bool)
{
    if (mObserver)
        mObserver->onDidShowController(dynamic_cast<VYUIViewController*>(controller));
    if (!mTransitionBackgroundView)
        return;
    // The waiting entry is adopted only if the screen that appeared is the one holding the
    // transition view; viewIfLoaded makes the comparison without loading a view.
    if (mBackgroundTransitioningIn && controller &&
        mTransitionBackgroundView->superview() == controller->viewIfLoaded()) {
        ns::Ref<BackgroundStackEntry> entry = mTransitionEntry;
        pushBackgroundEntry(entry.get());
    }
    // Comes after the real background is in place, so the temporary copy is not removed with
    // nothing behind it. It also runs for outgoing transitions and for a different screen.
    endBackgroundTransition();
}

void VYUINavigationController::setTableDrivingParallaxBackground(UILiteTableViewController* table)
{
    // Does nothing over an image or an empty background. The link belongs to the current parallax
    // controller, so it must be made again after another background is shown.
    if (mParallaxBackgroundController)
        mParallaxBackgroundController->connectToTableViewController(table);
}
