/*
 * Carries out four kinds of overlay animation step in two ways. Fade and slide change a view
 * property inside an animation block that beginReportedBlock opens and they commit; bounce and
 * interpolate compute a list of values that addKeyframes turns into a layer animation with the
 * overlay as its delegate. With a null view apply does nothing, so the overlay gets no start or
 * stop report from that step.
 */
#include "Platform/AnimationBehaviors/IAnimationBehaviorBounce.h"
#include "Platform/AnimationBehaviors/IAnimationBehaviorFade.h"
#include "Platform/AnimationBehaviors/IAnimationBehaviorInterpolate.h"
#include "Platform/AnimationBehaviors/IAnimationBehaviorSlideTo.h"

#include "Host/QuartzCore/Animation.h"
#include "Host/UIKit/View.h"
#include "Host/UIKit/ViewAnimation.h"
#include "Platform/Controls/UIOverlayController.h"

namespace {

// A view animation block whose start and stop are reported to the overlay; the block keeps the
// overlay alive until it has reported the stop.
void beginReportedBlock(UIOverlayController* overlay, float duration)
{
    // Leaves the block open: the caller makes its changes and must then commit. Without an overlay
    // the block still animates but reports to nobody.
    ui::ViewAnimation::begin();
    ui::ViewAnimation::setDuration(duration);
    ui::ViewAnimation::setCurve(ui::AnimationCurve::EaseInOut);
    if (!overlay)
        return;
    ns::Ref<UIOverlayController> held(overlay);
    ui::ViewAnimation::setWillStart([held](std::string const& id, void* context) { held->onStart(id, context); });
    ui::ViewAnimation::setDidStop(
        [held](std::string const& id, bool finished, void* context) { held->onFinish(id, finished, context); });
}

void addKeyframes(ui::View* view, UIOverlayController* overlay, std::string const& keyPath,
                  std::vector<float> const& values, double duration)
{
    ns::Ref<ca::KeyframeAnimation> animation = ca::KeyframeAnimation::create(keyPath);
    for (float v : values)
        animation->values.emplace_back(v);
    // One timing function per stretch between two values, so four values get three. Counting from
    // 1 also copes with an empty list.
    for (size_t i = 1; i < values.size(); ++i)
        animation->timingFunctions.push_back(ca::TimingFunction::easeInEaseOut());
    animation->setDuration(duration);
    animation->setFillMode(ca::FillMode::Forwards);
    animation->setDelegate(overlay);
    view->layer().addAnimation(animation);
}

} // namespace

void IAnimationBehaviorFade::apply(ui::View* view, UIOverlayController* overlay)
{
    if (!view)
        return;
    // Set before the block opens, so the view jumps to the start alpha and only the change to the
    // end alpha is animated.
    view->setAlpha(mStartAlpha);
    beginReportedBlock(overlay, mDuration);
    view->setAlpha(mEndAlpha);
    ui::ViewAnimation::commit();
}

void IAnimationBehaviorSlideTo::apply(ui::View* view, UIOverlayController* overlay)
{
    if (!view)
        return;
    beginReportedBlock(overlay, mDuration);
    ui::Rect f = view->frame();
    view->setFrame({f.x(), mTargetY, f.width(), f.height()});
    ui::ViewAnimation::commit();
}

std::vector<float> IAnimationBehaviorBounce::keyFrameValues() const
{
    std::vector<float> values{mFirstValue};
    float amplitude = mAmplitude;
    float sign = -1;
    // First value 100, rest 0, amplitude 8 and decay 0.5 give 100, -8, 4, -2; an amplitude of 1
    // then ends the loop. The decay factor must be below 1, or an amplitude above 1 never gets
    // there.
    while (amplitude > 1) {
        values.push_back(mRestValue + sign * amplitude);
        amplitude *= mDecayFactor;
        sign = -sign;
    }
    return values;
}

void IAnimationBehaviorBounce::apply(ui::View* view, UIOverlayController* overlay)
{
    if (view)
        addKeyframes(view, overlay, mKeyPath, keyFrameValues(), mDuration);
}

std::vector<float> IAnimationBehaviorInterpolate::keyFrameValues() const
{
    std::vector<float> values{mFromValue, mToValue};
    float amplitude = mAmplitude;
    float sign = -1;
    // From 0 to 100 with amplitude 10, threshold 2 and decay 0.5 gives 0, 100, 90, 105, 97.5, 100.
    // The decay must bring the amplitude down to the threshold, or the loop does not end.
    while (amplitude > mThreshold) {
        values.push_back(mToValue + sign * amplitude);
        amplitude *= mDecayFactor;
        sign = -sign;
    }
    values.push_back(mToValue);
    return values;
}

void IAnimationBehaviorInterpolate::apply(ui::View* view, UIOverlayController* overlay)
{
    if (view)
        addKeyframes(view, overlay, mKeyPath, keyFrameValues(), animationDuration());
}
