/*
 * Runs the stack of screens above the game and carries touches from the main thread to the game
 * thread. Modal pushes, overlays and navigation place their views in one child container, whose
 * add and remove hooks call back here so that the ticker learns whether the frontmost visible view
 * draws with OpenGL. Touch handlers queue messages while the game runs uncovered; the game thread
 * swaps the queue out under a lock and executes it after unlocking. Covering the game goes through
 * _deactivateTouches, which ends a touch still in progress.
 */
#include "Platform/MainView.h"

#include "Game/Ticker/TickerView.h"
#include "Graphics/Effects/EffectFactory.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/QuartzCore/Animation.h"
#include "Host/QuartzCore/EAGLLayer.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ViewAnimation.h"
#include "Input/IInputController.h"
#include "Platform/ActiveControllerDetails.h"
#include "Platform/Controls/UIOverlayController.h"
#include "Platform/InteractionMessage.h"

#include <cassert>
#include <mutex>

namespace {

// Reserved space, not a limit: the queue grows past 16 when more messages arrive between two
// passes.
constexpr size_t cgQueueCapacity = 16;
constexpr double cgTransitionSeconds = 0.5;
constexpr double cgScaleInSeconds = 0.5;
constexpr double cgScaleOutSeconds = 0.25;

// The values index the tables in _doTransitionAnimation, so both enums must keep the order of
// those tables.
enum TransitionKind { kPush = 0, kMoveIn = 1, kReveal = 2 };
enum TransitionSide { kFromRight = 0, kFromLeft = 1, kFromTop = 2, kFromBottom = 3 };

// The transform that shrinks a screen-sized view into the point (x, y).
ui::AffineTransform smallScaleTransformAbout(ui::Point point)
{
    // On a 320 by 480 screen at the origin, the point (100, 100) gives a translation of 100 - 160
    // + 1.6 = -58.4 across and 100 - 240 + 2.4 = -137.6 down. The added 1.6 and 2.4 are half the
    // size of the view once it is scaled to one hundredth.
    ui::Rect const bounds = ui::Screen::mainScreen().bounds();
    float const w = bounds.width();
    float const h = bounds.height();
    float const mx = bounds.x() + w * 0.5f;
    float const my = bounds.y() + h * 0.5f;
    ui::AffineTransform const moved =
        ui::AffineTransform::makeTranslation(point.x - mx + w * 0.01f * 0.5f, point.y - my + h * 0.01f * 0.5f);
    return ui::scale(moved, 0.01f, 0.01f);
}

} // namespace

void ChildViewContainer::didAddSubview(ui::View* subview)
{
    // The cast yields null while the container has no MainView above it, and the change then goes
    // unreported.
    if (auto* root = dynamic_cast<MainView*>(superview()))
        root->_notifyChildViewsChanged();
}

void ChildViewContainer::willRemoveSubview(ui::View* subview)
{
    // The view is still in the list of children at this point, so it is passed along to be skipped
    // in the search for the front view.
    if (auto* root = dynamic_cast<MainView*>(superview()))
        root->_notifyChildViewsChanged(subview);
}

ns::Ref<MainView> MainView::create(ui::Rect const& frame) { return ns::Ref<MainView>::adopt(new MainView(frame)); }

MainView::MainView(ui::Rect const& frame) : ui::View(frame)
{
    if (EffectFactory* effects = EffectFactory::Instance())
        mPrettyFont = effects->getTrueTypeFontAsset();
    mModalControllers.reserve(2);
    mInteractionMesssageQueue.reserve(cgQueueCapacity);
    mChildViewContainer = ns::Ref<ChildViewContainer>::adopt(new ChildViewContainer(frame));
    mTickerView = TickerView::create();
    // The base class method is named explicitly because MainView::addSubview would put the view
    // into the child container, here the container into itself.
    ui::View::addSubview(mChildViewContainer.get());
    // The strip lies above every child.
    ui::View::addSubview(mTickerView.get());
}

MainView::~MainView()
{
    // The modal entries were given a pointer to this view, so they are released here, while its
    // other members still exist.
    mControllersTransitioningOut.clear();
    mModalControllers.clear();
    mOverlayController = nullptr;
}

