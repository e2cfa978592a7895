/*
 * Drives an overlay from its root view's arrival on screen to its removal. Gaining a superview
 * makes the root view call viewWillAppear and viewDidAppear, the first of which applies the show
 * behaviours to the contents' view; executeLeaveBehaviors later applies the leave ones. Animations
 * report back through onStart and onFinish or through the animation delegate calls, and both
 * routes feed one pair of counters that decides when the overlay is finished. A repeating timer
 * meanwhile turns the contents to the device orientation, until the leave stops it.
 */
#include "Platform/Controls/UIOverlayController.h"

#include "Host/UIKit/Device.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ViewAnimation.h"
#include "Platform/AnimationBehaviors/IAnimationBehaviorBounce.h"
#include "Platform/AnimationBehaviors/IAnimationBehaviorFade.h"
#include "Platform/AnimationBehaviors/IAnimationBehaviorInterpolate.h"
#include "Platform/AnimationBehaviors/IAnimationBehaviorSlideTo.h"

#include <numbers>

namespace {

constexpr double cgOrientationCheckInterval = 0.05;

// The overlay's own view: putting it on screen is what shows the overlay (its show behaviours
// run), wherever the root view adds it.
class OverlayRootView final : public ui::View
{
public:
    using ui::View::View;
    // Needs setView to have run, since the overlay is found through the view's controller. A move
    // straight to another superview does not replay the show; only losing the superview re-arms
    // it.
    void didMoveToSuperview() override
    {
        if (!superview()) {
            mShown = false;
            return;
        }
        if (mShown)
            return;
        mShown = true;
        if (auto* overlay = dynamic_cast<UIOverlayController*>(viewController())) {
            // Keeps the overlay alive through both calls even if a behaviour releases it.
            ns::Ref<UIOverlayController> keep(overlay);
            overlay->viewWillAppear(false);
            overlay->viewDidAppear(false);
        }
    }

private:
    bool mShown = false;
};

// Landscape is a quarter turn either way and upside down a half turn; portrait and any other
// reading give the upright identity.
ui::AffineTransform transformForOrientation(ui::DeviceOrientation orientation)
{
    constexpr float pi = std::numbers::pi_v<float>;
    switch (orientation) {
    case ui::DeviceOrientation::LandscapeLeft:
        return ui::AffineTransform::makeRotation(pi / 2);
    case ui::DeviceOrientation::LandscapeRight:
        return ui::AffineTransform::makeRotation(-pi / 2);
    case ui::DeviceOrientation::PortraitUpsideDown:
        return ui::AffineTransform::makeRotation(pi);
    default:
        return ui::AffineTransform::identity();
    }
}

} // namespace

UIOverlayController::UIOverlayController(UIDialogContents* childController, bool orientable)
    : mChildController(childController), mOrientable(orientable)
{}

UIOverlayController::~UIOverlayController() { stopOrientationTimer(); }

void UIOverlayController::addOnShowBehavior(onPointer<IAnimationBehavior> behavior)
{
    mOnShowBehaviors.push_back(std::move(behavior));
}

void UIOverlayController::addOnLeaveBehavior(onPointer<IAnimationBehavior> behavior)
{
    mOnLeaveBehaviors.push_back(std::move(behavior));
}

ns::Ref<ui::View> UIOverlayController::makeOverlayView()
{
    ns::Ref<ui::View> root = ns::make<OverlayRootView>(ui::Screen::mainScreen().bounds());
    root->setBackgroundColor(ui::Color::clearColor());
    root->setOpaque(false);
    if (mChildController)
        root->addSubview(mChildController->view());
    return root;
}

void UIOverlayController::loadView()
{
    setView(makeOverlayView().get());
    if (mOrientable) {
        startOrientationTimer();
        _reorientDialog();
    }
}

void UIOverlayController::startOrientationTimer()
{
    // A second start replaces the running timer instead of adding another.
    stopOrientationTimer();
    // The timer does not own the overlay: it is stopped at the leave and at destruction.
    mOrientationTimer = ns::Timer::repeating(cgOrientationCheckInterval, [this](ns::Timer&) { _keepDialogOriented(); });
}

void UIOverlayController::stopOrientationTimer()
{
    if (mOrientationTimer)
        mOrientationTimer->invalidate();
    mOrientationTimer = nullptr;
}

// Only the contents turn; the root view and its other layers keep the screen's axes.
void UIOverlayController::_reorientDialog()
{
    if (!mChildController)
        return;
    ui::AffineTransform transform = mOrientable ? transformForOrientation(ui::Device::currentDevice().orientation())
                                                : ui::AffineTransform::identity();
    mChildController->view()->setTransform(transform);
}

