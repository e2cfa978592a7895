/*
 * Paints a static radial gradient once per redraw and leaves the pulsing to an endless animation
 * on the layer's opacity. fadeOutWithDuration swaps that animation for a single view animation to
 * alpha 0.
 */
#include "Platform/Controls/UISpotlightBackground.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/QuartzCore/Animation.h"
#include "Host/UIKit/ViewAnimation.h"

UISpotlightBackground::UISpotlightBackground(ui::Rect const& frame, ui::Point lightCenter)
    : ui::View(frame), mSpotlightPoint(lightCenter)
{
    setBackgroundColor(ui::Color::clearColor());
    setOpaque(false);
    ns::Ref<ca::BasicAnimation> pulse = ca::BasicAnimation::create("opacity");
    // No start value is set, so the pulse begins at the layer's current opacity; with autoreverse,
    // one full cycle lasts 6 s.
    pulse->toValue = 0.8f;
    pulse->setDuration(3);
    pulse->setTimingFunction(ca::TimingFunction::easeInEaseOut());
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(ca::kRepeatForever);
    layer().addAnimation(pulse, kOpacityAnimationKey);
}

void UISpotlightBackground::drawRect(cg::Context& context, ui::Rect const&)
{
    // Alpha runs from 0 at the centre to 1 at the radius: a 320-wide view is solid black from 200
    // on.
    ns::Ref<cg::Gradient> gradient = cg::Gradient::create({cg::Color{0, 0, 0, 0}, cg::Color{0, 0, 0, 1}}, {0, 1});
    context.drawRadialGradient(gradient.get(), mSpotlightPoint, 0, mSpotlightPoint, 0.625f * bounds().width(),
                               cg::kGradientDrawsAfterEndLocation);
}

void UISpotlightBackground::fadeOutWithDuration(float seconds)
{
    // The endless pulse drives the same opacity and would hide the fade if left running.
    layer().removeAllAnimations();
    ui::ViewAnimation::begin();
    ui::ViewAnimation::setDuration(seconds);
    ui::ViewAnimation::setCurve(ui::AnimationCurve::EaseOut);
    setAlpha(0);
    ui::ViewAnimation::commit();
}