// --- Children and navigation ---

void MainView::addSubview(ui::View* view)
{
    mChildViewContainer->addSubview(view);
    _notifyChildViewsChanged();
}

// A null oldView means that all children of the container make way for newView, and a null newView
// adds nothing.
void MainView::_replaceView(ui::View* oldView, ui::View* newView)
{
    if (oldView) {
        oldView->removeFromSuperview();
    } else {
        // The loop walks a copy, since each removal changes the container's own list; the copy
        // also keeps a reference to each view meanwhile.
        std::vector<ns::Ref<ui::View>> children = mChildViewContainer->subviews();
        for (auto& child : children)
            child->removeFromSuperview();
    }
    if (newView)
        mChildViewContainer->addSubview(newView);
    _ensureOverlayIsOnTop();
}

void MainView::navigateForwardTo(ui::View* newView, ui::View* oldView, bool animated)
{
    popAllModalControllers();
    _replaceView(oldView, newView);
    if (animated)
        _doTransitionAnimation(kPush, kFromRight, mChildViewContainer.get());
}

void MainView::navigateBackFrom(ui::View* oldView, ui::View* newView, bool animated)
{
    popAllModalControllers();
    _replaceView(oldView, newView);
    if (animated)
        _doTransitionAnimation(kPush, kFromLeft, mChildViewContainer.get());
}

void MainView::fadeSelfIn()
{
    // Set before the animation block opens, so the jump to transparent is immediate and the change
    // back to 1 is what gets animated.
    setAlpha(0.0f);
    ui::ViewAnimation::begin();
    ui::ViewAnimation::setDuration(0.5);
    setAlpha(1.0f);
    ui::ViewAnimation::commit();
}

void MainView::_doTransitionAnimation(int type, int subtype, ui::View* view)
{
    static ca::TransitionType const types[] = {ca::TransitionType::Push, ca::TransitionType::MoveIn,
                                               ca::TransitionType::Reveal};
    static ca::TransitionSubtype const sides[] = {ca::TransitionSubtype::FromRight, ca::TransitionSubtype::FromLeft,
                                                  ca::TransitionSubtype::FromTop, ca::TransitionSubtype::FromBottom};
    // Neither index is range-checked, so callers must pass values of the two enums: kPush with
    // kFromLeft picks Push and FromLeft.
    ns::Ref<ca::Transition> transition = ca::Transition::create(types[type], sides[subtype]);
    transition->setDuration(cgTransitionSeconds);
    transition->setTimingFunction(ca::TimingFunction::easeInEaseOut());
    view->layer().addAnimation(transition, "transitionViewAnimation");
}

// --- Modal stack ---

void MainView::pushModalController(VYUIViewController* controller, bool animateIn)
{
    _pushModalController(controller, animateIn, false);
}

void MainView::expandTicker(VYUIViewController* controller) { _pushModalController(controller, false, true); }

void MainView::_pushModalController(VYUIViewController* controller, bool animateIn, bool useBackToGameButton)
{
    // The overlay leaves before the modal arrives. pushAndScaleModalController has no such step,
    // so there an overlay stays and is raised above the new modal.
    dismissOverlayController();
    ns::Ref<ActiveControllerDetails> modal =
        ns::Ref<ActiveControllerDetails>::adopt(new ActiveControllerDetails(controller, this));
    _addModalController(modal);
    modal->setUseForwardToGameButton(useBackToGameButton);
    if (animateIn)
        _doTransitionAnimation(kMoveIn, kFromTop, modal->getTopLevelView());
    _notifyChildViewsChanged();
}

void MainView::pushAndScaleModalController(VYUIViewController* controller, ui::Point center)
{
    ns::Ref<ActiveControllerDetails> modal =
        ns::Ref<ActiveControllerDetails>::adopt(new ActiveControllerDetails(controller, this, center));
    _addModalController(modal);
    ui::View* view = modal->getTopLevelView();
    // The shrunken transform is applied before the animation block begins, making it the start of
    // the growth to full size.
    view->setTransform(smallScaleTransformAbout(center));
    ui::ViewAnimation::begin("modal_scaling_in");
    ui::ViewAnimation::setDuration(cgScaleInSeconds);
    view->setTransform(ui::AffineTransform::identity());
    ui::ViewAnimation::commit();
}