void UIOverlayController::_keepDialogOriented()
{
    ui::ViewAnimation::begin("keepDialogOriented");
    ui::ViewAnimation::setDuration(0.25);
    ui::ViewAnimation::setCurve(ui::AnimationCurve::EaseInOut);
    // Ticks come every 0.05 s but a turn takes 0.25 s, so several ticks fall within one turn.
    // Beginning from the current state lets each continue from where the view is instead of
    // jumping.
    ui::ViewAnimation::setBeginsFromCurrentState(true);
    _reorientDialog();
    ui::ViewAnimation::commit();
}

void UIOverlayController::viewWillAppear(bool animated)
{
    mIsVisible = true;
    if (!mChildController)
        return;
    ui::View* child = mChildController->view();
    child->setUserInteractionEnabled(false);
    mChildController->viewWillAppear(animated);
    // A copy, so a behaviour that adds another while being applied cannot invalidate this loop.
    std::vector<onPointer<IAnimationBehavior>> behaviors = mOnShowBehaviors;
    for (onPointer<IAnimationBehavior> const& behavior : behaviors)
        behavior->apply(child, this);
}

void UIOverlayController::viewDidAppear(bool)
{
    if (mChildController)
        mChildController->view()->setUserInteractionEnabled(true);
}

void UIOverlayController::executeLeaveBehaviors()
{
    ns::Ref<UIOverlayController> keep(this);
    mIsVisible = false;
    if (mChildController) {
        ui::View* child = mChildController->view();
        child->setUserInteractionEnabled(false);
        std::vector<onPointer<IAnimationBehavior>> behaviors = mOnLeaveBehaviors;
        for (onPointer<IAnimationBehavior> const& behavior : behaviors)
            behavior->apply(child, this);
    }
    stopOrientationTimer();
    // Set only after the loop: an animation ending while behaviours are still being applied must
    // not complete the leave before the rest have started.
    mExecutedLeave = true;
}

void UIOverlayController::onStart(std::string const&, void*) { ++mStartedAnimations; }

void UIOverlayController::onFinish(std::string const&, bool, void*) { _countFinishedAnimation(); }

void UIOverlayController::animationDidStart(ca::Animation&) { ++mStartedAnimations; }

void UIOverlayController::animationDidStop(ca::Animation&, bool) { _countFinishedAnimation(); }

// The counters are never reset and cover show and leave alike. If two show animations are still
// running when one leave animation starts, the started count is 3, so the second finish only waits
// and the third completes the exit.
void UIOverlayController::_countFinishedAnimation()
{
    ++mFinishedAnimations;
    if (mFinishedAnimations < mStartedAnimations || !mExecutedLeave)
        return;
    // The observer or the removal may release the last reference to the overlay.
    ns::Ref<UIOverlayController> keep(this);
    // Told once: the observer is forgotten before it is called.
    if (IUIDialogBoxObserver* observer = std::exchange(mObserver, nullptr))
        observer->onExitAnimationsComplete(this, mChildController ? mChildController->dismissState() : 0);
    if (ui::View* root = viewIfLoaded())
        root->removeFromSuperview();
}

void UIOverlayController::applyFadeAnimations(UIOverlayController* overlay, float d)
{
    if (!overlay)
        return;
    overlay->addOnShowBehavior(new IAnimationBehaviorFade(0, 1, d));
    overlay->addOnLeaveBehavior(new IAnimationBehaviorFade(1, 0, d));
}

// For d = 0.25 the rotation and scale run for 2 s and the fade-in for 0.5 s, while the leave fades
// in 0.25 s. The start angle of 4 * pi is two full turns, unwound to zero.
void UIOverlayController::applySpinAnimations(UIOverlayController* overlay, float d)
{
    if (!overlay)
        return;
    constexpr float pi = std::numbers::pi_v<float>;
    overlay->addOnShowBehavior(new IAnimationBehaviorInterpolate(4 * pi, 0, 8 * d, "transform.rotation.z", 0, 0, 0.5f));
    overlay->addOnShowBehavior(new IAnimationBehaviorInterpolate(0, 1, 8 * d, "transform.scale", 0.5f, 0.1f, 0.5f));
    overlay->addOnShowBehavior(new IAnimationBehaviorFade(0, 1, 2 * d));
    overlay->addOnLeaveBehavior(new IAnimationBehaviorFade(1, 0, d));
}

void UIOverlayController::applyBounceAnimations(UIOverlayController* overlay, float d)
{
    if (!overlay)
        return;
    overlay->addOnShowBehavior(new IAnimationBehaviorBounce(25, 0, 25, 0.5f, 4 * d, "transform.translation.y"));
    overlay->addOnShowBehavior(new IAnimationBehaviorFade(0, 1, 2 * d));
    overlay->addOnLeaveBehavior(new IAnimationBehaviorFade(1, 0, d));
    // The slide target is absolute: on a screen 480 points high the contents leave towards y =
    // 265.
    float centreY = ui::Screen::mainScreen().bounds().midY();
    overlay->addOnLeaveBehavior(new IAnimationBehaviorSlideTo(centreY + 25, d));
}