void MainView::_addModalController(ns::Ref<ActiveControllerDetails> modal)
{
    // Ends a touch in progress before the new view covers the game, since later touch events no
    // longer reach the queue once a modal is on the stack.
    _deactivateTouches();
    if (mNavigationObserver)
        modal->setNavigationObserver(mNavigationObserver);
    mModalControllers.push_back(modal);
    mChildViewContainer->addSubview(modal->getTopLevelView());
    _ensureOverlayIsOnTop();
}

void MainView::popModalControllerLater()
{
    // The reference held by the posted task keeps this view alive until it runs. Which modal
    // leaves is decided then, not now: it is whichever one is on top at that moment.
    ns::Ref<MainView> self(this);
    ns::RunLoop::main().post([self] { self->popModalController(); });
}

void MainView::popModalController(bool animated)
{
    if (mModalControllers.empty())
        return;
    removeModalController(mModalControllers.back().get(), animated);
}

void MainView::popAllModalControllers()
{
    // Searches down from the top for the nearest modal locked against popping; it and everything
    // below it stay. With three modals and the middle one locked, first becomes 2 and just the top
    // one leaves. With no lock first stays 0 and all leave; with the top one locked nothing does.
    size_t first = 0;
    for (size_t i = mModalControllers.size(); i-- > 0;) {
        if (mModalControllers[i]->isLockedPopping()) {
            first = i + 1;
            break;
        }
    }
    if (first >= mModalControllers.size())
        return;
    // A copy is needed because removeModalController erases from mModalControllers while this loop
    // runs.
    std::vector<ns::Ref<ActiveControllerDetails>> leaving(mModalControllers.begin() + long(first),
                                                          mModalControllers.end());
    // Goes from the bottom up and animates the last one alone, so of three leaving modals two
    // vanish at once and the topmost plays its exit.
    for (size_t i = 0; i < leaving.size(); ++i)
        removeModalController(leaving[i].get(), i + 1 == leaving.size());
}

void MainView::removeModalController(ActiveControllerDetails* modalPointer, bool animated)
{
    // Holds the modal for the whole call, since erasing it from the stack below may drop the last
    // other reference.
    ns::Ref<ActiveControllerDetails> modal(modalPointer);
    ui::View* view = modal->getTopLevelView();
    if (!animated) {
        view->removeFromSuperview();
        modal->cleanupViewController();
    } else if (modal->hasScalePoint()) {
        // Starts the shrink from full size, even if the view was still growing.
        view->setTransform(ui::AffineTransform::identity());
        view->setUserInteractionEnabled(false);
        // The stack entry is erased at the end of this call, long before the animation stops. This
        // list and the callback keep the modal and its view alive until then, and the callback
        // takes it off the list again.
        mControllersTransitioningOut.push_back(modal);
        ns::Ref<MainView> self(this);
        ui::ViewAnimation::begin("modal_scaling_out");
        ui::ViewAnimation::setDuration(cgScaleOutSeconds);
        ui::ViewAnimation::setDidStop([self, modal](std::string const&, bool, void*) {
            modal->getTopLevelView()->removeFromSuperview();
            auto& out = self->mControllersTransitioningOut;
            for (auto it = out.begin(); it != out.end(); ++it) {
                if (it->get() == modal.get()) {
                    out.erase(it);
                    break;
                }
            }
        });
        view->setTransform(smallScaleTransformAbout(modal->scaleCenterPoint()));
        ui::ViewAnimation::commit();
    } else {
        _doTransitionAnimation(kReveal, kFromBottom, mChildViewContainer.get());
        view->removeFromSuperview();
    }
    // Erased by identity rather than by position, because the modal need not be on top; a modal
    // not found in the stack leaves it unchanged.
    for (auto it = mModalControllers.begin(); it != mModalControllers.end(); ++it) {
        if (it->get() == modal.get()) {
            mModalControllers.erase(it);
            break;
        }
    }
}

ns::Ref<ui::ViewController> MainView::getTopViewController() const
{
    if (mModalControllers.empty())
        return {};
    return mModalControllers.back()->getLastController();
}

void MainView::setNavigationObserver(UINavigationObserver* observer)
{
    // Kept for modals pushed later, which receive it in _addModalController, and handed at once to
    // those already on the stack.
    mNavigationObserver = observer;
    for (auto& modal : mModalControllers)
        modal->setNavigationObserver(observer);
}

// --- Overlay ---

void MainView::displayOverlayController(UIOverlayController* overlay)
{
    _deactivateTouches();
    // A null overlay just clears the reference here and adds no view.
    mOverlayController = ns::Ref<UIOverlayController>(overlay);
    if (overlay)
        addSubview(overlay->view());
}

void MainView::dismissOverlayController()
{
    if (!mOverlayController)
        return;
    // The member is cleared before the leave behaviors run, so a nested dismiss returns at the
    // check above and queries already see no overlay. The local reference keeps the controller
    // alive through the call.
    ns::Ref<UIOverlayController> leaving = std::move(mOverlayController);
    mOverlayController = nullptr;
    leaving->executeLeaveBehaviors();
}

bool MainView::isDisplayingOverlayController() const
{
    // Stricter than isDisplayingAnything, which counts an overlay as soon as it is set: here its
    // view must also be loaded and have a superview.
    return mOverlayController && mOverlayController->viewIfLoaded() && mOverlayController->viewIfLoaded()->superview();
}

void MainView::_ensureOverlayIsOnTop()
{
    if (!mOverlayController || !mOverlayController->viewIfLoaded())
        return;
    ui::View* view = mOverlayController->viewIfLoaded();
    // An overlay view that sits elsewhere, or was just removed with the other children, is left
    // where it is.
    if (view->superview() == mChildViewContainer.get())
        mChildViewContainer->bringSubviewToFront(view);
    _notifyChildViewsChanged();
}

// --- Queries ---

bool MainView::isDisplayingAnything() const { return !mModalControllers.empty() || mOverlayController; }

bool MainView::isDisplayingGame() const
{
    if (isDisplayingAnything())
        return false;
    return isGameRunning();
}

void MainView::renderTicker()
{
    if (mTickerView)
        mTickerView->renderFromOpenGl();
}

void MainView::_notifyChildViewsChanged(ui::View* leaving)
{
    ui::View* front = nullptr;
    auto const& children = mChildViewContainer->subviews();
    // The last child is the frontmost, so the search runs backwards and stops at the first one
    // that is neither hidden nor leaving. With the game view and a modal as children and the modal
    // leaving, the game view is reported.
    for (size_t i = children.size(); i-- > 0;) {
        ui::View* child = children[i].get();
        if (child != leaving && !child->isHidden()) {
            front = child;
            break;
        }
    }
    _onNewViewInFront(front);
}

void MainView::_onNewViewInFront(ui::View* view)
{
    // No view in front counts as no OpenGL, because the cast is tried on an existing view alone.
    bool const isOpenGl = view && dynamic_cast<ca::EAGLLayer*>(&view->layer());
    if (mTickerView)
        mTickerView->notifyIsOpenGlActive(isOpenGl);
}

// --- Touches ---

bool MainView::isTickerTouch(ui::TouchSet const& touches) const
{
    if (!mTickerView)
        return false;
    ui::Rect const frame = mTickerView->frame();
    // One touch inside the strip is enough for the whole set. The right and bottom edges are
    // exclusive: a strip 20 high at y = 0 takes y from 0 up to but not including 20.
    for (ui::Touch* touch : touches) {
        ui::Point const p = touch->locationInView(this);
        if (p.x >= frame.x() && p.x < frame.x() + frame.width() && p.y >= frame.y() && p.y < frame.y() + frame.height())
            return true;
    }
    return false;
}

void MainView::touchesBegan(ui::TouchSet const& touches, ui::Event const& event)
{
    if (isTickerTouch(touches))
        mTickerView->notifyTouchesBegan(touches, event);
    // Not an alternative to the ticker check: a touch on the strip is also queued for the game
    // while the game is displayed.
    if (isDisplayingGame()) {
        _addInteractionMessage(std::make_unique<InteractionTouchesBegan>(touches, event));
        mAreTouchesActive = true;
    }
}

void MainView::touchesMoved(ui::TouchSet const& touches, ui::Event const& event)
{
    if (isDisplayingGame())
        _addInteractionMessage(std::make_unique<InteractionTouchesMoved>(touches, event));
}

void MainView::touchesEnded(ui::TouchSet const& touches, ui::Event const& event)
{
    if (isTickerTouch(touches))
        mTickerView->notifyTouchesEnded(touches, event);
    if (isDisplayingGame()) {
        _addInteractionMessage(std::make_unique<InteractionTouchesEnded>(touches, event));
        mAreTouchesActive = false;
    }
}

void MainView::touchesCancelled(ui::TouchSet const& touches, ui::Event const& event) { touchesEnded(touches, event); }

void MainView::_addInteractionMessage(std::unique_ptr<InteractionMessage> message)
{
    assert(message && "Uh oh!");
    std::lock_guard<ns::Lock> guard(mInteractionMesssageQueueLock);
    mInteractionMesssageQueue.push_back(std::move(message));
}

void MainView::_deactivateTouches()
{
    // Without a touch begun on the game there is nothing to end, and clearing the flag below keeps
    // a second cover from queuing another notice.
    if (!mAreTouchesActive)
        return;
    // The notice goes through the queue so that the game thread delivers it inside the
    // game-ticking lock, after the touches queued before it.
    {
        std::lock_guard<ns::Lock> guard(mInteractionMesssageQueueLock);
        mInteractionMesssageQueue.push_back(std::make_unique<InteractionTouchesEnded>());
        // Set under the same lock as the push, so a pass that takes the queue cannot clear the
        // flag without having taken the notice too.
        mHasPendingDeactivation.store(true);
    }
    mAreTouchesActive = false;
}

bool MainView::takeAndExecuteQueue()
{
    std::vector<std::unique_ptr<InteractionMessage>> taken;
    if (!mInteractionMesssageQueueLock.tryLock())
        return false;
    // The swap keeps the lock short, and the messages run after it is released, so the main thread
    // can queue new touches meanwhile. The queue receives the empty vector, hence the new
    // reservation.
    taken.swap(mInteractionMesssageQueue);
    mInteractionMesssageQueue.reserve(cgQueueCapacity);
    mHasPendingDeactivation.store(false);
    mInteractionMesssageQueueLock.unlock();
    for (auto& message : taken)
        message->execute();
    // Executed messages stay in the vector until return, so this tells whether there were any.
    return !taken.empty();
}

bool MainView::dispatchInteractions()
{
    // With no controller to receive them, touches are dropped rather than kept for one that
    // registers later. If the lock is busy, they stay until the next call.
    if (!IInputController::areAnyActive()) {
        if (mInteractionMesssageQueueLock.tryLock()) {
            mInteractionMesssageQueue.clear();
            mHasPendingDeactivation.store(false);
            mInteractionMesssageQueueLock.unlock();
        }
        return false;
    }
    if (!mInteractionMesssageQueueLock.tryLock())
        return false;
    bool const empty = mInteractionMesssageQueue.empty();
    mInteractionMesssageQueueLock.unlock();
    // The lock is taken afresh inside; if the main thread holds it by then, the result is false
    // and the messages wait for a later pass.
    return !empty && takeAndExecuteQueue();
}

// The flag is read first, so a pass without a notice never touches the lock. If the lock is busy
// the flag stays set and the next pass tries again.
bool MainView::deliverPendingDeactivation() { return mHasPendingDeactivation.load() && dispatchInteractions(); }

void MainView::blockToDiscardPendingInteractions()
{
    std::lock_guard<ns::Lock> guard(mInteractionMesssageQueueLock);
    mInteractionMesssageQueue.clear();
    // Cleared together with the queue, as the notice it stands for is gone.
    mHasPendingDeactivation.store(false);
}

size_t MainView::pendingInteractionCount()
{
    std::lock_guard<ns::Lock> guard(mInteractionMesssageQueueLock);
    return mInteractionMesssageQueue.size();
}
